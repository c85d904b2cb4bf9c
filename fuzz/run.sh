#!/usr/bin/env bash
# Builds MORVA's libFuzzer targets (clang, ASan + UBSan) and runs each of
# them for a bounded time on its seed corpus.  Fails (non-zero exit) when a
# target finds a crash, a sanitizer report, a violated invariant or a hang;
# the input that caused it and the log are left in
# <build>/fuzz-findings/<target>/.
#
# Usage: fuzz/run.sh [target ...]        (default: every fuzz/*_fuzz.cpp)
# Environment:
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_BUILD    build directory (default build-fuzz in the source tree)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-$root/build-fuzz}

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for src in "$here"/*_fuzz.cpp; do
        name=$(basename "$src" .cpp)
        targets+=("${name%_fuzz}")
    done
fi

# The libraries get the coverage instrumentation too (-fsanitize=fuzzer
# alone instruments only the fuzz target's own file), so the fuzzer sees
# which paths of the code under test an input reaches.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DMORVA_FUZZ=ON -DMORVA_BENCH=OFF -DMORVA_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for t in "${targets[@]}"; do
    corpus=$(mktemp -d)
    findings=$build/fuzz-findings/$t
    mkdir -p "$findings"
    # Work on a copy of the seeds so that the run does not grow the tree.
    if [ -d "$here/corpus/$t" ]; then cp "$here/corpus/$t"/. "$corpus"/ -r; fi
    # Saved regressions are replayed first: they must pass before fuzzing.
    if [ -d "$here/regressions/$t" ] && [ -n "$(ls -A "$here/regressions/$t")" ]; then
        echo "== $t: replaying regressions"
        if ! "$build/${t}_fuzz" "$here/regressions/$t"/*; then
            echo "FAIL: $t: a saved regression input fails"
            status=1
        fi
    fi
    echo "== $t: fuzzing for ${seconds}s"
    if "$build/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -max_len=4096 -print_final_stats=1 \
            -artifact_prefix="$findings/" "$corpus" >"$findings/log" 2>&1; then
        tail -n 12 "$findings/log" | grep -E "^(stat::number_of_executed_units|stat::new_units_added|Done)" || true
        echo "ok: $t"
    else
        tail -n 60 "$findings/log"
        echo "FAIL: $t found a problem; input and log in $findings/"
        status=1
    fi
    rm -rf "$corpus"
done
exit $status
