#!/usr/bin/env bash
# morva-export --unpack on the test packers' fixtures: each packed fixture
# unpacks to exactly its original (entry, range, bytes), and its export is
# the export of that file with -e$ENTRY; the fixtures that are not packed
# end with status 8 and write nothing.  Then the file names, the checks
# against writing over an input, and the run's options.
#
# Usage: tests/packers/unpack.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/../export/lib.sh"
export_init "$@"
fixtures=$ROOT/tests/packers/fixtures

# The switches that start a fixture: table.prg has no launcher and starts
# at its load address.
switches() { case $1 in table*) echo "+e" ;; esac; }

while read -r fixture packing result entry range bytes original; do
  case $fixture in ''|'#'*) continue ;; esac
  stem=${fixture%.prg}
  mkdir -p "unpack/$stem" "plain/$stem"
  if [ "$result" = unpacked ]; then
    run 0 --unpack -o "unpack/$stem/out.asm" $(switches "$fixture") "$fixtures/$fixture"
    line=$(grep '^unpacked: ' err)
    want="unpacked: entry $entry, ${range%-*}-\$${range#*-\$} ($bytes bytes) after "
    case $line in
      "$want"[0-9]*" cycles") ;;
      *) fail "$fixture: \"$line\", not \"$want... cycles\"" ;;
    esac
    file="unpack/$stem/$stem-unpacked.prg"
    cmp -s "$file" "$fixtures/$original" || fail "$fixture ($packing): $file differs from $original"
    # The export is that of the unpacked file with its entry as -e gives it.
    cp "$file" "plain/$stem/"
    run 0 -o "plain/$stem/out.asm" "-e$entry" "plain/$stem/$stem-unpacked.prg"
    # Only the first two lines name the file, each where it stands.
    cmp -s <(tail -n +3 "unpack/$stem/out.asm") <(tail -n +3 "plain/$stem/out.asm") ||
      fail "$fixture: the export differs from -e$entry's: $(diff "plain/$stem/out.asm" "unpack/$stem/out.asm" | head -10)"
    has "unpack/$stem/out.asm" "; program file unpack/$stem/$stem-unpacked.prg: load address ${range%-*},"
    has "unpack/$stem/out.asm" "; switches: -e$entry"
  else
    run 8 --unpack -o "unpack/$stem/out.asm" $(switches "$fixture") "$fixtures/$fixture"
    has err "not unpacked: "
    has err ": returned to BASIC"
    lacks err "unpacked: entry"
    [ -z "$(ls -A "unpack/$stem")" ] || fail "$fixture: not unpacked, yet written: $(ls "unpack/$stem")"
  fi
done <"$fixtures/expected.txt"

# --unpack=FILE; without -o the default name goes into the working folder;
# with several programs and -o, into that folder, and the status is the
# highest of theirs.
run 0 --unpack=mine.prg -o mine.asm "$fixtures/hello.rle.prg"
cmp -s mine.prg "$fixtures/hello.prg" || fail "--unpack=mine.prg did not write the original"
[ -s out ] && fail "-o mine.asm, yet standard output: $(head -c 200 out)"
run 0 --unpack --format=text "$fixtures/hello.lz77.prg"
cmp -s hello.lz77-unpacked.prg "$fixtures/hello.prg" || fail "no hello.lz77-unpacked.prg in the working folder"
has out "Launcher"
run 8 --unpack -o several "$fixtures/hello.rle.prg" "$fixtures/big.lz77.prg" "$fixtures/nowrite.prg"
cmp -s several/hello.rle-unpacked.prg "$fixtures/hello.prg" || fail "several: hello.rle not unpacked"
cmp -s several/big.lz77-unpacked.prg "$fixtures/big.prg" || fail "several: big.lz77 not unpacked"
[ -e several/nowrite-unpacked.prg ] && fail "several: nowrite-unpacked.prg written"
[ -e several/nowrite.asm ] && fail "several: nowrite.asm written"
has err "nowrite.prg: not unpacked: "
has err "hello.rle.prg: unpacked to several/hello.rle-unpacked.prg, 64tass to several/hello.rle.asm"
run 2 --unpack=one.prg "$fixtures/hello.rle.prg" "$fixtures/big.lz77.prg"
has err "--unpack=FILE takes one program"

# The switches that describe the packed file go; +a analyses the unpacked
# program only.
run 0 --unpack=sw.prg +a -e\$080D -b -o sw.asm "$fixtures/hello.rle.prg"
has sw.asm "; switches: +a -e\$080D"
[ "$(grep -c '^analysis: ' err)" = 1 ] || fail "+a: not one analysis: $(cat err)"
[ "$(grep -c '^unpacked: ' err)" = 1 ] || fail "+a: the unpacked program unpacked again: $(cat err)"

# Never over a file the run reads, nor over its own export.
cp "$fixtures/hello.rle.prg" packed.prg
run 1 --unpack=packed.prg -o x.asm packed.prg
has err "packed.prg is the program file"
cmp -s packed.prg "$fixtures/hello.rle.prg" || fail "the program file was written over"
[ -e x.asm ] && fail "x.asm written although the unpacked file was refused"
ln -s packed.prg link.prg
run 1 --unpack=link.prg packed.prg
has err "link.prg is the program file packed.prg"
run 1 --unpack=same.asm -o same.asm packed.prg
has err "same.asm holds the output of packed.prg"

# The run's options: a budget too small to unpack in; the RAM machine.
run 8 --unpack --cycles=1000 -o small.asm "$fixtures/big.lz77.prg"
has err "not unpacked: 10"
has err ": budget spent"
run 0 --unpack=ram.prg --machine=ram -o ram.asm "$fixtures/hello.rle.prg"
cmp -s ram.prg "$fixtures/hello.prg" || fail "--machine=ram did not unpack hello.rle.prg"
run 2 --cycles=1000 "$fixtures/big.lz77.prg"
has err "--cycles needs --run or --unpack"
run 0 --help
has out "--unpack[=FILE]"
has out "8 --unpack: the program did not unpack"
export_done
