#!/usr/bin/env python3
"""The terminal library is opened only when the screen is set up.

Usage: screen_lib_test.py ZUV. A console program runs without the library
in its address space; a screen program whose library cannot be loaded stops
with an error like the one for a terminal that cannot be set up.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()


# Whether the library is mapped into the interpreter itself, and the screen
# size, which is 0 until the screen has been set up.
CONSOLE = """\
open #1, "/proc/self/maps", "r"
while (not eof(#1))
  line input #1 l$
  if (instr(l$, "libncurses") or instr(l$, "libtinfo")) mapped = 1
wend
close #1
print mapped, peek("screenheight"), peek("screenwidth")
"""

SCREEN = 'print "before"\nclear screen\nprint "after"\n'


def run(zuv, cwd, name, program, env):
    harness.write(cwd, name, program)
    return harness.run([zuv, name], cwd, env=env)


def main():
    zuv = os.path.abspath(sys.argv[1])
    env = harness.console_env({"TERM": "xterm"})
    with tempfile.TemporaryDirectory() as tmp:
        status, out, err = run(zuv, tmp, "console.zuv", CONSOLE, env)
        check((status, out, err) == (0, "0 0 0\n", ""),
              f"console program: status {status}, output {out!r}, errors {err!r}")

        # A library of that name that cannot be loaded (not an ELF file) is
        # found first through the search path.
        broken = os.path.join(tmp, "lib")
        harness.write(broken, "libncursesw.so.6", "")
        status, out, err = run(zuv, tmp, "screen.zuv", SCREEN, dict(env, LD_LIBRARY_PATH=broken))
        lines = err.split("\n")
        prefix = ("---Error in screen.zuv, line 2: could not load the terminal library ("
                  + os.path.join(broken, "libncursesw.so.6") + ": ")
        check(out == "before\n" and len(lines) == 3 and lines[0].startswith(prefix)
              and lines[0].endswith(")") and lines[1:] == ["---Error: Program stopped due to an error", ""],
              f"broken library: output {out!r}, errors {err!r}")
        # The same status as a terminal that cannot be set up.
        no_term = harness.console_env({"TERM": None})
        term_status, out, err = run(zuv, tmp, "screen.zuv", SCREEN, no_term)
        check("could not set up the terminal screen (is TERM set?)" in err,
              f"without TERM: errors {err!r}")
        check(status == term_status == 1, f"statuses {status} (broken library), {term_status} (no TERM)")
    return check.report("terminal library tests:")


if __name__ == "__main__":
    sys.exit(main())
