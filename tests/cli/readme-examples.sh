#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# The counter's examples in the README, run: every `$ fumikazo-count …` line of a ```text block
# is run from a folder that holds the source tree's tests/ (so tests/manuscripts/… is found and a
# PDF it writes lands in a scratch folder), under the Japanese locale the examples were made in,
# and what it prints must be the lines that follow it in the README.
# Usage: readme-examples.sh README COUNTER SOURCE_DIR
set -euo pipefail
readme=$1
counter=$2
source_dir=$3
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "skipped: the ja_JP.UTF-8 locale is not installed (bash scripts/install-deps.sh --test makes it)"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/run"
ln -s "$counter" "$scratch/bin/fumikazo-count"
ln -s "$source_dir/tests" "$scratch/run/tests"

# Each example as a file of its own: the command on the first line, the output after it.
awk -v dir="$scratch" '
    /^```text$/ { inside = 1; next }
    /^```/ { inside = 0; next }
    inside && /^\$ fumikazo-count / { n++; file = sprintf("%s/example-%03d", dir, n); print substr($0, 3) > file; next }
    inside && /^\$ / { file = ""; next }
    inside && file != "" { print > file }
' "$readme"

examples=("$scratch"/example-*)
[[ -e ${examples[0]} ]] || { echo "no fumikazo-count example found in $readme" >&2; exit 1; }
failures=0
for example in "${examples[@]}"; do
    command=$(head -1 "$example")
    expected=$(tail -n +2 "$example")
    actual=$(cd "$scratch/run" && env -u LANGUAGE LC_ALL=ja_JP.UTF-8 PATH="$scratch/bin:$PATH" \
        bash -c "$command" 2>&1) || true
    if [[ $actual == "$expected" ]]; then
        echo "ok: $command"
    else
        echo "FAIL: $command" >&2
        diff <(echo "$expected") <(echo "$actual") >&2 || true
        failures=$((failures + 1))
    fi
done
if ((failures > 0)); then
    echo "$failures README example(s) print something else" >&2
    exit 1
fi
echo "all ${#examples[@]} examples print what the README shows"
