#!/usr/bin/env bash
# How much of the true code of cc65's C64 samples MORVA shows as code,
# with the trace alone and with the analysis (+a), beside da65's linear
# sweep.  The truth is ld65's debug file (see bench/accuracy.py).
#
# Usage: bench/accuracy.sh [--min-recall=R] [--min-precision=P] [--check=COLUMN]
#                          [path/to/morva-export]
#
# The samples are copied from Debian's cc65 (/usr/share/cc65/samples, or
# $CC65_SAMPLES) into a temporary folder and built there with
#   cl65 -t c64 -O -Wl --dbgfile,NAME.dbg -m NAME.map -o NAME.prg NAME.c
# (multidemo and overlaydemo with -C c64-overlay.cfg; only the main program
# file is measured, not its overlay files).  Each program then goes through
#   morva-export -o NAME.trace.asm NAME.prg        the trace alone
#   morva-export +a -o NAME.a.asm NAME.prg         the analysis ("n/a" while
#                                                  morva-export refuses +a)
#   da65 --start-addr LOAD --comments 4 -o NAME.da65.s NAME.bin
# where NAME.bin is the program without its two-byte load address LOAD
# ($0801 for every sample).
#
# Exit status: 0, or 1 when a threshold is missed for the totals of COLUMN
# (+a by default) or a step fails, 77 when cc65 (cl65, da65) or python3 is
# missing or morva-export is not built.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
checks=()
export_bin=$root/build/morva-export
for arg in "$@"; do
  case $arg in
    --min-recall=*|--min-precision=*|--check=*) checks+=("$arg") ;;
    *) export_bin=$arg ;;
  esac
done

for tool in cl65 da65 python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages cc65, python3)"
    exit 77
  fi
done
samples=${CC65_SAMPLES:-/usr/share/cc65/samples}
if [ ! -d "$samples" ]; then
  echo "SKIP: no cc65 samples in $samples"
  exit 77
fi
if [ ! -x "$export_bin" ]; then
  echo "SKIP: $export_bin is not built"
  exit 77
fi

# The samples that cc65's own Makefile builds for the C64, and the linker
# configuration of those that need one of their own.
programs="ascii enumdevdir fire gunzip65 hello mandelbrot mousedemo multidemo nachtm
          overlaydemo plasma sieve tgidemo"
config_multidemo=c64-overlay.cfg
config_overlaydemo=c64-overlay.cfg

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

built=()
for name in $programs; do
  if [ ! -f "$samples/$name.c" ]; then
    echo "note: $samples/$name.c is missing; left out" >&2
    continue
  fi
  cp "$samples/$name.c" "$tmp/"
  config_var=config_$name
  config=()
  [ -n "${!config_var:-}" ] && config=(-C "${!config_var}")
  if ! (cd "$tmp" && cl65 -t c64 "${config[@]}" -O -Wl --dbgfile,"$name.dbg" \
          -m "$name.map" -o "$name.prg" "$name.c") >"$tmp/$name.log" 2>&1; then
    cat "$tmp/$name.log" >&2
    echo "FAIL: cl65 could not build $name" >&2
    exit 1
  fi
  if ! "$export_bin" -o "$tmp/$name.trace.asm" "$tmp/$name.prg" 2>"$tmp/$name.err"; then
    cat "$tmp/$name.err" >&2
    echo "FAIL: morva-export $name.prg" >&2
    exit 1
  fi
  # A morva-export without the analysis takes "+a" for a bad switch or
  # for a program file that is not there, and names it: the +a column is
  # then n/a.  The output goes to a name of its own, as the two "programs"
  # would make -o a folder.
  if "$export_bin" +a -o "$tmp/$name.a.out" "$tmp/$name.prg" 2>"$tmp/$name.err"; then
    mv "$tmp/$name.a.out" "$tmp/$name.a.asm"
  elif ! grep -q '+a' "$tmp/$name.err"; then
    cat "$tmp/$name.err" >&2
    echo "FAIL: morva-export +a $name.prg" >&2
    exit 1
  fi
  tail -c +3 "$tmp/$name.prg" >"$tmp/$name.bin"
  load=$(od -An -tu2 -N2 --endian=little "$tmp/$name.prg" | tr -d ' ')
  if ! da65 --start-addr "$load" --comments 4 -o "$tmp/$name.da65.s" "$tmp/$name.bin" \
          2>"$tmp/$name.err"; then
    cat "$tmp/$name.err" >&2
    echo "FAIL: da65 $name.bin" >&2
    exit 1
  fi
  built+=("$name")
done

python3 "$root/bench/accuracy.py" "${checks[@]}" "$tmp" "${built[@]}"
