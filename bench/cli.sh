#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# The counter's cost per file (a benchmark, not a test): fumikazo-count on 1 and on 41 copies of
# 吾輩は猫である in UTF-8 (1.1 MB, made from ../shared/corpus/wagahai.sjis.txt), CPU time (user +
# system) of each run from the kernel's accounting, runs of the two interleaved; the cost of one
# file is the difference divided by 40, so that the start-up is left out. Beside it, in the same
# run, the floor: bench_refresh's read and decode of the same file.
# With OTHER, another build of fumikazo-count is measured the same way, its runs interleaved with
# this build's, and the two per-file costs are compared.
# Usage: bash bench/cli.sh [RUNS] [OTHER]   (default 15 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
other=${2:-}
novel=../shared/corpus/wagahai.sjis.txt
if [[ ! -f $novel ]]; then
    echo "$novel not found (../shared/corpus is not beside this checkout): nothing measured" >&2
    exit 1
fi
if [[ ! -x build/src/cli/fumikazo-count || ! -x build/bench/bench_refresh ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFUMIKAZO_BENCHMARKS=ON
    cmake --build build -j2 --target fumikazo-count bench_refresh
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f CP932 -t UTF-8 "$novel" >"$work/wagahai.utf8.txt"
for i in $(seq 41); do
    cp "$work/wagahai.utf8.txt" "$work/copy$i.txt"
done

python3 - "$runs" "$work" build/src/cli/fumikazo-count ${other:+"$other"} <<'PY'
import os, statistics, sys
runs, work, programs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
one = [os.path.join(work, "copy1.txt")]
many = [os.path.join(work, f"copy{i}.txt") for i in range(1, 42)]

def run(program, files):
    """CPU time (user + system) and maximum resident set, as /usr/bin/time -v gives them."""
    pid = os.posix_spawn(program, [program, *files], os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{program} failed")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024

per_file = {p: [] for p in programs}
rss = {p: [] for p in programs}
for _ in range(runs):
    for program in programs:  # the programs' runs interleaved
        t1, _ = run(program, one)
        t41, peak = run(program, many)
        per_file[program].append((t41 - t1) / 40)
        rss[program].append(peak)
for program in programs:
    cost = per_file[program]
    print(f"{program}: CPU per file (median of {runs}): {statistics.median(cost) * 1e3:.2f} ms "
          f"(runs from {min(cost) * 1e3:.2f} to {max(cost) * 1e3:.2f} ms); "
          f"41 files: maximum resident set {statistics.median(rss[program]):.1f} MB")
if len(programs) == 2:
    a, b = (statistics.median(per_file[p]) for p in programs)
    print(f"per file, {programs[0]} / {programs[1]}: {a / b:.2f} x")
with open(os.path.join(work, "per-file"), "w") as out:
    out.write(str(statistics.median(per_file[programs[0]])))
PY
floor=$(build/bench/bench_refresh --benchmark_filter='^ReadAndDecode/wagahai.utf8.txt$' \
    --benchmark_repetitions=9 --benchmark_report_aggregates_only=true --benchmark_format=csv \
    2>/dev/null | awk -F, '/_median/ { print $4 }')
python3 - "$(cat "$work/per-file")" "$floor" <<'PY'
import sys
per_file, floor_us = float(sys.argv[1]), float(sys.argv[2])
print(f"read and decode of the same file (bench_refresh, CPU median of 9): {floor_us / 1e3:.2f} ms")
print(f"per file / floor: {per_file * 1e6 / floor_us:.2f} x")
PY
