#!/usr/bin/env python3
"""Runs the workloads under bench/workloads in zuv and its peers, checks that
every program prints the expected checksum, times the ones that do with
hyperfine and prints a table of median seconds and of zuv's ratios.

Started by bench/run, which installs the peers first; see bench/README.md.
"""

import argparse
import datetime
import hashlib
import json
import math
import os
import platform
import shlex
import shutil
import statistics
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WORKLOADS = os.path.join(HERE, "workloads")

# Interpreters in table order: key, column title, file extension, environment
# variable that overrides the program, default program, extra arguments before
# the file, Debian package (for the version line).
LANGS = [
    ("zuv", "zuv", ".zuv", "ZUV", None, [], None),
    ("lua", "Lua 5.4", ".lua", "LUA", "lua5.4", [], "lua5.4"),
    ("python", "Python 3", ".py", "PYTHON", "python3", [], "python3"),
    ("brandy", "brandy", ".bbc", "BRANDY", "brandy", ["-quit"], "brandy"),
    ("bwbasic", "bwbasic", ".bas", "BWBASIC", "bwbasic", [], "bwbasic"),
]
PEERS = [lang[0] for lang in LANGS[1:]]

# brandy draws its console in an SDL window; it writes its checksum to this
# file instead of standard output.
CHECKSUM_FILE = "checksum.txt"


class Workload:
    def __init__(self, name, checksum, out_file, out_md5):
        self.name = name
        self.checksum = checksum
        self.out_file = out_file
        self.out_md5 = out_md5
        self.gui = name.startswith("gui_")


