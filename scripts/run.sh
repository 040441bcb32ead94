#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Installs what is missing, builds the window and the counter in build-run/ (a folder of its own,
# so that the test build in build/ keeps its options) and starts the window there, watching FILE
# when one is given: bash scripts/run.sh [FILE]. The window runs as a portable program: its
# fmkz.ini lies beside the executable and its log.csv in build-run/, out of the source tree.
set -euo pipefail
# A FILE given relative to the folder the script was started from, made a full path before the
# folder changes.
arguments=()
for argument in "$@"; do
    if [[ $argument != -* && -e $argument ]]; then
        argument=$(realpath -- "$argument")
    fi
    arguments+=("$argument")
done
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run -j2 --target fumikazo fumikazo-count
cd build-run
exec "$root/build-run/src/app/fumikazo" "${arguments[@]}"
