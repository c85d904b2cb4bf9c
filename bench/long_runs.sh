#!/bin/bash
# Time and peak memory of morva-export's long runs, from small programs made
# here (64tass and cc1541):
#   load40k  a program that LOADs a 40,000-byte file from its disk image and
#            calls it, over and over (--unpack: a stage a turn)
#   load300  the same with a 300-byte file
#   turns    a program that copies a 512-byte routine to $4000 and $6000 by
#            turns and calls it (--unpack: stages it writes itself)
#   printer  a program printing a line through CHROUT for ever (--run)
#   loadrun  load300 under --run (a LOAD note a turn)
# Each at the budgets given (default 1, 2, 4, 8 and 20 million cycles and
# 10^9), one line each: seconds (wall), peak memory (/usr/bin/time's %M)
# and the bytes written to standard error.
#
# Usage: bash bench/long_runs.sh [path-to-morva-export] [CYCLES...]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
EXPORT="$(realpath "${1:-$ROOT/build/morva-export}")"
shift || true
BUDGETS=("$@")
[ ${#BUDGETS[@]} -gt 0 ] || BUDGETS=(1000000 2000000 4000000 8000000 20000000 1000000000)
for tool in 64tass cc1541 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

launcher='        * = $0801
        .word nextline, 10
        .byte $9e
        .text "2061", 0
nextline .word 0'
cat > loop.asm <<ASM
$launcher
start   lda #1
        ldx #8
        ldy #1
        jsr \$ffba      ; SETLFS 1,8,1
        lda #1
        ldx #<name
        ldy #>name
        jsr \$ffbd      ; SETNAM "X"
        lda #0
        jsr \$ffd5      ; LOAD
        jsr \$1000
        jmp start
name    .text "X"
ASM
printf '        * = $1000\n        rts\n        .fill SIZE-1, $ea\n' > file.asm
cat > turns.asm <<ASM
$launcher
start   ldx #0
-       lda block,x
        sta \$4000,x
        lda block+256,x
        sta \$4100,x
        inx
        bne -
        jsr \$4000
        ldx #0
-       lda block,x
        sta \$6000,x
        lda block+256,x
        sta \$6100,x
        inx
        bne -
        jsr \$6000
        jmp start
block   rts
        .fill 511, \$ea
ASM
cat > printer.asm <<ASM
$launcher
start   ldx #0
-       lda text,x
        beq start
        jsr \$ffd2
        inx
        bne -
text    .text "HELLO WORLD", 13, 0
ASM
for f in loop turns printer; do 64tass --quiet -o $f.prg $f.asm; done
64tass --quiet -D SIZE=40000 -o x40.prg file.asm
64tass --quiet -D SIZE=300 -o x300.prg file.asm
cc1541 -q -n loop -f loop -w loop.prg -f x -w x40.prg load40k.d64 >/dev/null
cc1541 -q -n loop -f loop -w loop.prg -f x -w x300.prg load300.d64 >/dev/null

measure() {  # NAME SWITCH PROGRAM
  for cycles in "${BUDGETS[@]}"; do
    /usr/bin/time -f "%e %M" -o time.txt "$EXPORT" "$2" --cycles="$cycles" "$3" -o out.asm >/dev/null 2>err.txt || true
    read -r seconds kb < <(tail -1 time.txt)
    printf '%-8s %-9s %14s cycles: %8s s %9s KB, %10s bytes on stderr\n' "$1" "$2" "$cycles" "$seconds" "$kb" \
      "$(wc -c < err.txt)"
  done
}
measure load40k --unpack=u.prg load40k.d64:loop
measure load300 --unpack=u.prg load300.d64:loop
measure turns --unpack=u.prg turns.prg
measure printer --run printer.prg
measure loadrun --run load300.d64:loop
