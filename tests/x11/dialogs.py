#!/usr/bin/env python3
"""After an alert and after a file panel the window they came from is
active again, so that the next shortcut reaches it without a click; with
and without a window manager."""
import os
import sys

from xsession import Failure, Session, deadline_loop, main

ZUV, HERE = sys.argv[1], os.path.dirname(os.path.abspath(__file__))


def last_activation(lines):
    found = [l for l in lines if l.startswith("event ")]
    acts = [e for l in found for e in l[6:].split("|") if e.endswith(("_Activated", "_Deactivated"))]
    return acts[-1] if acts else None


def wait_focus(s, wid, what):
    """Waits until the keyboard focus is back in the window (a loaded
    machine may take a while to hand it back)."""
    for _ in deadline_loop(15, "the focus back in the window after the %s" % what):
        if s.xdo("getwindowfocus", "-f").strip() == str(wid):
            return


def back_in_window(s, p, main_window, wm, what):
    """After the dialog `what` has gone: no later activation event than the
    window's own, the focus back in the window, then its shortcut."""
    act = last_activation(p.lines_for(1.0))
    if act not in (None, "w:_Activated"):
        raise Failure("%s: after the %s the last activation event is %r" % (wm or "no manager", what, act))
    wait_focus(s, main_window, what)
    s.key("ctrl+s")


def run(wm):
    with Session(wm=wm) as s:
        p = s.run([ZUV, os.path.join(HERE, "dialogs.zuv")])
        p.expect("^ready$")
        main_window = s.window("Dialogs")
        if wm:
            # The manager may activate the window by itself, and the alert
            # the program then opens keeps it from being activated again:
            # asked for, not waited for.
            s.xdo("windowactivate", main_window)
        else:
            s.focus(main_window)
        alert = s.window("Alert!")
        s.focus(alert)
        s.key("Return")                  # the last button is the default one
        p.expect("^alert 3$")
        s.gone(alert)
        back_in_window(s, p, main_window, wm, "alert")
        p.expect(r"^event .*save\|", timeout=15)
        panel = s.window("Pick a file")
        s.focus(panel)
        s.key("Escape")
        p.expect(r"^panel \[\]$")
        s.gone(panel)
        back_in_window(s, p, main_window, wm, "file panel")
        p.expect("^done$", timeout=15)
        if p.wait() != 0 or p.stderr:
            raise Failure("exit status %r, stderr %r" % (p.proc.returncode, p.stderr[-2000:]))


def test():
    run(sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    main(test, sys.argv[2] if len(sys.argv) > 2 else None)
