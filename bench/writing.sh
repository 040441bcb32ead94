#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# The window while a writer saves five times a second (a benchmark, not a test), under Xvfb with
# openbox (bench/writing.py):
#   soak [MINUTES]           the preview and the history window open for MINUTES (default 20) of
#                            saves; fails (status 1) when the resident memory grew by more than
#                            2 MiB after the first minute. On kokoro from ../shared/corpus, or on
#                            走れメロス of tests/manuscripts when the corpus is absent.
#   cpu [SECONDS] [ROUNDS]   the CPU of the window at 5 saves a second of kokoro
#                            (../shared/corpus/kokoro.utf8.txt) without the preview, with it on its
#                            first sheet and with it on the last sheet, SECONDS each (default 30),
#                            ROUNDS rounds (default 3), and their ratios; skipped when the corpus
#                            is absent.
# Usage: bash bench/writing.sh soak [MINUTES] | cpu [SECONDS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
kokoro=../shared/corpus/kokoro.utf8.txt
case "$mode" in
soak)
    minutes=${2:-20}
    manuscript=$kokoro
    if [[ ! -f $manuscript ]]; then
        echo "../shared/corpus is not beside this checkout: the soak writes on 走れメロス" >&2
        manuscript=tests/manuscripts/hashire_merosu.sjis.txt
    fi
    ;;
cpu)
    seconds=${2:-30}
    rounds=${3:-3}
    if [[ ! -f $kokoro ]]; then
        echo "$kokoro is not beside this checkout: the CPU benchmark is skipped" >&2
        exit 0
    fi
    ;;
*)
    echo "usage: bash bench/writing.sh soak [MINUTES] | cpu [SECONDS] [ROUNDS]" >&2
    exit 2
    ;;
esac
bash scripts/install-deps.sh --test
if [[ ! -x build/src/app/fumikazo ]]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
    cmake --build build -j2 --target fumikazo
fi
if [[ $mode == soak ]]; then
    bash tests/e2e/xsession.sh python3 bench/writing.py soak build/src/app/fumikazo "$minutes" \
        "$manuscript"
else
    bash tests/e2e/xsession.sh python3 bench/writing.py cpu build/src/app/fumikazo "$seconds" \
        "$rounds" "$kokoro"
fi
