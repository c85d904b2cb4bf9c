# Terminal safety: every byte value 0 to 255 shown as an ASCII dump, and
# label names holding ESC, BEL, CR, DEL and 8-bit control bytes, and a file
# name holding them, reach the terminal only as visible glyphs.  Nothing sets the pane's title, rings the
# bell, moves the cursor or shifts a row.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
export LC_ALL=C.UTF-8 # ${#row} and regex "." count characters, not bytes

# Harness check: this tmux reports a title set by OSC 2 and a bell, so the
# checks below can see them.
term_start_program bash --norc --noprofile -c \
  'printf "\033]2;CONTROL\007"; sleep 0.2; printf "\007"; echo SENT; sleep 3600'
term_wait_for "SENT"
deadline=$((SECONDS + 5))
until [[ "$(term_format '#{pane_title}')" == CONTROL && "$(term_format '#{window_bell_flag}')" == 1 ]]; do
  ((SECONDS < deadline)) || term_fail "tmux shows neither the title nor the bell of a control program"
  sleep 0.05
done

# $C000-$C0FF holding the bytes 0 to 255 in order.
{
  printf '\x00\xc0'
  for i in $(seq 0 255); do printf "\\x$(printf %02x "$i")"; done
} >"$WORK/ALL.PRG"

jump() {
  term_keys j
  term_wait_row 48 '^Jump to:'
  term_type "$1"
  term_keys Enter
  term_wait_row 1 "$2"
}

term_start +e ALL.PRG
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^C000: Entry00 +brk'
title="$(term_format '#{pane_title}')"
[[ "$(term_format '#{window_bell_flag}')" == 0 ]] || term_fail "the bell rang before the listing"

# The whole program as an ASCII dump.
term_keys s a
term_wait_row 48 '^Start of selection:'
term_type '$C000'
term_keys Enter a
term_wait_row 48 '^End of selection:'
term_type '$C0FF'
term_keys Enter c
term_wait_row 48 '^BASIC Asm Sprite Char MultiColor Hex Word ASCII Hi-Res'
term_keys i
jump '$C000' '^C000: Entry00 +@ABC'

