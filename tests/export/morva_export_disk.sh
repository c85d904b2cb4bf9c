#!/usr/bin/env bash
# morva-export on D64, D71 and D81 disk images written by cc1541 and on a T64
# tape: one file by name, every PRG file of an image named alone, refusals,
# --verify on a disk file, and LOAD during --run from the image.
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

# D71 and D81 disks as the D64: a file by name, every PRG file of the image alone.
for ext in d71 d81; do
  cc1541 -q -n "big disk" -i cd -f one -w one.prg -T SEQ -f notes -w notes.txt \
    -T PRG -f "my game" -w game.prg "disk.$ext" >/dev/null || { echo "FAIL: cc1541 $ext"; exit 1; }
  run 0 --format=text +e "disk.$ext:one"; has out "C000: Entry00"
  run 0 +e -o "out-$ext" "disk.$ext"
  [ "$(ls "out-$ext" | tr '\n' ' ')" == "MY_GAME.asm ONE.asm " ] || fail "out-$ext/ holds $(ls "out-$ext" | tr '\n' ' ')"
  run 1 "disk.$ext:notes"; has err "Cannot load \"NOTES\" from disk image \"disk.$ext\": it is a SEQ file, not a PRG file"
done

# A T64 tape of two files, the second with the wrong end address $C3C6 that
# old converters wrote: its length comes from the tape, and the export says so.
{
  printf 'C64 tape image file\0\0\0\0\0\0\0\0\0\0\0\0\0\1\1\2\0\2\0\0\0'
  printf 'TAPE                    '
  printf '\1\x82\x00\xc0\x06\xc0\0\0\x80\0\0\0\0\0\0\0ONE             '
  printf '\1\x82\x00\x10\xc6\xc3\0\0\x86\0\0\0\0\0\0\0GAME            '
  tail -c +3 one.prg
  tail -c +3 game.prg
} >tape.t64
run 0 --format=text +e tape.t64:one; has out "C000: Entry00"
run 0 --format=text +e tape.t64:game; has out "1000: Entry00"; has out "jmp \$Entry00 (1000)"
has err "tape.t64:game: end address repaired: was \$C3C6"
run 0 +e -o tape tape.t64
[ "$(ls tape | tr '\n' ' ')" == "GAME.asm ONE.asm " ] || fail "tape/ holds $(ls tape | tr '\n' ' ')"
run 1 tape.t64:zork; has err "Cannot load program file \"tape.t64\": the tape image holds no file \"zork\""

# LOAD during --run reads the image the program came from: a loader that
# loads "one" to $C000 and runs it, from a D81 (device 8) and from the tape
# (device 1, the file after the loader's own: an empty name).
printf '\x00\x20\xa9\x01\xa2\x08\xa0\x01\x20\xba\xff\xa9\x03\xa2\x1a\xa0\x20\x20\xbd\xff\xa9\x00\x20\xd5\xff\x4c\x00\xc0ONE' >loader.prg
cc1541 -q -f loader -w loader.prg -f one -w one.prg loader.d81 >/dev/null || { echo "FAIL: cc1541 d81"; exit 1; }
run 0 --run -e\$2000 -o loader.asm loader.d81:loader
has err 'LOAD "ONE",8: $C000-$C005'
{
  printf 'C64 tape image file\0\0\0\0\0\0\0\0\0\0\0\0\0\1\1\2\0\2\0\0\0'
  printf 'LOADER TAPE             '
  printf '\1\x82\x00\x20\x16\x20\0\0\x80\0\0\0\0\0\0\0LOADER          '
  printf '\1\x82\x00\xc0\x06\xc0\0\0\x96\0\0\0\0\0\0\0ONE             '
  printf '\xa9\x01\xa2\x01\xa0\x01\x20\xba\xff\xa9\x00\x20\xbd\xff\xa9\x00\x20\xd5\xff\x4c\x00\xc0'
  tail -c +3 one.prg
} >loader.t64
run 0 --run -e\$2000 -o loader.asm loader.t64:loader
has err 'LOAD "",1: $C000-$C005'
# The Lorenz test suite from its D81, when it stands beside the project:
# START loads each next test from the image, and none is missing.
LORENZ=$ROOT/../shared/lorenz-2.15/Lorenz.d81
if [ -f "$LORENZ" ]; then
  run 0 --run --cycles=200000000 +b -o lorenz.asm "$LORENZ:START"
  has err 'LOAD "LDAB",8: $0801-$0ACA'
  has err 'LOAD "LDAZ",8: $0801-$0B89'
  lacks err "file not found"
  [ "$(grep -c '^LOAD "' err)" -ge 10 ] || fail "fewer than 10 tests loaded: $(grep '^LOAD' err)"
else
  echo "skipped: no $LORENZ"
fi

# --verify compares with the bytes in the image.
if command -v 64tass >/dev/null 2>&1; then
  run 0 --verify +e disk.d64:one; has err "verified: 8 bytes identical"
fi

export_done
