# A typical session with the demo program in a real terminal: trace, page
# through the listing, jump, class the sprite, spawn at the routine behind
# the indirect jump and take it back, rename a label, save a project, quit,
# and find the same listing again after loading the project in a new run.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
[[ -n "$SOURCE_DIR" && -f "$SOURCE_DIR/examples/demo.prg" ]] ||
  term_fail "no examples/demo.prg under the source dir '$SOURCE_DIR'"
cp "$SOURCE_DIR/examples/demo.prg" "$WORK/demo.prg"

# Jumps to an address or label and waits until row 1 matches REGEX.
jump() {
  term_keys j
  term_wait_row 48 '^Jump to:'
  term_type "$1"
  term_keys Enter
  term_wait_row 1 "$2"
}

# The listing once it has stopped changing (two captures a moment apart).
stable_listing() {
  local a b deadline=$((SECONDS + 10))
  a="$(term_listing)"
  while true; do
    sleep 0.1
    b="$(term_listing)"
    [[ "$a" == "$b" ]] && break
    ((SECONDS < deadline)) || term_fail "the listing kept changing"
    a="$b"
  done
  printf '%s\n' "$a"
}

# Waits until the listing is EXPECTED; fails with the difference otherwise.
wait_listing() {
  local expected="$1" what="$2" deadline=$((SECONDS + 5))
  while [[ "$(term_listing)" != "$expected" ]]; do
    ((SECONDS < deadline)) || term_fail "$what:
$(diff <(printf '%s\n' "$expected") <(term_listing))"
    sleep 0.05
  done
}

# Start-up: the launcher is traced and the listing begins at $0801.
start_traced() {
  term_start demo.prg
  term_wait_for "BASIC Launcher?"
  term_keys y
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 1 '^0801: Launcher '
}

start_traced
first_page="$(stable_listing)"

# Page down shows the rows after the last one of the first page; page up
# brings back the first page as it was.
last_row="$(sed -n 47p <<<"$first_page")"
[[ "$last_row" =~ ^([0-9A-F]{4}): ]] || term_fail "row 47 of the first page holds no address: '$last_row'"
last_address=$((16#${BASH_REMATCH[1]}))
before="$(term_screen)"
term_keys NPage
term_wait_change "$before"
term_wait_row 1 '^[0-9A-F]{4}: '
top="$(term_row 1)"
((16#${top:0:4} > last_address)) ||
  term_fail "page down put ${top:0:4} on row 1, not a row after $(printf %04X "$last_address")"
term_keys PPage
term_wait_row 1 '^0801: Launcher '
wait_listing "$first_page" "page up did not bring back the first page"

# Jump to the entry point by its label.
jump Entry00 '^080D: Entry00 +sei$'

# The sprite: typed start and end, then class Sprite.  Its first rows are
# the top of the smiley.
term_keys s
term_keys a
term_wait_row 48 '^Start of selection:'
term_type '$0900'
term_keys Enter
term_keys a
term_wait_row 48 '^End of selection:'
term_type '$093E'
term_keys Enter
term_keys c
term_wait_row 48 '^BASIC Asm Sprite Char MultiColor Hex Word ASCII Hi-Res'
term_keys s
jump '$0900' '^0900: +\.\.\.\.\.\.\.\. \.\.████\.\. \.\.\.\.\.\.\.\.$'
term_row 2 | grep -qxE '0903: +\.\.\.\.\.\.\.█ ████████ █\.\.\.\.\.\.\.' ||
  term_fail "the second sprite row is not the smiley's"
# 21 rows of three bytes: the row after the sprite starts at $093F.
term_listing | grep -qE '^093C: +[.█]{8} [.█]{8} [.█]{8}$' || term_fail "no last sprite row at \$093C"
term_listing | grep -qE '^093F: +00 ' || term_fail "the padding byte at \$093F is not a hex dump after the sprite"

# Spawn at the routine that only the indirect jump reaches: it becomes
# code, with undo information saved beside the program.
jump '$086F' '^086F: +78 A9 31 8D'
term_keys a
term_keys a
term_wait_row 48 '^Start address of spawn:'
term_type '$086F'
term_keys Enter
term_wait_for "Saving UNDO information..."
term_wait_for "Press any key..."
[[ -s "$WORK/undo.tmp" ]] || term_fail "the spawn left no undo.tmp"
term_keys Space
term_wait_row 1 '^086F: S086F +sei$'
term_row 2 | grep -qE '^0870: +lda#\$31' || term_fail "the spawn did not disassemble \$0870"
# ... and undo makes it a hex dump again.
term_keys u
term_wait_row 1 '^086F: +78 A9 31 8D 14 03'
[[ ! -e "$WORK/undo.tmp" ]] || term_fail "undo left undo.tmp behind"

# Rename the entry point.
term_keys l
term_wait_row 48 '^Create Edit Delete'
term_keys e
term_wait_row 48 '^Address/Label to edit:'
term_type Entry00
term_keys Enter
term_wait_row 49 '^New name:'
term_type main
term_keys Enter
term_wait_row 50 '^New address: \$'
term_keys Enter
jump main '^080D: main +sei$'
if term_listing | grep -qF Entry00; then term_fail "the old name Entry00 still shows"; fi

# Save the project.
term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys s
term_wait_row 48 '^Filename:'
term_type mywork
term_keys Enter
deadline=$((SECONDS + 10))
until [[ -s "$WORK/mywork.mrv" ]]; do
  ((SECONDS < deadline)) || term_fail "no mywork.mrv after the save"
  sleep 0.05
done
# 415 class bytes, the count, and count + 1 records of 20 bytes.
size=$(stat -c %s "$WORK/mywork.mrv")
((size > 419 && (size - 419) % 20 == 0)) || term_fail "mywork.mrv has $size bytes, not 419 + 20 per record"

# The pages to compare after the load.
jump '$0801' '^0801: Launcher '
saved_first="$(stable_listing)"
jump '$0900' '^0900: '
saved_sprite="$(stable_listing)"
term_keys Escape
term_expect_end 0 "Esc after saving"

# A new run: the fresh trace knows nothing of the work ...
start_traced
jump '$0900' '^0900: +00 3C 00 01'
jump '$0801' '^0801: Launcher '
term_listing | grep -qE '^080D: Entry00 ' || term_fail "the new run's trace did not name Entry00"
# ... until the project is loaded.
term_keys f
term_wait_row 48 '^ASCII export Save Load'
term_keys l
term_wait_row 48 'Filename:'
term_type mywork
term_keys Enter
term_wait_row 4 '^080D: main '
wait_listing "$saved_first" "the first page after the load differs from the saved one"
jump '$0900' '^0900: '
wait_listing "$saved_sprite" "the sprite page after the load differs from the saved one"
term_keys Escape
term_expect_end 0 "Esc after loading"

left="$(cd "$WORK" && ls | tr '\n' ' ')"
[[ "$left" == "demo.prg mywork.mrc mywork.mrv " ]] || term_fail "files in the directory after the runs: $left"
echo "PASS"
