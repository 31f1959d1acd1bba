#!/usr/bin/env python3
"""Binding a program to the interpreter, and running the bound program.

Usage: bind_test.py ZUV. Binds a program with two libraries, checks the
layout of the written file byte for byte, runs the result from another
directory, and checks the cases in which binding must refuse.
"""
import os
import resource
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

LIBA = 'export sub twice(x)\n  return 2 * x\nend sub\ndoc liba documentation\n'
LIBB = 'export sub greet$(n$)\n  return "hi " + n$\nend sub\n'
MAIN = ('doc prog: prints its arguments\n'
        'import liba\nimport libb\n'
        'print twice(21), " ", greet$("there")\n'
        'print "bound: ", peek("isbound")\n'
        'print "docs: ", arraysize(docu$(), 1)\n'
        'while (peek("argument") > 0)\n  print "<" + peek$("argument") + ">"\nwend\n')
MAGIC = b"__ToLvAnE_MaGiC_CoOkIe__"

check = harness.Checks()


def limit_file_size():
    # A bind that reads the file it writes grows it without end.
    resource.setrlimit(resource.RLIMIT_FSIZE, (256 << 20, 256 << 20))


def run(cmd, cwd, stdin=b""):
    return harness.run(cmd, cwd, stdin=stdin, env=harness.console_env(), preexec_fn=limit_file_size)


def expected_layout(interpreter, libs, main):
    body = b"".join(b"\nimport " + name.encode() + b"\n" + text.encode() for name, text in libs)
    body += b"\nimport main\n" + b"\nimport __END_OF_IMPORT\n" + main.encode()
    return interpreter + body + b"\nend\n" + b"rem %08d\n" % len(body) + b"rem " + MAGIC + b"\n"


