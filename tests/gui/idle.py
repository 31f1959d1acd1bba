#!/usr/bin/env python3
"""A program that waits in message$ or wait costs (almost) no processor
time, however many GUI calls it made just before: the calls are answered
quickly by watching for them briefly, never by spinning while idle. The
margins are wide (a quarter of the wall-clock time), so that a loaded
machine does not make it fail; a side that kept spinning would use all of
it."""
import os
import resource
import subprocess
import sys
import tempfile
import time

zuv = sys.argv[1]
program = """window open 100,100 to 300,200, "w", "idle"
view 0,0 to 100,50, "v", "w"
for i = 1 to 2000
  s = s + view get "v", "width"
next i
for i = 1 to 40
  m$ = message$
next i
s = s + view get "v", "width"
wait 0.6
s = s + view get "v", "width"
wait 0.6
print s
exit
"""
with tempfile.TemporaryDirectory() as d:
    path = os.path.join(d, "idle.zuv")
    with open(path, "w") as f:
        f.write(program)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    proc = subprocess.Popen([zuv, path], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        out, err = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        print("no answer within 60 s")
        sys.exit(1)
    wall = time.monotonic() - start
    use = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = use.ru_utime + use.ru_stime
ok = proc.returncode == 0 and out == "200200\n" and not err and cpu < 0.25 * wall and wall > 1.9
if not ok:
    print("status %d, output %r %r, %.2f s processor time in %.2f s" % (proc.returncode, out, err, cpu, wall))
sys.exit(0 if ok else 1)
