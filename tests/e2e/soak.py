#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

"""Soak run of the real window (inside an X session with a window manager and an accessibility
bus): the program watches a manuscript while this script rewrites it the ways editors do, about
20 times a second (in-place truncate and write, a temporary file renamed over it, delete and
re-create, append), and now and then makes it briefly a folder, a FIFO, or invalid after a UTF-8
mark. Checks: the program neither crashes nor hangs; the caption keeps following (its stopwatch
moves on, also while an error box is open); exactly one error box per invalid streak (this script
closes them); resident memory stays flat after warm-up; at the end the window shows what
fumikazo-count gives for the final file, and alt+F4 ends the program normally. Prints the figures.

Usage: soak.py SECONDS   (environment: FUMIKAZO_EXE, FUMIKAZO_COUNT, MANUSCRIPTS_DIR)"""

import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi

from labels import labels
from procstat import cpu_seconds, rss_mib

WARM_UP = 0.25          # share of the run before memory is taken as settled
WRITE_GAP = 0.03        # seconds between two saves (a save itself takes some)
ODD_EVERY = 40          # on average one odd state (folder, FIFO, invalid) in this many saves
ODD_HOLD = 0.8          # seconds an odd state lasts: the window sees it at several refreshes
ODD_APART = 0.6         # at least this many seconds of ordinary saves between two odd states, so
                        # that the window counts a good file in between and a new streak begins
BOX_TITLE = "fumikazo"  # the error box's title (the window's caption names the file)
BOX_OPEN = 3.0          # seconds an error box is left open before it is closed


def fail(message):
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


def run(*args, timeout=20):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout).stdout


def xdotool(*args):
    return run("xdotool", *args)


