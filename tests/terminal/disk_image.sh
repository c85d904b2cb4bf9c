# MORVA on a D64 disk image written by cc1541, in a real terminal: the list
# of its files after the command-line echo, a refused answer, a number, and
# the listing of the chosen program.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
if ! command -v cc1541 >/dev/null 2>&1; then
  echo "SKIP: cc1541 is not installed"
  exit 0
fi

term_make_prg "$WORK/one.prg" C000 A9 00 8D 20 D0 60
term_make_prg "$WORK/two.prg" 1000 EE 21 D0 4C 00 10
printf 'hello' >"$WORK/notes.txt"
(cd "$WORK" && cc1541 -q -n "tools disk" -i 64 -f one -w one.prg -T SEQ -f notes -w notes.txt \
  -T PRG -f two -w two.prg tools.d64 >/dev/null) || term_fail "cc1541 could not write the image"

term_start +e tools.d64
term_wait_for "File number:"
screen="$(term_screen)"
grep -A8 -xF "  File: TOOLS.D64" <<<"$screen" >"$WORK/list"
expected='  File: TOOLS.D64


  Disk "TOOLS DISK" 64
  1  "ONE"               PRG  1 blocks
  2  "NOTES"             SEQ  1 blocks
  3  "TWO"               PRG  1 blocks

File number:'
[[ "$(sed 's/ *$//' "$WORK/list")" == "$expected" ]] || term_fail "the list rows differ: $(cat "$WORK/list")"

term_type "2"
term_keys Enter
term_wait_for "File 2 is a SEQ file, not a PRG file"
term_type "3"
term_keys Enter
term_wait_for "  Starting address: 1000"
term_wait_for "Press any key..."
term_keys Space
term_wait_for "1000:"
term_listing | grep -q "^1000: Entry00 *inc \$vBackgCol0" ||
  term_fail "the listing does not show the chosen program at \$1000"
term_keys Escape
term_expect_end 0 "Esc in the listing of a file from the disk"

# An empty answer ends MORVA with status 1 and says so.
term_start tools.d64
term_wait_for "File number:"
term_keys Enter
term_expect_end 1 "an empty answer to the file number"
term_screen | grep -qF 'No file chosen from disk image "tools.d64"' || term_fail "no report after the empty answer"

echo "PASS"
