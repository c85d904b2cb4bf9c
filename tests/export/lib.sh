# Shared start and checks of the morva-export scripts.
#
# Each script is run as `bash script.sh <path-to-morva-export> [source-dir]`,
# sources this file and calls export_init "$@".  Then:
#   EXPORT              morva-export, as an absolute path
#   ROOT, DEMO          the source folder and its example program
#   tmp                 a private folder, the working folder, removed at exit
#   fail MESSAGE        reports and counts a failure
#   run WANT ARGS...    morva-export ARGS with standard output in ./out and
#                       error in ./err; a failure unless it ends with WANT
#                       (NOPATH=1 runs it with an empty PATH)
#   has FILE TEXT       a failure unless FILE holds TEXT; lacks: the reverse
#   assemble_dialect D SOURCE OUT   assembles SOURCE with dialect D's
#                       assembler (64tass, acme, ca65 and ld65) into OUT
#   export_done         the summary; status 1 after any failure

set -u

export_init() {
  EXPORT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  ROOT=$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
  DEMO=$ROOT/examples/demo.prg
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  cd "$tmp" || exit 1
  failures=0
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() {
  local want=$1
  shift
  if [ -n "${NOPATH:-}" ]; then
    env PATH=/nonexistent "$EXPORT" "$@" >out 2>err
  else
    "$EXPORT" "$@" >out 2>err
  fi
  local status=$?
  [ "$status" = "$want" ] || fail "morva-export $* gave status $status, not $want; stderr: $(cat err)"
}

has() { grep -qF -- "$2" "$1" || fail "$1 lacks \"$2\": $(head -c 600 "$1")"; }
lacks() { ! grep -qF -- "$2" "$1" || fail "$1 holds \"$2\""; }

assemble_dialect() {
  case $1 in
    64tass) 64tass --quiet -o "$3" "$2" ;;
    acme) acme --format cbm -o "$3" "$2" ;;
    ca65) ca65 -o "$2.o" "$2" && ld65 -t none -o "$3" "$2.o" ;;
  esac
}

export_done() {
  if [ "$failures" != 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "PASS"
}
