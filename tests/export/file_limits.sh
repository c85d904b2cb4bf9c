#!/usr/bin/env bash
# morva-export at the edges of the file system: a file-size limit
# (ulimit -f), a read-only output file, an output through a symbolic link,
# and a FIFO as the program file.  Each ends with its message and status 1,
# and leaves no temporary file behind.
#
# Usage: tests/export/file_limits.sh path/to/morva-export [source-dir]
. "$(dirname "$0")/lib.sh"
export_init "$@"
# expect WANT_STATUS WANT_STDERR_LINE FILES_LEFT: checks the last run.
expect() {
  [ "$status" = "$1" ] || fail "status $status, not $1 (stderr: $(cat "$tmp/err"))"
  grep -qxF -- "$2" "$tmp/err" || fail "stderr lacks \"$2\": $(cat "$tmp/err")"
  local left
  left=$(ls -A "$tmp/out" | tr '\n' ' ')
  [ "$left" = "$3" ] || fail "files left: \"$left\", not \"$3\""
}

# More than the limit: the write fails with EFBIG instead of SIGXFSZ
# ending the program (status 153), and the temporary file goes.
mkdir out
(ulimit -f 1 && exec "$EXPORT" --format=text +b -o out/big.txt "$DEMO") 2>err
status=$?
expect 1 "morva-export: cannot write out/big.txt: File too large" ""

# Under the limit the same export is written.
(ulimit -f 64 && exec "$EXPORT" --format=text +b -o out/big.txt "$DEMO") 2>err
status=$?
[ "$status" = 0 ] || fail "under the limit: status $status ($(cat err))"
[ -s out/big.txt ] || fail "under the limit: no out/big.txt"
rm -f out/big.txt

# A read-only output file is kept as it is.
echo old >out/ro.txt
chmod 0444 out/ro.txt
"$EXPORT" --format=text +b -o out/ro.txt "$DEMO" 2>err
status=$?
expect 1 "morva-export: out/ro.txt is read-only" "ro.txt "
[ "$(cat out/ro.txt)" = old ] || fail "the read-only out/ro.txt was changed"
rm -f out/ro.txt

# An output through a link: the file it leads to gets the export and keeps
# its mode; the link stays.
mkdir out/real
echo old >out/real/list.txt
chmod 0600 out/real/list.txt
ln -s real/list.txt out/link.txt
"$EXPORT" --format=text +b -o out/link.txt "$DEMO" 2>err
status=$?
[ "$status" = 0 ] || fail "through a link: status $status ($(cat err))"
[ -L out/link.txt ] || fail "the link out/link.txt was replaced"
grep -q 'Entry00' out/real/list.txt || fail "out/real/list.txt did not get the export"
[ "$(stat -c %a out/real/list.txt)" = 600 ] || fail "out/real/list.txt lost its mode 0600"
[ "$(ls -A out/real)" = list.txt ] || fail "files beside out/real/list.txt: $(ls -A out/real)"
rm -rf out/real out/link.txt

# A FIFO as the program file is refused at once, not waited on.
mkfifo fifo.prg
timeout 10 "$EXPORT" --format=text +e fifo.prg >/dev/null 2>err
status=$?
[ "$status" = 124 ] && fail "morva-export waited on the FIFO fifo.prg"
expect 1 "morva-export: Cannot load program file \"fifo.prg\": not a regular file" ""

export_done
