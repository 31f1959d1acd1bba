#!/usr/bin/env python3
"""Names, labels and subroutines are found in constant time: a program with
ten times as many of them takes about ten times as long, not a hundred.

Usage: lookup_growth_test.py ZUV. Each program is generated at two sizes and
run once per size; the check is on the ratio of the two CPU times, with a
wide margin (linear growth gives about 10, the old linear searches 100 to
400), so a loaded machine does not make it fail. No absolute time is
asserted.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()
# Linear growth is 10; allow three times that.
MAX_RATIO = 30


def subroutines(n):
    defs = "".join(f"sub f{i}(x)\n  return x + 1\nend sub\n" for i in range(n))
    calls = "".join(f"s = f{i}(s)\n" for i in range(n))
    return defs + "s = 0\n" + calls + "print s\n", f"{n}\n"


def variables(n):
    sets = "".join(f"v{i} = {i % 7}\n" for i in range(n))
    sums = "".join(f"s = s + v{i}\n" for i in range(n))
    return sets + "s = 0\n" + sums + "print s\n", f"{sum(i % 7 for i in range(n))}\n"


def locals_in_one_call(n):
    # One subroutine with n locals: the call's own list grows as long.
    decl = "".join(f"  local w{i}\n  w{i} = {i % 5}\n" for i in range(n))
    sums = "".join(f"  t = t + w{i}\n" for i in range(n))
    body = "sub big()\n  local t\n" + decl + sums + "  return t\nend sub\n"
    return body + "print big()\n", f"{sum(i % 5 for i in range(n))}\n"


def labels(n):
    # Every label jumped to once by goto, once by gosub.
    jumps = "".join(f"goto l{i}\nlabel l{i}\ngosub g{i}\n" for i in range(n))
    subs = "".join(f"label g{i}\nc = c + 1\nreturn\n" for i in range(n))
    return jumps + "print c\nend\n" + subs, f"{n}\n"


def cpu_time(zuv, cwd, name, text, expected):
    """The run's processor seconds, or None when its result is wrong."""
    harness.write(cwd, name, text)
    status, out, err, cpu, _ = harness.measure([zuv, name], cwd, harness.console_env(), timeout=600)
    ok = check.equal((status, out), (0, expected), f"{name} (errors {err[:300]!r})")
    return cpu if ok else None


def main():
    zuv = os.path.abspath(sys.argv[1])
    cases = [("subroutines", subroutines, 5000), ("variables", variables, 10000),
             ("locals of one call", locals_in_one_call, 10000), ("labels", labels, 10000)]
    with tempfile.TemporaryDirectory() as tmp:
        for what, make, small in cases:
            times = [cpu_time(zuv, tmp, f"grow{n}.zuv", *make(n)) for n in (small, 10 * small)]
            if None in times:
                continue
            # The start-up is the same at both sizes: take the smaller
            # program's time as at least 20 ms of work.
            ratio = times[1] / max(times[0], 0.02)
            print(f"{what}: {small} in {times[0]:.3f} s, {10 * small} in {times[1]:.3f} s, ratio {ratio:.1f}")
            check(ratio <= MAX_RATIO,
                  f"{what}: ten times as many take {ratio:.1f} times as long (at most {MAX_RATIO})")
    return check.report("lookup growth tests:")


if __name__ == "__main__":
    sys.exit(main())
