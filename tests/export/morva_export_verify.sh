#!/usr/bin/env bash
# morva-export --verify with the real assemblers: the example program and
# the 64 KiB benchmark program, in each dialect, assemble back to their
# files byte for byte.  Skipped (status 77) when an assembler is missing.
#
# Usage: tests/export/morva_export_verify.sh path/to/morva-export [source-dir]
set -u
EXPORT=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
ROOT=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
for tool in 64tass acme cl65 python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$ROOT/bench/make_big_program.py" "$tmp/big.prg" >/dev/null || exit 1
failures=0
for program in "$ROOT/examples/demo.prg" "$tmp/big.prg"; do
  for format in 64tass acme ca65; do
    if ! "$EXPORT" --verify --format=$format -o "$tmp/out.src" "$program" 2>"$tmp/err"; then
      echo "FAIL: $format $program: $(cat "$tmp/err")"
      failures=$((failures + 1))
    elif ! grep -q "^verified: $(stat -c %s "$program") bytes identical$" "$tmp/err"; then
      echo "FAIL: $format $program: $(cat "$tmp/err")"
      failures=$((failures + 1))
    fi
  done
done
# A difference is found: the source changed by one byte no longer matches.
"$EXPORT" -o "$tmp/demo.asm" "$ROOT/examples/demo.prg"
sed -i '0,/\.byte \$0B,\$08/s//.byte $0C,$08/' "$tmp/demo.asm"
(cd "$tmp" && 64tass --quiet -o demo-out.prg demo.asm) || { echo "FAIL: 64tass"; exit 1; }
cmp -s "$tmp/demo-out.prg" "$ROOT/examples/demo.prg" && { echo "FAIL: the changed source still matches"; failures=$((failures + 1)); }
[ "$failures" = 0 ] || exit 1
echo "OK: every format verified"
