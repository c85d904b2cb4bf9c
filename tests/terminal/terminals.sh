# A terminal MORVA cannot draw on is refused at start, before anything is
# drawn: status 1, a message naming what is missing, the terminal as it was.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

cp "$SOURCE_DIR/examples/demo.prg" "$WORK/demo.prg"

while IFS='|' read -r term reason; do
  term_start_program env TERM="$term" "$MORVA" +b demo.prg
  term_expect_end 1 "TERM=$term"
  term_screen | tr -d '\n' | grep -qF "morva: cannot use the terminal (TERM=$term): $reason" ||
    term_fail "TERM=$term: the message does not say '$reason'"
done <<'EOF_CASES'
dumb|no cursor addressing (terminfo cup)
no-such-terminal|no terminfo entry
EOF_CASES

echo "PASS"
