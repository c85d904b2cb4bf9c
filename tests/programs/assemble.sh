#!/usr/bin/env bash
# Assembles every test program under tests/programs/ (each X.asm beside
# its X.prg) and checks that the result is byte for byte the committed
# X.prg, so that sources and binaries never drift apart.  Without 64tass
# the check is skipped (exit 77, which ctest reports as skipped).
#
# Usage: tests/programs/assemble.sh [source-dir]
set -u

root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
dir=$root/tests/programs

if ! command -v 64tass >/dev/null 2>&1; then
    echo "SKIP: 64tass is not installed; the test programs are not checked"
    exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

checked=0
failed=0
for src in "$dir"/*/*.asm; do
    prg=${src%.asm}.prg
    name=${src#"$dir"/}
    if [ ! -f "$prg" ]; then
        echo "FAIL: $name has no ${name%.asm}.prg beside it"
        failed=$((failed + 1))
        continue
    fi
    if ! (cd "$(dirname "$src")" &&
          64tass --quiet --case-sensitive --cbm-prg -Wall -Werror \
              -o "$tmp/out.prg" "$(basename "$src")") >"$tmp/log" 2>&1; then
        cat "$tmp/log"
        echo "FAIL: 64tass could not assemble $name"
        failed=$((failed + 1))
        continue
    fi
    if ! cmp -s "$tmp/out.prg" "$prg"; then
        echo "FAIL: ${name%.asm}.prg is not what $name assembles to; rebuild it"
        echo "  with tests/programs/build.sh"
        failed=$((failed + 1))
        continue
    fi
    checked=$((checked + 1))
done

if [ "$checked" -eq 0 ] && [ "$failed" -eq 0 ]; then
    echo "FAIL: no test programs found under $dir"
    exit 1
fi
echo "$checked passed, $failed failed"
[ "$failed" -eq 0 ]
