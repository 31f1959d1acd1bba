#!/usr/bin/env python3
"""One user action, one event: Return in a text control queues its event
once; leaving a field queues one only after the user changed it."""
import os
import sys

from xsession import Failure, Session, main

ZUV, HERE = sys.argv[1], os.path.dirname(os.path.abspath(__file__))


def events_after(p, wanted):
    """The events that arrive: at least as many as wanted holds, and any
    that come soon after."""
    lines = p.settle(wanted.count("|"), lambda l: l.startswith("event "))
    return "".join(l[6:] for l in lines)


def test():
    with Session() as s:
        p, w = s.start(ZUV, os.path.join(HERE, "events.zuv"), "Events")
        p.expect(r"^event w:_Activated\|$")
        cases = [
            # (what the user does, the events it must queue, all of them)
            ("type and Return", lambda: (s.type("jane@example.org"), s.key("Return")), "mail:jane@example.org|"),
            ("Return again, unchanged", lambda: s.key("Return"), "mail:jane@example.org|"),
            ("leave an unchanged field", lambda: s.click(w, 200, 55), ""),
            ("type, leave with the mouse", lambda: (s.type("x"), s.click(w, 200, 20)), "other:x|"),
            ("type, leave with Tab", lambda: (s.type("y"), s.key("Tab")), "mail:jane@example.orgy|"),
            ("the program sets a field", lambda: s.click(w, 50, 90), "set|"),
            ("leave the set field unchanged", lambda: (s.click(w, 200, 20), s.click(w, 200, 55)), ""),
        ]
        for what, act, wanted in cases:
            act()
            got = events_after(p, wanted)
            if got != wanted:
                raise Failure("%s: events %r, wanted %r" % (what, got, wanted))


if __name__ == "__main__":
    main(test)