def window_labels(pid):
    """The texts of the labels of the program with that process id (none before it is up)."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return [text for text in labels(app) if not text.startswith("button:")]
    return []


class Writer:
    """Changes the manuscript the ways editors and odd moments do."""

    def __init__(self, path, base):
        self.path, self.base, self.text = path, base, base
        self.saves = 0
        self.rng = random.Random(1218)

    def _content(self):
        # A Shift_JIS text (no mark): a read that meets half a write still decodes.
        if self.rng.random() < 0.3:
            self.text = self.base
        self.text += "　一行足した。\r\n".encode("cp932") * self.rng.randint(1, 3)
        return self.text

    def save(self):
        kind = self.rng.choice(("in-place", "rename", "recreate", "append"))
        data = self._content()
        if kind == "in-place":
            with open(self.path, "r+b" if os.path.isfile(self.path) else "wb") as f:
                f.truncate(0)
                f.write(data)
        elif kind == "rename":
            temp = self.path + ".tmp"
            with open(temp, "wb") as f:
                f.write(data)
            os.replace(temp, self.path)
        elif kind == "recreate":
            os.remove(self.path)
            with open(self.path, "wb") as f:
                f.write(data)
        else:
            with open(self.path, "ab") as f:
                f.write("追記。\r\n".encode("cp932"))
            with open(self.path, "rb") as f:
                self.text = f.read()
        self.saves += 1

    def odd_begin(self):
        kind = self.rng.choice(("folder", "fifo", "invalid"))
        os.remove(self.path)
        if kind == "folder":
            os.mkdir(self.path)
        elif kind == "fifo":
            os.mkfifo(self.path)
        else:
            temp = self.path + ".tmp"
            with open(temp, "wb") as f:
                f.write(b"\xef\xbb\xbf" + "途中".encode("utf-8") + b"\xc0\xaf\r\n")
            os.replace(temp, self.path)
        return kind

    def odd_end(self, kind):
        if kind == "folder":
            os.rmdir(self.path)
        elif kind == "fifo":
            os.remove(self.path)
        temp = self.path + ".tmp"
        with open(temp, "wb") as f:
            f.write(self._content())
        os.replace(temp, self.path)


class Boxes:
    """Error boxes: each new one is counted against the streak it belongs to, left open for a
    while (the count must go on behind it) and then closed with its OK button. X may give a new
    box the window id of a closed one, so a box is new when its id was not on screen before."""

    def __init__(self):
        self.open = {}  # window id -> when it was first seen on screen
        self.count = 0
        self.by_streak = {}

    def _register(self, ids, streak_starts):
        now = time.monotonic()
        self.open = {wid: seen for wid, seen in self.open.items() if wid in ids}
        for wid in ids:
            if wid not in self.open:
                self.open[wid] = now
                self.count += 1
                # The box belongs to the last streak that began before it was seen (0: none).
                streak = sum(1 for start in list(streak_starts) if start <= now)
                self.by_streak[streak] = self.by_streak.get(streak, 0) + 1

    def _visible(self):
        return xdotool("search", "--onlyvisible", "--name", f"^{BOX_TITLE}$").split()

    def poll(self, streak_starts, keep_open):
        self._register(self._visible(), streak_starts)
        if not self.open or time.monotonic() - min(self.open.values()) < keep_open:
            return
        # Close them all, newest first: only the newest of several modal boxes takes input.
        # Escape (the box's OK) is pressed only while the box just seen is the active window,
        # so that a box that has just appeared is never closed unseen.
        for _ in range(50):
            ids = self._visible()
            self._register(ids, streak_starts)
            if not ids:
                return
            newest = max(ids, key=lambda wid: self.open[wid])
            xdotool("windowactivate", "--sync", newest)
            if xdotool("getactivewindow").strip() == newest:
                xdotool("key", "--clearmodifiers", "Escape")
            time.sleep(0.1)


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
    exe_source, counter = os.environ["FUMIKAZO_EXE"], os.environ["FUMIKAZO_COUNT"]
    base_path = os.path.join(os.environ["MANUSCRIPTS_DIR"], "rashomon.sjis.txt")
    with open(base_path, "rb") as f:
        base = f.read()

    work = tempfile.mkdtemp()
    try:
        exe = os.path.join(work, "fumikazo")
        shutil.copy2(exe_source, exe)
        manuscript = os.path.join(work, "原稿.txt")
        with open(manuscript, "wb") as f:
            f.write(base)
        with open(os.path.join(work, "fmkz.ini"), "w", encoding="utf-8") as ini:
            ini.write(f'[YFileName]\nFileName1="{manuscript}"\n')
        window_labels(0)  # starts the accessibility bus before the program, so that it finds it
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = subprocess.Popen([exe], cwd=work, env=env)
        pid = program.pid

        window = ""
        for _ in range(100):
            ids = xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
            if ids:
                window = ids[-1]
                break
            time.sleep(0.1)
        if not window:
            fail("the window did not appear")

        writer, boxes = Writer(manuscript, base), Boxes()
        stop = threading.Event()
        streak_starts = []  # when each invalid streak began

        def write_loop():
            rng = random.Random(20161218)
            last_odd = time.monotonic()
            while not stop.is_set():
                if time.monotonic() - last_odd > ODD_APART and rng.randrange(ODD_EVERY) == 0:
                    kind = writer.odd_begin()
                    if kind == "invalid":
                        streak_starts.append(time.monotonic())
                    time.sleep(ODD_HOLD)  # held whole even at the end, so the window sees it
                    writer.odd_end(kind)
                    last_odd = time.monotonic()
                else:
                    writer.save()
                stop.wait(WRITE_GAP)

        rss, stalls = [], []
        start = time.monotonic()
        cpu_start = cpu_seconds(pid)
        last_sample = last_title_change = start
        last_title = ""
        thread = threading.Thread(target=write_loop)
        thread.start()
        try:
            while time.monotonic() - start < seconds:
                if program.poll() is not None:
                    fail(f"the program ended during the run (status {program.returncode})")
                now = time.monotonic()
                boxes.poll(streak_starts, BOX_OPEN)  # read live: appends are atomic
                title = xdotool("getwindowname", window).strip()
                if title != last_title:
                    last_title, last_title_change = title, now
                elif now - last_title_change > 2.5:
                    stalls.append(round(now - start, 1))
                    last_title_change = now
                if now - last_sample >= 1.0:
                    rss.append(rss_mib(pid))
                    last_sample = now
                time.sleep(0.1)
        finally:
            stop.set()
            thread.join()
        elapsed = time.monotonic() - start
        cpu = 100.0 * (cpu_seconds(pid) - cpu_start) / elapsed
        invalid_streaks = len(streak_starts)

        # Let the last save be counted, close the last boxes, then compare with the counter.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            boxes.poll(streak_starts, 0)
            time.sleep(0.2)
        expected = json.loads(run(counter, "--json", manuscript))
        pages = f"{expected['pages']}枚 {expected['remaining']}行"
        lines = f"総{expected['lines']}行"
        shown = []
        for _ in range(50):
            shown = window_labels(pid)
            if pages in shown and lines in shown:
                break
            time.sleep(0.2)

        xdotool("windowactivate", "--sync", window)
        xdotool("key", "alt+F4")
        try:
            status = program.wait(15)
        except subprocess.TimeoutExpired:
            program.kill()
            fail("the program did not end after alt+F4")

        settled = rss[int(len(rss) * WARM_UP):] or rss
        half = max(1, len(settled) // 2)
        early, late = statistics.median(settled[:half]), statistics.median(settled[half:] or settled)
        per_streak = [boxes.by_streak.get(s, 0) for s in range(1, invalid_streaks + 1)]
        print(f"soak: {elapsed:.0f} s, {writer.saves} saves ({writer.saves / elapsed:.1f}/s), "
              f"{invalid_streaks} invalid streaks, {boxes.count} error boxes, "
              f"CPU {cpu:.1f} % of a core")
        print(f"soak: RSS MiB every second: {' '.join(f'{r:.1f}' for r in rss)}")
        print(f"soak: RSS after warm-up: median {early:.1f} MiB, then {late:.1f} MiB")
        print(f"soak: final count {pages} {lines}; window shows {shown}")

        if status != 0:
            fail(f"the program ended with status {status}")
        if stalls:
            fail(f"the caption stood still for more than 2.5 s at {stalls} s")
        if boxes.by_streak.get(0, 0):
            fail(f"{boxes.by_streak[0]} error boxes without an invalid file")
        if any(n != 1 for n in per_streak):
            fail(f"error boxes per invalid streak: {per_streak} (one each expected)")
        # AddressSanitizer keeps freed blocks in quarantine, so memory is judged in plain builds.
        if "ASAN_OPTIONS" not in os.environ and late > early * 1.10 + 4:
            fail(f"resident memory grew from {early:.1f} to {late:.1f} MiB after warm-up")
        if pages not in shown or lines not in shown:
            fail(f"the window shows {shown}, fumikazo-count gives {pages} {lines}")
        print("soak: passed")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
