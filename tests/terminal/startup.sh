# MORVA in a real terminal from the start: the banner, the file name
# prompt, the load lines, the listing, and an unloadable name; each run
# leaves the terminal as it found it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

term_make_prg "$WORK/TEST.PRG" C000 A9 00 8D 20 D0 60

# A file that loads: the banner, "Filename: ", the three load lines.
term_start
term_wait_for "Filename:"
term_screen | grep -qxF "MORVA  C=64 Native Binary (intelligent?) Disassembler" ||
  term_fail "no banner above the file name prompt"
term_type "TEST.PRG"
term_keys Enter
term_wait_for "  Starting address: C000"
screen="$(term_screen)"
grep -qxF "Filename: TEST.PRG" <<<"$screen" || term_fail "the typed name was not echoed"
grep -A1 -xF "  Starting address: C000" <<<"$screen" | tail -1 | grep -qxF "  Reading file (8 bytes)" ||
  term_fail "no 'Reading file' line after the start address"
# The progress row: its one star is blanked again by the block at $C000.
grep -A1 -xF "  Reading file (8 bytes)" <<<"$screen" | tail -1 | grep -qx " *" ||
  term_fail "the progress row is not blank after reading the block at \$C000"

# On to the listing, and out with Esc.
term_wait_for "Entry point at SA?"
term_keys y
term_wait_for "Press any key..."
term_keys Space
term_wait_for "C000:"
term_keys Escape
term_expect_end 0 "Esc in the listing"

# A name that does not exist: a clear report on the normal screen, a
# non-zero status, and no file made.
term_start
term_wait_for "Filename:"
term_type "missing.prg"
term_keys Enter
term_wait_exit
[[ "$EXIT_STATUS" != 0 ]] || term_fail "a missing file ended with status 0"
((TTY_OK)) || term_fail "missing file: the terminal was not restored"
term_screen | grep -v '^EXIT=\|^TTY=' | grep -qi "missing\.prg" ||
  term_fail "the report does not name the missing file"
left="$(cd "$WORK" && ls)"
[[ "$left" == "TEST.PRG" ]] || term_fail "files in the directory after the run: $left"

# Without a terminal only the usage text works, as plain text with no
# terminal control sequences in it.
usage="$(cd "$WORK" && "$MORVA" -? </dev/null | cat)"
[[ "${PIPESTATUS[0]}" == 0 ]] || term_fail "'morva -? | cat' failed"
grep -qF "MORVA  C=64 Native Binary" <<<"$usage" || term_fail "'morva -?' printed no banner"
if grep -q $'\x1b' <<<"$usage"; then term_fail "'morva -?' wrote escape sequences into a pipe"; fi
errors="$(cd "$WORK" && "$MORVA" TEST.PRG </dev/null 2>&1 >/dev/null)"
status=$?
[[ $status != 0 ]] || term_fail "morva without a terminal ended with status 0"
grep -qi "terminal" <<<"$errors" || term_fail "no clear error without a terminal: $errors"

echo "PASS"
