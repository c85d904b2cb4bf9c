#!/usr/bin/env bash
# morva-export on D64 disk images written by cc1541: one file by name, every
# PRG file of an image named alone, refusals, and --verify on a disk file.
# Skipped (77) without cc1541.
#
# Usage: tests/export/morva_export_disk.sh path/to/morva-export
. "$(dirname "$0")/lib.sh"
command -v cc1541 >/dev/null 2>&1 || { echo "SKIP: cc1541 is not installed"; exit 77; }
export_init "$@"

# Two programs and a sequential file between them; "my game" has a blank.
printf '\x00\xc0\xa9\x01\x8d\x20\xd0\x60' >one.prg
printf '\x00\x10\xee\x20\xd0\x4c\x00\x10' >game.prg
printf 'hello' >notes.txt
cc1541 -q -n "test disk" -i ab -f one -w one.prg -T SEQ -f notes -w notes.txt \
  -T PRG -f "my game" -w game.prg disk.d64 >/dev/null || { echo "FAIL: cc1541"; exit 1; }
printf 'x' >empty.txt
cc1541 -q -T SEQ -f only -w empty.txt seq.d64 >/dev/null || { echo "FAIL: cc1541"; exit 1; }

# One file by name (and with a star), to standard output.
run 0 --format=text +e disk.d64:one;      has out "C000: Entry00"; has out "sta \$vBorderCol"
run 0 --format=text -b +e "disk.d64:my*"; has out "1000:"

# The image alone: every PRG file, each named after its C64 file.
run 0 +e -o outdir disk.d64
[ -f outdir/ONE.asm ] || fail "no outdir/ONE.asm: $(ls outdir 2>&1)"
[ -f outdir/MY_GAME.asm ] || fail "no outdir/MY_GAME.asm: $(ls outdir 2>&1)"
[ "$(ls outdir | wc -l)" == 2 ] || fail "outdir holds more than the two programs: $(ls outdir)"
has err "disk.d64:ONE: 64tass to outdir/ONE.asm"
has outdir/MY_GAME.asm "-o MY_GAME-out.prg MY_GAME.asm"

# A disk image read after a program whose output would take its name: that
# output is refused before anything is written, and the image stays whole.
cp disk.d64 x.asm; cp one.prg x.prg
run 1 +e -o . x.prg x.asm; has err "x.prg: not written: ./x.asm is the program file x.asm"
cmp -s x.asm disk.d64 || fail "the disk image read later was written over"
[ -f ONE.asm ] || fail "the image's own files were not exported: $(cat err)"

# Names written in shifted letters (cc1541 makes "GAME" of upper-case ASCII),
# which the C64 lists as graphics: exported under the name one types to load
# them.  A second file of the same name cannot be named, so it is reported,
# not exported as a copy of the first.
cc1541 -q -f GAME -w game.prg -f other -w one.prg shifted.d64 >/dev/null || { echo "FAIL: cc1541"; exit 1; }
# The second entry's name (track 18 sector 1, entry 1) rewritten as the first's.
dd if=shifted.d64 of=shifted.d64 bs=1 skip=$((91648 + 5)) seek=$((91648 + 32 + 5)) count=16 conv=notrunc 2>/dev/null
run 1 +e -o shifted shifted.d64
[ "$(ls shifted)" == "GAME.asm" ] || fail "shifted/ holds $(ls shifted), not GAME.asm"
has err "shifted.d64:GAME: 64tass to shifted/GAME.asm"
has err "shifted.d64: \"GAME\" not exported: an earlier file of the same name hides it"
run 0 --format=text -b +e shifted.d64:game; has out "1000:"

# C64 names that cannot be file names: a colon, a slash, a control code, an
# empty name; and a name in shifted letters (cc1541 -f HELLO).  Each output
# is named after its C64 name with "_" for what cannot stand in a file name,
# "file-N" for an empty one; IMAGE:NAME takes each name as it is listed.
cc1541 -q -f "a:b" -w game.prg -f "" -w game.prg -f "c/d" -w game.prg -f "$(printf 'x\ty')" -w game.prg \
  -f HELLO -w game.prg names.d64 >/dev/null || { echo "FAIL: cc1541"; exit 1; }
run 0 -b +e -o names names.d64
[ "$(ls names | tr '\n' ' ')" == "A_B.asm C_D.asm HELLO.asm X_Y.asm file-2.asm " ] ||
  fail "names/ holds $(ls names | tr '\n' ' ')"
has err "names.d64:A:B: 64tass to names/A_B.asm"
has err "names.d64:: 64tass to names/file-2.asm"
has err "names.d64:X?Y: 64tass to names/X_Y.asm"
has names/file-2.asm "-o file-2-out.prg file-2.asm"
for name in "A:B" "a:b" "" "C/D" "X?Y" "HELLO"; do
  run 0 --format=text -b +e "names.d64:$name"; has out "1000: Entry00"
done
run 1 -b +e "names.d64:A:C"; has err "Cannot load program file \"names.d64\": the disk image holds no file \"A:C\""

# Refusals: a sequential file, a name the disk lacks, an image without programs.
run 1 disk.d64:notes;  has err "Cannot load \"NOTES\" from disk image \"disk.d64\": it is a SEQ file, not a PRG file"
run 1 disk.d64:zork;   has err "the disk image holds no file \"zork\""
run 1 seq.d64;         has err "seq.d64: the disk image holds no PRG file"

# A directory chain that loops (track 18 sector 1 links to itself): a disk
# image all the same, refused with the reason, never a program of 174,848 bytes.
cp disk.d64 loop.d64
printf '\x12\x01' | dd of=loop.d64 bs=1 seek=91648 conv=notrunc 2>/dev/null
for name in loop.d64 loop.d64:one; do
  run 1 +e -o loop.asm "$name"
  has err "Cannot load program file \"loop.d64\": its directory chain loops back to track 18 sector 1"
  [ -e loop.asm ] && fail "$name: written although its directory is damaged"
done

# --verify compares with the bytes in the image.
if command -v 64tass >/dev/null 2>&1; then
  run 0 --verify +e disk.d64:one; has err "verified: 8 bytes identical"
fi

export_done
