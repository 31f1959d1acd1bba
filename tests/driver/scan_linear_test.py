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
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

SMALL, LARGE = 5 << 20, 50 << 20

# name: (program for n bytes of token, expected output)
CASES = {
    "string constant": (lambda n: 'a$ = "' + "x" * n + '"\nprint len(a$)\n', lambda n: f"{n}\n"),
    "rem line": (lambda n: "rem " + "x" * n + '\nprint "after"\n', lambda n: "after\n"),
    "// line": (lambda n: "// " + "x" * n + '\nprint "after"\n', lambda n: "after\n"),
    "identifier": (lambda n: "a" * n + ' = 3\nprint "after"\n', lambda n: "after\n"),
}

check = harness.Checks()


def run(zuv, cwd, program):
    """Runs one program; returns status, output, errors and the child's CPU seconds."""
    harness.write(cwd, "long.zuv", program)
    status, out, err, cpu, _ = harness.measure([zuv, "long.zuv"], cwd, harness.console_env(), timeout=300)
    return status, out, err, cpu


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        for name, (program, output) in CASES.items():
            times = {}
            for n in (SMALL, LARGE):
                status, out, err, cpu = run(zuv, tmp, program(n))
                check((status, out, err) == (0, output(n), ""),
                      f"{name} of {n} bytes: {status} {out[:80]!r} {err[:200]!r}")
                times[n] = cpu
            ratio = times[LARGE] / max(times[SMALL], 1e-3)
            print(f"{name}: {times[SMALL]:.2f} s for 5 MB, {times[LARGE]:.2f} s for 50 MB ({ratio:.1f}x)")
            check(times[LARGE] <= 30 * times[SMALL] + 1.0, f"{name}: grows faster than its length")

        # Messages stay those of short texts.
        for n in (3, SMALL):
            status, out, err, _ = run(zuv, tmp, 'a$ = "' + "x" * n + "\nprint 2\n")
            check((status, out, err) == (1, "", "---Error in long.zuv, line 1: String not terminated\n"
                                               "---Error: Program not executed\n"),
                  f"unterminated string of {n} bytes: {status} {err[:200]!r}")
    return check.report("scanner length tests:")


if __name__ == "__main__":
    sys.exit(main())
