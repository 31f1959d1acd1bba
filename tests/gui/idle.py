#!/usr/bin/env python3
"""A program that waits in message$ or wait costs (almost) no processor
time, however many GUI calls it made just before: the calls are answered
quickly by watching for them briefly, never by spinning while idle. The
margins are wide (a quarter of the wall-clock time), so that a loaded
machine does not make it fail; a side that kept spinning would use all of
it."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

zuv = os.path.abspath(sys.argv[1])
check = harness.Checks()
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
    harness.write(d, "idle.zuv", program)
    status, out, err, cpu, wall = harness.measure([zuv, "idle.zuv"], d, harness.gui_env())
check.equal((status, out, err), (0, "200200\n", ""), "the program")
print("%.2f s processor time in %.2f s" % (cpu, wall))
check(wall > 1.9, "the run was too short for its waits to show")
check(cpu < 0.25 * wall, "waiting uses the processor")
sys.exit(check.report("idle:"))
