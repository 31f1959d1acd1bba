#!/usr/bin/env python3
"""The scanner's time grows linearly with the length of a token or line.

Usage: scan_linear_test.py ZUV. Each generated program holds one long
token (a string constant, a rem line, a // line, an identifier) of 5 MB and
of 50 MB. The larger one must take well under the square of the ratio of
the sizes (100x): the check allows 30x, measured in CPU time of the child,
which load on the machine barely moves, plus a fixed allowance for start-up.
A long unterminated string gets the same message as a short one.
"""
import os
import subprocess
import sys
import tempfile
import time

SMALL, LARGE = 5 << 20, 50 << 20

# name: (program for n bytes of token, expected output)
CASES = {
    "string constant": (lambda n: 'a$ = "' + "x" * n + '"\nprint len(a$)\n', lambda n: f"{n}\n"),
    "rem line": (lambda n: "rem " + "x" * n + '\nprint "after"\n', lambda n: "after\n"),
    "// line": (lambda n: "// " + "x" * n + '\nprint "after"\n', lambda n: "after\n"),
    "identifier": (lambda n: "a" * n + ' = 3\nprint "after"\n', lambda n: "after\n"),
}

failures = 0


def check(ok, what):
    global failures
    if not ok:
        failures += 1
        print("FAIL", what)


def run(zuv, path, timeout=600):
    """Runs one program; returns status, output, errors and the child's CPU seconds."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen([zuv, os.path.basename(path)], cwd=os.path.dirname(path),
                             stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                p.kill()
                os.wait4(p.pid, 0)
                return None, b"", b"timed out", float("inf")
            time.sleep(0.02)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return p.returncode, out.read(), err.read(), usage.ru_utime + usage.ru_stime


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "long.zuv")
        for name, (program, output) in CASES.items():
            times = {}
            for n in (SMALL, LARGE):
                with open(path, "w") as f:
                    f.write(program(n))
                status, out, err, cpu = run(zuv, path, 300)
                check((status, out.decode(), err) == (0, output(n), b""),
                      f"{name} of {n} bytes: {status} {out[:80]!r} {err[:200]!r}")
                times[n] = cpu
            ratio = times[LARGE] / max(times[SMALL], 1e-3)
            print(f"{name}: {times[SMALL]:.2f} s for 5 MB, {times[LARGE]:.2f} s for 50 MB ({ratio:.1f}x)")
            check(times[LARGE] <= 30 * times[SMALL] + 1.0, f"{name}: grows faster than its length")

        # Messages stay those of short texts.
        for n in (3, SMALL):
            with open(path, "w") as f:
                f.write('a$ = "' + "x" * n + "\nprint 2\n")
            status, out, err, _ = run(zuv, path)
            check((status, out, err) == (1, b"", b"---Error in long.zuv, line 1: String not terminated\n"
                                                 b"---Error: Program not executed\n"),
                  f"unterminated string of {n} bytes: {status} {err[:200]!r}")
    print("scanner length tests:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
