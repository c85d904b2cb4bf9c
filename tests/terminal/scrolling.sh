# Scrolling up in code shows the rows that scrolling down shows: up and page
# up decode the code run forward from its first byte instead of guessing an
# instruction from the bytes just above the page.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"

# At $C000 without a header: 150 times LDA #$20 / INX / INY, then RTS.  Three
# bytes above each LDA stands the operand $20, which reads as JSR.
{
  for _ in $(seq 150); do printf '\xa9\x20\xe8\xc8'; done
  printf '\x60'
} >"$WORK/CODE.BIN"

term_start +e -h49152 CODE.BIN
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^C000: Entry00 +lda#\$20'

# A key that moves the page, and the listing once it has moved.
move() {
  local before
  before="$(term_listing)"
  term_keys "$1"
  term_wait_change "$before"
}

# Every row going down from the top, four pages of them.
seen="$(term_listing)"
for _ in 1 2 3; do
  move NPage
  seen+=$'\n'"$(term_listing)"
done
page="$(term_listing)"

# Up and down: the same page again.
move Up
term_row 1 | grep -qE '^C[0-9A-F]{3}: +iny$' || term_fail "up did not land on the iny above"
move Down
[[ "$(term_listing)" == "$page" ]] || term_fail "up then down did not give the page back"

# Page up lands on rows of the listing; every one of them was seen going down.
move PPage
up="$(term_listing)"
grep -q 'jsr' <<<"$up" && term_fail "page up shows an instruction made of operand bytes"
while IFS= read -r line; do
  grep -qxF -- "$line" <<<"$seen" || term_fail "page up shows a row never shown going down: $line"
done <<<"$up"

# Page down again: the rows of the page before, two rows further down (a
# page up steps back 49 rows, a page down moves by the 47 rows shown).
move NPage
[[ "$(term_listing | sed -n 3,47p)" == "$(sed -n 1,45p <<<"$page")" ]] ||
  term_fail "page up then page down did not return to the rows of the page"

term_keys Escape
term_expect_end 0 "Esc in the listing"
echo "PASS"
