#!/usr/bin/env python3
"""Appending to a variable's text costs the same however long the text is:
building a text of ten times as many pieces takes about ten times as long,
not a hundred (the text was measured at every append).

Usage: append_linear_test.py ZUV. Each form of append runs at two sizes;
the check is on the ratio of the child's CPU times, with a wide margin
(linear growth gives about 10, measuring the text at every append 60 to
100), so a loaded machine does not make it fail. No absolute time is
asserted. Every run must also print the text's length and its ends.
"""
import os
import resource
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

# Linear growth is 10; allow three times that.
MAX_RATIO = 30
SMALL = 20000
LINE = "abcdefghijklmnopqrs"   # 19 bytes, 20 with its line break

# name: (the statement inside `for i = 1 to n`, the piece it appends for i)
FORMS = {
    "v$ = v$ + x$": ("t$ = t$ + l$", lambda i: LINE),
    "v$ = v$ + a$ + b$": ("t$ = t$ + l$ + m$", lambda i: LINE + "|"),
    "v$ = v$ + chr$(n)": ("t$ = t$ + chr$(65 + mod(i, 26))", lambda i: chr(65 + i % 26)),
    "v$ = v$ + a$ + chr$(10)": ("t$ = t$ + l$ + chr$(10)", lambda i: LINE + "\n"),
    "v$ = v$ + str$(i) + a$": ('t$ = t$ + str$(i) + ","', lambda i: f"{i},"),
}


def program(statement, n, local):
    body = f"for i = 1 to {n}\n  {statement}\nnext i\n"
    check = 'print len(t$), " ", left$(t$, 8), " ", right$(t$, 8)\n'
    head = f'l$ = "{LINE}" : m$ = "|"\n'
    if not local:
        return head + body + check
    # The same in a subroutine, on a local variable.
    return head + "build()\nsub build()\n  local t$, i\n" + body + check + "end sub\n"


def expected(piece, n):
    t = "".join(piece(i) for i in range(1, n + 1))
    return f"{len(t)} {t[:8]} {t[-8:]}\n"


def cpu_time(zuv, tmp, name, text, want, check):
    harness.write(tmp, name, text)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    status, out, err = harness.run([zuv, name], cwd=tmp, env=harness.console_env(), timeout=300)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    check(status == 0 and out == want, f"{name}: status {status}, output {out!r}, expected {want!r}, errors {err[:300]!r}")
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    zuv = os.path.abspath(sys.argv[1])
    check = harness.Checks()
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        for what, (statement, piece) in FORMS.items():
            for local in (False, True):
                label = what + (" (local)" if local else "")
                times = []
                try:
                    for n in (SMALL, 10 * SMALL):
                        times.append(cpu_time(zuv, tmp, f"append{n}.zuv", program(statement, n, local),
                                              expected(piece, n), check))
                except harness.subprocess.TimeoutExpired:
                    check.fail(f"{label}: timed out")
                    continue
                # The start-up is the same at both sizes: take the smaller
                # program's time as at least 20 ms of work.
                ratio = times[1] / max(times[0], 0.02)
                print(f"{label}: {SMALL} in {times[0]:.3f} s, {10 * SMALL} in {times[1]:.3f} s, ratio {ratio:.1f}")
                check(ratio <= MAX_RATIO, f"{label}: ten times as many appends take {ratio:.1f} times as long "
                                          f"(at most {MAX_RATIO})")
    sys.exit(check.report("append_linear"))


if __name__ == "__main__":
    main()
