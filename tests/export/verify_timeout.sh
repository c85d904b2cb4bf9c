#!/usr/bin/env bash
# morva-export --verify with an assembler that never ends: a fake 64tass
# that sleeps (or floods its output), first on PATH.  The time limit ends it
# with status 7 and its name; SIGINT and SIGTERM meanwhile kill it with what it started and
# end the run with 128 + n; the temporary folder never stays behind.
#
# Usage: tests/export/verify_timeout.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/lib.sh"
export_init "$@"

mkdir bin temporary
cat >bin/64tass <<SCRIPT
#!/bin/sh
echo \$\$ > $tmp/assembler.pid
sleep 30 &
wait
SCRIPT
chmod +x bin/64tass
export PATH="$tmp/bin:$PATH" TMPDIR="$tmp/temporary"

left_behind() {
  [ -z "$(ls -A temporary)" ] || fail "$1: the temporary folder stayed: $(ls -A temporary)"
  local group
  group=$(cat assembler.pid 2>/dev/null) || { fail "$1: the fake assembler never ran"; return; }
  # A process that has ended and waits to be reaped by init does not count.
  if ps -e -o pgid= -o stat= | awk -v g="$group" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'; then
    fail "$1: the assembler's process group still runs"
  fi
}

# The time limit, and its option's values.
run 7 --verify --timeout=1 -o out.asm "$DEMO"; has err "morva-export: --verify: 64tass did not finish in 1 s"
left_behind "--timeout=1"
for value in 0 x 1.5 86401 -1; do
  run 2 --verify --timeout="$value" "$DEMO"; has err "--timeout takes whole seconds from 1 to 86400"
done
run 2 --verify --timeout; has err "--timeout needs a value"
run 0 --help; has out "--timeout=S"

# An assembler that floods its output: ended at the limit all the same; one
# that refuses after a flood shows the last 64 KiB of it, from a line's start.
cp bin/64tass sleeping-64tass
printf '#!/bin/sh\necho $$ > %s/assembler.pid\nexec yes flood\n' "$tmp" >bin/64tass
run 7 --verify --timeout=1 -o out.asm "$DEMO"; has err "64tass did not finish in 1 s"
left_behind "a flood"
printf '#!/bin/sh\nyes "error: flood" | head -n 200000\necho "error: the last"\nexit 1\n' >bin/64tass
run 7 --verify -o out.asm "$DEMO"
has err "64tass refused the source:"
has err "[earlier lines left out; the last 64 KiB follow]"
[ "$(tail -n 1 err)" = "error: the last" ] || fail "the flood's last line is not the last: $(tail -n 1 err)"
[ "$(wc -c <err)" -lt 70000 ] || fail "the refusal kept $(wc -c <err) bytes of the flood"
mv sleeping-64tass bin/64tass

# An end signal while the assembler runs (job control on, so that the
# background run does not ignore SIGINT): 128 + n, and no later program.
cp "$DEMO" first.prg; cp "$DEMO" second.prg
for case in INT:130 TERM:143; do
  signal=${case%:*} want=${case#*:}
  rm -f assembler.pid
  set -m
  "$EXPORT" --verify -o outs first.prg second.prg >out 2>err &
  job=$!
  set +m
  for _ in $(seq 250); do [ -s assembler.pid ] && break; sleep 0.02; done
  kill -"$signal" "$job"
  wait "$job"
  status=$?
  [ "$status" = "$want" ] || fail "SIG$signal gave status $status, not $want: $(cat err)"
  has err "stopped by signal"
  [ -e outs/second.asm ] && fail "SIG$signal: the next program was still exported: $(cat err)"
  left_behind "SIG$signal"
done
export_done
