# Two MORVAs in one folder, both with undo.tmp as their undo file.  While
# the first one's undo is pending the second one's spawn is refused (and
# traces nothing); the first one's "u" still gives back its own state; once
# that undo is done, or the first run has ended, the second one may spawn.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
[[ -n "$SOURCE_DIR" && -f "$SOURCE_DIR/examples/demo.prg" ]] ||
  term_fail "no examples/demo.prg under the source dir '$SOURCE_DIR'"
cp "$SOURCE_DIR/examples/demo.prg" "$WORK/demo.prg"

# The first listing, after the tracer's summary.
to_listing() {
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 4 '^080D: Entry00 '
}

# "a" and the spawn address typed at the prompt.
spawn_at() {
  term_keys a a
  term_wait_row 48 '^Start address of spawn:'
  term_type "$1"
  term_keys Enter
}

untraced='^086F: +78 A9 31 8D'
traced='^086F: S086F +sei$'

# A spawn at $086F that is traced: the summary, a key, the new code.
spawn_traced() {
  spawn_at '$086F'
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 1 "$traced"
}

# Esc twice past the question about the unsaved spawn; status 0.
leave_unsaved() {
  term_keys Escape
  term_wait_row 48 '^Unsaved changes: Esc again leaves, any other key stays'
  term_keys Escape
  term_expect_end 0 "$1"
}

term_start +b demo.prg
to_listing
term_start_beside second +b demo.prg
to_listing

term_use "$TERM_FIRST"
spawn_traced
cp "$WORK/undo.tmp" "$WORK/first-undo"

term_use second
spawn_at '$086F'
term_wait_row 48 '^undo\.tmp is in use by another MORVA; nothing traced$'
term_wait_row 48 '^$'
term_wait_row 1 "$untraced"
cmp -s "$WORK/undo.tmp" "$WORK/first-undo" || term_fail "the refused spawn changed the first run's undo.tmp"
term_keys u
term_wait_row 48 '^No UNDO file yet\.'

term_use "$TERM_FIRST"
term_keys u
term_wait_row 1 "$untraced"
[[ ! -e "$WORK/undo.tmp" ]] || term_fail "the first run's undo left undo.tmp behind"

# The first run's undo is done: the second one spawns and undoes.
term_use second
spawn_traced
term_keys u
term_wait_row 1 "$untraced"

# A run that ends with its undo pending leaves undo.tmp, but not its lock.
term_use "$TERM_FIRST"
spawn_traced
leave_unsaved "Esc in the first run"
[[ -e "$WORK/undo.tmp" ]] || term_fail "the first run's undo.tmp is gone after it ended"
term_use second
spawn_traced
leave_unsaved "Esc in the second run"
echo "PASS"
