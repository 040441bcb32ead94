#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Builds the libFuzzer targets with clang in build-san/ (the sanitizer build of the test command)
# and runs each for SECONDS (default 60), two at a time (FUZZ_JOBS=N for another number). Seeds: the test fixtures, and the
# first 4 KB of each novel of ../shared/corpus when it is beside the checkout. What a target
# learns is kept in build-san/fuzz/corpus/<target> for the next run; a finding is saved in
# build-san/fuzz/findings/ and makes the script fail. Inputs that once made a target fail are kept
# in fuzz/seeds/<target>/ and seed every run.
# Usage: bash scripts/fuzz.sh [SECONDS [TARGET...]]   (targets: fuzz_count fuzz_layout fuzz_settings fuzz_logrecord)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS [TARGET...]]" >&2; exit 2; }
shift $(($# > 0 ? 1 : 0))
bash scripts/install-deps.sh --fuzz

# The same configuration as the sanitizer build of scripts/test.sh, so that neither rebuilds.
CC=clang CXX=clang++ cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUMIKAZO_SANITIZE=ON \
    -DFUMIKAZO_FUZZ=ON -DBUILD_TESTING=ON -DFUMIKAZO_BENCHMARKS=OFF >/dev/null
targets=(fuzz_count fuzz_layout fuzz_settings fuzz_logrecord)
cmake --build build-san -j2 --target "${targets[@]}"

seeds=build-san/fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_count,fuzz_layout,fuzz_settings,fuzz_logrecord} build-san/fuzz/findings
cp tests/text/fixtures/*.txt tests/manuscripts/*.txt "$seeds/fuzz_count/"
cp "$seeds"/fuzz_count/* "$seeds/fuzz_layout/"
cp tests/store/fixtures/*.ini "$seeds/fuzz_settings/"
# Inputs that once made a target fail stay seeds for good.
for target in "${targets[@]}"; do
    if [[ -d fuzz/seeds/$target ]]; then
        cp fuzz/seeds/"$target"/* "$seeds/$target/"
    fi
done
printf 'a,"b"\r\n' >"$seeds/fuzz_logrecord/quote"
if [[ -d ../shared/corpus ]]; then
    for novel in ../shared/corpus/*.txt; do
        head -c 4096 "$novel" >"$seeds/fuzz_count/$(basename "$novel").4k"
        cp "$seeds/fuzz_count/$(basename "$novel").4k" "$seeds/fuzz_layout/"
    done
else
    echo "../shared/corpus is not beside this checkout: seeding from the test fixtures only"
fi

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
# Runs one target for the time asked; its report once it is done.
fuzz_target() {
    local target=$1 log="build-san/fuzz/$1.log"
    mkdir -p "build-san/fuzz/corpus/$target"
    if build-san/fuzz/"$target" -max_total_time="$seconds" -max_len=8192 -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-san/fuzz/findings/$target-" \
        "build-san/fuzz/corpus/$target" "$seeds/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$target: ${runs:-?} executions in ${seconds}s, no finding"
    else
        tail -n 40 "$log"
        echo "$target: FINDING (input kept in build-san/fuzz/findings/, log in $log)" >&2
        return 1
    fi
}

status=0
(($# > 0)) && targets=("$@")
jobs=${FUZZ_JOBS:-2}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "FUZZ_JOBS must be a whole number from 1" >&2; exit 2; }
running=()
for target in "${targets[@]}"; do
    echo "== $target: ${seconds}s"
    fuzz_target "$target" &
    running+=($!)
    if ((${#running[@]} >= jobs)); then
        wait "${running[0]}" || status=1
        running=("${running[@]:1}")
    fi
done
for pid in "${running[@]}"; do
    wait "$pid" || status=1
done
exit $status
