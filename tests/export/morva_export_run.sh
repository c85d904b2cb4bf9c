#!/usr/bin/env bash
# morva-export --run: the options, the report on standard error, a run from
# each entry point, the machine test programs, and the public 6502
# functional test image when it stands beside the project (../shared).
#
# Usage: tests/export/morva_export_run.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/lib.sh"
export_init "$@"
PROGRAMS=$ROOT/tests/programs/machine

# Options: values checked, and none without --run.
run 2 --cycles=100 "$DEMO";            has err "--cycles needs --run or --unpack"
run 2 --run --cycles=0 "$DEMO";        has err "--cycles=0: a number of cycles from 1 to"
run 2 --run --cycles=12x "$DEMO";      has err "--cycles=12x: a number of cycles"
run 2 --run --machine=vic20 "$DEMO";   has err "unknown machine \"vic20\" (c64 or ram)"
run 2 --run --keys= "$DEMO";           has err "--keys needs a value"
run 0 --help;                          has out "--machine=M"

# The report: its first line exactly, then calls, text and 25 rows of 40.
run 0 --run -o raster.asm "$PROGRAMS/raster_wait.prg"
[ "$(head -n 1 err)" = "run: $(sed -n 's/^run: \([0-9]*\) cycles.*/\1/p' err) cycles, stopped at \$E147: returned to BASIC" ] ||
    fail "first line: $(head -n 1 err)"
has err "ROM calls: kCHROUT 91"
has err "printed:"
has err "{\$93}RASTER WAIT"
has err "LINE 250, 10 LINES ON: 260"
[ "$(sed -n '/^screen:$/,$p' err | tail -n +2 | wc -l)" = 25 ] || fail "the screen is not 25 rows: $(cat err)"
[ "$(sed -n '/^screen:$/,$p' err | tail -n +2 | awk '{ print length($0) }' | sort -u)" = 40 ] ||
    fail "the screen's rows are not 40 characters"
[ -s raster.asm ] || fail "--run wrote no export"

# Each stop reason; --keys and --cycles.
run 0 --run --format=text "$PROGRAMS/jam.prg";       has err "stopped at \$0814: jammed"
run 0 --run --format=text "$PROGRAMS/brk.prg";       has err "stopped at \$0814: BRK"
run 0 --run --format=text "$PROGRAMS/loop_self.prg"; has err "stopped at \$0815: loops on itself"
run 0 --run --keys=aby --format=text "$PROGRAMS/wait_key.prg"; has err "41 42 59"
run 0 --run --keys=nnn --cycles=5000000 --format=text "$PROGRAMS/wait_key.prg"
has err "run: 5000"; has err ": budget spent"

# One run for each entry point, each on a fresh machine: the launcher's
# first SYS line, then the -e addresses.
run 0 --run -e\$0814 --format=text "$PROGRAMS/jam.prg"
[ "$(grep -c '^run: ' err)" = 2 ] || fail "not two runs: $(grep '^run: ' err)"
[ "$(grep '^run: ' err | head -n 1 | sed 's/.*stopped at //')" = "\$0814: jammed" ] || fail "first run: $(cat err)"
run 0 --run -b --format=text "$DEMO"; has err "--run: no entry point, nothing run"

# The RAM machine: no ROM, no report beyond the first line.
printf '\x00\xc0\xa9\x01\x4c\x02\xc0' > loop.prg
run 0 --run --machine=ram +e --format=text loop.prg
[ "$(cat err)" = "run: 5 cycles, stopped at \$C002: loops on itself" ] || fail "RAM run: $(cat err)"

# A busy loop with a budget of days ends at --timeout's limit, about a
# second; with standard error a file, no progress line is written.
printf '\x00\xc0\xe8\x4c\x00\xc0' > busy.prg
run 0 --run --cycles=1000000000000 --timeout=1 +e --format=text busy.prg
[ "$(head -n 1 err | sed 's/.*stopped at //')" = "\$C000: time limit" ] || fail "busy loop: $(head -n 1 err)"
lacks err $'\r'

# The public functional test: its success trap at $3469.
IMAGE=$ROOT/../shared/cpu-test/6502_functional_test.bin
if [ -f "$IMAGE" ]; then
    run 0 --run --machine=ram --cycles=200000000 -h0 -b -e\$0400 --format=text "$IMAGE"
    [ "$(sed -n 's/.*stopped at //p' err)" = "\$3469: loops on itself" ] || fail "functional test: $(cat err)"
else
    echo "SKIP: $IMAGE is not there; the functional test is not run"
    export_done
    exit 77
fi
export_done
