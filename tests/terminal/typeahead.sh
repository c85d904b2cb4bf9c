# Keys typed while MORVA starts and traces: the escape sequence of a cursor
# or function key is read whole, never taken for Esc, so it does not stop
# the trace with "STOP"; a real Esc still does.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

cp "$SOURCE_DIR/examples/demo.prg" "$WORK/demo.prg"
# LDA #$00 / STA $D020 / NOP / NOP / RTS, loaded without a header at $C000.
printf '\xa9\x00\x8d\x20\xd0\xea\xea\x60' >"$WORK/CODE.BIN"

# Waits until the demo's listing is up, past the pause after the trace,
# and fails if MORVA ended on the way.
wait_for_listing() {
  local what="$1" deadline=$((SECONDS + 10))
  until term_screen | grep -q '^0801: Launcher'; do
    if [[ -s "$TERM_RUN_DIR/status" ]]; then
      term_wait_exit
      term_fail "$what: MORVA ended with status $EXIT_STATUS"
    fi
    if term_screen | grep -qF "Press any key..."; then term_keys Space; fi
    ((SECONDS < deadline)) || term_fail "$what: no listing within 10s"
    sleep 0.1
  done
}

# Typed before curses is up, a key comes in the terminal's normal cursor
# mode ("ESC [ B" for Down), which terminfo may not list; keys curses knows
# nothing of are read whole and dropped.
for case in "key Down" "key Up" "key Right" "key C-Up" "key F5" $'text \e[99~' $'text \e[1;2;3x'; do
  read -r how key <<<"$case"
  term_start_program bash -c 'sleep 0.5; exec "$0" "$@"' "$MORVA" +b demo.prg
  if [[ "$how" == key ]]; then term_keys "$key"; else term_type "$key"; fi
  what="$(printf '%q' "$key") typed ahead"
  wait_for_listing "$what"
  term_keys Escape
  term_expect_end 0 "$what, then Esc in the listing"
done

# In the tracer's step-by-step pause: a sequence steps nothing and stops
# nothing; Esc then stops the trace.
for sequence in $'\e[99~' $'\eOx'; do
  term_start -v4 +e -h49152 CODE.BIN
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_for "Bytes discovered:"
  term_type "$sequence"
  sleep 0.3
  [[ ! -s "$TERM_RUN_DIR/status" ]] || term_fail "$(printf '%q' "$sequence") in the tracer's pause ended MORVA"
  term_keys Escape
  term_expect_end 2 "Esc after $(printf '%q' "$sequence") in the tracer's pause"
  term_screen | grep -qx "STOP" || term_fail "no STOP after Esc in the tracer's pause"
done

# At the notice of a too small terminal, too, only a real Esc quits.
term_start
term_wait_for "Filename:"
term_tmux resize-window -t "$TERM_SESSION" -x 60 -y 20
term_wait_for "Please enlarge it"
term_type $'\e[99~'
sleep 0.3
[[ ! -s "$TERM_RUN_DIR/status" ]] || term_fail "a key sequence at the too-small notice ended MORVA"
term_keys Escape
term_expect_end 1 "Esc at the too-small notice"

echo "PASS"
