#!/usr/bin/env bash
# morva-export as a whole program: options, switches, project files,
# several programs, errors and their exit statuses.  Needs no assembler.
#
# Usage: tests/export/morva_export.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/lib.sh"
export_init "$@"

# Help, version, usage errors.
run 0 --help;                 has out "Exit statuses"; has out "--verify"
# The formats in the usage text, from the format table.
has out "usage: morva-export [--format=64tass|acme|ca65|text|vice] [--project=NAME.mrv]"
has out "  64tass, acme, ca65  assembler source that assembles back to the program file"
has out "  text                the listing as MORVA shows it"
has out "  vice                a label file for the VICE monitor (ll \"FILE\")"
has out "  --format=F      the format (default 64tass)"
has out "                  (NAME.asm, NAME.a, NAME.s, NAME.txt, NAME.lbl)"
run 0 --version;              has out "morva-export (MORVA) "
run 2;                        has err "no program file given"
run 2 --frob "$DEMO";         has err "unknown option --frob"
run 2 --format=nasm "$DEMO";  has err "unknown format \"nasm\" (64tass, acme, ca65, text or vice)"
run 2 --format=text --verify "$DEMO"; has err "--verify needs an assembler format (64tass, acme or ca65)"
run 2 -h "$DEMO";             has err "-h needs an address"
run 2 -h\$12G4 "$DEMO";       has err "the address must be four hex digits"
run 2 -e70000 "$DEMO";        has err "the address must be"
run 2 -o;                     has err "-o needs a value"
run 1 "caf"$'\xc3\xa9'".prg"; has err "Cannot load program file \"caf"$'\xc3\xa9'".prg\": No such file or directory"

# A name that holds a terminal's control sequence reaches neither standard
# output nor standard error as one: its control characters show as "?".
title=$'e\e]2;owned\a.prg'
printf '\x00\x10\xa9\x00\x60' >"$title"
for args in "+e" "-b" "--labels=$title"; do
  run 0 $args "$title"
  grep -q $'[\x01-\x09\x0b-\x1f\x7f]' out err && fail "$args: a control character on standard output or error: $(cat -A out err | head -5)"
done
has out "; e?]2;owned?.asm: e?]2;owned?.prg as 64tass source"
has err "Imported 0 labels from e?]2;owned?.prg"
run 1 $'gone\e[2J\r.prg'; has err "Cannot load program file \"gone?[2J?.prg\""
grep -q $'[\x01-\x09\x0b-\x1f\x7f]' err && fail "a control character on standard error: $(cat -A err)"

# The example: launcher scan (y taken), trace, 64tass to standard output.
run 0 "$DEMO"
has out "; demo.asm: $DEMO as 64tass source"
has out "; assemble: 64tass --quiet -o demo-out.prg demo.asm"
has out "Entry00"
[ -s err ] && fail "stderr not empty for a plain run: $(cat err)"

# Every format, options in any order; -v is accepted and ignored.
run 0 "$DEMO" --format acme -v3; has out "!byte"
run 0 --format=ca65 "$DEMO";     has out ".org origin"; has out "origin = \$0801"
run 0 --format=vice "$DEMO";     has out "al C:080d .Entry00"
run 0 --format=text "$DEMO";     has out "080D: Entry00         sei"

# Switches: no launcher and no entry point: nothing traced, a note, status 0.
run 0 -b --format=text "$DEMO"
has err "no entry point given, nothing traced"; has err "+e gives the start address"
lacks out "sei"
# An entry point by switch; a program without header at $C000.
run 0 -b -e\$080D --format=text "$DEMO"; has out "080D: Entry00         sei"
printf '\xa9\x00\x60\x00\x00' > raw.bin
run 0 -h\$C000 +e --format=text raw.bin; has out "C000: Entry00         lda#\$00"
run 0 -h49152 +e raw.bin;                has out "64tass --quiet --nostart -o raw-out.prg raw.asm"

