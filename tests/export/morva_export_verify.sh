#!/usr/bin/env bash
# morva-export --verify with the real assemblers: the example program and
# the 64 KiB benchmark program, in each dialect, assemble back to their
# files byte for byte.  Skipped (status 77) when an assembler is missing.
#
# Usage: tests/export/morva_export_verify.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/lib.sh"
for tool in 64tass acme ca65 ld65 cl65 python3; do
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
# Program files without a program byte (none at all, one byte, a load
# address alone) and one byte after the load address come back whole.
printf '' >"$tmp/0.prg"; printf 'A' >"$tmp/1.prg"; printf '\x01\x08' >"$tmp/2.prg"; printf '\x01\x08\x60' >"$tmp/3.prg"
for size in 0 1 2 3; do
  for format in 64tass acme ca65; do
    if ! "$EXPORT" -b --verify --format=$format -o "$tmp/out.src" "$tmp/$size.prg" 2>"$tmp/err" ||
      ! grep -q "^verified: $size bytes identical$" "$tmp/err"; then
      fail "$format, a $size-byte file: $(cat "$tmp/err")"
    fi
  done
done
# A difference is found: the source changed by one byte no longer matches.
"$EXPORT" -o "$tmp/demo.asm" "$ROOT/examples/demo.prg"
sed -i '0,/,\$0A,\$00,\$9E,/s//,$0B,$00,$9E,/' "$tmp/demo.asm"
(cd "$tmp" && 64tass --quiet -o demo-out.prg demo.asm) || { echo "FAIL: 64tass"; exit 1; }
cmp -s "$tmp/demo-out.prg" "$DEMO" && fail "the changed source still matches"
# A C program linked by ld65, with the label file it writes (cl65 -Ln): the
# linker's names (__HEADER_FILEOFFS__ at $0002) yield to the program's (sp),
# and _main stays _main where the assembler takes it (64tass would make it
# a local label: renamed there).
printf 'int main(void) { return 0; }\n' >"$tmp/hello.c"
if (cd "$tmp" && cl65 -t c64 -o hello.prg -Ln hello.lbl hello.c); then
  "$EXPORT" --format=text --labels="$tmp/hello.lbl" "$tmp/hello.prg" >"$tmp/hello.txt" 2>"$tmp/err" ||
    fail "text with ld65 labels: $(cat "$tmp/err")"
  grep -q 'sta \$sp,x (0002)' "$tmp/hello.txt" || fail "sp lost to a linker's name: $(grep 0002 "$tmp/hello.txt")"
  grep -q '^0840: _main ' "$tmp/hello.txt" || fail "no _main at 0840: $(grep '^0840' "$tmp/hello.txt")"
  for format in 64tass acme ca65; do
    "$EXPORT" --verify --format=$format --labels="$tmp/hello.lbl" -o "$tmp/hello.src" "$tmp/hello.prg" 2>"$tmp/err" ||
      fail "$format with ld65 labels: $(cat "$tmp/err")"
    if [ $format = 64tass ]; then
      grep -q '^l_0840 ; renamed from "_main"$' "$tmp/hello.src" || fail "64tass: _main not renamed"
    else
      grep -q '^_main' "$tmp/hello.src" || fail "$format: _main renamed: $(grep -n 0840 "$tmp/hello.src" | head -3)"
    fi
  done
else
  fail "cl65 -t c64 could not build hello.c"
fi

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
