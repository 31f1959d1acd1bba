#!/usr/bin/env python3
"""Pellmar's texts fit the places its layout gives them: the labels
"Source Folder" and "Target Folder" end before the fields beside them, each
check box's label before its right-hand neighbour, and the About window's
texts, the link among them, inside the window. Probed on a screenshot of the real windows."""
import os
import sys

from xsession import Failure, Session, eventually, main

PELLMAR = sys.argv[1]
PANEL = 239            # the panel colour's grey
# The box view "View_ISO" sits at 5,35 in the window, its inner view 3,12 further.
ISO = (8, 47)


def ink(rgb, limit):
    return max(rgb) < limit


def last_ink(img, x0, x1, y0, y1, limit):
    """The rightmost column in [x0, x1) with ink in rows [y0, y1], or None."""
    for x in range(x1 - 1, x0 - 1, -1):
        if any(ink(img.rgb(x, y), limit) for y in range(y0, y1 + 1)):
            return x
    return None


def ink_columns(img, x0, x1, y0, y1, limit):
    return sum(1 for x in range(x0, x1) if any(ink(img.rgb(x, y), limit) for y in range(y0, y1 + 1)))


def check_label(img, o, text, x, baseline, field_y):
    """A DRAW TEXT label at x, baseline (View_ISO) with a text field to its right."""
    ox, oy = o[0] + ISO[0], o[1] + ISO[1]
    # The field's frame: the first dark column right of the label's room,
    # on a row above the label's letters.
    fy = oy + field_y + 3
    field = next((c for c in range(ox + 70, ox + 120) if max(img.rgb(c, fy)) < 200), None)
    if field is None:
        raise Failure("no text field found beside %r" % text)
    top, bottom = oy + baseline - 10, oy + baseline + 2
    end = last_ink(img, ox + x, field, top, bottom, 150)
    if end is None or ink_columns(img, ox + x, field, top, bottom, 150) < 30:
        raise Failure("%r is not drawn" % text)
    if end >= field - 2:
        raise Failure("%r runs into the field beside it (ink up to x=%d, field at %d)" % (text, end, field))


def check_box_row(img, o, y, xs, names):
    """Check boxes at (x, y) for x in xs: each label ends before the next box."""
    ox, oy = o[0] + ISO[0], o[1] + ISO[1]
    for x, nxt, name in zip(xs, xs[1:], names):
        # Disabled labels are grey, so anything darker than the panel is ink.
        top, bottom = oy + y + 2, oy + y + 12
        if ink_columns(img, ox + x + 16, ox + nxt - 1, top, bottom, PANEL - 25) < 10:
            raise Failure("check box %r shows no label" % name)
        end = last_ink(img, ox + x + 16, ox + nxt - 1, top, bottom, PANEL - 25)
        if end >= ox + nxt - 3:
            raise Failure("check box %r runs into its neighbour (ink up to x=%d, next box at %d)"
                          % (name, end, ox + nxt))


def test():
    with Session() as s:
        p = s.run([PELLMAR])
        w = s.focused("Pellmar")

        def main_window():
            o = s.origin(w)
            img = s.screenshot()
            check_label(img, o, "Source Folder", 10, 30, 15)
            check_label(img, o, "Target Folder", 10, 55, 40)
            check_label(img, o, "ISO Name", 10, 80, 65)
            check_box_row(img, o, 90, [10, 90, 180, 270], ["Joliet", "max ISO", "UDF"])
            check_box_row(img, o, 110, [10, 90, 180, 270], ["Joliet-long", "rat. Rock", "dvd-video"])
            check_box_row(img, o, 130, [10, 90], ["full ISO"])
        eventually(main_window)

        # The About window, from the menu.
        before = s.visible_windows()
        s.click(w, 15, 8)
        s.new_window(before)                  # the menu is open
        s.key("Down", "Return")
        about = s.window("About")

        def about_window():
            img = s.window_image(about)
            # "0.8 Beta / 30.11.2007" at 130, 60 ends inside the window.
            end = last_ink(img, 130, img.width, 50, 62, 150)
            if end is None or end >= img.width - 3:
                raise Failure("the version text at 130,60 runs to the window's edge (ink up to %r)" % end)
            # The labels in the left column end before the values at 130.
            for y in (60, 80, 100, 120):
                end = last_ink(img, 15, 130, y - 10, y + 2, 150)
                if end is None or end >= 128:
                    raise Failure("the label at 15,%d runs into its value (ink up to %r)" % (y, end))
            # The link (in its own colour, so anything off the panel's grey
            # counts) ends inside the window too.
            end = None
            for x in range(img.width - 1, 129, -1):
                if any(max(abs(c - PANEL) for c in img.rgb(x, y)) > 40 for y in range(112, 126)):
                    end = x
                    break
            if end is None or end < 200 or end >= img.width - 3:
                raise Failure("the link at 130,112 is cut or missing (ink up to %r)" % end)
        eventually(about_window)
        p.kill()


if __name__ == "__main__":
    main(test)