# -o writes the file and nothing to standard output.
run 0 -o single.asm "$DEMO"
[ -s out ] && fail "-o still wrote to standard output"
has single.asm "; single.asm: $DEMO as 64tass source"

# Several programs: -o names a folder, names keep their case, one summary
# line each, the worst status wins.
cp "$DEMO" Game.PRG
run 1 -o outdir --format=acme "$DEMO" Game.PRG missing.prg
[ -f outdir/demo.a ] || fail "outdir/demo.a missing"
[ -f outdir/Game.a ] || fail "outdir/Game.a missing (names keep their case)"
has err "Game.PRG: acme to outdir/Game.a"
has err "missing.prg: not exported: Cannot load program file"
[ "$(grep -c ': acme to \|: not exported' err)" = 3 ] || fail "not one summary line per program: $(cat err)"

# A project file applied after the trace: 415 class bytes (hex dump),
# one label "Start" at $080D, the empty record.
{ head -c 415 /dev/zero | tr '\0' '\7'
  printf '\x01\x00\x00\x00\x0d\x08\x00\x00Start           '
  printf '\x00\x00\x01\x00                '; } > demo.mrv
run 0 --project=demo.mrv --format=text "$DEMO"
has out "0801:                 0B 08 0A 00 9E 32 30 36 31 00 00 00 78 AD AB 08"
run 0 --project=demo.mrv --format=vice "$DEMO"
has out "al C:080d .Start"
lacks out "Entry00"
run 4 --project demo.mrv -b "$ROOT/examples/README.md"
has err "project refused: Cannot load demo.mrv: too short for this program"
run 4 --project=nothere.mrv "$DEMO"; has err "project refused: Cannot load nothere.mrv:"
# The reason names the project as given (UTF-8) and whole, however long.
long=$(printf 'd%.0s' {1..90})
project="$long/caf"$'\xc3\xa9'".mrv"
run 4 --project="$project" "$DEMO"
has err "project refused: Cannot load $project: No such file or directory"
# A project without a comment file loads without a word; one that is refused is named.
run 0 --project=demo.mrv --format=vice "$DEMO"; lacks err "without comments"
printf '080D \xc2\x9b2J\n' > demo.mrc
run 0 --project=demo.mrv --format=vice "$DEMO"; has err "Project loaded without comments: demo.mrc: line 1 is damaged"
# The comments saved beside the project (as "f" "s" writes them) come along.
printf '080D start of it all\n' > demo.mrc
run 0 --project=demo.mrv --format=text +b "$DEMO"; lacks err "without comments"
run 0 --project=demo.mrv +b "$DEMO"; has out "start of it all"
# So do the regions saved beside it: the code at $0820-$082F, said to run
# at $C000, is listed there; a refused region file is named.
printf '0820 082F C000\n' > demo.mrr
run 0 --project=demo.mrv --format=text "$DEMO"; has out "Region 0820-082F runs at C000:"
printf '0820 082F\n' > demo.mrr
run 0 --project=demo.mrv --format=text "$DEMO"; has err "Project loaded without regions: demo.mrr: line 1 is damaged"
lacks out "Region 0820"
rm demo.mrr

# An output never takes the place of what the run reads: the program file
# (also through a link, or the disk image it comes from), the project, its
# comments, a label file.  Nothing of them changes.
cp "$DEMO" keep.prg; ln -sf keep.prg link.prg; cp demo.mrv keep.mrv
printf '0820 082F C000\n' > keep.mrr
for target in keep.prg link.prg keep.mrv keep.mrc keep.mrr; do
  [ -e keep.mrc ] || cp demo.mrc keep.mrc
  run 1 --project=keep.mrv -o "$target" keep.prg; has err "not written: $target is the"
