#!/usr/bin/env bash
# Assembles examples/demo.asm and checks that the result is byte for byte
# the committed examples/demo.prg, so the source and the binary never drift
# apart.  Without 64tass the check is skipped (exit 77, which ctest
# reports as skipped).
#
# Usage: tests/example/assemble.sh [source-dir]
set -u

root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
src=$root/examples/demo.asm
prg=$root/examples/demo.prg

if ! command -v 64tass >/dev/null 2>&1; then
    echo "SKIP: 64tass is not installed; examples/demo.prg not checked"
    exit 77
fi

for f in "$src" "$prg"; do
    if [ ! -f "$f" ]; then
        echo "FAIL: missing $f"
        exit 1
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! 64tass --quiet --case-sensitive --cbm-prg -Wall -Werror \
        -o "$tmp/demo.prg" "$src" >"$tmp/log" 2>&1; then
    cat "$tmp/log"
    echo "FAIL: 64tass could not assemble $src"
    exit 1
fi

if ! cmp "$tmp/demo.prg" "$prg"; then
    echo "FAIL: $prg is not what $src assembles to; rebuild it with"
    echo "  64tass --case-sensitive --cbm-prg -o examples/demo.prg examples/demo.asm"
    exit 1
fi

# The load address must be $0801, where a BASIC launcher lives.
header=$(od -An -tx1 -N2 "$prg" | tr -d ' \n')
if [ "$header" != "0108" ]; then
    echo "FAIL: load address bytes are $header, expected 01 08"
    exit 1
fi

echo "OK: examples/demo.prg matches examples/demo.asm ($(wc -c <"$prg") bytes)"
