#!/usr/bin/env bash
# Assembles every test program under tests/programs/ with 64tass: X.asm
# gives X.prg beside it.  Run it after changing a source, and commit both.
#
# Usage: tests/programs/build.sh [X.asm...]   (all of them without names)
set -eu

dir=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then
    set -- "$dir"/*/*.asm
fi
for src in "$@"; do
    (cd "$(dirname "$src")" &&
     64tass --quiet --case-sensitive --cbm-prg -Wall -Werror \
         -o "$(basename "${src%.asm}").prg" "$(basename "$src")")
    echo "${src%.asm}.prg"
done