def read_expected():
    workloads = []
    with open(os.path.join(WORKLOADS, "expected.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            name = parts[0]
            checksum = " ".join(parts[1].split()) if len(parts) > 1 else ""
            out_file = out_md5 = None
            if len(parts) > 2 and parts[2]:
                out_file, out_md5 = parts[2].split()
            workloads.append(Workload(name, checksum, out_file, out_md5))
    return workloads


def find_program(env_name, default):
    """The program named by the environment, else the Debian package's binary
    (so a version manager's shim in PATH is not what gets timed), else PATH."""
    given = os.environ.get(env_name)
    if given:
        return shutil.which(given) or (given if os.path.exists(given) else None)
    debian = os.path.join("/usr/bin", default)
    if os.access(debian, os.X_OK):
        return debian
    return shutil.which(default)


def package_version(package):
    if not package or not shutil.which("dpkg-query"):
        return ""
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                             capture_output=True, text=True, timeout=10)
        return out.stdout.strip() if out.returncode == 0 else ""
    except (OSError, subprocess.SubprocessError):
        return ""


def file_md5(path):
    h = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def last_line(text):
    for line in reversed(text.splitlines()):
        if line.strip():
            return " ".join(line.split())
    return ""


def clean_workdir(workdir, workload):
    for name in (CHECKSUM_FILE, workload.out_file):
        if name:
            try:
                os.remove(os.path.join(workdir, name))
            except FileNotFoundError:
                pass


def check_one(argv, lang, workload, workdir, env, timeout):
    """Runs a program once. Returns (status, seconds, note) where status is
    'ok', 'timeout', 'failed' or 'wrong'."""
    clean_workdir(workdir, workload)
    start = time.monotonic()
    try:
        proc = subprocess.Popen(argv, cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True)
    except OSError as e:
        return "failed", 0.0, str(e)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        # The program runs in a session of its own: end it and anything it
        # started, by its process group id.
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.communicate()
        return "timeout", timeout, "took longer than %g s" % timeout
    seconds = time.monotonic() - start
    out = out.decode("utf-8", "replace")
    err = err.decode("utf-8", "replace")
    if proc.returncode != 0:
        first = next((l for l in err.splitlines() if l.strip()), "")
        return "failed", seconds, "exit status %d%s" % (
            proc.returncode, (": " + first.strip()[:120]) if first else "")
    if lang == "brandy":
        path = os.path.join(workdir, CHECKSUM_FILE)
        got = ""
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                got = last_line(f.read())
    else:
        if lang == "bwbasic":
            # its banner comes first on standard output
            out = "\n".join(l for l in out.splitlines()
                            if not l.strip().startswith(("Bywater BASIC", "Copyright (c)")))
        got = last_line(out)
    if got != workload.checksum:
        return "wrong", seconds, "printed %r, expected %r" % (got[:60], workload.checksum)
    if workload.out_file:
        path = os.path.join(workdir, workload.out_file)
        if not os.path.exists(path):
            return "wrong", seconds, "wrote no %s" % workload.out_file
        digest = file_md5(path)
        if digest != workload.out_md5:
            return "wrong", seconds, "%s has md5 %s, expected %s" % (
                workload.out_file, digest, workload.out_md5)
    return "ok", seconds, ""


def hyperfine_medians(hyperfine, commands, runs, warmup, workdir, env, log, rounds=1):
    """Times commands (label, argv) side by side, in `rounds` hyperfine
    calls of `runs` runs each, one after the other, so that a change of the
    machine's load during the timing falls on every command alike.
    Returns {label: median seconds over all runs}; a command hyperfine
    could not time in every round is missing from the result."""
    times = {}
    for i in range(rounds):
        got = hyperfine_times(hyperfine, commands, runs, warmup if i == 0 else 0, workdir, env, log)
        for label, _ in commands:
            if label in got and (i == 0 or label in times):
                times.setdefault(label, []).extend(got[label])
            else:
                times.pop(label, None)
    return {label: statistics.median(t) for label, t in times.items() if t}


def hyperfine_times(hyperfine, commands, runs, warmup, workdir, env, log):
    """One hyperfine call timing commands (label, argv) side by side.
    Returns {label: [seconds of each run]}."""
    if not commands:
        return {}
    export = os.path.join(workdir, "hyperfine.json")
    argv = [hyperfine, "--shell=none", "--style", "basic", "--runs", str(runs),
            "--warmup", str(warmup), "--export-json", export]
    for label, cmd in commands:
        argv += ["--command-name", label]
    argv += [" ".join(shlex.quote(a) for a in cmd) for _, cmd in commands]
    log.write("$ " + " ".join(shlex.quote(a) for a in argv) + "\n")
    log.flush()
    proc = subprocess.run(argv, cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                          stdout=log, stderr=log)
    if proc.returncode != 0 or not os.path.exists(export):
        return {}
    with open(export, encoding="utf-8") as f:
        data = json.load(f)
    os.remove(export)
    return {r["command"]: r.get("times") or [r["median"]] for r in data.get("results", [])}


def fmt_seconds(x):
    return "%.3f" % x if x < 10 else "%.1f" % x


def fmt_ratio(x):
    return "%.2f" % x if x < 10 else "%.1f" % x


def geomean(values):
    values = [v for v in values if v > 0]
    if not values:
        return None
    return math.exp(sum(math.log(v) for v in values) / len(values))


def main():
    default_build = os.environ.get("ZUV_BUILD", os.path.join(HERE, "..", "build"))
    ap = argparse.ArgumentParser(
        prog="bench/run",
        description="Time zuv against Lua 5.4, Python 3, brandy and bwbasic.")
    ap.add_argument("--build", default=default_build,
                    help="zuv build directory (default: $ZUV_BUILD or ../build beside bench/)")
    ap.add_argument("--runs", type=int, default=5,
                    help="timed runs per program; the median is reported (default 5)")
    ap.add_argument("--rounds", type=int, default=1,
                    help="repeat the side-by-side timing this many times, the median over all runs "
                         "is reported (default 1)")
    ap.add_argument("--slow-runs", type=int, default=3,
                    help="timed runs for programs whose check run took over --slow seconds (default 3)")
    ap.add_argument("--slow", type=float, default=5.0,
                    help="seconds above which a program counts as slow (default 5)")
    ap.add_argument("--timeout", type=float, default=30.0,
                    help="a program that takes longer in its check run is not timed (default 30)")
    ap.add_argument("--only", default="",
                    help="comma-separated workloads to run (default: all)")
    ap.add_argument("--langs", default=",".join(l[0] for l in LANGS),
                    help="comma-separated interpreters to run (default: all)")
    ap.add_argument("--json", metavar="FILE", help="also write every result to FILE")
    ap.add_argument("--keep", action="store_true", help="keep the work directory")
    args = ap.parse_args()
    if args.runs < 1 or args.slow_runs < 1 or args.rounds < 1 or args.timeout <= 0:
        ap.error("--runs, --slow-runs and --rounds must be at least 1, --timeout positive")

    hyperfine = find_program("HYPERFINE", "hyperfine")
    if not hyperfine:
        print("bench/run: hyperfine not found (apt-get install hyperfine)", file=sys.stderr)
        return 1
    zuv = os.environ.get("ZUV") or os.path.join(os.path.abspath(args.build), "zuv")
    if not os.access(zuv, os.X_OK):
        print("bench/run: no zuv binary at %s (build first: cmake --build build, "
              "or give --build DIR)" % zuv, file=sys.stderr)
        return 1

    wanted_langs = [l.strip() for l in args.langs.split(",") if l.strip()]
    unknown = [l for l in wanted_langs if l not in [x[0] for x in LANGS]]
    if unknown:
        ap.error("unknown interpreter(s): " + ", ".join(unknown))
    if "zuv" not in wanted_langs:
        wanted_langs.insert(0, "zuv")
    programs, versions = {}, {}
    for key, title, _ext, env_name, default, _extra, package in LANGS:
        if key not in wanted_langs:
            continue
        programs[key] = zuv if key == "zuv" else find_program(env_name, default)
        versions[key] = package_version(package)

    workloads = read_expected()
    if args.only:
        names = [n.strip() for n in args.only.split(",") if n.strip()]
        missing = [n for n in names if n not in [w.name for w in workloads]]
        if missing:
            ap.error("unknown workload(s): " + ", ".join(missing))
        workloads = [w for w in workloads if w.name in names]

    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"   # GUI workloads run headless
    env["SDL_VIDEODRIVER"] = "dummy"       # brandy's SDL console, headless
    workroot = tempfile.mkdtemp(prefix="zuv-bench-")
    log_path = os.path.join(workroot, "hyperfine.log")
    results = {}   # (workload, lang) -> dict(status, seconds, note)
    with open(log_path, "w", encoding="utf-8") as log:
        for w in workloads:
            workdir = os.path.join(workroot, w.name)
            os.makedirs(workdir, exist_ok=True)
            fast, slow = [], []
            for key, title, ext, _env, _def, extra, _pkg in LANGS:
                if key not in programs:
                    continue
                src = os.path.join(WORKLOADS, w.name + ext)
                if w.gui and key != "zuv":
                    continue
                if not os.path.exists(src):
                    results[(w.name, key)] = {"status": "none", "note": "no program"}
                    continue
                if not programs[key]:
                    results[(w.name, key)] = {"status": "missing", "note": "not installed"}
                    continue
                argv = [programs[key]] + extra + [src]
                print("%-16s check %-8s" % (w.name, key), end="", file=sys.stderr, flush=True)
                status, seconds, note = check_one(argv, key, w, workdir, env, args.timeout)
                print(" %s%s" % (status, (" (" + note + ")") if note else ""),
                      file=sys.stderr, flush=True)
                results[(w.name, key)] = {"status": status, "check_seconds": seconds, "note": note}
                if status == "ok":
                    (slow if seconds > args.slow else fast).append((key, argv))
            print("%-16s timing %s" % (w.name, " ".join(k for k, _ in fast + slow)),
                  file=sys.stderr, flush=True)
            medians = hyperfine_medians(hyperfine, fast, args.runs, 1, workdir, env, log, args.rounds)
            medians.update(hyperfine_medians(hyperfine, slow, args.slow_runs, 0, workdir, env, log, args.rounds))
            for key, _ in fast + slow:
                r = results[(w.name, key)]
                if key in medians:
                    r["seconds"] = medians[key]
                else:
                    r["status"] = "failed"
                    r["note"] = "hyperfine could not time it (see %s)" % log_path
            clean_workdir(workdir, w)

    print_report(workloads, results, programs, versions, args)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"date": datetime.date.today().isoformat(),
                       "programs": programs, "versions": versions,
                       "results": [dict(workload=w, lang=l, **r)
                                   for (w, l), r in results.items()]}, f, indent=1)
    if args.keep:
        print("work directory kept: " + workroot)
    else:
        shutil.rmtree(workroot, ignore_errors=True)
    return 0


