#!/usr/bin/env python3
"""Runs the GUI workloads under bench/gui in zuv, Tcl/Tk (wish) and Python 3
tkinter on an X server of its own (Xvfb), and zuv once more headless (Qt's
offscreen platform). Every program must print the line listed in
gui/expected.txt; the drawing workloads are also photographed while they
hold their window, and zuv's picture must match each peer's. The programs
that pass are timed side by side with hyperfine and one table of median
seconds and ratios is printed.

Started by `bench/run --gui`, which installs the peers and Xvfb first; see
bench/README.md.
"""

import argparse
import datetime
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import harness  # noqa: E402  (shares the check and timing helpers)

GUI = os.path.join(HERE, "gui")

# Columns: key, title, extension. "zuv-headless" runs the .zuv program with
# QT_QPA_PLATFORM=offscreen; the others use the X server.
LANGS = [
    ("zuv", "zuv", ".zuv"),
    ("tk", "Tk", ".tcl"),
    ("tkinter", "tkinter", ".py"),
    ("zuv-headless", "zuv headless", ".zuv"),
]
PEERS = ("tk", "tkinter")
# Workloads whose pictures are compared, and the part of the screen their
# window covers at the end (x, y, width, height).
PICTURES = {"start": (100, 100, 400, 300), "lines": (100, 100, 400, 300), "repaint": (100, 100, 300, 200)}


