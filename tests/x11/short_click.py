#!/usr/bin/env python3
"""A click whose press and release both fall between two polls of MOUSE
MESSAGE$ is still seen once as a pressed button, by the form without a view
and by the form for a view; the buttons read as released afterwards."""
import os
import sys

from xsession import Failure, Session, main

ZUV, HERE = sys.argv[1], os.path.dirname(os.path.abspath(__file__))


def test():
    with Session() as s:
        p, w = s.start(ZUV, os.path.join(HERE, "mouse.zuv"), "Mouse")
        p.expect(r"^event w:_Activated\|$")
        ox, oy = s.origin(w)
        s.xdo("mousemove", ox + 60, oy + 60)
        s.xdo("mousemove", ox + 70, oy + 70)
        for button, state in ((1, "1:0:0"), (3, "0:0:1"), (2, "0:1:0")):
            s.xdo("click", button)        # press and release within a few milliseconds
            got = p.lines_for(2.0)
            wanted = ["window pad " + state, "view " + state, "window pad 0:0:0", "view 0:0:0"]
            if sorted(got) != sorted(wanted):
                raise Failure("button %d: %r, wanted %r" % (button, got, wanted))


if __name__ == "__main__":
    main(test)
