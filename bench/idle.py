#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

"""Idle cost of the window: for each manuscript, starts the real program (watching that file
through its fmkz.ini) in the X session it is given, lets it settle, then reads its CPU time and
resident memory from /proc while the file stays unchanged. Prints one row per manuscript.

Usage (inside an X session): idle.py PROGRAM SECONDS MANUSCRIPT..."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from procstat import cpu_seconds, rss_mib  # noqa: E402

WARM_UP = 5.0  # seconds after start before measuring (start-up read, first paint)


def measure(program, seconds, manuscript):
    with tempfile.TemporaryDirectory() as work:
        exe = os.path.join(work, "fumikazo")
        shutil.copy2(program, exe)
        with open(os.path.join(work, "fmkz.ini"), "w", encoding="utf-8") as ini:
            ini.write(f'[YFileName]\nFileName1="{os.path.abspath(manuscript)}"\n'
                      "[alllog]\nchk=0\n")
        env = dict(os.environ, QT_ACCESSIBILITY="0")
        proc = subprocess.Popen([exe], cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(WARM_UP)
            if proc.poll() is not None:
                raise RuntimeError(f"the window ended early (status {proc.returncode})")
            cpu0, t0 = cpu_seconds(proc.pid), time.monotonic()
            samples = []
            while time.monotonic() - t0 < seconds:
                time.sleep(1.0)
                samples.append(rss_mib(proc.pid))
            cpu1, t1 = cpu_seconds(proc.pid), time.monotonic()
        finally:
            proc.terminate()
            proc.wait(10)
    return 100.0 * (cpu1 - cpu0) / (t1 - t0), statistics.median(samples), max(samples)


def main():
    program, seconds, manuscripts = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    print(f"{'manuscript':32} {'bytes':>11} {'CPU % of a core':>16} {'RSS MiB median':>15} {'max':>6}")
    for path in manuscripts:
        cpu, rss, rss_max = measure(program, seconds, path)
        print(f"{os.path.basename(path):32} {os.path.getsize(path):>11,} {cpu:>16.2f} "
              f"{rss:>15.1f} {rss_max:>6.1f}", flush=True)


if __name__ == "__main__":
    main()
