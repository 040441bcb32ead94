#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

"""Idle cost of the window: for each manuscript, starts the real program (watching that file
through its fmkz.ini) in the X session it is given, lets it settle, then measures its CPU time (the
scheduler's, to the nanosecond) and resident memory while the file stays unchanged: first with
another window in front holding the keyboard focus, as when the writer types in the editor, then
with the window itself active (its format box then shows a blinking text cursor). Prints one row
per manuscript; with several programs, their runs alternate manuscript by manuscript.

Usage (inside an X session): idle.py PROGRAM[,PROGRAM...] SECONDS MANUSCRIPT..."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from procstat import cpu_seconds_fine, rss_mib  # noqa: E402

WARM_UP = 5.0  # seconds after start before measuring (start-up read, first paint)
EDITOR = "fumikazo-idle-editor"  # the title of the window that stands for the editor


def activate(window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)


def window_of(*search):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", *search],
                               capture_output=True, text=True)
        if found.stdout.split():
            return found.stdout.split()[-1]
        time.sleep(0.2)
    raise RuntimeError(f"no window found by {search}")


def sample(pid, seconds):
    cpu0, t0 = cpu_seconds_fine(pid), time.monotonic()
    rss = []
    while time.monotonic() - t0 < seconds:
        time.sleep(1.0)
        rss.append(rss_mib(pid))
    cpu1, t1 = cpu_seconds_fine(pid), time.monotonic()
    return 100.0 * (cpu1 - cpu0) / (t1 - t0), statistics.median(rss)


def measure(program, seconds, manuscript):
    with tempfile.TemporaryDirectory() as work:
        exe = os.path.join(work, "fumikazo")
        shutil.copy2(program, exe)
        with open(os.path.join(work, "fmkz.ini"), "w", encoding="utf-8") as ini:
            ini.write(f'[YFileName]\nFileName1="{os.path.abspath(manuscript)}"\n'
                      "[alllog]\nchk=0\n")
            if os.path.isdir(manuscript):  # a folder of chapters
                ini.write(f'[chapters]\nfolder="{os.path.abspath(manuscript)}"\n')
        env = dict(os.environ, QT_ACCESSIBILITY="0")
        # The writer's editor: another window, away from ours, that takes the focus.
        editor = subprocess.Popen(["xmessage", "-title", EDITOR, "-geometry", "+700+500", "editor"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        proc = subprocess.Popen([exe], cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            ours = window_of("--pid", str(proc.pid))
            activate(window_of("--name", EDITOR))
            time.sleep(WARM_UP)
            if proc.poll() is not None:
                raise RuntimeError(f"the window ended early (status {proc.returncode})")
            behind, rss = sample(proc.pid, seconds)
            activate(ours)
            time.sleep(1.0)
            active, _ = sample(proc.pid, seconds)
        finally:
            proc.terminate()
            proc.wait(10)
            editor.terminate()
            editor.wait(10)
    return behind, active, rss


def main():
    programs, seconds, manuscripts = sys.argv[1].split(","), float(sys.argv[2]), sys.argv[3:]
    print(f"{'manuscript':28} {'bytes':>11} {'program':>16} {'CPU %, behind':>14} "
          f"{'CPU %, active':>14} {'RSS MiB':>8}")
    for path in manuscripts:
        for program in programs:
            behind, active, rss = measure(program, seconds, path)
            size = (sum(os.path.getsize(os.path.join(path, name)) for name in os.listdir(path))
                    if os.path.isdir(path) else os.path.getsize(path))
            print(f"{os.path.basename(path):28} {size:>11,} "
                  f"{os.path.basename(os.path.dirname(os.path.abspath(program)))[-16:]:>16} "
                  f"{behind:>14.3f} {active:>14.3f} {rss:>8.1f}", flush=True)


if __name__ == "__main__":
    main()