done
cmp -s keep.prg "$DEMO" || fail "the program file was written over"
cmp -s keep.mrv demo.mrv || fail "the project file was written over"
cmp -s keep.mrc demo.mrc || fail "the comment file was written over"
has keep.mrr "0820 082F C000"
run 1 -o link.prg keep.prg; has err "not written: link.prg is the program file keep.prg"
printf 'al C:080d .x\n' > keep.lbl
run 1 --labels=keep.lbl --format=vice -o keep.lbl keep.prg; has err "keep.lbl is the label file"
has keep.lbl "al C:080d .x"
# Nor over a program the run reads later or read earlier (directly or
# through a link), or its disk image: every output is checked against every
# input before anything is written.  Each case: the arguments, the refusal,
# the file that stays as it was.
cp "$DEMO" x.prg; cp "$DEMO" x.asm; ln -sf x.asm y.prg
while IFS='|' read -r args refusal kept; do
  # shellcheck disable=SC2086
  run 1 $args; has err "$refusal"
  cmp -s "$kept" "$DEMO" || fail "morva-export $args wrote over $kept"
done <<'CASES'
-o . x.prg x.asm|x.prg: not written: ./x.asm is the program file x.asm|x.asm
-o . x.asm x.prg|x.prg: not written: ./x.asm is the program file x.asm|x.asm
-o . x.prg y.prg|x.prg: not written: ./x.asm is the program file y.prg|x.asm
CASES
# Two programs of one name from two folders would give one output file: the
# second is not written over the first.
mkdir -p one two; cp "$DEMO" one/x.prg; cp "$DEMO" two/x.prg
run 1 -o same one/x.prg two/x.prg; has err "two/x.prg: not written: same/x.asm holds the output of one/x.prg"

# Label files imported after the trace and the project, in the order
# given: the later file renames what the earlier one named.
printf 'al C:080d .vice_main\n' > one.lbl
printf 'main = $080d\n.label table = $08ab\nnot a label\n' > two.sym
run 0 --labels=one.lbl --format=vice "$DEMO"
has out "al C:080d .vice_main"; lacks out "Entry00"
has err "morva-export: Imported 1 labels from one.lbl (1 renamed, 0 skipped)"
run 0 --project=demo.mrv --labels one.lbl --labels=two.sym --format=vice "$DEMO"
has out "al C:080d .main"; has out "al C:08ab .table"; lacks out "Start"
has err "Imported 2 labels from two.sym (1 renamed, 1 skipped)"
run 2 --labels;                            has err "--labels needs a value"
run 1 --labels=nothere.lbl "$DEMO";        has err "morva-export: cannot import labels from nothere.lbl: No such file"
[ -s out ] && fail "a refused label file still exported"
run 1 --labels=. "$DEMO";                  has err "cannot import labels from .: Is a directory"
mkfifo pipe.lbl
run 1 --labels=pipe.lbl "$DEMO";           has err "cannot import labels from pipe.lbl: not a regular file"
truncate -s 4194305 big.lbl
run 1 -o never.asm --labels=big.lbl "$DEMO"; has err "cannot import labels from big.lbl: longer than 4 MiB"
[ -e never.asm ] && fail "a refused label file still wrote the output"

# A program that wraps past $FFFF has no source, but a text listing.
head -c 40 /dev/zero > wrap.bin
run 5 -h\$FFF0 wrap.bin;              has err "past \$FFFF"
run 0 -h\$FFF0 --format=text wrap.bin; has out "FFF0:"

# A launcher without its end flag stops the program: status 3.
printf '\x01\x08\x0b\x08\x0a\x00\x9e\x32' > noend.prg
run 3 noend.prg; has err "STOP"

# An unpacker gone wild: it fills the zero page and the stack with zeros
# and jumps into them.  Nothing is unpacked, nothing written.
printf '\x01\x08\x0b\x08\x0a\x00\x9e\x32\x30\x36\x31\x00\x00\x00\xa2\x00\xa9\x00\x9d\x00\x00\x9d\x00\x01\xe8\xd0\xf7\x4c\x00\x01' > wild.prg
run 8 --unpack -o wild.asm wild.prg; has err "not unpacked: the unpacker went wild at \$0100"
[ ! -e wild.asm ] && [ ! -e wild-unpacked.prg ] || fail "--unpack wrote for a run gone wild"

