# Shared helpers for MORVA's real-terminal tests.
#
# Each test script is run as `bash script.sh <path-to-morva> <source-dir>`
# and sources this file.  It drives MORVA in a private tmux server (its own
# socket, so a user's tmux is never touched) with one 80x50 window.
#
#   term_init "$@"             arguments of the script; makes $WORK, a temp dir
#   term_start [args...]        runs morva with the args in a fresh pane, in $WORK
#   term_keys KEY...            tmux key names: Enter, Escape, Up, NPage, C-c ...
#   term_type TEXT              the text typed literally
#   term_wait_for TEXT [secs]   until the screen shows TEXT (a fixed string)
#   term_wait_row ROW REGEX [secs]  until screen row ROW matches REGEX
#   term_row ROW                the text of one screen row
#   term_wait_exit [secs]       until morva has ended; sets $EXIT_STATUS, $TTY_OK
#   term_expect_end STATUS WHAT  fails unless it ended so, terminal restored
#   term_screen / term_screen_colours   the pane as text / with colour escapes
#   term_pid                    the process id of the running morva
#   term_fail MESSAGE           reports the failure with the screen and exits 1
#   term_stop                   ends the tmux server (also done on exit)
#   term_format FORMAT          a tmux format of the pane ('#{pane_title}' ...)
#   term_wait_change OLD [secs] until the screen differs from the capture OLD
#   term_listing                the listing rows 1 to 47
#   term_start_beside NAME [args...]  morva in another pane NAME, the running ones kept
#   term_use NAME               the helpers above act on pane NAME from now on
#                               (the first pane's name is $TERM_FIRST)
#
# After morva ends, the pane prints "EXIT=<status>" and "TTY=<n>", where n
# counts the settings icanon and echo that `stty -a` shows as on (2 when the
# terminal was restored); term_wait_exit reads the same from files.

set -u

term_init() {
  MORVA="${1:?usage: script.sh <path-to-morva> <source-dir>}"
  SOURCE_DIR="${2:-}"
  if [[ ! -x "$MORVA" ]]; then
    echo "FAIL: $MORVA is not an executable" >&2
    exit 1
  fi
  MORVA="$(cd "$(dirname "$MORVA")" && pwd)/$(basename "$MORVA")"
  if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: tmux is needed for the terminal tests" >&2
    exit 1
  fi
  WORK="$(mktemp -d "${TMPDIR:-/tmp}/morva-term.XXXXXX")"
  TERM_SOCKET="morva-$$"
  TERM_SESSION="morva$$"
  TERM_FIRST="$TERM_SESSION"
  TERM_RUNS=0
  printf '%s\n' 'set -g status off' 'set -g default-terminal tmux-256color' \
    'set -g escape-time 0' >"$WORK/.tmux.conf"
  trap term_cleanup EXIT
}

term_tmux() { tmux -L "$TERM_SOCKET" -f "$WORK/.tmux.conf" "$@"; }

term_cleanup() {
  term_stop
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$TERM_SOCKET"
  [[ -n "${WORK:-}" && -d "$WORK" ]] && rm -rf "$WORK"
}

term_stop() {
  term_tmux kill-server >/dev/null 2>&1 || true
}

# Starts morva with the given arguments in a new 80x50 pane (ending the
# pane of an earlier run first).  The program runs under a small script that
# records its process id, its exit status and the terminal state after it.
term_start() { term_start_program "$MORVA" "$@"; }

# The same for any program and its arguments.
term_start_program() {
  term_stop
  TERM_SESSION="$TERM_FIRST"
  term_launch "$@"
}

term_start_beside() {
  TERM_SESSION="$1"
  shift
  term_launch "$MORVA" "$@"
}

term_use() {
  TERM_SESSION="$1"
  TERM_RUN_DIR="$(cat "$WORK/.session-$1")"
  TERM_PID_FILE="$TERM_RUN_DIR/pid"
}

# Starts the program in a new pane of the server as session $TERM_SESSION.
term_launch() {
  TERM_RUNS=$((TERM_RUNS + 1))
  local run="$WORK/.run$TERM_RUNS"
  mkdir -p "$run"
  TERM_RUN_DIR="$run"
  TERM_PID_FILE="$run/pid"
  echo "$run" >"$WORK/.session-$TERM_SESSION"
  {
    echo '#!/bin/bash'
    printf 'cd %q || exit 99\n' "$WORK"
    printf 'bash -c %q _ %q' 'echo $$ > "$1"; shift; exec "$@"' "$TERM_PID_FILE"
    local a
    for a in "$@"; do printf ' %q' "$a"; done
    echo
    echo 'status=$?'
    echo 'tty=$(stty -a | tr " ;" "\n\n" | grep -cx -e icanon -e echo)'
    printf 'echo "$status" >%q\n' "$run/status"
    printf 'echo "$tty" >%q\n' "$run/tty"
    echo 'echo "EXIT=$status"'
    echo 'echo "TTY=$tty"'
    echo 'exec sleep 3600'
  } >"$run/run.sh"
  term_tmux new-session -d -s "$TERM_SESSION" -x 80 -y 50 \
    "env TERM=tmux-256color LANG=C.UTF-8 bash $(printf %q "$run/run.sh")" ||
    term_fail "cannot start tmux"
  local deadline=$((SECONDS + 10))
  while [[ ! -s "$TERM_PID_FILE" ]]; do
    ((SECONDS < deadline)) || term_fail "$1 did not start"
    sleep 0.05
  done
}

