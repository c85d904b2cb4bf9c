# The usage text, which MORVA prints without a terminal: where it goes,
# and what a standard output that cannot be written does to the status.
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
EOF_CASES

echo "PASS"
