#!/usr/bin/env bash
# The layer rule, checked on the source tree: a file under src/LAYER/
# includes ("x/...") only its own folder and the layers below it, in the
# order of MORVA_LAYERS in CMakeLists.txt, and never another layer of its
# group in MORVA_SIDE_BY_SIDE; a layer of MORVA_SCREEN is included only by
# the screen's layers, MORVA_SCREEN_USERS and
# MORVA_SCREEN_THROUGH_WORKSPACE.  The lists are read from CMakeLists.txt,
# so a new layer needs no change here.
#
# Usage: check_includes.sh SOURCE_DIR.  Prints every include that breaks
# the rule and exits 1 when there is one.
set -euo pipefail

root=${1:?usage: check_includes.sh SOURCE_DIR}
cmake="$root/CMakeLists.txt"

read -r -a layers <<<"$(sed -n 's/^set(MORVA_LAYERS \(.*\))$/\1/p' "$cmake")"
if [ ${#layers[@]} -eq 0 ]; then
  echo "no MORVA_LAYERS in $cmake" >&2
  exit 1
fi
declare -A rank=()
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# Each layer's group of layers that stand side by side (the group's number).
declare -A group=()
number=0
while IFS= read -r members; do
  number=$((number + 1))
  for layer in $members; do group[$layer]=$number; done
done < <(sed -n 's/^set(MORVA_SIDE_BY_SIDE \(.*\))$/\1/p' "$cmake" | grep -o '"[^"]*"' | tr -d '"')

# The screen's layers, the layers that may include them, and the layers
# that still reach the screen through the workspace (may be missing: then
# every layer may include every layer below it).
read_list() { sed -n "s/^set($1 \(.*\))$/\1/p" "$cmake"; }
declare -A screen=() screen_user=()
for layer in $(read_list MORVA_SCREEN); do screen[$layer]=1; done
for layer in $(read_list MORVA_SCREEN_USERS) $(read_list MORVA_SCREEN_THROUGH_WORKSPACE); do screen_user[$layer]=1; done

broken=0
for layer in "${layers[@]}"; do
  [ -d "$root/src/$layer" ] || continue
  while IFS=: read -r file line text; do
    [[ $text =~ include[[:space:]]*\"([^/\"]+)/ ]]
    target=${BASH_REMATCH[1]}
    where="${file#"$root"/}:$line"
    if [ -z "${rank[$target]+set}" ]; then
      echo "$where: $layer/ includes $target/, which is no layer"
      broken=1
    elif [ "$target" != "$layer" ] && [ -n "${group[$layer]+set}" ] && [ "${group[$target]-}" = "${group[$layer]}" ]; then
      echo "$where: $layer/ includes $target/, a layer beside it"
      broken=1
    elif [ "${rank[$target]}" -gt "${rank[$layer]}" ]; then
      echo "$where: $layer/ includes $target/, a layer above it"
      broken=1
    elif [ -n "${screen[$target]-}" ] && [ -z "${screen[$layer]-}" ] && [ -z "${screen_user[$layer]-}" ]; then
      echo "$where: $layer/ includes $target/, the screen, which only the layers that show things use"
      broken=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$root/src/$layer" --include='*.h' --include='*.cpp' || true)
done
exit $broken
