# Every signal whose default action would end MORVA ends it with status
# 128 + the signal number and a restored terminal (normal screen, cooked
# mode), whether it waits at a prompt or in the tracer's step-by-step pause.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# LDA #$00 / STA $D020 / NOP / NOP / RTS, loaded without a header at $C000.
printf '\xa9\x00\x8d\x20\xd0\xea\xea\x60' >"$WORK/CODE.BIN"

for sig in HUP INT QUIT TERM USR1 USR2 ALRM PIPE XCPU VTALRM PROF; do
  status=$((128 + $(kill -l "$sig")))

  # Waiting for the file name.
  term_start
  term_wait_for "Filename:"
  kill -"$sig" "$(term_pid)"
  term_expect_end "$status" "SIG$sig at the file name prompt"

  # Waiting at an instruction of the tracer (verbosity 4).
  term_start -v4 +e -h49152 CODE.BIN
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_for "Bytes discovered:"
  kill -"$sig" "$(term_pid)"
  term_expect_end "$status" "SIG$sig in the tracer's pause"
done

# Keys that the terminal turns into signals.
for case in "C-c 130" 'C-\ 131'; do
  read -r key status <<<"$case"
  term_start
  term_wait_for "Filename:"
  term_keys "$key"
  term_expect_end "$status" "$key at the file name prompt"
done

echo "PASS"
