#!/usr/bin/env python3
"""Output that cannot be written is reported, not lost in silence.

Usage: output_test.py ZUV. Standard output on /dev/full ends the run with
the error and status 1; a reader that goes away (a broken pipe) ends it
quietly as before; a file stream that cannot take its output is reported by
the statement that wrote or flushed it, and only once.
"""
import os
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()


def sigpipe(ignore):
    """What the child does on SIGPIPE (Python itself ignores it)."""
    def setup():
        signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignore else signal.SIG_DFL)
    return setup


def run(zuv, prog, cwd, stdout=None):
    return harness.run([zuv, prog], cwd, env=harness.console_env(), stdout=stdout, preexec_fn=sigpipe(False))


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        # Standard output on a full device.
        harness.write(tmp, "hello.zuv", 'print "hello"\nprint "never"\n')
        harness.write(tmp, "late.zuv", 'a = 1\nprint "no newline";\n')
        harness.write(tmp, "lots.zuv", 'for i = 1 to 100000 : print i : next\n')
        for prog, line in (("hello.zuv", 1), ("late.zuv", 2), ("lots.zuv", 1)):
            with open("/dev/full", "w") as full:
                status, _, err = run(zuv, prog, tmp, full)
            want = (f"---Error in {prog}, line {line}: could not write to standard output: "
                    "No space left on device\n---Error: Program stopped due to an error\n")
            check.equal((status, err), (1, want), f"{prog} > /dev/full")

        # A reader that stops early: killed by SIGPIPE, or (ignored) a quiet
        # normal end; never a diagnostic.
        for ignore, want in ((False, -signal.SIGPIPE), (True, 0)):
            p = harness.start([zuv, "lots.zuv"], tmp, harness.console_env(), preexec_fn=sigpipe(ignore))
            first = p.stdout.readline()
            p.stdout.close()
            err = p.stderr.read()
            status = p.wait(timeout=60)
            check.equal((first, status, err), ("1\n", want, ""), f"broken pipe (SIGPIPE ignored: {ignore})")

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
            harness.write(tmp, f"file{i}.zuv", text)
            want = (f"---Error in file{i}.zuv, line {line}: could not write stream 1: "
                    "No space left on device\n---Error: Program stopped due to an error\n")
            check.equal(run(zuv, f"file{i}.zuv", tmp), (1, out, want), f"file case {i}")

        # Written, flushed, closed on a disc with room: no report.
        harness.write(tmp, "ok.zuv", 'open #1, "out.txt", "w"\nprint #1, "a"\nclose #1\nprint "fine"\n')
        check.equal(run(zuv, "ok.zuv", tmp), (0, "fine\n", ""), "ordinary file")
    return check.report("output tests:")


if __name__ == "__main__":
    sys.exit(main())
