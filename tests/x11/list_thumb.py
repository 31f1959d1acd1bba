#!/usr/bin/env python3
"""The scroll thumb of a list box, a tree box and a text area, probed on the screen:
one piece, at the top of the track while the first rows show, as long as
the visible share of the rows gives, moving down with the wheel and ending
at the bottom of the track with the last rows."""
import os
import sys

from xsession import Failure, Session, eventually, main

ZUV, HERE = sys.argv[1], os.path.dirname(os.path.abspath(__file__))
BAR = 14
# (name, the list's frame in the window: left, top, right, bottom)
LISTS = [("list", (10, 10, 130, 180)), ("tree", (160, 10, 280, 180)), ("text", (310, 10, 430, 180))]
ROWS = 40


def thumb_pieces(img, ox, oy, frame):
    """Runs of thumb-coloured pixels down the bar, as (top, bottom) in the
    window's coordinates."""
    left, top, right, bottom = frame
    x = ox + right - BAR + 3      # beside the arrows' glyphs
    pieces, start = [], None
    for y in range(top + 1, bottom):
        r, g, b = img.rgb(x, oy + y)
        dark = max(r, g, b) < 175
        if dark and start is None:
            start = y
        if not dark and start is not None:
            if y - start >= 3:
                pieces.append((start, y - 1))
            start = None
    if start is not None:
        pieces.append((start, bottom - 1))
    return pieces


def probe(s, w, what):
    """The one thumb of each list, as (top, bottom)."""
    ox, oy = s.origin(w)
    img = s.screenshot()
    found = {}
    for name, frame in LISTS:
        pieces = thumb_pieces(img, ox, oy, frame)
        if len(pieces) != 1:
            raise Failure("%s, %s: %d thumb pieces %r" % (what, name, len(pieces), pieces))
        found[name] = pieces[0]
    return found


def first_rows(s, w):
    found = probe(s, w, "first rows")
    for name, (left, top, right, bottom) in LISTS:
        t, b = found[name]
        track = (bottom - top + 1) - 2 * BAR - 2
        share = (b - t + 1) / track
        # Each shows its first 13 or 14 of 40 rows: about a third.
        if t - top > BAR + 3:
            raise Failure("%s: thumb starts %d pixels below the top, not at the track's top" % (name, t - top))
        if not 0.25 <= share <= 0.45:
            raise Failure("%s: thumb is %.2f of the track, the rows shown are about 0.35" % (name, share))
    return found


def moved_down(s, w, name, was):
    now = probe(s, w, "one wheel step")[name]
    if not (now[0] > was[0] and abs((now[1] - now[0]) - (was[1] - was[0])) <= 2):
        raise Failure("%s: after one wheel step the thumb is at %r, was %r" % (name, now, was))


def at_bottom(s, w, name, bottom):
    end = probe(s, w, "last rows")[name]
    if bottom - end[1] > BAR + 3:
        raise Failure("%s: with the last rows shown the thumb ends %d pixels above the bottom"
                      % (name, bottom - end[1]))


def test():
    with Session() as s:
        p = s.run([ZUV, os.path.join(HERE, "lists.zuv")])
        p.expect("^ready$")
        w = s.window("Lists")
        try:
            first = eventually(lambda: first_rows(s, w))
            for name, (left, top, right, bottom) in LISTS:
                s.click(w, (left + right) // 2, (top + bottom) // 2, 5)      # one wheel step down
                eventually(lambda: moved_down(s, w, name, first[name]))
                s.xdo("click", "--repeat", "20", "--delay", "30", "5")
                eventually(lambda: at_bottom(s, w, name, bottom))
        except Failure:
            s.screenshot("list_thumb_failed")
            raise


if __name__ == "__main__":
    main(test)
