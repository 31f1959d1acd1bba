#!/usr/bin/env python3
"""THREAD REMOVE refuses what is not the program's to kill.

Usage: thread_remove_test.py ZUV. A program tries to kill every thread of
its own process (the interpreter thread, the GUI thread, the toolkit's
helpers) by "teamid" and by "threadid", and a process of another user
(started with setpriv when the test runs as root); every call returns 0,
the program runs on, and the other process lives.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

PROG = r'''
t = thread get "threadid", "ZuvInterpreter"
print "interpreter thread: ", t > 0
me = val(system$("echo $PPID"))
print "own process: ", me > 1
other = val(peek$("argument"))
if other > 0 then
    print "other user's process: ", thread remove "teamid", other, thread remove "threadid", other
endif
rem Every thread of this process, the interpreter's included.
ids$ = system$("ls /proc/" + str$(me) + "/task")
dim id$(1)
n = token(ids$, id$(), "\n")
print "threads: ", n >= 2
killed = 0
for i = 1 to n
    killed = killed + thread remove "teamid", val(id$(i))
    killed = killed + thread remove "threadid", val(id$(i))
next i
print "own ids killed: ", killed
print "still running"
'''

check = harness.Checks()


def main():
    zuv = os.path.abspath(sys.argv[1])
    other = None
    if os.geteuid() == 0:
        other = subprocess.Popen(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                  "sleep", "120"])
    else:
        print("not root: no process of another user to offer (the kernel refuses anyway)")
    try:
        with tempfile.TemporaryDirectory() as tmp:
            harness.write(tmp, "remove.zuv", PROG)
            args = [zuv, "remove.zuv"] + ([str(other.pid)] if other else [])
            want = ("interpreter thread: 1\nown process: 1\n" +
                    ("other user's process: 0 0\n" if other else "") +
                    "threads: 1\nown ids killed: 0\nstill running\n")
            check.equal(harness.run(args, tmp, env=harness.gui_env()), (0, want, ""), "run")
            if other:
                check(other.poll() is None, "the other user's process was killed")
    finally:
        if other:
            other.kill()
            other.wait()
    return check.report("thread remove tests:")


if __name__ == "__main__":
    sys.exit(main())
