#!/usr/bin/env bash
# Exports that move: the programs of tests/export/moves/ (one for each kind
# of address a program holds) and cc65's samples that move exactly are exported in
# each dialect, with the trace alone and with the analysis (+a), their
# origin line changed to an address 3, 256 and 4096 bytes higher, and
# assembled: the result must be the same program built at that address
# (by 64tass from its own source, by ld65 for cc65's samples); a pattern
# that copies code elsewhere (.logical) must have it written at its run
# address after the analysis.  The moved
# programs then run on MORVA's machine to the screen the original leaves.
#
# Usage: tests/export/moves.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/lib.sh"
export_init "$@"
for tool in 64tass acme ca65 ld65; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
PATTERNS=$ROOT/tests/export/moves
MOVES="0804 0901 1801"

# The screen a program leaves on the machine, run from its launcher.
screen_of() {
  "$EXPORT" --run +b --format=text -o "$tmp/screen.txt" "$1" 2>&1 | sed -n '/^screen:$/,$p'
}

# expect_moves NAME SWITCHES: NAME-0801.prg exported with SWITCHES, moved
# to each of MOVES, must give NAME-MOVE.prg in every dialect; the last
# moved build is kept as NAME-moved.prg.
expect_moves() {
  local name=$1 switches=$2 dialect at
  for dialect in 64tass acme ca65; do
    # shellcheck disable=SC2086  # the switches are words
    if ! "$EXPORT" $switches --format=$dialect -o "$name.src" "$name-0801.prg" 2>err; then
      fail "$name $switches $dialect: export failed: $(cat err)"
      continue
    fi
    grep -qx 'origin = \$0801' "$name.src" || fail "$name $dialect: no origin line"
    # Code the program runs elsewhere, once the analysis has seen it run,
    # stands at its run address with a program counter of its own.
    if [ "$switches" = "+a" ] && [ -n "${runs_elsewhere:-}" ] && ! grep -q "of the program runs at \\\$$runs_elsewhere" "$name.src"; then
      fail "$name $dialect: the code that runs at \$$runs_elsewhere is no region"
    fi
    for at in $MOVES; do
      sed "s/^origin = \\\$0801\$/origin = \$$at/" "$name.src" >"$name.moved.src"
      if ! assemble_dialect $dialect "$name.moved.src" "$name-moved.prg" >log 2>&1; then
        fail "$name $switches $dialect moved to \$$at does not assemble: $(head -5 log)"
      elif ! cmp -s "$name-moved.prg" "$name-$at.prg"; then
        fail "$name $switches $dialect moved to \$$at differs from its build there:" \
             "$(cmp -l "$name-moved.prg" "$name-$at.prg" | head -5 | tr '\n' ' ')"
      fi
    done
  done
}

# expect_same_screen NAME: the original and the last moved programs run to
# the same screen.
expect_same_screen() {
  local original
  original=$(screen_of "$1-0801.prg")
  [ -n "$original" ] || { fail "$1: the machine showed no screen"; return; }
  [ "$(screen_of "$1-moved.prg")" = "$original" ] || fail "$1 moved runs to another screen"
  [ "$(screen_of "$1-${MOVES##* }.prg")" = "$original" ] || fail "$1 built higher runs to another screen"
}

for source in "$PATTERNS"/*.asm; do
  name=$(basename "$source" .asm)
  for at in 0801 $MOVES; do
    64tass --quiet -D ORIGIN=$((0x$at)) -o "$name-$at.prg" "$source" || fail "64tass $name at \$$at"
  done
  # The run address of a pattern's ".logical", if it has one.
  runs_elsewhere=$(sed -n 's/^ *\.logical \$\([0-9a-fA-F]*\).*/\1/p' "$source" | tr a-f A-F)
  expect_moves "$name" ""
  expect_moves "$name" "+a"
  expect_same_screen "$name"
done

# cc65's samples, ld65 the judge: cl65 --start-addr links the same program
# higher, its BASIC line made for that address.
samples=${CC65_SAMPLES:-/usr/share/cc65/samples}
if command -v cl65 >/dev/null 2>&1 && [ -d "$samples" ]; then
  for name in hello ascii enumdevdir fire plasma sieve tgidemo; do
    cp "$samples/$name.c" .
    for at in 0801 $MOVES; do
      cl65 -t c64 -O --start-addr 0x$at -o "$name-$at.prg" "$name.c" >log 2>&1 || fail "cl65 $name: $(cat log)"
    done
    runs_elsewhere=
    expect_moves "$name" "+a"
    expect_same_screen "$name"
  done
else
  echo "note: cl65 or cc65's samples missing; the samples are not moved"
fi
export_done
