#!/usr/bin/env python3
"""WINDOW SET "Deactivated" sends the window behind the others, "Activated"
brings it to the front and activates it: seen on the screen where two
windows overlap, with and without a window manager."""
import os
import sys

from xsession import Failure, Session, eventually, main

ZUV, HERE = sys.argv[1], os.path.dirname(os.path.abspath(__file__))
RED, BLUE = (255, 0, 0), (0, 0, 255)


def in_front(s, wa, colour, what):
    """The window of that colour is seen where the two windows overlap."""
    def check():
        ax, ay = s.origin(wa)
        if s.screenshot().rgb(ax + 150, ay + 150) != colour:
            raise Failure(what)
    try:
        eventually(check)
    except Failure:
        s.screenshot("window_order_failed")
        raise


def run(wm):
    label = wm or "no manager"
    with Session(wm=wm) as s:
        p = s.run([ZUV, os.path.join(HERE, "lower.zuv")])
        p.expect("^ready$")
        wa, wb = s.window("Lower A"), s.window("Lower B")
        s.focus(wb)
        in_front(s, wa, BLUE, "%s: B is not in front at the start" % label)
        s.click(wb, 150, 180)
        p.expect("^lowered$")
        in_front(s, wa, RED, "%s: B stayed in front after \"Deactivated\"" % label)
        s.click(wa, 50, 20)
        p.expect("^raised$")
        in_front(s, wa, BLUE, "%s: B did not come to the front after \"Activated\"" % label)
        # B is the active window again: the last activation event is its own.
        got = "".join(l[6:] for l in p.lines_for(1.0) if l.startswith("event "))
        acts = [e for e in got.split("|") if e.endswith(("_Activated", "_Deactivated"))]
        if acts and acts[-1] != "b:_Activated":
            raise Failure("%s: last activation event %r" % (label, acts[-1]))


def test():
    run(sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    main(test, sys.argv[2] if len(sys.argv) > 2 else None)
