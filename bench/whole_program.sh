#!/bin/bash
# Whole-program figures of MORVA, measured on the real program in a private
# tmux pane of 80x50 (the harness of tests/terminal/lib.sh):
#
#   1. CPU time used while the listing waits 10 s for a key (goal < 0.1 s);
#   2. peak memory (VmHWM) of a full session on examples/demo.prg: load,
#      trace, page, jump, select, classify, spawn, undo, spawn, save
#      (goal < 16 MiB); the same session on the 64 KiB program as well;
#   3. CPU time from start to the first page of a 64 KiB program with a
#      launcher, `morva +b -v0 big.prg` (goal < 0.2 s), and its wall time.
#
# Usage: bash bench/whole_program.sh [path-to-morva]     (default build/morva)
#
# CPU times are utime + stime of /proc/PID/stat (clock ticks of
# `getconf CLK_TCK`, usually 10 ms); where /proc/PID/schedstat exists its
# run time in nanoseconds is shown beside them.  Wall times are taken by
# polling the pane every 10 ms, so they are up to about 20 ms late.  The
# script exits 1 when a figure misses its goal and 2 when it cannot measure.

set -u
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MORVA_ARG="${1:-$ROOT/build/morva}"
RUNS="${RUNS:-3}"

source "$ROOT/tests/terminal/lib.sh"
# A harness failure is a failed measurement, not a missed goal.
term_fail() {
  echo "CANNOT MEASURE: $1" >&2
  echo "---- screen ----" >&2
  term_screen >&2 2>/dev/null || true
  echo "----------------" >&2
  exit 2
}
term_init "$MORVA_ARG" "$ROOT"

TICKS="$(getconf CLK_TCK)"
MISSED=0

# utime + stime of a process in clock ticks (fields 14 and 15; the fields
# are counted after the command name, which may hold blanks).
cpu_ticks() {
  local rest
  rest="$(sed 's/^.*) //' "/proc/$1/stat")" || term_fail "process $1 is gone"
  awk '{ print $12 + $13 }' <<<"$rest"
}

# Run time of a process in nanoseconds from schedstat, or "" without it.
cpu_ns() {
  [[ -r "/proc/$1/schedstat" ]] && awk '{ print $1 }' "/proc/$1/schedstat"
}

# Seconds since boot, as a decimal.
uptime_now() { awk '{ print $1 }' /proc/uptime; }

# Seconds since boot at which the process started.
start_time() {
  local rest
  rest="$(sed 's/^.*) //' "/proc/$1/stat")"
  awk -v t="$TICKS" '{ printf "%.2f", $20 / t }' <<<"$rest"
}

# A peak-memory line of /proc/PID/status, in kB.
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# Like term_wait_for, polling every 10 ms.
wait_fast() {
  local text="$1" seconds="${2:-30}"
  local deadline=$((SECONDS + seconds))
  until term_screen 2>/dev/null | grep -qF -- "$text"; do
    ((SECONDS < deadline)) || term_fail "the screen never showed '$text' within ${seconds}s"
    sleep 0.01
  done
}

# Like term_wait_row, polling every 10 ms.
wait_row_fast() {
  local row="$1" pattern="$2" seconds="${3:-30}"
  local deadline=$((SECONDS + seconds))
  until term_row "$row" 2>/dev/null | grep -qE -- "$pattern"; do
    ((SECONDS < deadline)) || term_fail "row $row never matched '$pattern' within ${seconds}s"
    sleep 0.01
  done
}

# Waits until the process has used no CPU for half a second (the page is
# drawn and MORVA waits for the next key).
settle() {
  local pid="$1" before after tries=0
  before="$(cpu_ns "$pid")"
  [[ -n "$before" ]] || before="$(cpu_ticks "$pid")"
  while ((tries < 20)); do
    sleep 0.5
    after="$(cpu_ns "$pid")"
    [[ -n "$after" ]] || after="$(cpu_ticks "$pid")"
    [[ "$after" == "$before" ]] && return 0
    before="$after"
    tries=$((tries + 1))
  done
}

