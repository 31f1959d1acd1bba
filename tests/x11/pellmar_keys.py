#!/usr/bin/env python3
"""Pellmar driven from the keyboard alone: Tab reaches the button beside
the source field (controls inside its box view follow their creation
order), Space opens the folder panel, Escape closes it, and the keys go on
reaching Pellmar's window without a click: Shift+Tab and Space open the
panel again, from the button that had the focus."""
import sys

from xsession import Failure, Session, eventually, main

PELLMAR = sys.argv[1]


def test():
    with Session() as s:
        p = s.run([PELLMAR])
        w = s.focused("Pellmar")

        def built():
            # The window is complete once its last control, "create", shows.
            ox, oy = s.origin(w)
            img = s.screenshot()
            if not any(max(img.rgb(ox + x, oy + 47 + 318)) < 150 for x in range(140, 240)):
                raise Failure("Pellmar's window is not complete")
        eventually(built)
        s.click(w, 150, 72)                     # into the source field
        s.key("Tab", "space")                   # on to its "v" button, which opens the panel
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
