# Saving a project where it cannot be written: into a read-only folder and
# onto a full disk; a spawn whose undo.tmp cannot be written, and an undo
# whose undo.tmp was damaged or removed.  Each failure names its reason on row 48, the project
# file already there keeps every byte, nothing is left behind, and MORVA
# goes on working.  The folders are a read-only bind mount and a small full
# tmpfs (the tests run as root, for whom file modes do not stop a write);
# without the bind mount the read-only case becomes a folder in the target
# file's place, and without the tmpfs the full-disk case is skipped; both
# with a notice.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
term_init "$@"
[[ -n "$SOURCE_DIR" && -f "$SOURCE_DIR/examples/demo.prg" ]] ||
  term_fail "no examples/demo.prg under the source dir '$SOURCE_DIR'"
cp "$SOURCE_DIR/examples/demo.prg" "$WORK/demo.prg"

MOUNTS=()
fault_unmount() {
  local m
  for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  MOUNTS=()
}
trap 'term_stop; fault_unmount; term_cleanup' EXIT

# Saves the project under NAME through the file menu.
save_as() {
  term_keys f
  term_wait_row 48 '^ASCII export Save Load'
  term_keys s
  term_wait_row 48 'Filename:'
  term_type "$1"
  term_keys Enter
}

# Fails unless the listing is (or within a moment becomes) EXPECTED.
same_listing() {
  local deadline=$((SECONDS + 3))
  while [[ "$(term_listing)" != "$1" ]]; do
    ((SECONDS < deadline)) || term_fail "$2:
$(diff <(printf '%s\n' "$1") <(term_listing))"
    sleep 0.05
  done
}

wait_file() {
  local deadline=$((SECONDS + 10))
  until [[ -s "$1" ]]; do
    ((SECONDS < deadline)) || term_fail "no $1 after the save"
    sleep 0.05
  done
}

term_start +b demo.prg
term_wait_for "Press any key..."
term_keys Space
term_wait_row 4 '^080D: Entry00 '

# The project as it was: the old file in each folder.
save_as old
wait_file "$WORK/old.mrv"
cp "$WORK/old.mrv" "$WORK/expected.mrv"

# After a change, a save would write other bytes than the old file's.
term_keys l
term_wait_row 48 '^Create Edit Delete'
term_keys e
term_type Entry00
term_keys Enter
term_wait_row 49 '^New name:'
term_type changed
term_keys Enter
term_wait_row 50 '^New address:'
term_keys Enter
term_wait_row 4 '^080D: changed '

skipped=()

# (a) A read-only folder.
mkdir "$WORK/rosrc" "$WORK/ro"
cp "$WORK/old.mrv" "$WORK/rosrc/proj.mrv"
if mount --bind "$WORK/rosrc" "$WORK/ro" 2>/dev/null; then
  MOUNTS=("$WORK/ro" "${MOUNTS[@]}")
  mount -o remount,bind,ro "$WORK/ro" 2>/dev/null || true
fi
ro_ok=0
if [[ " ${MOUNTS[*]} " == *" $WORK/ro "* ]] && ! touch "$WORK/ro/probe" 2>/dev/null; then
  ro_ok=1
  save_as ro/proj
  term_wait_row 48 '^Cannot save ro/proj\.mrv: Read-only file system'
  cmp -s "$WORK/ro/proj.mrv" "$WORK/expected.mrv" || term_fail "the failed save changed ro/proj.mrv"
  left="$(cd "$WORK/ro" && ls -A)"
  [[ "$left" == "proj.mrv" ]] || term_fail "files in the read-only folder after the save: $left"
else
  # Without the mount, the rename at the end of the save fails instead: the
  # target name is a folder, and the folder and what it holds must stay.
  rm -f "$WORK/ro/probe"
  skipped+=("read-only folder: the bind mount was refused; a folder in the target's place was used instead")
  mkdir "$WORK/taken.mrv"
  cp "$WORK/old.mrv" "$WORK/taken.mrv/inside"
  save_as taken
  term_wait_row 48 '^Cannot save taken\.mrv: Is a directory'
  cmp -s "$WORK/taken.mrv/inside" "$WORK/expected.mrv" || term_fail "the failed save changed the folder taken.mrv"
  left="$(cd "$WORK" && ls -A | grep -c '^taken')"
  [[ "$left" == 1 ]] || term_fail "the failed save left files beside taken.mrv"
