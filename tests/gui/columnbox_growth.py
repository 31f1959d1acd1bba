#!/usr/bin/env python3
"""Filling a column box costs the same per row for the last row as for the
first: eight times the rows take far less than sixty-four times the time."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()

PROGRAM = r'''
window open 0,0 to 399,299, "w", "Rows"
columnbox 0,0 to 399,299, "cb", 0, "", "w"
columnbox column "cb", "N", 1, 0, 0, 100, "align-right"
for r = 1 to %d
  columnbox add "cb", 1, r, 0, str$(r)
next r
print columnbox count "cb", " ", columnbox get$ "cb", 1, %d
window close "w"
'''


def run(zuv, d, rows):
    """The seconds a run that fills that many rows takes, by the clock (the
    threads wait for each other, and briefly spin while they do)."""
    harness.write(d, "rows%d.zuv" % rows, PROGRAM % (rows, rows))
    status, out, err, _, took = harness.measure([zuv, "rows%d.zuv" % rows], d, harness.gui_env(), timeout=240)
    check.equal((status, out, err), (0, "%d %d\n" % (rows, rows), ""), f"{rows} rows")
    return took


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as d:
        # The quickest of three runs: a loaded machine slows runs, not
        # speeds them (the whole suite runs in parallel beside this).
        base = min(run(zuv, d, 1) for _ in range(3))
        small = min(run(zuv, d, 10000) for _ in range(3)) - base
        large = min(run(zuv, d, 80000) for _ in range(3)) - base
    ratio = large / max(small, 0.01)
    print("10000 rows %.2f s, 80000 rows %.2f s, ratio %.1f (linear 8, quadratic 64)" % (small, large, ratio))
    check(ratio <= 30, "adding rows does not grow linearly")
    return check.report("columnbox growth:")


if __name__ == "__main__":
    sys.exit(main())
