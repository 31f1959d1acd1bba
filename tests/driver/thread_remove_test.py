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

failures = 0


def check(ok, what):
    global failures
    if not ok:
        failures += 1
        print("FAIL", what)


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
            with open(os.path.join(tmp, "remove.zuv"), "w") as f:
                f.write(PROG)
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            args = [zuv, "remove.zuv"] + ([str(other.pid)] if other else [])
            p = subprocess.run(args, cwd=tmp, env=env, capture_output=True, timeout=60,
                               stdin=subprocess.DEVNULL)
            want = ("interpreter thread: 1\nown process: 1\n" +
                    ("other user's process: 0 0\n" if other else "") +
                    "threads: 1\nown ids killed: 0\nstill running\n")
            check((p.returncode, p.stdout.decode(), p.stderr.decode()) == (0, want, ""),
                  f"run: {p.returncode} {p.stdout!r} {p.stderr!r}")
            if other:
                check(other.poll() is None, "the other user's process was killed")
    finally:
        if other:
            other.kill()
            other.wait()
    print("thread remove tests:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
