# Key "i" in a real terminal: the labels of an ld65 -Ln file replace the
# tracer's names in the listing, beside the rows and in the operands.
# Without cc65 the test reports itself skipped (status 77).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
if ! command -v cl65 >/dev/null 2>&1; then
  echo "SKIP: cl65 (Debian package cc65) is not installed"
  exit 77
fi

# At $C000 without a header: a call, a jump back, and the routine called.
cat >"$WORK/prog.s" <<'SRC'
start:  jsr print
        jmp start
print:  lda #$41
        jsr $ffd2
        rts
SRC
(cd "$WORK" && cl65 -t none -g --start-addr 0xc000 -o CODE.BIN -Ln prog.lbl prog.s) ||
  term_fail "cl65 could not build the program"
grep -qx 'al 00C006 .print' "$WORK/prog.lbl" || term_fail "ld65 wrote no label print: $(cat "$WORK/prog.lbl")"

term_start +e -h49152 CODE.BIN
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^C000: Entry00 +jsr \$S[Cc]006 \(C006\)$'

term_keys i
term_wait_row 48 '^Import labels from: ?$'
term_type prog.lbl
term_keys Enter
# Twelve symbols: start and print rename the tracer's names, one renames a
# built-in name; four repeat an address already named.
term_wait_row 48 '^Imported 8 labels from prog\.lbl \(3 renamed, 4 skipped\)'
term_wait_row 1 '^C000: start +jsr \$print \(C006\)$'
term_listing | grep -qE '^C003: +jmp \$start \(C000\)$' || term_fail "the jump does not name start"
term_listing | grep -qE '^C006: print +lda' || term_fail "no row 'C006: print'"

term_keys Escape
term_wait_row 48 '^Unsaved changes: Esc again leaves, any other key stays'
term_keys Escape
term_expect_end 0 "Esc in the listing"
echo "OK: label import in a real terminal"
