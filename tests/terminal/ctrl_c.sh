# Ctrl-C from the first trace on is the key Esc: in the listing with unsaved
# work it asks first (another key stays, a second Ctrl-C or Esc leaves),
# without unsaved work it leaves at once, and in the tracer it stops the
# trace as Esc does.  A SIGINT sent by another process still ends MORVA
# with status 130 and a restored terminal.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# LDA #$00 / STA $D020 / NOP / NOP / RTS, loaded without a header at $C000.
printf '\xa9\x00\x8d\x20\xd0\xea\xea\x60' >"$WORK/CODE.BIN"
question='Unsaved changes: Esc again leaves, any other key stays'

listing() {
  term_start "$@" +e -h49152 CODE.BIN
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 1 '^C000: Entry00'
}

# Unsaved work: the first two bytes as a hex dump.
unsaved_work() {
  term_keys s Enter Enter c h
  term_wait_row 1 '^C000: Entry00 +A9 00$'
}

# Ctrl-C asks; another key stays in the listing without being carried out;
# Ctrl-C twice leaves.
listing
unsaved_work
term_keys C-c
term_wait_row 48 "^$question"
term_keys j
term_wait_row 48 '^$'
[[ ! -s "$TERM_RUN_DIR/status" ]] || term_fail "Ctrl-C and another key left unsaved work"
term_keys C-c
term_wait_row 48 "^$question"
term_keys C-c
term_expect_end 0 "Ctrl-C twice with unsaved work"

# Ctrl-C asks, Esc leaves; and the other way round.
for keys in "C-c Escape" "Escape C-c"; do
  read -r first second <<<"$keys"
  listing
  unsaved_work
  term_keys "$first"
  term_wait_row 48 "^$question"
  term_keys "$second"
  term_expect_end 0 "$first then $second with unsaved work"
done

# Nothing unsaved: one Ctrl-C leaves.
listing
term_keys C-c
term_expect_end 0 "Ctrl-C without unsaved work"

# At a prompt of the listing Ctrl-C cancels as Esc does.
listing
term_keys j
term_wait_row 48 '^Jump to:'
term_keys C-c
term_wait_row 48 "^Label '' not found"
term_wait_row 48 '^$'
term_keys C-c
term_expect_end 0 "Ctrl-C after a cancelled prompt"

# In the tracer (verbosity 4 waits at each step): Ctrl-C stops the trace.
term_start -v4 +e -h49152 CODE.BIN
term_wait_for "Press any key..."
term_keys Space
term_wait_for "Bytes discovered:"
term_keys C-c
term_wait_for "STOP"
term_expect_end 2 "Ctrl-C in the tracer"

# SIGINT from outside, with unsaved work: status 130, terminal restored.
listing
unsaved_work
kill -INT "$(term_pid)"
term_expect_end 130 "SIGINT in the listing"
echo "PASS"
