# Finding one's way in a real terminal: the references of a subroutine with
# three callers, a jump to the second and back with Backspace (as code 127
# and as code 8), a search for a text, a comment typed with the editing
# keys, saved with the project and found again after a restart and a load,
# and the help page.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# At $C000 without a header: three JSR $C010 and an RTS, the text "HELLO"
# and a 0 byte at $C00A, and at $C010 LDA #$01 / RTS.
printf '\x20\x10\xc0\x20\x10\xc0\x20\x10\xc0\x60HELLO\x00\xa9\x01\x60' >"$WORK/CALLS.BIN"

start() {
  term_start +e -h49152 CALLS.BIN
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 1 '^C000: Entry00 +jsr \$SC010 \(C010\)$'
}
start

# "x": who calls SC010?  The list starts with its cursor on the first call.
term_keys x
term_wait_row 48 '^References to:'
term_type SC010
term_keys Enter
term_wait_row 48 '^References to SC010 \(\$C010\): 1/3$'
term_row 1 | grep -qE '^C000: Entry00 +jsr \$SC010 \(C010\) +call$' || term_fail "row 1 is not the first call"
term_row 2 | grep -qE '^C003: +jsr \$SC010 \(C010\) +call$' || term_fail "row 2 is not the second call"
term_row 3 | grep -qE '^C006: +jsr \$SC010 \(C010\) +call$' || term_fail "row 3 is not the third call"
[[ -z "$(term_row 4 | tr -d ' ')" ]] || term_fail "more than three references"

# Enter on the second: the listing from $C003; Backspace (127) goes back.
term_keys Down
term_wait_row 48 ': 2/3$'
term_keys Enter
term_wait_row 1 '^C003: +jsr'
term_keys BSpace
term_wait_row 1 '^C000: Entry00 '
# "g" follows the call; Ctrl-H (code 8) goes back as well.
term_keys g
term_wait_row 1 '^C010: SC010 +lda#\$01'
term_keys C-h
term_wait_row 1 '^C000: Entry00 '

# "/": the text "HELLO" is found in the hex dump at $C00A.
term_keys /
term_wait_row 48 '^Find:'
term_type '"HELLO"'
term_keys Enter
term_wait_row 1 '^C00A: +48 45 4C 4C 4F 00'
term_keys BSpace
term_wait_row 1 '^C000: Entry00 '

# ";": a comment for the first row, typed with a slip and mended with the
# editing keys (Left, Delete, Home, Right).
term_keys '\;'  # tmux reads a bare ; as the end of its command
term_wait_row 48 '^Comment:'
term_type 'thre callsX'
term_keys Left DC Home Right Right Right Right
term_type e
term_wait_row 48 '^Comment: three calls$'
term_keys Enter
term_wait_row 1 '^C000: Entry00 +jsr \$SC010 \(C010\) +; three calls$'
[[ "$(term_row 1 | cut -c48-)" == "; three calls" ]] || term_fail "the comment does not start on column 48"
esc=$'\x1b'
term_screen_colours | sed -n 1p | sed "s/${esc}\[40m//g" | grep -qF "${esc}[90m; three calls" ||
  term_fail "the comment is not dark grey: $(term_screen_colours | sed -n 1p | cat -v)"

# Saved with the project, in a file of its own beside it.
term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys s
term_wait_row 48 'Filename:$'
term_type mywork
term_keys Enter
term_wait_row 48 '^$'
term_keys Escape
term_expect_end 0 "Esc after saving"
[[ -s "$WORK/mywork.mrv" ]] || term_fail "no mywork.mrv"
[[ "$(cat "$WORK/mywork.mrc")" == "C000 three calls" ]] ||
  term_fail "mywork.mrc holds: $(cat -v "$WORK/mywork.mrc")"

# A new run has no comment until the project is loaded.
start
term_row 1 | grep -qF ';' && term_fail "a comment before the project was loaded"
term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys l
term_wait_row 48 'Filename:$'
term_type mywork
term_keys Enter
term_wait_row 1 '^C000: Entry00 +jsr \$SC010 \(C010\) +; three calls$'

# "?": every key on one page; the key that closes it does nothing else.
term_keys '?'
term_wait_for 'Backspace : back to where the last jump came from'
term_wait_for 'x         : references to an address or label'
term_keys j
term_wait_row 1 '^C000: Entry00 '
term_row 48 | grep -q 'Jump to' && term_fail "the key that closed the help page was carried out"
term_keys Escape
term_expect_end 0 "Esc after loading"
echo "PASS"
