#!/bin/bash
# What --verify costs when the assembler floods its output: a fake 64tass,
# first on the PATH, writes "yes" lines as fast as it can, either until the
# time limit kills it or (the refusal) 8 GB of them and then fails.  Prints
# for each case the wall time, morva-export's peak memory (maximum resident
# set of /usr/bin/time, KiB), the status and the size of its standard error.
#
# Usage: bash bench/verify_flood.sh [path-to-morva-export]  (default build/morva-export)
#
# The figure to look at is the peak memory: it stays flat however much the
# assembler writes, and the time is the limit's or the flood's own.
set -u
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
EXPORT="$(cd "$(dirname "${1:-$ROOT/build/morva-export}")" && pwd)/$(basename "${1:-$ROOT/build/morva-export}")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
cd "$tmp" || exit 2

measure() {
  local what=$1 timeout=$2 body=$3
  printf '#!/bin/sh\n%s\n' "$body" >bin/64tass
  chmod +x bin/64tass
  PATH="$tmp/bin:$PATH" /usr/bin/time -f '%e %M' -o figures \
    "$EXPORT" --verify --timeout="$timeout" -o out.asm "$ROOT/examples/demo.prg" 2>err
  local status=$?
  read -r seconds kib < <(tail -n 1 figures)
  printf '%-34s %6s s %8s KiB peak  status %s  stderr %s bytes\n' "$what" "$seconds" "$kib" "$status" "$(wc -c <err)"
}

measure "flood until the limit (2 s)" 2 'exec yes flood'
measure "8 GB of lines, then refuse" 300 'yes error: flood | head -c 8000000000; exit 1'
measure "a few lines, then refuse" 60 'echo error: one; exit 1'
