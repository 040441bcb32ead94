#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

"""The window while a writer saves five times a second (a benchmark, not a test): starts the real
program (watching a copy of a manuscript through its fmkz.ini) in the X session it is given, opens
its windows from its menu as the writer does (Shift+F10, then the keys), gives the focus to
another window (the writer's editor) and saves the copy five times a second: a few characters
typed at the end of the last paragraph, now and then a new paragraph, a character changed in the
middle, the last sentences taken back; every few hundred saves the writer cuts back what was
added since the start, so that the text's own growth stays small.

soak PROGRAM MINUTES MANUSCRIPT: with the preview and the history window open, samples the
resident memory once a second; fails (status 1) when it grew by more than 2 MiB from the first
minute's end to the run's end (the median of the first ten seconds after the first minute against
that of the last ten seconds).

cpu PROGRAM SECONDS ROUNDS MANUSCRIPT: the CPU the program takes (the scheduler's time, all
threads) over SECONDS of saves, without the preview, with the preview on its first sheet and with
the preview on the last sheet (End: the sheet that changes with every save), in ROUNDS rounds of
the three, a fresh program each; prints each run, the medians and their ratios."""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from idle import EDITOR, activate, window_of  # noqa: E402
from procstat import cpu_seconds_fine, rss_mib  # noqa: E402

SAVES_PER_SECOND = 5
WARM_UP = 5.0  # seconds after start before anything is measured
GROWTH_LIMIT = 2.0  # MiB, from the end of the first minute to the end of the run
PREVIEW_TITLE = "^原稿用紙"
HISTORY_TITLE = "^執筆の記録$"


