# The listing in a real terminal: extended keys decoded from the terminal's
# escape sequences, CGA colours as terminal colours, and the code page 437
# block and shade glyphs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# At $C000 without a header: LDA #$00 / STA $D020, 100 NOPs, RTS.
{
  printf '\xa9\x00\x8d\x20\xd0'
  for _ in $(seq 100); do printf '\xea'; done
  printf '\x60'
} >"$WORK/CODE.BIN"

term_start +e -h49152 CODE.BIN
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^C000: Entry00 +lda'

# Colours on a 256-colour terminal, black background: label names light
# green (CGA 10), mnemonics cyan (CGA 3), normal text light grey (CGA 7).
esc=$'\x1b'
colours="$(term_screen_colours)"
# The rows without the black background codes, which tmux sets between others.
row1="$(sed -n 1p <<<"$colours" | sed "s/${esc}\[40m//g")"
row2="$(sed -n 2p <<<"$colours" | sed "s/${esc}\[40m//g")"
grep -qF "${esc}[92mEntry00" <<<"$row1" || term_fail "the label is not light green: $(cat -v <<<"$row1")"
grep -qF "${esc}[36mlda" <<<"$row1" || term_fail "the mnemonic is not cyan: $(cat -v <<<"$row1")"
grep -qF "${esc}[36msta" <<<"$row2" || term_fail "the mnemonic is not cyan: $(cat -v <<<"$row2")"
grep -qF "${esc}[37m" <<<"$row1" || term_fail "no light grey text: $(cat -v <<<"$row1")"
grep -qF "${esc}[40m" <<<"$colours" || term_fail "the background is not black"
if grep -qE "${esc}\[(4[1-79]|10[0-7]|48;)" <<<"$colours"; then
  term_fail "a background other than black"
fi

# Arrow and page keys arrive as the listing's moves.
term_keys Down
term_wait_row 1 '^C002: +sta'
term_keys Up
term_wait_row 1 '^C000: Entry00'
term_keys NPage
term_wait_row 1 '^C0(0[6-9A-F]|[1-6][0-9A-F]):'
term_keys PPage
term_wait_row 1 '^C000: Entry00'

# The first two bytes ($A9 $00) as a sprite row and as a multicolour one;
# the selected address shows in white (CGA 15).
term_keys s Enter Enter c s
term_wait_row 1 '^C000: Entry00 +█\.█\.█\.\.█ \.\.\.\.\.\.\.\.'
grep -qF "${esc}[97mC000" <<<"$(term_screen_colours | sed -n 1p | sed "s/${esc}\[40m//g")" ||
  term_fail "the selected address is not white"
term_keys s Enter Enter c m
term_wait_row 1 '^C000: Entry00 +▒▒▒▒▒▒░░ \.\.\.\.\.\.\.\.'

# The classes changed and were not saved: Esc asks, another key stays in
# the listing without being carried out, a second Esc leaves.
term_keys Escape
term_wait_row 48 '^Unsaved changes: Esc again leaves, any other key stays'
term_keys j
term_wait_row 48 '^$'
term_keys Escape
term_wait_row 48 '^Unsaved changes: Esc again leaves, any other key stays'
term_keys Escape
term_expect_end 0 "Esc in the listing"

# A BASIC launcher "10 SYS2061" at $0801 and LDA #$00 / RTS at $080D: the
# keyword in light red (CGA 12), the text after it in red (CGA 4), the
# number without a label in green (CGA 2) -- red and blue are where CGA
# has them, not where curses numbers them.
printf '\x01\x08\x0b\x08\x0a\x00\x9e\x32\x30\x36\x31\x00\x00\x00\xa9\x00\x60' >"$WORK/LAUNCH.PRG"
term_start LAUNCH.PRG
term_wait_for "BASIC Launcher?"
term_keys y
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^0801: Launcher'
colours="$(term_screen_colours | sed "s/${esc}\[40m//g")"
row1="$(sed -n 1p <<<"$colours")"
grep -qF "${esc}[91mSYS${esc}[31m2061" <<<"$row1" ||
  term_fail "the BASIC line is not light red and red: $(cat -v <<<"$row1")"
grep -qF "${esc}[32m00" <<<"$colours" || term_fail "the operand number is not green"
term_keys Escape
term_expect_end 0 "Esc in the listing of a launcher"

# A user whose locale is plain C, on an eight-colour terminal: the glyphs
# still show, and the bright colours are the base colours in bold.
term_start_program env LC_ALL=C LANG=C TERM=screen "$MORVA" +e -h49152 CODE.BIN
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^C000: Entry00 +lda'
row1="$(term_screen_colours | sed -n 1p | sed "s/${esc}\[40m//g")"
grep -qF "${esc}[1m${esc}[32mEntry00" <<<"$row1" ||
  term_fail "the label is not bold green on eight colours: $(cat -v <<<"$row1")"
grep -qF "${esc}[36mlda" <<<"$row1" || term_fail "the mnemonic is not cyan on eight colours"
term_keys s Enter Enter c s
term_wait_row 1 '^C000: Entry00 +█\.█\.█\.\.█ '
term_keys Escape
term_wait_row 48 '^Unsaved changes: Esc again leaves, any other key stays'
term_keys Escape
term_expect_end 0 "Esc in the listing in the C locale"
echo "PASS"
