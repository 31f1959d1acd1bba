#!/usr/bin/env python3
"""Runs a terminal example of the manual on a pseudo-terminal.

    run_pty_example.py ZUV EXAMPLE.zuv    plays EXAMPLE.pty beside it

The .pty file holds one step a line ("#" lines are comments):
    wait TEXT             until TEXT is on the screen
    key CAP               sends the key of terminfo capability CAP (kcub1 ...)
    send TEXT             sends TEXT as typed characters
    row N |TEXT           row N, trailing blanks removed, is TEXT
    cell Y X CHAR FG BG   the cell shows CHAR in those colours
    done STATUS           answers the end-of-program prompt; exit status
"""
import curses
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screen"))
from run_pty import Failure, Session, key, run_session  # noqa: E402

COLOURS = {"black": 0, "red": 1, "green": 2, "yellow": 3, "blue": 4,
           "magenta": 5, "cyan": 6, "white": 7}


def play(s, steps):
    for words in steps:
        what, rest = words[0], words[1:]
        if what == "wait":
            s.wait_text(" ".join(rest))
        elif what == "key":
            s.send(key(rest[0]))
        elif what == "send":
            s.send(" ".join(rest).encode())
        elif what == "row":
            s.expect_row(int(rest[0]), " ".join(rest[1:]).partition("|")[2])
        elif what == "cell":
            s.expect_cells(int(rest[0]), int(rest[1]), rest[2], COLOURS[rest[3]], COLOURS[rest[4]])
        elif what == "done":
            s.finish_at_prompt(int(rest[0]))
        else:
            raise Failure(f"unknown step {what}")


def main():
    zuv, example = os.path.abspath(sys.argv[1]), sys.argv[2]
    curses.setupterm("xterm", os.open(os.devnull, os.O_WRONLY))
    with open(example, encoding="utf-8") as f:
        program = f.read()
    with open(example[:-4] + ".pty", encoding="utf-8") as f:
        steps = [l.split(" ") for l in f.read().splitlines() if l and not l.startswith("#")]
    name = os.path.basename(example)[:-4]
    return run_session(Session(zuv, name, program), name, lambda s: play(s, steps))


if __name__ == "__main__":
    sys.exit(main())