def decoded(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp932")


class Writer:
    """Writes the manuscript as someone typing in an editor that saves often."""

    WORDS = ["私は", "先生の", "ところへ", "行った。", "「そうですか」", "と", "言った",
             "が、", "何も", "答えなかった。", "ABC", "１２３", "｜夕暮《ゆうぐれ》の", "空を",
             "見て", "いた。"]

    def __init__(self, path, base):
        self.path, self.base = path, base.rstrip("\r\n") + "\n"
        self.text = self.base
        self.rng = random.Random(2026)
        self.saves = 0

    def _edit(self):
        roll = self.rng.random()
        if self.saves % 600 == 599:  # the day's draft rewritten: back to where it started
            self.text = self.base
        elif roll < 0.06:  # a new paragraph
            self.text = self.text.rstrip("\n") + "\n　"
        elif roll < 0.10:  # a character changed somewhere in the middle
            at = self.rng.randrange(len(self.text) // 4, 3 * len(self.text) // 4)
            if self.text[at] not in "\n｜《》":
                self.text = self.text[:at] + "梅" + self.text[at + 1:]
        elif roll < 0.16:  # the last few characters taken back
            kept = max(len(self.base), len(self.text.rstrip("\n")) - self.rng.randint(1, 6))
            self.text = self.text[:kept]
        else:  # typing at the end
            self.text = self.text.rstrip("\n") + self.rng.choice(self.WORDS)
        if not self.text.endswith("\n"):
            self.text += "\n"

    def save(self):
        self._edit()
        self.saves += 1
        temporary = self.path + ".saving"
        with open(temporary, "w", encoding="utf-8", newline="\r\n") as f:
            f.write(self.text)
        os.replace(temporary, self.path)  # as editors save: the whole file at once


def rss_parts(pid):
    """The resident memory's parts in MiB: anonymous (the heap), file-backed (the program, its
    libraries and fonts), shared memory (images shared with the X server)."""
    parts = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("RssAnon", "RssFile", "RssShmem"):
                parts[key[3:].lower()] = int(value.split()[0]) / 1024
    return parts


def open_from_menu(ours, keys, title):
    """Opens a window from the menu: Shift+F10, then the keys, then Return."""
    activate(ours)
    subprocess.run(["xdotool", "mousemove", "1200", "780"], check=True)
    subprocess.run(["xdotool", "key", "shift+F10"], check=True)
    time.sleep(0.8)
    subprocess.run(["xdotool", "key", *keys, "Return"], check=True)
    return window_of("--name", title)


class Session:
    """The program in a folder of its own, watching a copy of the manuscript."""

    def __init__(self, program, manuscript):
        self.work = tempfile.mkdtemp()
        self.path = os.path.join(self.work, "manuscript.txt")
        self.writer = Writer(self.path, decoded(manuscript))
        with open(self.path, "w", encoding="utf-8", newline="\r\n") as f:
            f.write(self.writer.text)
        exe = os.path.join(self.work, "fumikazo")
        shutil.copy2(program, exe)
        with open(os.path.join(self.work, "fmkz.ini"), "w", encoding="utf-8") as ini:
            ini.write(f'[YFileName]\nFileName1="{self.path}"\n[alllog]\nchk=0\n')
        env = dict(os.environ, QT_ACCESSIBILITY="0")
        self.editor = subprocess.Popen(
            ["xmessage", "-title", EDITOR, "-geometry", "+900+700", "editor"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.proc = subprocess.Popen([exe], cwd=self.work, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = window_of("--pid", str(self.proc.pid))
        time.sleep(1.0)

    def open_preview(self, last_sheet=False):
        # 原稿用紙で見る…, the sixth item from the top.
        preview = open_from_menu(self.window, ["Down"] * 6, PREVIEW_TITLE)
        if last_sheet:
            time.sleep(0.5)
            activate(preview)
            subprocess.run(["xdotool", "key", "End"], check=True)
        return preview

    def open_history(self):
        # 執筆の記録…, the fifth item from the bottom.
        return open_from_menu(self.window, ["Up"] * 5, HISTORY_TITLE)

    def focus_editor(self):
        activate(window_of("--name", EDITOR))

    def write(self, seconds, each_second=None):
        """Saves five times a second for `seconds`; calls `each_second` once a second."""
        start = time.monotonic()
        n = 0
        while True:
            due = start + n / SAVES_PER_SECOND
            now = time.monotonic()
            if now - start >= seconds:
                return
            if due > now:
                time.sleep(due - now)
            if self.proc.poll() is not None:
                raise RuntimeError(f"the window ended early (status {self.proc.returncode})")
            self.writer.save()
            n += 1
            if each_second and n % SAVES_PER_SECOND == 0:
                each_second(time.monotonic() - start)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.editor.terminate()
        self.editor.wait(10)
        shutil.rmtree(self.work, ignore_errors=True)


def soak(program, minutes, manuscript):
    session = Session(program, manuscript)
    samples = []  # (seconds since the saves began, RSS MiB)
    try:
        session.open_preview()
        session.open_history()
        session.focus_editor()
        time.sleep(WARM_UP)
        print(f"soak: {minutes:g} min of saves, {SAVES_PER_SECOND} a second, preview and "
              f"history open; RSS at start {rss_mib(session.proc.pid):.1f} MiB", flush=True)

        def sample(elapsed):
            samples.append((elapsed, rss_mib(session.proc.pid)))
            if len(samples) % 60 == 0:
                parts = rss_parts(session.proc.pid)
                print(f"  {elapsed / 60:5.1f} min  RSS {samples[-1][1]:.1f} MiB (anonymous "
                      f"{parts['anon']:.1f}, files {parts['file']:.1f}, shared "
                      f"{parts['shmem']:.1f})  {session.writer.saves} saves, text "
                      f"{len(session.writer.text):,} characters", flush=True)

        session.write(minutes * 60, sample)
    finally:
        session.close()
    after_first = [rss for at, rss in samples if 60 <= at < 70]
    last = [rss for _, rss in samples[-10:]]
    if not after_first or not last:
        print("soak: too short to judge (at least 70 seconds of saves are needed)")
        return 2
    start, end = statistics.median(after_first), statistics.median(last)
    peak = max(rss for at, rss in samples if at >= 60)
    print(f"soak: RSS after the first minute {start:.1f} MiB, at the end {end:.1f} MiB "
          f"(growth {end - start:+.2f} MiB; highest after the first minute {peak:.1f} MiB)")
    if end - start > GROWTH_LIMIT:
        print(f"FAIL: the resident memory grew by more than {GROWTH_LIMIT:g} MiB")
        return 1
    print("soak: flat")
    return 0


def cpu_run(program, seconds, manuscript, view):
    session = Session(program, manuscript)
    try:
        if view != "none":
            session.open_preview(last_sheet=view == "last sheet")
        session.focus_editor()
        session.write(WARM_UP)
        cpu0, t0 = cpu_seconds_fine(session.proc.pid), time.monotonic()
        session.write(seconds)
        cpu1, t1 = cpu_seconds_fine(session.proc.pid), time.monotonic()
        rss = rss_mib(session.proc.pid)
    finally:
        session.close()
    return 100.0 * (cpu1 - cpu0) / (t1 - t0), rss


def cpu(program, seconds, rounds, manuscript):
    views = ["none", "first sheet", "last sheet"]
    shares = {view: [] for view in views}
    print(f"{os.path.basename(manuscript)}, {SAVES_PER_SECOND} saves a second, {seconds:g} s "
          f"a run; CPU % of one core")
    print(f"{'round':>5} {'preview':>12} {'CPU %':>8} {'RSS MiB':>8}")
    for r in range(rounds):
        for view in views:
            share, rss = cpu_run(program, seconds, manuscript, view)
            shares[view].append(share)
            print(f"{r + 1:>5} {view:>12} {share:>8.2f} {rss:>8.1f}", flush=True)
    base = statistics.median(shares["none"])
    for view in views:
        median = statistics.median(shares[view])
        print(f"median, preview {view:>12}: {median:6.2f} %  "
              f"({median / base if base > 0 else float('nan'):.2f} × without the preview; "
              f"runs {min(shares[view]):.2f} – {max(shares[view]):.2f})")
    return 0


def main():
    mode, program = sys.argv[1], sys.argv[2]
    if mode == "soak":
        return soak(program, float(sys.argv[3]), sys.argv[4])
    if mode == "cpu":
        return cpu(program, float(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
