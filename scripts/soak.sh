#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# The long soak run of the real window (the test command runs it for 20 seconds): the window under
# Xvfb watches a manuscript that is rewritten about 20 times a second the ways editors do, and now
# and then made a folder, a FIFO or invalid UTF-8; prints saves per second, error boxes, the
# resident memory every second and the CPU share, and fails on a crash, a hang, a caption that
# stops following, more or fewer than one error box per failure, growing memory or a final count
# that differs from fumikazo-count's. Usage: bash scripts/soak.sh [SECONDS]   (default 1800)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
bash scripts/install-deps.sh --test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build -j2 --target fumikazo fumikazo-count
FUMIKAZO_EXE=build/src/app/fumikazo FUMIKAZO_COUNT=build/src/cli/fumikazo-count \
    MANUSCRIPTS_DIR=tests/manuscripts LC_ALL=C.UTF-8 \
    bash tests/e2e/xsession.sh dbus-run-session -- /usr/bin/python3 tests/e2e/soak.py "$seconds"