seconds_of_ticks() { awk -v n="$1" -v t="$TICKS" 'BEGIN { printf "%.3f", n / t }'; }
ms_of_ns() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }

# "met" or "MISSED" for a value against a goal (value < goal), counting misses.
verdict() {
  if awk -v v="$1" -v g="$2" 'BEGIN { exit !(v < g) }'; then
    echo "met"
  else
    MISSED=$((MISSED + 1))
    echo "MISSED"
  fi
}

cp "$ROOT/examples/demo.prg" "$WORK/demo.prg"
python3 "$ROOT/bench/make_big_program.py" "$WORK/big.prg" || term_fail "cannot make the 64 KiB program"

echo "MORVA whole-program figures"
echo "  program: $MORVA"
echo "  machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), clock ticks of 1/${TICKS} s"
echo "  big.prg: $(stat -c %s "$WORK/big.prg") bytes, \$0801-\$FFEF, launcher 10 SYS2061"
echo

# --- 1. Idle CPU in the listing ---------------------------------------------
term_start demo.prg
term_wait_for "BASIC Launcher?"
term_keys y
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^0801: Launcher'
pid="$(term_pid)"
settle "$pid"
t0="$(cpu_ticks "$pid")"
n0="$(cpu_ns "$pid")"
sleep 10
t1="$(cpu_ticks "$pid")"
n1="$(cpu_ns "$pid")"
idle="$(seconds_of_ticks $((t1 - t0)))"
extra=""
[[ -n "$n0" && -n "$n1" ]] && extra=" (schedstat: $(ms_of_ns $((n1 - n0))) ms)"
echo "1. CPU while the listing waits 10 s for a key: ${idle} s${extra}; goal under 0.1 s: $(verdict "$idle" 0.1)"
term_keys Escape
term_expect_end 0 "Esc after the idle wait"

# --- 2. Peak memory of a full session -----------------------------------------
# full_session FILE SELECTION-START SELECTION-END SPAWN (addresses as 4 hex digits)
# Loads with +b, traces, pages down and up, jumps, selects a range by typed addresses
# and makes it a word dump, spawns at an address, undoes it, spawns again,
# shows the class runs, saves a project; prints VmHWM and VmRSS in kB.
full_session() {
  local file="$1" sel_start="$2" sel_end="$3" spawn="$4"
  rm -f "$WORK/figures.mrv" "$WORK/undo.tmp"
  term_start +b "$file"
  term_wait_for "Press any key..." 30
  term_keys Space
  term_wait_row 1 '^0801: Launcher' 30
  local k
  for k in NPage NPage Down Down PPage Up; do term_keys "$k"; done
  term_keys PPage PPage
  term_wait_row 1 '^0801: Launcher'
  # Jump to the end of the selection and back.
  term_keys j
  term_wait_for "Jump to:"
  term_type "\$$sel_end"
  term_keys Enter
  term_wait_row 1 "^$sel_end:"
  term_keys j
  term_wait_for "Jump to:"
  term_type "\$0801"
  term_keys Enter
  term_wait_row 1 '^0801: Launcher'
  # Select by typed addresses, then give the range the class Word Dump.
  term_keys s a
  term_wait_for "Start of selection:"
  term_type "\$$sel_start"
  term_keys Enter
  term_keys a
  term_wait_for "End of selection:"
  term_type "\$$sel_end"
  term_keys Enter
  settle "$(term_pid)"
  term_keys c
  term_wait_for "MultiColor"
  term_keys w
  settle "$(term_pid)"
  # A spawn, its undo, and the spawn again.
  local round
  for round in 1 2; do
    term_keys a a
    term_wait_for "Start address of spawn:"
    term_type "\$$spawn"
    term_keys Enter
    term_wait_for "Saving UNDO information..." 30
    term_wait_for "Press any key..." 30
    term_keys Space
    term_wait_row 1 "^$spawn:" 30
    [[ -f "$WORK/undo.tmp" ]] || term_fail "no undo.tmp after the spawn at \$$spawn"
    if ((round == 1)); then
      term_keys u
      settle "$(term_pid)"
      [[ ! -f "$WORK/undo.tmp" ]] || term_fail "undo.tmp is still there after the undo"
    fi
  done
  # The class runs, closed by a key.
  term_keys S
  settle "$(term_pid)"
  term_keys Space
  settle "$(term_pid)"
  # Save the project.
  term_keys f
  term_wait_for "ASCII export Save Load"
  term_keys s
  term_wait_for "Filename:"
  term_type "figures"
  term_keys Enter
  local deadline=$((SECONDS + 10))
  until [[ -s "$WORK/figures.mrv" ]]; do
    ((SECONDS < deadline)) || term_fail "the project file was not written"
    sleep 0.05
  done
  settle "$(term_pid)"
  SESSION_HWM="$(status_kb "$(term_pid)" VmHWM)"
  SESSION_RSS="$(status_kb "$(term_pid)" VmRSS)"
  term_keys Escape
  term_expect_end 0 "Esc at the end of the session on $file"
}

