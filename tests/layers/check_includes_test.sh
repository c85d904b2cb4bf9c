#!/usr/bin/env bash
# The include check itself, on small source trees made here: it passes a
# tree that keeps the rule and names each include that breaks it.
#
# Usage: check_includes_test.sh CHECK_SCRIPT
set -uo pipefail

check=${1:?usage: check_includes_test.sh CHECK_SCRIPT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with the layers low mid side top, mid and side standing side by side.
make_tree() {
  local dir="$work/$1"
  mkdir -p "$dir/src/low" "$dir/src/mid" "$dir/src/side" "$dir/src/top"
  cat >"$dir/CMakeLists.txt" <<'CMAKE'
set(MORVA_LAYERS low mid side top)
set(MORVA_SIDE_BY_SIDE "mid side")
CMAKE
  printf '#include "low/a.h"\n' >"$dir/src/low/a.cpp"
  printf '#include "low/a.h"\n#include "mid/b.h"\n' >"$dir/src/mid/b.cpp"
  printf '#include "low/a.h"\n#include <vector>\n#include "side_fixture.h"\n' >"$dir/src/side/c_test.cpp"
  printf '#include "mid/b.h"\n#include "side/c.h"\n#include "top/d.h"\n' >"$dir/src/top/d.cpp"
  echo "$dir"
}

# expect NAME STATUS OUTPUT: the check's exit status and its whole output.
expect() {
  local name=$1 status=$2 want=$3 dir=$4
  local got rc
  got=$(bash "$check" "$dir" 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || [ "$got" != "$want" ]; then
    echo "FAIL $name: status $rc (want $status), output:"
    echo "$got"
    echo "want:"
    echo "$want"
    failures=$((failures + 1))
  fi
}

dir=$(make_tree good)
expect "a tree that keeps the rule" 0 "" "$dir"

dir=$(make_tree up)
printf '#include "low/a.h"\n#include "top/d.h"\n' >"$dir/src/mid/e.h"
expect "an include that reaches up" 1 "src/mid/e.h:2: mid/ includes top/, a layer above it" "$dir"

# Beside is refused both ways, also towards the layer listed first.
dir=$(make_tree beside)
printf '\n  #  include "side/c.h"  // indented\n' >"$dir/src/mid/f.cpp"
printf '#include "mid/b.h"\n' >"$dir/src/side/f.cpp"
expect "includes beside" 1 "src/mid/f.cpp:2: mid/ includes side/, a layer beside it
src/side/f.cpp:1: side/ includes mid/, a layer beside it" "$dir"

dir=$(make_tree unknown)
printf '#include "nowhere/x.h"\n' >"$dir/src/low/g.cpp"
expect "an include of no layer" 1 "src/low/g.cpp:1: low/ includes nowhere/, which is no layer" "$dir"

# A new layer in MORVA_LAYERS is checked without a change to the check.
dir=$(make_tree added)
sed -i 's/^set(MORVA_LAYERS low mid side top)$/set(MORVA_LAYERS low mid side new top)/' "$dir/CMakeLists.txt"
mkdir -p "$dir/src/new"
printf '#include "side/c.h"\n#include "top/d.h"\n' >"$dir/src/new/h.cpp"
printf '#include "new/h.h"\n' >>"$dir/src/top/d.cpp"
expect "a layer added to the list" 1 "src/new/h.cpp:2: new/ includes top/, a layer above it" "$dir"

# The screen: only the layers that show things include it, and a layer
# below them that starts to is named; without the lists nothing is refused.
screen_tree() {
  local dir
  dir=$(make_tree "$1")
  mkdir -p "$dir/src/screen"
  cat >"$dir/CMakeLists.txt" <<'CMAKE'
set(MORVA_LAYERS low screen mid side top)
set(MORVA_SIDE_BY_SIDE "mid side")
set(MORVA_SCREEN screen)
set(MORVA_SCREEN_USERS side top)
set(MORVA_SCREEN_THROUGH_WORKSPACE)
CMAKE
  printf '#include "low/a.h"\n' >"$dir/src/screen/s.h"
  printf '#include "screen/s.h"\n' >>"$dir/src/side/c_test.cpp"
  printf '#include "screen/s.h"\n' >>"$dir/src/top/d.cpp"
  echo "$dir"
}
dir=$(screen_tree screen_good)
expect "the screen used by the layers that show things" 0 "" "$dir"

dir=$(screen_tree screen_below)
printf '#include "low/a.h"\n#include "screen/s.h"\n' >"$dir/src/mid/k.cpp"
expect "the screen included below them" 1 \
  "src/mid/k.cpp:2: mid/ includes screen/, the screen, which only the layers that show things use" "$dir"

sed -i 's/^set(MORVA_SCREEN_THROUGH_WORKSPACE)$/set(MORVA_SCREEN_THROUGH_WORKSPACE mid)/' "$dir/CMakeLists.txt"
expect "a layer that still reaches it through the workspace" 0 "" "$dir"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
