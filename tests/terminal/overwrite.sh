# A save never writes over the program file: a project named like it
# ("game.mrv" is the program), a comment file that is a link to it.  The
# save is refused on row 48, the program stays whole, no file is added, and
# the work stays unsaved: Esc asks before leaving.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

demo="$SOURCE_DIR/examples/demo.prg"
question='Unsaved changes: Esc again leaves, any other key stays'
cp "$demo" "$WORK/game.mrv"
cp "$demo" "$WORK/prog.prg"
ln -s prog.prg "$WORK/p1.mrc"

while read -r program answer refused; do
  term_start +b "$program"
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 1 '^0801:'
  # A comment is unsaved work.
  term_keys '\;'
  term_wait_row 48 '^Comment:'
  term_type "mine"
  term_keys Enter
  term_wait_row 48 '^$'
  term_keys f
  term_wait_row 48 '^ASCII export Save Load'
  term_keys s
  term_wait_row 48 'Filename:'
  term_type "$answer"
  term_keys Enter
  term_wait_row 48 "^$refused is the program file; nothing saved\$"
  cmp -s "$WORK/$program" "$demo" || term_fail "$program was written over"
  left="$(cd "$WORK" && ls -A | grep -v '^\.' | tr '\n' ' ')"
  [[ "$left" == "game.mrv p1.mrc prog.prg " ]] || term_fail "files after the refused save: $left"
  term_wait_row 48 '^$'
  term_keys Escape
  term_wait_for "$question"
  term_keys Escape
  term_expect_end 0 "Esc twice after the refused save of $answer"
done <<'CASES'
game.mrv game game.mrv
prog.prg p1 p1.mrc
CASES
echo "PASS"
