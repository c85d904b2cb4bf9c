# The usage text ("-?") and the help ("--help"), which MORVA prints without
# a terminal: what they show, and what a standard output that cannot be
# written does to the status.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
cd "$WORK" || exit 1

# A full disk behind standard output: status 1 and the reason on standard
# error; a full standard error does not matter when nothing goes there.
# Columns: arguments, standard output, standard error ("" a file read after
# the run), the status, what standard error says.
while IFS='|' read -r args out err status message; do
  # shellcheck disable=SC2086
  "$MORVA" $args >"$out" 2>"${err:-$WORK/err}"
  got=$?
  what="morva $args >$out${err:+ 2>$err}"
  [[ "$got" == "$status" ]] || term_fail "$what: status $got, expected $status"
  [[ -n "$err" || -z "$message" ]] || grep -qF -- "$message" "$WORK/err" ||
    term_fail "$what: standard error '$(cat "$WORK/err")' lacks '$message'"
done <<'EOF_CASES'
-?|/dev/full||1|morva: cannot write to standard output: No space left on device
-?|/dev/null||0|
-?|/dev/null|/dev/full|0|
-?|/dev/full|/dev/full|1|
--help|/dev/full||1|morva: cannot write to standard output: No space left on device
--help|/dev/null||0|
EOF_CASES

# "--help" alone, without a terminal: the usage text of "-?", then the keys
# of the listing; "-h" is a switch, which needs the terminal.
help="$("$MORVA" --help </dev/null)" || term_fail "'morva --help' failed"
usage="$("$MORVA" -? </dev/null)"
[[ "$help" == "$usage"$'\n'* ]] || term_fail "'morva --help' does not begin with the text of 'morva -?'"
for line in "KEYS OF THE LISTING" "  j         : jump to an address (\$hhhh or hhhh) or a label; a label name wins" "  Esc       : end MORVA (with unsaved work: Esc twice)"; do
  grep -qxF -- "$line" <<<"$help" || term_fail "'morva --help' lacks the line '$line'"
done
"$MORVA" -h </dev/null >/dev/null 2>&1 && term_fail "'morva -h' ran without a terminal"

echo "PASS"
