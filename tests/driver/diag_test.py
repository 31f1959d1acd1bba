#!/usr/bin/env python3
"""Debug-level diagnostics: the command trace, full names, parser tracing.

Usage: diag_test.py ZUV. The debug output is long; these checks look for
the lines that matter, exactly, in the order they must come.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()


def run(zuv, cwd, args, program):
    harness.write(cwd, "dbg.zuv", program)
    status, out, err = harness.run([zuv, *args, "dbg.zuv"], cwd)
    return status, out, err.split("\n")


def in_order(lines, wanted):
    pos = 0
    for w in wanted:
        try:
            pos = lines.index(w, pos) + 1
        except ValueError:
            return w
    return None


def main():
    zuv = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        program = "x = 3\nprint 1+(2+(3+(4+(5+(6+x)))))\n"
        trace = [
            "---Debug: this is zuv 1.5",
            "---Note: calling parser/compiler",
            "---Debug in dbg.zuv, line 1: creating 'PUSHDBL' t[root]b",
            "---Debug: creating 'POPDBLSYM' (main.x) t[root]b",
            "---Debug in dbg.zuv, line 1: executing 'PUSHDBL' t[root]b",
            "---Debug: executing 'POPDBLSYM' (main.x) t[3,root]b",
            "---Debug in dbg.zuv, line 2: executing 'PUSHDBL' t[root]b",
            "---Debug: executing 'PUSHDBL' t[4,3,2,1,1234;+1]b",
            "---Debug: executing 'PUSHDBLSYM' (main.x) t[6,5,4,3,2;+3]b",
            "---Debug: executing 'DBLADD' t[3,6,5,4,3;+4]b",
            "---Debug: executing 'DBLADD' t[23,1,1234,root]b",
            "---Debug in dbg.zuv, line 3: executing 'END' t[root]b",
            "---Note: Program ended normally.",
        ]
        for level in ("debug", "d", ""):
            status, out, err = run(zuv, tmp, ["-infolevel", level], program)
            check(status == 0 and out == "24\n", f"-infolevel '{level}': {status} {out!r}")
            missing = in_order(err, trace)
            check(missing is None, f"-infolevel '{level}': trace line missing or out of order: {missing!r}")

        # Names are shortened in messages, except at debug level.
        program = "sub f()\n  label a\n  label a\nend sub\n"
        status, out, err = run(zuv, tmp, [], program)
        check(err == ["---Error in dbg.zuv, line 3: duplicate label 'a'", "---Error: Program not executed", ""],
              f"short name: {err!r}")
        status, out, err = run(zuv, tmp, ["-infolevel", "debug"], program)
        check("---Error in dbg.zuv, line 3: duplicate label 'main.a@main.f'" in err, f"full name: {err!r}")
        check(status == 1, f"full name: status {status}")

        # -infolevel bison adds the parser's own trace to the debug output.
        status, out, err = run(zuv, tmp, ["-infolevel", "bison"], "print 5\n")
        check(status == 0 and out == "5\n", f"bison: {status} {out!r}")
        check(in_order(err, ["---Note: calling parser/compiler", "Starting parse", "Entering state 0"]) is None
              and any(l.startswith("Reducing stack by rule ") for l in err)
              and any(l.startswith("Reading a token: Next token is token tPRINT (") for l in err)
              and "---Debug in dbg.zuv, line 2: executing 'END' t[root]b" in err, f"bison trace: {err[:12]!r}")
        status, out, err = run(zuv, tmp, ["-infolevel", "debug"], "print 5\n")
        check("Starting parse" not in err, "parser trace without -infolevel bison")
    return check.report("diagnostic tests:")


if __name__ == "__main__":
    sys.exit(main())
