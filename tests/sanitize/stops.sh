#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# Usage: stops.sh PROGRAM FAULT PATTERN. Passes when PROGRAM, run with the fault FAULT as a child of
# this script (as the tests run the counter and the window), ends with a failing status, prints a
# report matching PATTERN and never reaches the code after the fault.
set -uo pipefail
out=$("$1" "$2" 2>&1)
status=$?
printf '%s\n' "$out"
if [[ $status -eq 0 ]]; then
    echo "FAIL: the $2 fault did not make the program fail" >&2
    exit 1
fi
if grep -q 'carried on' <<<"$out"; then
    echo "FAIL: the program carried on after the $2 fault" >&2
    exit 1
fi
if ! grep -Eq "$3" <<<"$out"; then
    echo "FAIL: no report matching '$3'" >&2
    exit 1
fi
echo "the $2 fault stopped the program (status $status)"
