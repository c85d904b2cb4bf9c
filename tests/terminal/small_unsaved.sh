# The terminal shrinks below 80x50 while the listing holds unsaved work:
# Esc at the notice asks first, as Esc in the listing does; any other key
# keeps the notice, a second Esc leaves.  With the work saved, one Esc.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# LDA #$00 / STA $D020 / RTS, loaded without a header at $C000.
printf '\xa9\x00\x8d\x20\xd0\x60' >"$WORK/CODE.BIN"
question='Unsaved changes: Esc again leaves, any other key stays'

for saved in no yes; do
  term_start +e -h49152 CODE.BIN
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 1 '^C000: Entry00'
  # A comment is unsaved work.
  term_keys '\;'
  term_wait_row 48 '^Comment:'
  term_type "border"
  term_keys Enter
  term_wait_row 1 '; border$'
  if [[ "$saved" == yes ]]; then
    term_keys f
    term_keys s
    term_wait_row 48 'Filename:'
    term_type "small"
    term_keys Enter
    sleep 0.3
  fi
  term_tmux resize-window -t "$TERM_SESSION" -x 60 -y 20
  term_wait_for "Please enlarge it"
  term_keys Escape
  if [[ "$saved" == no ]]; then
    term_wait_for "$question"
    [[ ! -s "$TERM_RUN_DIR/status" ]] || term_fail "one Esc at the notice left unsaved work"
    term_keys x
    sleep 0.3
    [[ ! -s "$TERM_RUN_DIR/status" ]] || term_fail "another key at the question ended MORVA"
    term_screen | grep -qF "$question" && term_fail "the question stayed after another key"
    term_wait_for "Please enlarge it"
    term_keys Escape
    term_wait_for "$question"
    term_keys Escape
  fi
  term_expect_end 1 "Esc at the too-small notice (saved: $saved)"
  term_tmux resize-window -t "$TERM_SESSION" -x 80 -y 50 2>/dev/null || true
done

echo "PASS"
