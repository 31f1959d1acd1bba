#!/usr/bin/env python3
"""Output that cannot be written is reported, not lost in silence.

Usage: output_test.py ZUV. Standard output on /dev/full ends the run with
the error and status 1; a reader that goes away (a broken pipe) ends it
quietly as before; a file stream that cannot take its output is reported by
the statement that wrote or flushed it, and only once.
"""
import os
import signal
import subprocess
import sys
import tempfile

failures = 0


def check(ok, what):
    global failures
    if not ok:
        failures += 1
        print("FAIL", what)


def run(zuv, prog, cwd, stdout, ignore_sigpipe=False):
    def setup():
        signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignore_sigpipe else signal.SIG_DFL)
    p = subprocess.Popen([zuv, prog], cwd=cwd, stdout=stdout, stderr=subprocess.PIPE,
                         stdin=subprocess.DEVNULL, preexec_fn=setup)
    return p


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        def write(name, text):
            with open(os.path.join(tmp, name), "w") as f:
                f.write(text)

        # Standard output on a full device.
        write("hello.zuv", 'print "hello"\nprint "never"\n')
        write("late.zuv", 'a = 1\nprint "no newline";\n')
        write("lots.zuv", 'for i = 1 to 100000 : print i : next\n')
        for prog, line in (("hello.zuv", 1), ("late.zuv", 2), ("lots.zuv", 1)):
            with open("/dev/full", "w") as full:
                p = run(zuv, prog, tmp, full)
                _, err = p.communicate(timeout=60)
            want = (f"---Error in {prog}, line {line}: could not write to standard output: "
                    "No space left on device\n---Error: Program stopped due to an error\n")
            check((p.returncode, err.decode()) == (1, want), f"{prog} > /dev/full: {p.returncode} {err!r}")

        # A reader that stops early: killed by SIGPIPE, or (ignored) a quiet
        # normal end; never a diagnostic.
        for ignore, status in ((False, -signal.SIGPIPE), (True, 0)):
            p = run(zuv, "lots.zuv", tmp, subprocess.PIPE, ignore)
            first = p.stdout.readline()
            p.stdout.close()
            err = p.stderr.read()
            p.wait(timeout=60)
            check((first, p.returncode, err) == (b"1\n", status, b""),
                  f"broken pipe (SIGPIPE ignored: {ignore}): {p.returncode} {err!r}")

        # File streams on a full device: the statement that writes out the
        # buffer reports it.
        cases = [
            # the first write of a run reaches the file at once
            ('open #1, "/dev/full", "w"\nprint #1, "x"\nprint "not reached"\n', 2, ""),
            # a print larger than the buffer writes it out itself
            ('open #1, "/dev/full", "w"\n'
             'a$ = "x" : for i = 1 to 17 : a$ = a$ + a$ : next\n'
             'print "start"\nprint #1, a$\nprint "not reached"\n', 4, "start\n"),
        ]
        for i, (text, line, out) in enumerate(cases):
            write(f"file{i}.zuv", text)
            p = run(zuv, f"file{i}.zuv", tmp, subprocess.PIPE)
            got_out, err = p.communicate(timeout=60)
            want = (f"---Error in file{i}.zuv, line {line}: could not write stream 1: "
                    "No space left on device\n---Error: Program stopped due to an error\n")
            check((p.returncode, got_out.decode(), err.decode()) == (1, out, want),
                  f"file case {i}: {p.returncode} {got_out!r} {err!r}")

        # Written, flushed, closed on a disc with room: no report.
        write("ok.zuv", 'open #1, "out.txt", "w"\nprint #1, "a"\nclose #1\nprint "fine"\n')
        p = run(zuv, "ok.zuv", tmp, subprocess.PIPE)
        got_out, err = p.communicate(timeout=60)
        check((p.returncode, got_out, err) == (0, b"fine\n", b""), f"ordinary file: {err!r}")
    print("output tests:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