def print_table(head, rows, left):
    """Prints the machine line and a Markdown table; the columns in `left`
    are aligned left, the others right."""
    print("Measured %s on %s, %s, %d cores." % (
        datetime.date.today().isoformat(), platform.node(),
        platform.platform(terse=True), os.cpu_count() or 0))
    print()
    widths = [max(len(str(r[i])) for r in [head] + rows) for i in range(len(head))]

    def line(r):
        return "| " + " | ".join(str(c).ljust(widths[i]) if i in left else str(c).rjust(widths[i])
                                 for i, c in enumerate(r)) + " |"
    print(line(head))
    print("|" + "|".join("-" * (w + 1) + ("-" if i in left else ":") for i, w in enumerate(widths)) + "|")
    for r in rows:
        print(line(r))


def cell(results, wname, key, timeout):
    r = results.get((wname, key))
    if r is None:
        return "-"
    if "seconds" in r and r["status"] == "ok":
        return fmt_seconds(r["seconds"])
    if key == "zuv":
        return "n/a"
    return {"timeout": ">%g" % timeout, "none": "-"}.get(r["status"], r["status"])


def print_report(workloads, results, programs, versions, args):
    keys = [l[0] for l in LANGS if l[0] in programs]
    titles = {l[0]: l[1] for l in LANGS}
    peers = [k for k in keys if k != "zuv"]
    head = ["workload"] + [titles[k] for k in keys] + ["zuv/" + titles[k] for k in peers]
    rows, ratios = [], {k: [] for k in peers}
    notes = []

    def secs(wname, key):
        r = results.get((wname, key))
        return r["seconds"] if r and r["status"] == "ok" and "seconds" in r else None

    for w in workloads:
        row = [w.name]
        row += [cell(results, w.name, k, args.timeout) for k in keys]
        z = secs(w.name, "zuv")
        for k in peers:
            p = secs(w.name, k)
            r = results.get((w.name, k))
            if w.gui:
                row.append("-")
            elif z is not None and p is not None:
                ratios[k].append(z / p)
                row.append(fmt_ratio(z / p))
            elif z is not None and r and r["status"] == "timeout":
                row.append("<" + fmt_ratio(z / args.timeout))
            else:
                row.append("-")
        rows.append(row)
        for k in keys:
            r = results.get((w.name, k))
            if r and r["status"] not in ("ok", "none") and r.get("note"):
                notes.append("%s, %s: %s%s" % (w.name, titles[k], r["status"],
                                                ": " + r["note"] if r["note"] else ""))
    mean_row = ["geometric mean (console)"] + [""] * len(keys)
    for k in peers:
        g = geomean(ratios[k])
        mean_row.append(fmt_ratio(g) if g is not None else "-")
    rows.append(mean_row)

    print()
    rounds = " in each of %d rounds" % args.rounds if args.rounds > 1 else ""
    print("Median wall-clock seconds (%d runs, %d for programs slower than %g s%s); "
          "zuv/X is zuv's time divided by X's (below 1: zuv is faster)."
          % (args.runs, args.slow_runs, args.slow, rounds))
    print_table(head, rows, [0])
    print()
    print("Programs: " + "; ".join(
        "%s %s%s" % (titles[k], programs[k] or "not installed",
                     (" (" + versions[k] + ")") if versions.get(k) else "") for k in keys))

    console = [w for w in workloads if not w.gui]
    def faster_everywhere(k):
        slower = []
        for w in console:
            z, p = secs(w.name, "zuv"), secs(w.name, k)
            r = results.get((w.name, k))
            if z is None:
                slower.append(w.name + " (zuv n/a)")
            elif p is not None and z >= p:
                slower.append("%s %.2fx" % (w.name, z / p))
            elif p is None and not (r and r["status"] == "timeout"):
                slower.append(w.name + " (not measured)")
        return slower
    print()
    for k in [k for k in ("python", "brandy", "bwbasic") if k in peers]:
        slower = faster_everywhere(k)
        print("target: zuv faster than %s on every console workload: %s" % (
            titles[k], "met" if not slower else "missed (" + ", ".join(slower) + ")"))
    if "lua" in peers:
        g = geomean(ratios["lua"])
        if g is None:
            print("target: geometric mean zuv/Lua at most 0.9: not measured")
        else:
            print("target: geometric mean zuv/Lua at most 0.9: %s (%.2f over %d workloads)" % (
                "met" if g <= 0.9 else "missed", g, len(ratios["lua"])))
        above = []
        for w in console:
            z, p = secs(w.name, "zuv"), secs(w.name, "lua")
            if z is not None and p is not None and z > 1.3 * p:
                above.append("%s %.2fx" % (w.name, z / p))
        print("target: no console workload above 1.3x Lua: %s" % (
            "met" if not above else "missed (" + ", ".join(above) + ")"))
    if notes:
        print()
        print("Notes:")
        for n in notes:
            print("  " + n)


if __name__ == "__main__":
    sys.exit(main())
