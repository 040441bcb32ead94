#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Idle cost of the window (a benchmark, not a test): the CPU share of one core and the resident
# memory of the real program watching an unchanged manuscript, for rashomon, ooka_seidan (from
# ../shared/corpus, skipped when it is absent), generated manuscripts of 10 MB and 64 MiB and a
# folder of 100 chapters (2 MB of the same paragraphs), under Xvfb with openbox: SECONDS behind
# another window that has the focus (the writer's editor), then SECONDS with the window active
# (bench/idle.py).
# Usage: bash bench/idle.sh [SECONDS]   (default 60 seconds each way per manuscript)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh --test
if [[ ! -x build/src/app/fumikazo ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
    cmake --build build -j2 --target fumikazo
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
manuscripts=(tests/manuscripts/rashomon.sjis.txt)
if [[ -f ../shared/corpus/ooka_seidan.sjis.txt ]]; then
    manuscripts+=(../shared/corpus/ooka_seidan.sjis.txt)
else
    echo "../shared/corpus is not beside this checkout: ooka_seidan skipped" >&2
fi
# 10 MB of UTF-8 paragraphs: kanji and kana with punctuation, ruby, half-width text, blank lines;
# and 64 MiB (the largest file the window reads) of the same paragraphs repeated.
mkdir "$work/chapters-100"
python3 - "$work/generated-10MB.utf8.txt" "$work/generated-64MiB.utf8.txt" "$work/chapters-100" <<'PY'
import random, sys
pieces = ["吾輩は猫である。", "名前はまだ無い。", "どこで生れたかとんと見当がつかぬ、", "「何でも薄暗い」",
          "｜書生《しょせい》という", "人間中で一番獰悪な種族", "ABC 123 ", "ｶﾀｶﾅ", "……", "　"]
rng, out, size = random.Random(10), [], 0
while size < 10_000_000:
    line = "　" + "".join(rng.choice(pieces) for _ in range(rng.randint(1, 39)))
    line += "\r\n\r\n" if rng.randrange(8) == 0 else "\r\n"
    data = line.encode("utf-8")
    out.append(data)
    size += len(data)
data = b"".join(out)
open(sys.argv[1], "wb").write(data)
big = data * (64 * 1024 * 1024 // len(data) + 1)
open(sys.argv[2], "wb").write(big[:big.rindex(b"\r\n", 0, 64 * 1024 * 1024) + 2])
for chapter in range(100):  # 20 kB each, whole paragraphs
    start = chapter * 20_000
    start = data.index(b"\r\n", start) + 2 if chapter else 0
    end = data.index(b"\r\n", (chapter + 1) * 20_000) + 2
    open(f"{sys.argv[3]}/第{chapter + 1}章.txt", "wb").write(data[start:end])
PY
manuscripts+=("$work/generated-10MB.utf8.txt" "$work/generated-64MiB.utf8.txt" "$work/chapters-100")
bash tests/e2e/xsession.sh python3 bench/idle.py build/src/app/fumikazo "$seconds" "${manuscripts[@]}"
