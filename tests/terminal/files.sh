# Files that must not stop MORVA: a FIFO as the program file ends the run
# at once with its reason (before, open() waited for a writer for ever,
# with the end signals blocked), and a save past the file-size limit
# (ulimit -f) is refused with its reason while MORVA goes on (before,
# SIGXFSZ ended it with the terminal broken and a temporary file left).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# (a) A FIFO as the program file.
mkfifo "$WORK/fifo.prg"
term_start -b +e fifo.prg
term_wait_exit 10
term_expect_end 1 "a FIFO as the program file"
term_screen | grep -qF 'Cannot load program file "fifo.prg": not a regular file' ||
  term_fail "no reason shown for the FIFO"

# (b) A 4 KiB program, whose project is larger than a limit of 1 KiB.
{ printf '\x00\x10'; head -c 4096 /dev/zero; } >"$WORK/big.prg"
term_start_program bash --norc --noprofile -c 'ulimit -f 1 && exec "$0" "$@"' "$MORVA" -b -e\$1000 big.prg
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^1000:'
term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys s
term_wait_row 48 'Filename:'
term_type big
term_keys Enter
term_wait_row 48 '^Cannot save big\.mrv: File too large'
left="$(cd "$WORK" && ls -A | grep -v '^\.' | tr '\n' ' ')"
[[ "$left" == "big.prg fifo.prg " ]] || term_fail "files left after the refused save: $left"
term_wait_row 48 '^$'
term_keys Escape
term_expect_end 0 "Esc after the save past the file-size limit"
echo "PASS"