# The ASCII dump rows, 40 to a row: control codes 0 to 31 as "@" to "_",
# PETSCII's printable characters as the C64 prints them in its lower-case
# set (letters at $41-$5A small, at $61-$7A and $C1-$DA capitals), the
# rest as the PC's glyphs for them.
dump=(
  '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_ !"#$%&'\'''
  '()*+,-./0123456789:;<=>?@abcdefghijklmno'
  'pqrstuvwxyz[£]↑←`ABCDEFGHIJKLMNOPQRSTUVW'
  'XYZ{|}~⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ'
  'áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└ABCDEFG'
  'HIJKLMNOPQRSTUVWXYZ█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩'
  $'≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0'
)

# Checks the page at $C000: row i holds address $C000 + 40 i, the label
# field (16 characters) given for it, and its dump text; every other row of
# the screen is blank; the title, the bell and the cursor are untouched.
expect_intact_page() {
  local what="$1"
  shift
  local screen i row address label rest
  screen="$(term_screen)"
  for i in 0 1 2 3 4 5 6; do
    row="$(sed -n "$((i + 1))p" <<<"$screen")"
    address="$(printf 'C0%02X' $((40 * i)))"
    label="${1:-}"
    shift || true
    [[ -n "$label" ]] || label="                "
    [[ "${row:0:6}" == "$address: " ]] || term_fail "$what: row $((i + 1)) does not begin with '$address: ': '$row'"
    [[ "${row:6:16}" == "$label" ]] ||
      term_fail "$what: the label field of row $((i + 1)) is '${row:6:16}', expected '$label'"
    rest="${row:22}"
    rest="${rest%% }"
    [[ "$rest" == "${dump[$i]}" ]] ||
      term_fail "$what: the dump of row $((i + 1)) is '$rest', expected '${dump[$i]}'"
  done
  if sed -n '8,50p' <<<"$screen" | grep -q '[^ ]'; then
    term_fail "$what: something shows below the last dump row"
  fi
  [[ "$(term_format '#{pane_title}')" == "$title" ]] ||
    term_fail "$what: the pane title changed from '$title' to '$(term_format '#{pane_title}')'"
  [[ "$(term_format '#{window_bell_flag}')" == 0 ]] || term_fail "$what: the bell rang"
  [[ "$(term_format '#{cursor_x},#{cursor_y}')" == "$cursor" ]] ||
    term_fail "$what: the cursor stands at $(term_format '#{cursor_x},#{cursor_y}'), expected $cursor"
}

sleep 0.2
cursor="$(term_format '#{cursor_x},#{cursor_y}')"
expect_intact_page "the dump" "Entry00         "

# The classes went into the project file as ASCII Dump (8) for all 256.
term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys s
term_type keys
term_keys Enter
deadline=$((SECONDS + 10))
until [[ -s "$WORK/keys.mrv" ]]; do
  ((SECONDS < deadline)) || term_fail "no keys.mrv after the save"
  sleep 0.05
done
cmp -s <(head -c 256 "$WORK/keys.mrv") <(for _ in $(seq 256); do printf '\x08'; done) ||
  term_fail "the saved classes of \$C000-\$C0FF are not all ASCII Dump"

# Control characters cannot be typed into a label name (the line editor
# drops them), so the names come in through a project file: the saved
# classes, the count (4 bytes, little-endian) and 20-byte records of an
# address (4 bytes, little-endian) and 16 name bytes, then the empty record.
name1=$'\e]2;PWN\a\r\x7fZ     '        # sets the title, rings, returns
name2=$'A\aB\e[2J\ec       '           # clears the screen, resets
name3=$'\e[10;10H\x9b\x9dX     '       # moves the cursor; 8-bit CSI and OSC
{
  head -c 256 "$WORK/keys.mrv"
  printf '\x03\x00\x00\x00'
  printf '\x00\xc0\x00\x00%s' "$name1"
  printf '\x28\xc0\x00\x00%s' "$name2"
  printf '\x50\xc0\x00\x00%s' "$name3"
  printf '\x00\x00\x01\x00%16s' ''
} >"$WORK/evil.mrv"
(($(stat -c %s "$WORK/evil.mrv") == 256 + 4 + 4 * 20)) || term_fail "evil.mrv is not 340 bytes long"

term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys l
term_type evil
term_keys Enter
term_wait_row 1 '^C000: ←\]2;PWN'
jump '$C000' '^C000: ←'
sleep 0.2
expect_intact_page "the control-character labels" \
  '←]2;PWN•♪⌂Z     ' 'A•B←[2J←c       ' '←[10;10H¢¥X     '

# The label list shows the names too.
term_keys D
term_wait_for "PWN"
sleep 0.2
screen="$(term_screen)"
grep -qF '←]2;PWN•♪⌂Z' <<<"$screen" || term_fail "the label list does not show the first name as glyphs"
grep -qF 'A•B←[2J←c' <<<"$screen" || term_fail "the label list does not show the second name as glyphs"
grep -qF '←[10;10H¢¥X' <<<"$screen" || term_fail "the label list does not show the third name as glyphs"
[[ "$(term_format '#{pane_title}')" == "$title" ]] || term_fail "the label list changed the pane title"
[[ "$(term_format '#{window_bell_flag}')" == 0 ]] || term_fail "the label list rang the bell"
term_keys q
term_wait_row 1 '^C000: ←'
term_keys Escape
term_expect_end 0 "Esc after the control-character labels"

# The same names for a user whose locale is plain C, on a terminal type
# without 256 colours.
term_start_program env LC_ALL=C LANG=C TERM=screen "$MORVA" +e ALL.PRG
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^C000: Entry00 +brk'
title="$(term_format '#{pane_title}')"
term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys l
term_type evil
term_keys Enter
term_wait_row 1 '^C000: [^E ]'
jump '$C000' '^C000: [^E ]'
sleep 0.2
expect_intact_page "the control-character labels in the C locale" \
  '←]2;PWN•♪⌂Z     ' 'A•B←[2J←c       ' '←[10;10H¢¥X     '
term_keys Escape
term_expect_end 0 "Esc after the control-character labels in the C locale"

# A program file name that holds a title sequence and a bell: the message
# printed on the normal screen at the end shows them as "?".
term_start $'gone\e]2;PWNED\a.prg'
term_expect_end 1 "a program file name with control characters"
term_wait_for 'Cannot load program file "gone?]2;PWNED?.prg"'
[[ "$(term_format '#{pane_title}')" != PWNED ]] || term_fail "the file name set the pane title"
[[ "$(term_format '#{window_bell_flag}')" == 0 ]] || term_fail "the file name rang the bell"
echo "PASS"
