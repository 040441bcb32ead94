# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

"""What /proc says about a running process: its CPU time and its resident memory. Shared by the
soak run (tests/e2e/soak.py) and the idle-cost benchmark (bench/idle.py)."""

import os


def cpu_seconds(pid):
    """User and system CPU time the process has used so far, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_seconds_fine(pid):
    """CPU time the process's threads have used so far, in seconds, to the nanosecond (the
    scheduler's own accounting; /proc/PID/stat counts in clock ticks of 10 ms)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # a thread that ended meanwhile
            pass
    return total / 1e9


def rss_mib(pid):
    """Resident memory of the process, in MiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0
