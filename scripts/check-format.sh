#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT
# Fails when a tracked C++ source differs from what clang-format makes of it with the .clang-format
# at the root; `clang-format -i FILE` formats one. Run by scripts/test.sh before it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
else
    find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run -Werror
fi
echo "clang-format: every source is formatted"
