# Unpacking in the listing: every packed fixture of the test packers, run
# by the analysis (+a), is offered as the program it unpacks to; y and
# Enter write NAME-unpacked.prg, exactly the original, and MORVA starts
# again on it with -e$ENTRY, traced and analysed, to the listing with the
# entry in it.  The fixtures that are not packed end their report with
# "Press any key..." as before.  Then "r" in the listing: n keeps the
# packed program, a name that is the program file is refused, a file that
# cannot be written is reported, an existing file is replaced only after y.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
fixtures="$SOURCE_DIR/tests/packers/fixtures"
[[ -f "$fixtures/expected.txt" ]] || term_fail "no tests/packers/fixtures under the source dir '$SOURCE_DIR'"

question='Continue on the unpacked program? (y/n)'

# The last line of the screen that is not empty.
last_line() { term_screen | grep -v '^$' | tail -n 1; }

# Waits until the last line is TEXT.
wait_last() {
  local deadline=$((SECONDS + 10))
  until [[ "$(last_line)" == "$1" ]]; do
    ((SECONDS < deadline)) || term_fail "the last line never became '$1'"
    sleep 0.05
  done
}

# From the start to the end of the analysis's report: the launcher
# question where the program starts at $0801, the tracer's summary, then
# the report up to its question or "Press any key...".
to_report() {
  if [[ "$1" == '$0801' ]]; then
    term_wait_for "BASIC Launcher?"
    term_keys y
  fi
  wait_last "Press any key..."
  term_keys Space
  term_wait_for "gaps: "
  local deadline=$((SECONDS + 10))
  until [[ "$(last_line)" == "Press any key..." || "$(last_line)" == "$question" ]]; do
    ((SECONDS < deadline)) || term_fail "the report never ended"
    sleep 0.05
  done
}

while read -r fixture packing result entry range bytes original; do
  case $fixture in '' | '#'*) continue ;; esac
  cp "$fixtures/$fixture" "$WORK/$fixture"
  stem=${fixture%.prg}
  # The load address; table.prg has no launcher and runs from it (+e).
  start=$(od -An -tx1 -N2 "$fixtures/$fixture" | awk '{ print toupper("$" $2 $1) }')
  [[ "$fixture" == table.prg ]] && switches=(+a +e) || switches=(+a)
  term_start "${switches[@]}" "$fixture"
  to_report "$start"
  if [[ "$result" != unpacked ]]; then
    [[ "$(last_line)" == "Press any key..." ]] || term_fail "$fixture: offered as unpacked"
    term_screen | grep -qF "unpacked: entry" && term_fail "$fixture: the report says it unpacked"
    term_keys Space
    term_wait_row 1 "^${start#\$}: "
    term_keys Escape
    term_expect_end 0 "$fixture"
    continue
  fi
  term_wait_for "unpacked: entry $entry, ${range%-*}-\$${range#*-\$} ($bytes bytes) after "
  term_wait_for "$question"
  term_keys y
  term_wait_for "Enter alone writes it to $stem-unpacked.prg."
  term_wait_for "Filename:"
  term_keys Enter
  upper=$(printf '%s' "$stem-unpacked.prg" | tr a-z A-Z)
  term_wait_for "File: $upper"
  term_wait_for "ML Entry point at \$$(printf '%s' "${entry#\$}" | tr A-F a-f)"
  cmp -s "$WORK/$stem-unpacked.prg" "$fixtures/$original" ||
    term_fail "$fixture ($packing): $stem-unpacked.prg differs from $original"
  to_report "${range%-*}"
  [[ "$(last_line)" == "Press any key..." ]] || term_fail "$fixture: the unpacked program is offered again"
  term_keys Space
  term_wait_for "${entry#\$}: Entry0"
  term_keys Escape
  term_expect_end 0 "$fixture"
done <"$fixtures/expected.txt"

# "r" in the listing.  n: the packed program stays, nothing is written.
to_listing_of_packed() {
  term_start +b hello.rle.prg
  wait_last "Press any key..."
  term_keys Space
  term_wait_row 4 '^080D: Entry00 '
  term_keys r
  term_wait_for "$question"
}
rm -f "$WORK/hello.rle-unpacked.prg"
to_listing_of_packed
term_keys n
term_wait_row 1 '^0801: '
[[ -e "$WORK/hello.rle-unpacked.prg" ]] && term_fail "n wrote the unpacked program"
term_keys Escape
term_wait_row 48 '^Unsaved changes'
term_keys Escape
term_expect_end 0 "n to the question"

# The program file's own name is refused; the packed program stays.
to_listing_of_packed
term_keys y
term_wait_for "Filename:"
term_type "hello.rle.prg"
term_keys Enter
term_wait_for "hello.rle.prg is the program file; nothing written"
term_keys Space
term_wait_row 1 '^0801: '
cmp -s "$WORK/hello.rle.prg" "$fixtures/hello.rle.prg" || term_fail "the program file was written over"
term_keys Escape Escape
term_expect_end 0 "the program file refused"

# A file that cannot be written: the reason, and the packed program stays.
to_listing_of_packed
term_keys y
term_wait_for "Filename:"
term_type "missing/x.prg"
term_keys Enter
term_wait_for "Cannot write missing/x.prg: "
term_keys Space
term_wait_row 1 '^0801: '
term_keys Escape Escape
term_expect_end 0 "a file that cannot be written"

# A file of that name: n keeps it and the packed program, y replaces it.
echo "mine" >"$WORK/taken.prg"
to_listing_of_packed
term_keys y
term_wait_for "Filename:"
term_type "taken.prg"
term_keys Enter
term_wait_for "taken.prg exists: replace? (y/n)"
term_keys n
term_wait_row 1 '^0801: '
[[ "$(cat "$WORK/taken.prg")" == mine ]] || term_fail "n replaced taken.prg"
term_keys r
term_wait_for "$question"
term_keys y
term_wait_for "Filename:"
term_type "taken.prg"
term_keys Enter
term_wait_for "taken.prg exists: replace? (y/n)"
term_keys y
term_wait_for "File: TAKEN.PRG"
cmp -s "$WORK/taken.prg" "$fixtures/hello.prg" || term_fail "y did not replace taken.prg with the unpacked program"
to_report '$0801'
term_keys Space
term_wait_for "080D: Entry0"
term_keys Escape
term_expect_end 0 "taken.prg replaced"
echo "PASS"
