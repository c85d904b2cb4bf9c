#!/usr/bin/env bash
# The packed fixtures on MORVA's machine: each one, run with
# `morva-export --run`, must end as its original does ("returned to BASIC"),
# having printed the same text, called the same ROM routines and left the
# same screen, so the 6502 unpackers work on the emulated C64 (ROMs banked
# out through $01 and back, their copies in the stack page and at $C000).
# The programs that are not packed must return to BASIC too.  Skipped
# (status 77) while morva-export has no --run.
#
# Usage: tests/packers/machine.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/../export/lib.sh"
export_init "$@"
fixtures=$ROOT/tests/packers/fixtures

"$EXPORT" --run -o probe.asm "$DEMO" >/dev/null 2>probe.err
if [ $? = 2 ]; then
  echo "SKIP: morva-export has no --run: $(head -1 probe.err)"
  exit 77
fi

# The run's report from its first line ("run: N cycles, stopped at $XXXX:
# REASON") on, that line cut to REASON, and the ROM calls without the
# interrupt paths, sorted: the unpacking takes time, so the cycles, the
# last address and the number of interrupts differ between a packed
# program and its original.
report() {
  local name=$1
  shift
  "$EXPORT" --run -o "$name.asm" "$@" 2>"$name.err" >/dev/null
  local status=$?
  [ "$status" = 0 ] || fail "morva-export --run $*: status $status: $(head -5 "$name.err")"
  sed -n '/^run: /,$p' "$name.err" >"$name.run"
  [ -s "$name.run" ] || fail "morva-export --run $*: no run report: $(head -5 "$name.err")"
  {
    sed -n '1s/^run: .*: //p' "$name.run"
    sed -n 's/^ROM calls: //p' "$name.run" | tr ',' '\n' | sed 's/^ *//' | grep -Ev 'IRQ|NMI' |
      sort | tr '\n' ' '
    echo
    sed '1d; /^ROM calls: /d' "$name.run"
  } >"$name.report"
}

# The switches that start a fixture: table.prg has no launcher and starts
# at its load address.
switches() { [ "$1" = table.prg ] && echo "+e"; }

while read -r fixture packing result entry range bytes original; do
  case $fixture in ''|'#'*) continue ;; esac
  report "$fixture" $(switches "$fixture") "$fixtures/$fixture"
  reason=$(head -1 "$fixture.report")
  [ "$reason" = "returned to BASIC" ] || fail "$fixture stopped: $reason"
  if [ "$result" = unpacked ]; then
    report "$original" $(switches "$original") "$fixtures/$original"
    cmp -s "$fixture.report" "$original.report" ||
      fail "$fixture ($packing) runs unlike $original: $(diff "$original.report" "$fixture.report" | head -20)"
  fi
done <"$fixtures/expected.txt"
export_done
