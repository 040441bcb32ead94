#!/usr/bin/env bash
# Installs what is missing, builds, and counts a sample manuscript with the command-line counter.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j2 --target fumikazo-count
sample=${1:-../shared/corpus/hashire_merosu.sjis.txt}
exec build/src/cli/fumikazo-count "$sample"
