# The BASIC launcher of the demo program in a real terminal: with +b the
# scan runs at once, without a switch MORVA asks first; either way the SYS
# line is found, its target becomes Entry00, and the trace reaches its
# summary and then the listing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
[[ -n "$SOURCE_DIR" && -f "$SOURCE_DIR/examples/demo.prg" ]] ||
  term_fail "no examples/demo.prg under the source dir '$SOURCE_DIR'"
cp "$SOURCE_DIR/examples/demo.prg" "$WORK/demo.prg"

# What the scan and the tracer show for the launcher "10 SYS2061".
expect_scan_report() {
  local screen
  screen="$(term_screen)"
  grep -qxF "Line 10 ..." <<<"$screen" || term_fail "$1: no 'Line 10 ...' for the launcher line"
  grep -qxF "  SYS command found at \$0805" <<<"$screen" || term_fail "$1: the SYS command at \$0805 is not reported"
  grep -qxF "  Entry point found as \$080D (2061)" <<<"$screen" ||
    term_fail "$1: the entry point is not reported as \$080D (2061)"
  grep -qF "Bytes discovered:" <<<"$screen" || term_fail "$1: no tracer counters above the summary prompt"
}

# The first page: the launcher as BASIC, then the code from Entry00 on.
expect_first_page() {
  term_wait_row 1 '^0801: Launcher +\(080B\)10 SYS2061$'
  term_listing | grep -qE '^080D: Entry00 +sei$' || term_fail "$1: no row '080D: Entry00  sei' on the first page"
}

# +b: the launcher is at the start address, so there is no question.
term_start +b demo.prg
term_wait_for "Press any key..."
if term_screen | grep -qF "BASIC Launcher?"; then term_fail "+b still asked 'BASIC Launcher?'"; fi
if term_screen | grep -qF "Entry point at SA?"; then term_fail "+b asked for an entry point"; fi
expect_scan_report "+b"
term_keys Space
expect_first_page "+b"
term_keys Escape
term_expect_end 0 "Esc in the listing after +b"

# No switch: a program at $0801 makes MORVA ask; y scans the launcher.
term_start demo.prg
term_wait_for "BASIC Launcher?"
if term_screen | grep -qF "SYS command found"; then term_fail "the launcher was scanned before the answer"; fi
term_keys y
term_wait_for "Press any key..."
expect_scan_report "answer y"
term_keys Space
expect_first_page "answer y"
# The entry point's name is a label like any other: the jump finds it.
before="$(term_screen)"
term_keys NPage
term_wait_change "$before"
term_keys j
term_type "Entry00"
term_keys Enter
term_wait_row 1 '^080D: Entry00 +sei$'
term_keys Escape
term_expect_end 0 "Esc in the listing after answering y"

left="$(cd "$WORK" && ls)"
[[ "$left" == "demo.prg" ]] || term_fail "files in the directory after the runs: $left"
echo "PASS"
