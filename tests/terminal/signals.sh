# SIGTERM, SIGINT and SIGHUP end MORVA with status 128 + the signal number
# and a restored terminal, whether it waits at a prompt or in the tracer's
# step-by-step pause.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# LDA #$00 / STA $D020 / NOP / NOP / RTS, loaded without a header at $C000.
printf '\xa9\x00\x8d\x20\xd0\xea\xea\x60' >"$WORK/CODE.BIN"

declare -A number=([HUP]=1 [INT]=2 [TERM]=15)

for sig in TERM INT HUP; do
  # Waiting for the file name.
  term_start
  term_wait_for "Filename:"
  kill -"$sig" "$(term_pid)"
  term_expect_end $((128 + number[$sig])) "SIG$sig at the file name prompt"

  # Waiting at an instruction of the tracer (verbosity 4).
  term_start -v4 +e -h49152 CODE.BIN
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_for "Bytes discovered:"
  kill -"$sig" "$(term_pid)"
  term_expect_end $((128 + number[$sig])) "SIG$sig in the tracer's pause"
done

# Ctrl-C typed on the keyboard is a SIGINT too.
term_start
term_wait_for "Filename:"
term_keys C-c
term_expect_end 130 "Ctrl-C at the file name prompt"

echo "PASS"
