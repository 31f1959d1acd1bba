#!/usr/bin/env python3
"""Filling a column box costs the same per row for the last row as for the
first: eight times the rows take far less than sixty-four times the time."""
import os
import subprocess
import sys
import tempfile
import time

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
    path = os.path.join(d, "rows%d.zuv" % rows)
    with open(path, "w") as f:
        f.write(PROGRAM % (rows, rows))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    p = subprocess.run([zuv, path], cwd=d, capture_output=True, env=env, timeout=240)
    took = time.monotonic() - start
    if p.stdout.decode() != "%d %d\n" % (rows, rows) or p.returncode != 0:
        raise SystemExit("FAIL: %r %r status %d" % (p.stdout, p.stderr, p.returncode))
    return took


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as d:
        # The quickest of two runs: a loaded machine slows runs, not speeds them.
        base = min(run(zuv, d, 1) for _ in range(2))
        small = min(run(zuv, d, 10000) for _ in range(2)) - base
        large = min(run(zuv, d, 80000) for _ in range(2)) - base
    ratio = large / max(small, 0.01)
    print("10000 rows %.2f s, 80000 rows %.2f s, ratio %.1f (linear 8, quadratic 64)" % (small, large, ratio))
    if ratio > 30:
        print("FAIL: adding rows does not grow linearly")
        return 1
    print("columnbox growth: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
