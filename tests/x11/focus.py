#!/usr/bin/env python3
"""Tab and Shift+Tab move the keyboard focus through the controls in the
order they were created; the keys then act on the control that has it. A
view that has the focus itself keeps Tab as a key of its own."""
import os
import re
import sys

from xsession import Failure, Session, main

ZUV, HERE = sys.argv[1], os.path.dirname(os.path.abspath(__file__))


def test():
    with Session() as s:
        p, w = s.start(ZUV, os.path.join(HERE, "focus.zuv"), "Focus")
        # The first control of the chain takes the focus with the window.
        p.expect("^focus:name$")
        s.type("jane")
        # (key, event it must queue or None, control that has the focus after it)
        steps = [
            ("Tab", "name:jane|", "agree"),
            ("space", "agree:ON|", None),
            ("Tab", None, "r1"),
            ("space", "r1|", None),
            # The radio group is one stop of the chain, as on every desktop;
            # the arrow keys move within it.
            ("Tab", None, "go"),
            ("space", "go|", None),
            ("Tab", None, "pick"),
            ("Down", "pick:beta|", None),
            ("Tab", None, "level"),
            ("Right", "level:1|", None),
            ("Tab", None, "mail"),
            ("Tab", None, "name"),          # round again
            ("shift+Tab", None, "mail"),
            ("shift+Tab", None, "level"),
            ("shift+Tab", None, "pick"),
            ("shift+Tab", None, "go"),
            ("shift+Tab", None, "r1"),
            ("shift+Tab", None, "agree"),
            ("space", "agree:OFF|", None),
        ]
        for key, event, focus in steps:
            s.key(key)
            if event:
                p.expect("^event %s$" % re.escape(event), timeout=5)
            if focus:
                p.expect("^focus:%s$" % focus, timeout=5)
        # No event was queued twice, and nothing else arrived.
        events = [l[6:] for l in p.seen if l.startswith("event ")]
        wanted = ["w:_Activated|", "name:jane|", "agree:ON|", "r1|", "go|", "pick:beta|", "level:1|",
                  "agree:OFF|"]
        if events != wanted:
            raise Failure("events %r, wanted %r" % (events, wanted))

        # A click gives the view the focus; Tab then stays there and is a key.
        s.click(w, 270, 45)
        p.expect("^focus:pad$", timeout=5)
        s.xdo("keydown", "Tab")
        p.expect("^key:tab$", timeout=5)
        s.xdo("keyup", "Tab")
        s.key("Tab", "shift+Tab")
        later = p.lines_for(1.0)
        if any(l.startswith("focus:") for l in later):
            raise Failure("Tab took the focus away from the view: %r" % later)


if __name__ == "__main__":
    main(test)
