# "/" finds C64 text: a cc65 program keeps "Hello" in PETSCII (C8 45 4C 4C
# 4F), and the quoted text typed as it reads finds it, in either case.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
if ! command -v cl65 >/dev/null 2>&1; then
  echo "SKIP: cl65 (Debian package cc65) is not installed"
  exit 77
fi
term_init "$@"

printf '#include <stdio.h>\nint main(void) { puts("Hello, C64"); return 0; }\n' >"$WORK/hello.c"
(cd "$WORK" && cl65 -t c64 -o hello.prg hello.c) || term_fail "cl65 could not build hello.prg"

term_start +b hello.prg
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^0801: '

for text in '"Hello, C64"' '"hello, c64"'; do
  term_keys j
  term_wait_row 48 '^Jump to:'
  term_type '$0801'
  term_keys Enter
  term_wait_row 1 '^0801: '
  term_keys /
  term_wait_row 48 '^Find:'
  term_type "$text"
  term_keys Enter
  term_wait_row 1 '^[0-9A-F]{4}: +C8 45 4C 4C 4F 2C 20 C3 36 34 00'
  term_row 48 | grep -q 'Not found' && term_fail "$text was not found"
done

term_keys Escape
term_expect_end 0 "Esc in the listing"
echo "PASS"