def read_expected():
    workloads = []
    with open(os.path.join(GUI, "expected.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            w = harness.Workload(parts[0], " ".join(parts[2].split()), None, None)
            w.program, w.args = parts[1].split()[0], parts[1].split()[1:]
            w.what = parts[3] if len(parts) > 3 else ""
            workloads.append(w)
    return workloads


class Xvfb:
    """An X server on a display it picks itself (-displayfd)."""

    def __init__(self, timeout=20):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(w)
        data = b""
        end = time.monotonic() + timeout
        while not data.endswith(b"\n") and time.monotonic() < end:
            ready, _, _ = select.select([r], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                break
            chunk = os.read(r, 64)
            if not chunk:
                break
            data += chunk
        os.close(r)
        if not data.strip().isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not report a display")
        self.display = ":" + data.decode().strip()

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()


def read_xwd(data):
    """(width, height, pixel(x, y) -> (r, g, b)) of an XWD picture of a
    TrueColor screen of 24 or 32 bits per pixel (what Xvfb gives)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bpp, bpl, ncolors = fields[7], fields[11], fields[12], fields[19]
    masks = fields[14:17]
    if bpp not in (24, 32):
        raise ValueError("unexpected %d bits per pixel" % bpp)
    base = header_size + 12 * ncolors
    size = bpp // 8
    order = "little" if byte_order == 0 else "big"
    shifts = [(m & -m).bit_length() - 1 for m in masks]

    def pixel(x, y):
        at = base + y * bpl + size * x
        v = int.from_bytes(data[at:at + size], order)
        return tuple((v & m) >> s for m, s in zip(masks, shifts))
    return width, height, pixel


def ink(shot, box):
    """The set of dark pixels (drawn in black) inside box."""
    _w, _h, pixel = shot
    x0, y0, bw, bh = box
    dots = set()
    for y in range(bh):
        for x in range(bw):
            r, g, b = pixel(x0 + x, y0 + y)
            if r + g + b < 120:
                dots.add((x, y))
    return dots


def near_share(a, b):
    """Share of the pixels of a that have a pixel of b at most one away."""
    if not a:
        return 1.0 if not b else 0.0
    hit = 0
    for (x, y) in a:
        if any((x + dx, y + dy) in b for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            hit += 1
    return hit / len(a)


def photograph(argv, env, workdir, timeout):
    """Runs a program with the argument "hold", waits for it to print
    "drawn", takes a picture of the screen and ends the program. Returns
    the picture, or None and why not."""
    proc = subprocess.Popen(argv + ["hold"], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        end = time.monotonic() + timeout
        buf = b""
        while b"drawn" not in buf:
            left = end - time.monotonic()
            if left <= 0:
                return None, "did not hold its window within %g s" % timeout
            ready, _, _ = select.select([proc.stdout], [], [], left)
            if not ready:
                continue
            chunk = os.read(proc.stdout.fileno(), 4096)
            if not chunk:
                return None, "ended before holding its window"
            buf += chunk
        time.sleep(0.3)   # let the last repaint reach the screen
        shot = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, timeout=30)
        if shot.returncode != 0:
            return None, "xwd failed"
        return read_xwd(shot.stdout), ""
    finally:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def main():
    default_build = os.environ.get("ZUV_BUILD", os.path.join(HERE, "..", "build"))
    ap = argparse.ArgumentParser(prog="bench/run --gui",
                                 description="Time zuv's GUI against Tcl/Tk and tkinter.")
    ap.add_argument("--build", default=default_build, help="zuv build directory")
    ap.add_argument("--runs", type=int, default=5, help="timed runs per program (default 5)")
    ap.add_argument("--slow-runs", type=int, default=3,
                    help="timed runs for programs whose check run took over --slow seconds (default 3)")
    ap.add_argument("--slow", type=float, default=5.0, help="seconds above which a program counts as slow")
    ap.add_argument("--timeout", type=float, default=60.0,
                    help="a program that takes longer in its check run is not timed (default 60)")
    ap.add_argument("--only", default="", help="comma-separated workloads to run (default: all)")
    ap.add_argument("--no-pictures", action="store_true", help="skip the comparison of pictures")
    ap.add_argument("--json", metavar="FILE", help="also write every result to FILE")
    args = ap.parse_args()
    if args.runs < 1 or args.slow_runs < 1 or args.timeout <= 0:
        ap.error("--runs and --slow-runs must be at least 1, --timeout positive")

    hyperfine = harness.find_program("HYPERFINE", "hyperfine")
    zuv = os.environ.get("ZUV") or os.path.join(os.path.abspath(args.build), "zuv")
    programs = {
        "zuv": zuv if os.access(zuv, os.X_OK) else None,
        "tk": harness.find_program("WISH", "wish"),
        "tkinter": harness.find_program("PYTHON", "python3"),
    }
    programs["zuv-headless"] = programs["zuv"]
    missing = [n for n, p in (("hyperfine", hyperfine), ("zuv", programs["zuv"]),
                              ("Xvfb", shutil.which("Xvfb"))) if not p]
    if missing:
        print("bench/run --gui: missing: " + ", ".join(missing), file=sys.stderr)
        return 1
    if programs["tkinter"] and subprocess.run([programs["tkinter"], "-c", "import tkinter"],
                                              capture_output=True).returncode != 0:
        programs["tkinter"] = None
    pictures = not args.no_pictures and shutil.which("xwd")

    workloads = read_expected()
    if args.only:
        names = [n.strip() for n in args.only.split(",") if n.strip()]
        unknown = [n for n in names if n not in [w.name for w in workloads]]
        if unknown:
            ap.error("unknown workload(s): " + ", ".join(unknown))
        workloads = [w for w in workloads if w.name in names]

    xvfb = Xvfb()
    env = dict(os.environ)
    env["DISPLAY"] = xvfb.display
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("WAYLAND_DISPLAY", None)
    workroot = tempfile.mkdtemp(prefix="zuv-gui-bench-")
    log_path = os.path.join(workroot, "hyperfine.log")
    results, notes = {}, []
    try:
        with open(log_path, "w", encoding="utf-8") as log:
            for w in workloads:
                workdir = os.path.join(workroot, w.name)
                os.makedirs(workdir, exist_ok=True)
                fast, slow = [], []
                argvs = {}
                for key, _title, ext in LANGS:
                    src = os.path.join(GUI, w.program + ext)
                    if not programs[key]:
                        results[(w.name, key)] = {"status": "missing", "note": "not installed"}
                        continue
                    argv = [programs[key], src] + w.args
                    if key == "zuv-headless":
                        argv = ["env", "QT_QPA_PLATFORM=offscreen"] + argv
                    argvs[key] = argv
                    print("%-10s check %-13s" % (w.name, key), end="", file=sys.stderr, flush=True)
                    status, seconds, note = harness.check_one(argv, key, w, workdir, env, args.timeout)
                    print(" %s%s" % (status, (" (" + note + ")") if note else ""), file=sys.stderr, flush=True)
                    results[(w.name, key)] = {"status": status, "check_seconds": seconds, "note": note}
                    if status == "ok":
                        (slow if seconds > args.slow else fast).append((key, argv))
                    elif note:
                        notes.append("%s, %s: %s: %s" % (w.name, key, status, note))
                if pictures and w.name in PICTURES and "zuv" in argvs:
                    compare_pictures(w, argvs, env, workdir, args.timeout, results, notes)
                print("%-10s timing %s" % (w.name, " ".join(k for k, _ in fast + slow)),
                      file=sys.stderr, flush=True)
                medians = harness.hyperfine_medians(hyperfine, fast, args.runs, 1, workdir, env, log)
                medians.update(harness.hyperfine_medians(hyperfine, slow, args.slow_runs, 0, workdir, env, log))
                for key, _ in fast + slow:
                    r = results[(w.name, key)]
                    if key in medians:
                        r["seconds"] = medians[key]
                    else:
                        r["status"] = "failed"
                        notes.append("%s, %s: hyperfine could not time it (see %s)" % (w.name, key, log_path))
    finally:
        xvfb.stop()
    print_report(workloads, results, programs, notes, args)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"date": datetime.date.today().isoformat(), "programs": programs,
                       "results": [dict(workload=w, lang=l, **r) for (w, l), r in results.items()]},
                      f, indent=1)
    shutil.rmtree(workroot, ignore_errors=True)
    return 0


def compare_pictures(w, argvs, env, workdir, timeout, results, notes):
    box = PICTURES[w.name]
    shots = {}
    for key in ("zuv",) + PEERS:
        if key not in argvs or results[(w.name, key)]["status"] != "ok":
            continue
        shot, why = photograph(argvs[key], env, workdir, timeout)
        if shot is None:
            notes.append("%s, %s: no picture: %s" % (w.name, key, why))
            continue
        shots[key] = ink(shot, box)
    if "zuv" not in shots:
        return
    for key in PEERS:
        if key not in shots:
            continue
        share = min(near_share(shots["zuv"], shots[key]), near_share(shots[key], shots["zuv"]))
        r = results[(w.name, key)]
        r["picture"] = share
        if share < 0.95:
            r["status"] = "different"
            notes.append("%s: zuv's picture differs from %s's (%.0f%% of the drawn pixels match, "
                         "%d and %d dark pixels)" % (w.name, key, 100 * share, len(shots["zuv"]), len(shots[key])))


def print_report(workloads, results, programs, notes, args):
    titles = {k: t for k, t, _ in LANGS}
    ratios = [("zuv", "tk"), ("zuv", "tkinter"), ("zuv-headless", "tk")]
    head = ["workload"] + [titles[k] for k, _, _ in LANGS] + \
        ["%s/%s" % (titles[a], titles[b]) for a, b in ratios] + ["same"]

    def secs(wname, key):
        r = results.get((wname, key))
        return r["seconds"] if r and r["status"] == "ok" and "seconds" in r else None

    def cell(wname, key):
        r = results.get((wname, key))
        if r is None:
            return "-"
        if r["status"] == "ok" and "seconds" in r:
            return harness.fmt_seconds(r["seconds"])
        return {"timeout": ">%g" % args.timeout}.get(r["status"], r["status"])

    rows = []
    for w in workloads:
        row = [w.name] + [cell(w.name, k) for k, _, _ in LANGS]
        for a, b in ratios:
            x, y = secs(w.name, a), secs(w.name, b)
            row.append(harness.fmt_ratio(x / y) if x is not None and y is not None else "-")
        same = []
        for k in PEERS:
            r = results.get((w.name, k), {})
            if "picture" in r:
                same.append("%s %.0f%%" % (titles[k], 100 * r["picture"]))
        row.append("output" + (", picture " + ", ".join(same) if same else "")
                   if all(results.get((w.name, k), {}).get("status") in ("ok",) for k in ("zuv",) + PEERS)
                   else "no")
        rows.append(row)
    print()
    print("Median wall-clock seconds (%d runs, %d for programs slower than %g s), start-up included; "
          "zuv, Tcl/Tk and tkinter on one Xvfb server, zuv headless on Qt's offscreen platform. "
          "X/Y is X's median divided by Y's (below 1: X is faster)." % (args.runs, args.slow_runs, args.slow))
    harness.print_table(head, rows, [0, len(head) - 1])
    print()
    print("Programs: " + "; ".join("%s %s" % (titles[k], programs[k] or "not installed")
                                   for k in ("zuv", "tk", "tkinter")))
    print("same: every program printed the expected line; picture: share of the dark pixels of zuv's "
          "window and the peer's that have a dark pixel at most one pixel away in the other.")
    if notes:
        print()
        print("Notes:")
        for n in notes:
            print("  " + n)


if __name__ == "__main__":
    sys.exit(main())