full_session demo.prg 08A9 08AE 086F
hwm_mib="$(awk -v k="$SESSION_HWM" 'BEGIN { printf "%.2f", k / 1024 }')"
echo "2. Peak memory of a full session on demo.prg: VmHWM ${SESSION_HWM} kB = ${hwm_mib} MiB (VmRSS at the end ${SESSION_RSS} kB); goal under 16 MiB: $(verdict "$hwm_mib" 16)"
full_session big.prg 1000 10FF 100D
big_mib="$(awk -v k="$SESSION_HWM" 'BEGIN { printf "%.2f", k / 1024 }')"
echo "   The same session on big.prg: VmHWM ${SESSION_HWM} kB = ${big_mib} MiB (VmRSS at the end ${SESSION_RSS} kB); goal under 16 MiB: $(verdict "$big_mib" 16)"

# --- 3. Start to first page of the 64 KiB program ------------------------------
echo "3. CPU from start to the first page of big.prg (+b -v0), $RUNS runs:"
worst=0
for run in $(seq "$RUNS"); do
  term_start +b -v0 big.prg
  pid="$(term_pid)"
  wait_fast "Press any key..."
  seen="$(uptime_now)"
  trace_ns="$(cpu_ns "$pid")"
  started="$(start_time "$pid")"
  term_keys Space
  pressed="$(uptime_now)"
  wait_row_fast 1 '^0801: Launcher'
  shown="$(uptime_now)"
  settle "$pid"
  ticks="$(cpu_ticks "$pid")"
  ns="$(cpu_ns "$pid")"
  secs="$(seconds_of_ticks "$ticks")"
  line="   run $run: CPU at the first page ${secs} s"
  [[ -n "$ns" ]] && line+=" (schedstat $(ms_of_ns "$ns") ms; $(ms_of_ns "$trace_ns") ms of it up to \"Press any key...\")"
  line+=", wall: start to \"Press any key...\" $(awk -v a="$seen" -v b="$started" 'BEGIN { printf "%.2f", a - b }') s,"
  line+=" key to listing $(awk -v a="$shown" -v b="$pressed" 'BEGIN { printf "%.2f", a - b }') s"
  echo "$line"
  # The goal is judged on the larger of the two clocks.
  used="$secs"
  [[ -n "$ns" ]] && used="$(awk -v a="$secs" -v n="$ns" 'BEGIN { s = n / 1e9; printf "%.3f", (s > a ? s : a) }')"
  worst="$(awk -v a="$worst" -v b="$used" 'BEGIN { print (b > a ? b : a) }')"
  term_keys Escape
  term_expect_end 0 "Esc in the listing of big.prg"
done
echo "   worst of $RUNS: ${worst} s; goal under 0.2 s: $(verdict "$worst" 0.2)"

echo
if ((MISSED)); then
  echo "$MISSED figure(s) missed the goal"
  exit 1
fi
echo "All figures met their goals"
