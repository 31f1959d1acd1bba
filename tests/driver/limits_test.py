#!/usr/bin/env python3
"""Large and malformed programs: the interpreter reports, never crashes.

Usage: limits_test.py ZUV. The programs are generated here, in a scratch
directory, so that no huge file lives in the repository.
"""
import os
import random
import resource
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (600 << 20, 600 << 20))


def run(zuv, cwd, name, content, args=(), limit=None):
    harness.write(cwd, name, content)
    return harness.run([zuv, *args, name], cwd, timeout=120, preexec_fn=limit)


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        # A 100,000-character string constant on one line.
        got = run(zuv, tmp, "long.zuv", 'a$ = "' + "x" * 100000 + '"\nprint len(a$), " ", right$(a$, 3)\n')
        check(got == (0, "100000 xxx\n", ""), f"long string constant: {got[0]} {got[2][:200]!r}")

        # A long expression on one line.
        got = run(zuv, tmp, "sum.zuv", "a = " + "+".join(["1"] * 20000) + "\nprint a\n")
        check(got == (0, "20000\n", ""), f"long expression: {got[0]} {got[2][:200]!r}")

        # Deep nesting: fine below the parser's stack limit, reported beyond it.
        got = run(zuv, tmp, "nest.zuv", "print " + "(" * 3000 + "1" + ")" * 3000 + "\n")
        check(got == (0, "1\n", ""), f"3000 parentheses: {got[0]} {got[2][:200]!r}")
        got = run(zuv, tmp, "deep.zuv", "print " + "(" * 10000 + "1" + ")" * 10000 + "\n")
        check(got == (1, "", '---Error in deep.zuv, line 1: memory exhausted at "("\n'
                             "---Error: Program not executed\n"), f"10000 parentheses: {got!r}"[:300])

        # 100,000 lines compile and run; the line count comes out right.
        lines = "".join("a = a + 1\n" for _ in range(100000)) + "print a\n"
        got = run(zuv, tmp, "lines.zuv", lines, ["-infolevel", "note"])
        check(got[0] == 0 and got[1] == "100000\n", f"100,000 lines: {got[0]} {got[1]!r}")
        check("---Note in lines.zuv, line 100002: read 100002 line(s) and generated 400008 command(s)\n" in got[2],
              f"100,000 lines: notes {got[2]!r}"[:300])

        # Truncated and binary files are compile errors.
        got = run(zuv, tmp, "cut.zuv", 'for i = 1 to 3\n  print "x')
        check(got == (1, "", "---Error in cut.zuv, line 2: String not terminated\n"
                             "---Error: 1 next(s) are missing (last at line 1)\n"
                             "---Error: Program not executed\n"), f"truncated file: {got!r}")
        got = run(zuv, tmp, "nul.zuv", b'print "a"\nprint \x00 1\n')
        check(got == (1, "", "---Error in nul.zuv, line 2: syntax error at end of line\n"
                             "---Error: Program not executed\n"), f"NUL byte: {got!r}")
        got = run(zuv, tmp, "high.zuv", b'print "ok"\n\xff\xfe\x80 = 1\n')
        check(got == (1, "", '---Error in high.zuv, line 2: syntax error at "0xff"\n'
                             "---Error: Program not executed\n"), f"high bytes: {got!r}")
        got = run(zuv, tmp, "inside.zuv", b'print "a\x00b\xffc"\n')
        check(got[0] == 0 and got[2] == "", f"NUL and high bytes inside a string: {got!r}")

        # Memory running out is a fatal error, not a crash (sanitizer builds
        # reserve too much address space for the limit).
        with open(zuv, "rb") as f:
            sanitized = b"__asan_init" in f.read()
        if not sanitized:
            program = 'a$ = "xxxxxxxxxxxxxxxx"\nfor i = 1 to 40\n  a$ = a$ + a$\nnext\n'
            status, out, err = run(zuv, tmp, "big.zuv", program, limit=limit_memory)
            check(status == 1 and err.startswith("---Fatal in big.zuv, line 3: Can't malloc ")
                  and err.endswith(" bytes of memory\n---Immediate exit to system, due to a fatal error.\n"),
                  f"memory exhausted: {status} {err!r}")

        # Random bytes and shuffled program text: an error status, never a signal.
        rng = random.Random(1234)
        words = ("print", "for", "next", "if", "then", "endif", "sub", "end", "(", ")", '"', "\\", "1e", ".",
                 ":", "\n", "import", "x", "a$", "=", "+", "^", "dim", "data", "#", "'", "rem", "10", "label")
        for i in range(60):
            if i % 2:
                data = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 400)))
            else:
                data = " ".join(rng.choice(words) for _ in range(rng.randrange(1, 80))).encode()
            status, out, err = run(zuv, tmp, "fuzz.zuv", data)
            check(status in (0, 1, 2), f"random input {i} ended with status {status}: {data!r}"[:400])
    return check.report("limit tests:")


if __name__ == "__main__":
    sys.exit(main())