fi

# (b) A full disk: a tmpfs of 64 KiB filled up after the old file went in.
mkdir "$WORK/full"
if mount -t tmpfs -o size=64k tmpfs "$WORK/full" 2>/dev/null; then
  MOUNTS=("$WORK/full" "${MOUNTS[@]}")
  cp "$WORK/old.mrv" "$WORK/full/proj.mrv"
  dd if=/dev/zero of="$WORK/full/filler" bs=4096 2>/dev/null || true
  ((($(stat -f -c %f "$WORK/full")) == 0)) || term_fail "the tmpfs could not be filled"
  save_as full/proj
  term_wait_row 48 '^Cannot save full/proj\.mrv: No space left on device'
  cmp -s "$WORK/full/proj.mrv" "$WORK/expected.mrv" || term_fail "the failed save changed full/proj.mrv"
  left="$(cd "$WORK/full" && ls -A | tr '\n' ' ')"
  [[ "$left" == "filler proj.mrv " ]] || term_fail "files on the full disk after the save: $left"
else
  skipped+=("full disk: mounting a tmpfs was refused")
fi

# MORVA goes on: the listing is back, and a save where there is room works
# and holds the change.
term_wait_row 48 '^$'
term_wait_row 4 '^080D: changed '
save_as new
wait_file "$WORK/new.mrv"
cmp -s "$WORK/new.mrv" "$WORK/expected.mrv" && term_fail "new.mrv does not hold the renamed label"
grep -qF "changed" "$WORK/new.mrv" || term_fail "new.mrv does not hold the name 'changed'"
term_keys Escape
term_expect_end 0 "Esc after the failed saves"

# (c) A spawn where undo.tmp cannot be written (the working folder is the
# read-only one): a message, and nothing traced without the way back.
if ((ro_ok)); then
  term_start_program env -C "$WORK/ro" "$MORVA" +b ../demo.prg
  term_wait_for "Press any key..."
  term_keys Space
  term_wait_row 4 '^080D: Entry00 '
  term_keys a a
  term_wait_row 48 '^Start address of spawn:'
  term_type '$086F'
  term_keys Enter
  term_wait_row 48 '^Cannot save undo\.tmp: Read-only file system'
  term_wait_row 1 '^086F: +78 A9 31 8D'
  term_keys u
  term_wait_row 48 '^No UNDO file yet\.'
  term_keys Escape
  term_expect_end 0 "Esc after the refused spawn"
else
  skipped+=("spawn in a read-only folder: the bind mount was refused")
fi

# (d) undo.tmp cut short, then gone, between the spawn and the undo: the
# undo is refused (a file other than the one written is never read back)
# and the spawn's code stays as it is.
term_start +b demo.prg
term_wait_for "Press any key..."
term_keys Space
term_wait_row 4 '^080D: Entry00 '
term_keys a a
term_wait_row 48 '^Start address of spawn:'
term_type '$086F'
term_keys Enter
term_wait_for "Press any key..."
term_keys Space
term_wait_row 1 '^086F: S086F +sei$'
spawned="$(term_listing)"
size=$(stat -c %s "$WORK/undo.tmp")
truncate -s $((size / 2)) "$WORK/undo.tmp"
term_keys u
term_wait_row 48 '^undo\.tmp was changed by another program; nothing undone$'
term_wait_row 48 '^$'
same_listing "$spawned" "a refused undo of a short undo.tmp changed the listing"
rm "$WORK/undo.tmp"
term_keys u
term_wait_row 48 '^Cannot undo: .*No such file or directory'
term_wait_row 48 '^$'
same_listing "$spawned" "a refused undo without undo.tmp changed the listing"
# The spawn's classes are not saved: Esc asks first.
term_keys Escape
term_wait_row 48 '^Unsaved changes: Esc again leaves, any other key stays'
term_keys Escape
term_expect_end 0 "Esc after the refused undos"

for s in "${skipped[@]}"; do echo "NOTICE: $s"; done
echo "PASS"