# Each refusal is said once: with one program on a line of its own, with
# several in that program's summary line.  Each case: the status, the
# arguments, the refusal, how many lines say it (one per program refused).
cp "$DEMO" demo.prg; cp "$DEMO" other.prg; : > empty.prg
echo old > ro.asm; chmod 0444 ro.asm
mkdir -p fifos; mkfifo fifos/demo.asm
while IFS='|' read -r want args refusal lines; do
  # shellcheck disable=SC2086
  run "$want" $args
  [ "$(grep -cF -- "$refusal" err)" = "$lines" ] ||
    fail "morva-export $args: \"$refusal\" not on $lines line(s): $(cat err)"
done <<'CASES'
1|missing.prg|Cannot load program file "missing.prg"|1
1|-o outs demo.prg missing.prg|Cannot load program file "missing.prg"|1
3|noend.prg|End flag of BASIC launcher not found|1
3|-o outs noend.prg demo.prg|End flag of BASIC launcher not found|1
4|--project=nope.mrv demo.prg|project refused: Cannot load nope.mrv|1
4|--project=nope.mrv -o outs demo.prg other.prg|project refused: Cannot load nope.mrv|2
8|--unpack -b demo.prg|not unpacked: no entry point, nothing run|1
8|--unpack -b -o outs demo.prg other.prg|not unpacked: no entry point, nothing run|2
5|-h$FFF0 wrap.bin|past $FFFF|1
5|-h$FFF0 -o outs wrap.bin demo.prg|past $FFFF|2
1|-o demo.prg demo.prg|demo.prg is the program file|1
1|-o . demo.prg x.asm|./x.asm is the program file x.asm|1
1|-o ro.asm demo.prg|ro.asm is read-only|1
1|--unpack=/dev/null demo.prg|cannot write /dev/null: not a regular file|1
1|-o fifos demo.prg other.prg|cannot write fifos/demo.asm: not a regular file|1
CASES
has err "demo.prg: not written: cannot write fifos/demo.asm: not a regular file"
has err "other.prg: 64tass to fifos/other.asm"

# An output that cannot be written is refused before the work: nothing is
# run, unpacked or assembled for it.
run 1 --run -o /dev/null demo.prg; has err "morva-export: cannot write /dev/null: not a regular file"; lacks err "run: "
run 1 --unpack -o /dev/null demo.prg; lacks err "unpacked"
run 1 --run -o missing/demo.asm demo.prg; has err "cannot write missing/demo.asm: No such file or directory"
lacks err "run: "

# --verify without the assembler on the PATH is an error naming the package.
NOPATH=1 run 7 --verify "$DEMO"
has err "64tass is not installed (Debian package 64tass: apt-get install 64tass)"
NOPATH=1 run 7 --verify --format=ca65 "$DEMO"
has err "ca65 is not installed (Debian package cc65"

# Standard output that cannot be written (a full disk) is an error, whatever
# was to go there; without anything for standard output, it does not matter.
for args in "--help" "--version" "+b $DEMO" "--format=acme +b $DEMO $DEMO"; do
  # shellcheck disable=SC2086
  "$EXPORT" $args >/dev/full 2>err
  status=$?
  [ "$status" = 1 ] || fail "morva-export $args >/dev/full gave status $status, not 1"
  has err "cannot write to standard output"
done
"$EXPORT" +b -o demo.asm "$DEMO" >/dev/full 2>err || fail "morva-export -o FILE >/dev/full failed: $(cat err)"
# A usage error keeps its own status when its message cannot be shown.
"$EXPORT" --frob "$DEMO" 2>/dev/full
status=$?
[ "$status" = 2 ] || fail "morva-export --frob 2>/dev/full gave status $status, not 2"

export_done
