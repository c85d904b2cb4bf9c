#!/usr/bin/env bash
# Whether MORVA's exports of cc65's C64 samples move: each program is
# exported (with the trace alone and with the analysis, +a) in the three
# dialects, its origin line changed to an address 3, 256 and 4096 bytes
# higher, assembled, and compared byte for byte with the same program that
# ld65 links at that address:
#   cl65 -t c64 -O --start-addr 0x0804 -o NAME-0804.prg NAME.c
# A byte that ld65 changed is an address byte: right when the moved export
# has ld65's byte, missed when not.  A byte that ld65 left alone and the
# moved export changed is spurious: a constant taken for an address.
#
# Usage: bench/moves.sh [--check] [--samples="hello sieve"] [path/to/morva-export]
#   prints a table (sample, switches, dialect; for each move the address
#   bytes right of all and the spurious bytes) and the totals; with --check
#   it exits 1 unless every +a export moved to exactly ld65's bytes.
# Exit status: 0, 1 (a step failed, or --check missed), 77 when cc65,
# 64tass, acme, python3 or the samples are missing or morva-export is not built.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/export/lib.sh"  # assemble_dialect
export_bin=$root/build/morva-export
check=0
# The samples that build for the C64 with the standard linker configuration.
programs="ascii enumdevdir fire gunzip65 hello mandelbrot mousedemo nachtm plasma sieve tgidemo"
for arg in "$@"; do
  case $arg in
    --check) check=1 ;;
    --samples=*) programs=${arg#--samples=} ;;
    *) export_bin=$arg ;;
  esac
done
for tool in cl65 ca65 ld65 64tass acme python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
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

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
moves="0804 0901 1801"  # 3, 256 and 4096 bytes above $0801

: >"$tmp/results"
for name in $programs; do
  [ -f "$samples/$name.c" ] || { echo "note: $samples/$name.c is missing; left out" >&2; continue; }
  cp "$samples/$name.c" "$tmp/"
  for at in 0801 $moves; do
    if ! (cd "$tmp" && cl65 -t c64 -O --start-addr 0x$at -o "$name-$at.prg" "$name.c") >"$tmp/log" 2>&1; then
      cat "$tmp/log" >&2
      echo "FAIL: cl65 could not build $name at \$$at" >&2
      exit 1
    fi
  done
  for switches in "" "+a"; do
    for dialect in 64tass acme ca65; do
      src=$tmp/$name.$dialect.src
      # shellcheck disable=SC2086  # the switches are words
      if ! "$export_bin" $switches --format=$dialect -o "$src" "$tmp/$name-0801.prg" 2>"$tmp/err"; then
        cat "$tmp/err" >&2
        echo "FAIL: morva-export $switches $name" >&2
        exit 1
      fi
      for at in $moves; do
        sed "s/^origin = \\\$0801\$/origin = \$$at/" "$src" >"$src.moved"
        if ! assemble_dialect $dialect "$src.moved" "$tmp/moved.prg" >"$tmp/log" 2>&1; then
          cat "$tmp/log" >&2
          echo "FAIL: $dialect could not assemble $name moved to \$$at" >&2
          exit 1
        fi
        echo "$name ${switches:--} $dialect $at $tmp/$name-0801.prg $tmp/$name-$at.prg $tmp/moved.prg" >"$tmp/case"
        python3 - "$tmp/case" >>"$tmp/results" <<'EOF'
import sys
name, switches, dialect, at, orig, ref, moved = open(sys.argv[1]).read().split()
o, r, m = (open(f, "rb").read() for f in (orig, ref, moved))
if len(o) != len(r) or len(m) != len(r):
    print(name, switches, dialect, at, 0, -1, -1)
    sys.exit()
address = sum(1 for i in range(len(r)) if o[i] != r[i])
right = sum(1 for i in range(len(r)) if o[i] != r[i] and m[i] == r[i])
spurious = sum(1 for i in range(len(r)) if o[i] == r[i] and m[i] != r[i])
print(name, switches, dialect, at, right, address, spurious)
EOF
      done
    done
  done
done

python3 - "$tmp/results" "$check" <<'EOF'
import sys
rows = [line.split() for line in open(sys.argv[1])]
check = sys.argv[2] == "1"
moves = sorted({int(r[3], 16) - 0x801 for r in rows})
print("| sample | switches | dialect | " + " | ".join("move %d" % m for m in moves) + " |")
print("|---|---|---|" + "---|" * len(moves))
cells = {}
missed = 0
for name, switches, dialect, at, right, address, spurious in rows:
    right, address, spurious = int(right), int(address), int(spurious)
    cell = "sizes differ" if address < 0 else "%d/%d (%.1f%%), %d spurious" % (
        right, address, 100.0 * right / max(address, 1), spurious)
    cells.setdefault((name, switches, dialect), []).append(cell)
    if switches == "+a" and (address < 0 or right != address or spurious != 0):
        missed += 1
for (name, switches, dialect), row in cells.items():
    print("| %s | %s | %s | %s |" % (name, switches, dialect, " | ".join(row)))
total = {}
for name, switches, dialect, at, right, address, spurious in rows:
    t = total.setdefault(switches, [0, 0, 0])
    t[0] += int(right); t[1] += max(int(address), 0); t[2] += max(int(spurious), 0)
for switches, (right, address, spurious) in sorted(total.items()):
    print("total %s: %d of %d address bytes right (%.1f%%), %d spurious" %
          (switches, right, address, 100.0 * right / max(address, 1), spurious))
if check and missed:
    print("FAIL: %d +a exports did not move to ld65's bytes" % missed)
    sys.exit(1)
EOF