term_keys() { term_tmux send-keys -t "$TERM_SESSION" "$@"; }
term_type() { term_tmux send-keys -t "$TERM_SESSION" -l -- "$1"; }
term_screen() { term_tmux capture-pane -p -t "$TERM_SESSION"; }
term_screen_colours() { term_tmux capture-pane -p -e -t "$TERM_SESSION"; }
term_pid() { cat "$TERM_PID_FILE"; }

term_fail() {
  echo "FAIL: $1" >&2
  echo "---- screen ----" >&2
  term_screen >&2 2>/dev/null || true
  echo "----------------" >&2
  exit 1
}

# Waits until the screen shows the fixed string TEXT.
term_wait_for() {
  local text="$1" seconds="${2:-10}"
  local deadline=$((SECONDS + seconds))
  while true; do
    if term_screen 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    ((SECONDS < deadline)) || term_fail "the screen never showed '$text' within ${seconds}s"
    sleep 0.05
  done
}

# The text of one screen row (1 to 50).
term_row() { term_screen | sed -n "${1}p"; }

# Waits until screen row ROW matches the extended regular expression.
term_wait_row() {
  local row="$1" pattern="$2" seconds="${3:-10}"
  local deadline=$((SECONDS + seconds))
  while true; do
    if term_row "$row" 2>/dev/null | grep -qE -- "$pattern"; then return 0; fi
    ((SECONDS < deadline)) || term_fail "row $row never matched '$pattern' within ${seconds}s"
    sleep 0.05
  done
}

# Waits until morva has ended and its pane has reported; sets EXIT_STATUS,
# TTY_OK (1 when stty shows icanon and echo) and SCREEN_OK (1 when the pane
# has left the alternate screen).
term_wait_exit() {
  local seconds="${1:-10}"
  local deadline=$((SECONDS + seconds))
  while [[ ! -s "$TERM_RUN_DIR/tty" ]]; do
    if ((SECONDS >= deadline)); then
      if kill -0 "$(term_pid)" 2>/dev/null; then
        term_fail "morva did not end within ${seconds}s"
      fi
      term_fail "morva ended but its pane never reported back"
    fi
    sleep 0.05
  done
  EXIT_STATUS="$(cat "$TERM_RUN_DIR/status")"
  TTY_OK=0
  [[ "$(cat "$TERM_RUN_DIR/tty")" == 2 ]] && TTY_OK=1
  SCREEN_OK=0
  [[ "$(term_tmux display-message -p -t "$TERM_SESSION" '#{alternate_on}')" == 0 ]] && SCREEN_OK=1
  # Let the pane show the report lines too.
  local until=$((SECONDS + 2))
  while ! term_screen | grep -q '^TTY=' && ((SECONDS < until)); do sleep 0.05; done
  return 0
}

# Fails unless the run ended with the status and a restored terminal.
term_expect_end() {
  local status="$1" what="$2"
  term_wait_exit
  [[ "$EXIT_STATUS" == "$status" ]] || term_fail "$what: exit status $EXIT_STATUS, expected $status"
  ((TTY_OK)) || term_fail "$what: the terminal was not restored (stty lacks icanon or echo)"
  ((SCREEN_OK)) || term_fail "$what: the terminal was left on the alternate screen"
}

# A C64 program file: the load address (4 hex digits) and data bytes as hex.
term_make_prg() {
  local file="$1" address="$2"
  shift 2
  local bytes="\\x${address:2:2}\\x${address:0:2}" b
  for b in "$@"; do bytes+="\\x$b"; done
  printf "$bytes" >"$file"
}

# A tmux format of the pane, such as '#{pane_title}' or '#{cursor_y}'.
term_format() { term_tmux display-message -p -t "$TERM_SESSION" "$1"; }

# Waits until the screen differs from the text OLD (a term_screen capture).
term_wait_change() {
  local old="$1" seconds="${2:-10}"
  local deadline=$((SECONDS + seconds))
  while [[ "$(term_screen 2>/dev/null)" == "$old" ]]; do
    ((SECONDS < deadline)) || term_fail "the screen did not change within ${seconds}s"
    sleep 0.05
  done
}

# The listing rows 1 to 47 of the screen.
term_listing() { term_screen | sed -n 1,47p; }

# Run on its own (CTest runs every script here), this file checks the
# harness itself: a private pane of 80x50 with 256 colours, typed keys
# arriving, and the exit status and terminal state coming back.
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  term_init "$@"
  term_start_program bash --norc --noprofile -c \
    'echo "SIZE=$(stty size) COLOURS=$(tput colors)"; IFS= read -r line; echo "GOT=$line"; exit 3'
  term_wait_for "SIZE="
  term_screen | grep -qxF "SIZE=50 80 COLOURS=256" || term_fail "the pane is not 80x50 with 256 colours"
  term_type "a b"
  term_keys Enter
  term_wait_for "GOT=a b"
  term_expect_end 3 "the harness check"
  echo "PASS"
fi
