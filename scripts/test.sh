#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Installs what is missing, checks the sources' formatting, builds everything (benchmarks too) and
# runs every test (end-to-end tests included), then again with the sanitizers, and runs each fuzz
# target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
bash scripts/check-format.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DFUMIKAZO_BENCHMARKS=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
# Once more as a Japanese writer runs it: the system's messages, dates and numbers in Japanese.
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8 ctest --test-dir build --output-on-failure -j2

# The same suites built with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-san/:
# the first report of any test or of a program it starts (the counter, the window) fails that
# test. Then each fuzz target of that build runs briefly.
CC=clang CXX=clang++ cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUMIKAZO_SANITIZE=ON \
    -DFUMIKAZO_FUZZ=ON -DBUILD_TESTING=ON -DFUMIKAZO_BENCHMARKS=OFF
cmake --build build-san -j2
ctest --test-dir build-san --output-on-failure -j2
bash scripts/fuzz.sh 20
