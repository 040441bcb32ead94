#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Installs what is missing, checks the sources' formatting, builds everything (benchmarks too) and
# runs the tests, then builds again with the sanitizers and runs every test (the end-to-end tests
# included) under a Japanese locale, and runs each fuzz target briefly. Each phase's time is
# printed at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
phase() { # phase NAME: the time since the previous phase ended
    echo "== $1: $((SECONDS - started)) s"
    started=$SECONDS
}
bash scripts/install-deps.sh --test
phase install
bash scripts/check-format.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DFUMIKAZO_BENCHMARKS=ON
cmake --build build -j2
phase "release build"
# The end-to-end suites (the window under Xvfb, the soak run) set their own locale, so they run
# once, in the sanitizer build below, where any report of a sanitizer fails them as well.
ctest --test-dir build --output-on-failure -j2 -LE e2e
phase "release tests"

# The same suites built with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-san/:
# the first report of any test or of a program it starts (the counter, the window) fails that
# test. They run as a Japanese writer runs them (the system's messages, dates and numbers and the
# programs' help in Japanese), so every test runs in both kinds of locale. Then each fuzz target of
# that build runs briefly.
CC=clang CXX=clang++ cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUMIKAZO_SANITIZE=ON \
    -DFUMIKAZO_FUZZ=ON -DBUILD_TESTING=ON -DFUMIKAZO_BENCHMARKS=OFF
cmake --build build-san -j2
phase "sanitizer build"
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8 ctest --test-dir build-san --output-on-failure -j2
phase "sanitizer tests (ja_JP.UTF-8)"
bash scripts/fuzz.sh 20
phase fuzz
