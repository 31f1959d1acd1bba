#!/usr/bin/env python3
"""Pellmar driven from the keyboard alone: Tab reaches the button beside
the source field (controls inside its box view follow their creation
order), Space opens the folder panel, Escape closes it, and the keys go on
reaching Pellmar's window without a click: Shift+Tab and Space open the
panel again, from the button that had the focus."""
import sys

from xsession import Session, main

PELLMAR = sys.argv[1]


def test():
    with Session() as s:
        p = s.run([PELLMAR])
        w = s.window("Pellmar")
        s.focus(w)
        s.key("Tab", "space")                   # from the source field to its "v" button
        for again in (False, True):
            panel = s.window("Select Source Folder")
            s.focus(panel)
            s.key("Escape")
            s.gone(panel)
            if not again:
                # The button keeps the focus in the window that is active again.
                s.key("Tab", "shift+Tab", "space")
        p.kill()


if __name__ == "__main__":
    main(test)