def main():
    zuv = os.path.abspath(sys.argv[1])
    with open(zuv, "rb") as f:
        interpreter = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        work, elsewhere = os.path.join(tmp, "work"), os.path.join(tmp, "elsewhere")
        os.mkdir(work)
        os.mkdir(elsewhere)
        for name, text in (("liba.zuv", LIBA), ("libb.zuv", LIBB), ("prog.zuv", MAIN)):
            harness.write(work, name, text)

        # -bind writes the layout and reports success at level Info.
        status, out, err = run([zuv, "-bind", "hello", "prog.zuv"], work)
        check(status == 0 and out == "", f"-bind status {status}, output {out!r}")
        check(err == f"---Info in prog.zuv, line 10: Successfully bound '{zuv}' and 'prog.zuv' into 'hello'\n",
              f"-bind message {err!r}")
        with open(os.path.join(work, "hello"), "rb") as f:
            bound = f.read()
        want = expected_layout(interpreter, [("liba", LIBA), ("libb", LIBB)], MAIN)
        check(bound == want, "bound file layout differs")
        tail = bound[len(interpreter):]
        count = int(tail.rsplit(b"\n", 3)[-3][4:])
        check(count == tail.index(b"\nend\nrem ") and tail.startswith(b"\nimport liba\n"),
              "count line does not cover the first library section to the end of the main text")
        check(os.access(os.path.join(work, "hello"), os.X_OK), "bound file is not executable")

        # The bound program runs anywhere and gets every word, options included.
        shutil.copy(os.path.join(work, "hello"), elsewhere)
        status, out, err = run(["./hello", "-help", "x", "a b", "--", "-infolevel"], elsewhere)
        check((status, err) == (0, ""), f"bound run status {status}, errors {err!r}")
        check(out == "42 hi there\nbound: 1\ndocs: 1\n<-help>\n<x>\n<a b>\n<-->\n<-infolevel>\n",
              f"bound run output {out!r}")
        status, out, err = run(["./hello"], elsewhere)
        check((status, out, err) == (0, "42 hi there\nbound: 1\ndocs: 1\n", ""), f"bound run without words {out!r}")

        # Lines of a bound program count from its own first line, in the
        # main text as in its libraries.
        harness.write(work, "liberr.zuv", 'export sub fail()\n  print "in fail"\n  error "from the library"\nend sub\n')
        harness.write(work, "lines.zuv", 'import liberr\nprint "line 2"\n\nfail()\n')
        harness.write(work, "lines2.zuv", 'error "line one"\n')
        run([zuv, "-bind", "lines", "lines.zuv"], work)
        run([zuv, "-bind", "lines2", "lines2.zuv"], work)
        got = run(["./lines"], work)
        check(got == (1, "line 2\nin fail\n", "---Error in main, line 4: from the library\n"
                      "---Dump: sub fail() called in main,4\n---Error: Program stopped due to an error\n"),
              f"bound line numbers: {got!r}")
        harness.write(work, "libtop.zuv", 'print "top"\n\nerror "libtop line three"\n')
        harness.write(work, "lines3.zuv", 'import libtop\nprint "never"\n')
        run([zuv, "-bind", "lines3", "lines3.zuv"], work)
        got = run(["./lines3"], work)
        check(got == (1, "top\n", "---Error in libtop, line 3: libtop line three\n"
                      "---Error: Program stopped due to an error\n"), f"bound library line numbers: {got!r}")
        got = run(["./lines2"], work)
        check(got == (1, "", "---Error in main, line 1: line one\n---Error: Program stopped due to an error\n"),
              f"bound first line: {got!r}")

        # The bind statement writes the same layout from a running program.
        harness.write(work, "stmt.zuv", 'bind "fromstmt"\nprint "after bind"\n')
        status, out, err = run([zuv, "stmt.zuv"], work)
        check((status, out, err) == (0, "after bind\n", ""), f"bind statement {status} {out!r} {err!r}")
        with open(os.path.join(work, "fromstmt"), "rb") as f:
            check(f.read() == expected_layout(interpreter, [], 'bind "fromstmt"\nprint "after bind"\n'),
                  "bind statement layout differs")

        # Binding never overwrites its own inputs, whatever the spelling.
        shutil.copy(zuv, os.path.join(work, "zuvcopy"))
        with open(os.path.join(work, "zuvcopy"), "rb") as f:
            copy_before = f.read()
        refusals = [
            (["./zuvcopy", "-bind", "prog.zuv", "prog.zuv"], "prog.zuv", "prog.zuv", "./zuvcopy"),
            (["./zuvcopy", "-bind", "./prog.zuv", "prog.zuv"], "./prog.zuv", "prog.zuv", "./zuvcopy"),
            (["./zuvcopy", "-bind", "./zuvcopy", "prog.zuv"], "./zuvcopy", "./zuvcopy", "./zuvcopy"),
            (["./zuvcopy", "-bind", os.path.join(work, "zuvcopy"), "prog.zuv"],
             os.path.join(work, "zuvcopy"), "./zuvcopy", "./zuvcopy"),
            (["./zuvcopy", "-bind", "liba.zuv", "prog.zuv"], "liba.zuv", "liba.zuv", "./zuvcopy"),
        ]
        for cmd, output, victim, interp in refusals:
            status, out, err = run(cmd, work)
            want_err = (f"---Error in prog.zuv, line 10: will not overwrite '{output}' with '{victim}'\n"
                        f"---Error: could not bind '{interp}' and 'prog.zuv' into '{output}'\n")
            check((status, out, err) == (1, "", want_err), f"refusal {cmd[2:]}: {status} {err!r}")
        for name, text in (("prog.zuv", MAIN), ("liba.zuv", LIBA)):
            with open(os.path.join(work, name)) as f:
                check(f.read() == text, f"{name} was changed by a refused bind")
        with open(os.path.join(work, "zuvcopy"), "rb") as f:
            check(f.read() == copy_before, "the interpreter was changed by a refused bind")

        # Failures to open and an interactive program.
        status, out, err = run([zuv, "-bind", "nodir/out", "prog.zuv"], work)
        check(status == 1 and err.startswith("---Error in prog.zuv, line 10: could not open 'nodir/out' for "
                                             "writing: No such file or directory\n"), f"unwritable output {err!r}")
        status, out, err = run([zuv, "-bind", "typed"], work, b'print 1\n\n')
        check(status == 1 and err == ("---Error in standard input, line 1: cannot bind a program when called "
                                      f"interactive\n---Error: could not bind '{zuv}' and 'standard input' "
                                      "into 'typed'\n") and not os.path.exists(os.path.join(work, "typed")),
              f"interactive bind {err!r}")
        # Byte-order marks at the start of the program and of a library are
        # left out of the bound text, where they would fall mid-file.
        harness.write(work, "bomlib.zuv", b'\xef\xbb\xbfexport sub hey$()\n  return "hey"\nend sub\n')
        harness.write(work, "bom.zuv", b'\xef\xbb\xbfimport bomlib\nprint hey$()\n')
        status, out, err = run([zuv, "-bind", "bommed", "bom.zuv"], work)
        got = run(["./bommed"], work)
        with open(os.path.join(work, "bommed"), "rb") as f:
            check(b"\xef\xbb\xbf" not in f.read()[len(interpreter):], "a byte-order mark in the bound text")
        check(got == (0, "hey\n", ""), f"bound program with byte-order marks: {got!r}")

        # A program of 100,000,000 bytes or more needs a nine-digit count;
        # the bound file still runs.
        line = "// " + "x" * 996 + "\n"
        big = 'print "big start"\n' + line * 100001 + 'print "big end"\n'
        harness.write(work, "big.zuv", big)
        count = len("\nimport main\n\nimport __END_OF_IMPORT\n") + len(big)
        status, out, err = run([zuv, "-bind", "big", "big.zuv"], work)
        check(status == 0, f"binding a big program: {status} {err!r}")
        with open(os.path.join(work, "big"), "rb") as f:
            f.seek(-60, os.SEEK_END)
            tail = f.read()
        check(tail.endswith(b"\nend\nrem %d\nrem " % count + MAGIC + b"\n"), f"big program's trailer {tail!r}")
        got = run(["./big"], work)
        check(got == (0, "big start\nbig end\n", ""), f"big bound program: {got!r}")
        os.remove(os.path.join(work, "big"))
        os.remove(os.path.join(work, "big.zuv"))
    return check.report("bind tests:")


if __name__ == "__main__":
    sys.exit(main())
