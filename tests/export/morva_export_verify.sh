#!/usr/bin/env bash
# morva-export --verify with the real assemblers: the example program and
# the 64 KiB benchmark program, in each dialect, assemble back to their
# files byte for byte.  Skipped (status 77) when an assembler is missing.
#
# Usage: tests/export/morva_export_verify.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/lib.sh"
for tool in 64tass acme cl65 python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
export_init "$@"
python3 "$ROOT/bench/make_big_program.py" "$tmp/big.prg" >/dev/null || exit 1
for program in "$ROOT/examples/demo.prg" "$tmp/big.prg"; do
  for format in 64tass acme ca65; do
    if ! "$EXPORT" --verify --format=$format -o "$tmp/out.src" "$program" 2>"$tmp/err"; then
      fail "$format $program: $(cat "$tmp/err")"
    elif ! grep -q "^verified: $(stat -c %s "$program") bytes identical$" "$tmp/err"; then
      fail "$format $program: $(cat "$tmp/err")"
    fi
  done
done
# A difference is found: the source changed by one byte no longer matches.
"$EXPORT" -o "$tmp/demo.asm" "$ROOT/examples/demo.prg"
sed -i '0,/\.byte \$0B,\$08/s//.byte $0C,$08/' "$tmp/demo.asm"
(cd "$tmp" && 64tass --quiet -o demo-out.prg demo.asm) || { echo "FAIL: 64tass"; exit 1; }
cmp -s "$tmp/demo-out.prg" "$DEMO" && fail "the changed source still matches"
# A file name that holds line breaks and code stays inside the header's
# comment lines: the source assembles back to the program in each dialect.
hostile=$'x\n .byte $EA ;\n;y.prg'
printf '\x00\x10\xa9\x00\x60' >"$tmp/$hostile"
for format in 64tass acme ca65; do
  (cd "$tmp" && "$EXPORT" --verify --format=$format +e "$hostile" >out.src 2>err) ||
    fail "$format, a name with line breaks: $(cat "$tmp/err")"
  grep -q "^verified: 5 bytes identical$" "$tmp/err" || fail "$format, a name with line breaks: $(cat "$tmp/err")"
done
export_done
