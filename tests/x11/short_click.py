#!/usr/bin/env python3
"""A click whose press and release both fall between two polls of MOUSE
MESSAGE$ is still seen once as a pressed button, by the form without a view
and by the form for a view or a canvas; the buttons read as released
afterwards."""
import os
import sys

from xsession import Failure, Session, main

ZUV, HERE = sys.argv[1], os.path.dirname(os.path.abspath(__file__))


def test():
    with Session() as s:
        p, w = s.start(ZUV, os.path.join(HERE, "mouse.zuv"), "Mouse")
        p.expect(r"^event w:_Activated\|$")
        ox, oy = s.origin(w)
        for name, form, x, y in (("pad", "view", 60, 50), ("board", "canvas", 60, 115)):
            s.xdo("mousemove", ox + x - 10, oy + y - 10)
            s.xdo("mousemove", ox + x, oy + y)
            p.lines_for(0.8)
            for button, state in ((1, "1:0:0"), (3, "0:0:1"), (2, "0:1:0")):
                s.xdo("click", button)        # press and release within a few milliseconds
                got = p.settle(4, quiet=1.0)
                wanted = ["window %s %s" % (name, state), "%s %s" % (form, state),
                          "window %s 0:0:0" % name, "%s 0:0:0" % form]
                if sorted(got) != sorted(wanted):
                    raise Failure("%s, button %d: %r, wanted %r" % (name, button, got, wanted))


if __name__ == "__main__":
    main(test)
