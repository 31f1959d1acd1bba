"""Real X11 sessions for GUI tests: a private Xvfb (optionally with a window
manager), programs whose printed lines are read with deadlines, xdotool
input, and screenshots read from xwd's output.

Every wait has a deadline; whatever was started is ended when the session
closes, also after a failure."""
import os
import queue
import re
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
import zlib

SKIP = 77   # CTest's SKIP_RETURN_CODE for this suite
TOOLS = ("Xvfb", "xdotool", "xwd")


class Failure(Exception):
    pass


def _die_with_parent():
    """Runs in each child before it starts: it ends with the test, also when
    the test itself is killed (by CTest's time-out)."""
    try:
        import ctypes
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)   # PR_SET_PDEATHSIG
    except OSError:
        pass


def require_tools(extra=()):
    """Skips the test when a tool is missing, except in CI, where a missing
    tool is a failure of the set-up."""
    missing = [t for t in TOOLS + tuple(extra) if not shutil.which(t)]
    if missing:
        print("missing tools: " + " ".join(missing))
        sys.exit(1 if os.environ.get("CI") else SKIP)


def deadline_loop(seconds, what):
    """Yields until the deadline has passed, then raises."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        yield
        time.sleep(0.05)
    raise Failure("timed out after %gs: %s" % (seconds, what))


def eventually(check, timeout=10):
    """Runs check() until it passes (returns without Failure), for probes
    of a screen that may still be repainting; the last failure stands."""
    end = time.monotonic() + timeout
    while True:
        try:
            return check()
        except Failure:
            if time.monotonic() >= end:
                raise
            time.sleep(0.3)


class Program:
    """A running program; its standard output is read line by line."""

    def __init__(self, argv, env, cwd):
        self.proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     start_new_session=True, preexec_fn=_die_with_parent)
        self.lines = queue.Queue()
        self.seen = []
        self.stderr = b""
        threading.Thread(target=self._read, daemon=True).start()
        self._err_thread = threading.Thread(target=self._read_err, daemon=True)
        self._err_thread.start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\n"))
        self.lines.put(None)

    def _read_err(self):
        self.stderr = self.proc.stderr.read()

    def line(self, timeout=10):
        """The next printed line, or None at the end of output."""
        try:
            got = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise Failure("no output within %gs (seen so far: %r)" % (timeout, self.seen[-5:]))
        if got is not None:
            self.seen.append(got)
        return got

    def expect(self, pattern, timeout=10):
        """Reads lines until one matches the regular expression; returns the match."""
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise Failure("expected %r within %gs, seen %r" % (pattern, timeout, self.seen[-8:]))
            got = self.line(left)
            if got is None:
                raise Failure("program ended before %r; seen %r; stderr %r" %
                              (pattern, self.seen[-8:], self.stderr[-500:]))
            m = re.search(pattern, got)
            if m:
                return m

    def settle(self, count, pick=lambda line: True, timeout=10, quiet=1.5):
        """The picked lines printed from now on: waits (up to timeout) for
        `count` of them, then goes on until no line came for `quiet`
        seconds, so that a late extra line is caught too."""
        got = self._gather(timeout, pick, count)
        while len(got) >= count:
            more = self._gather(quiet, pick)
            if not more:
                break
            got += more
        return got

    def lines_for(self, seconds):
        """Every line printed during the next few seconds."""
        return self._gather(seconds)

    def _gather(self, seconds, pick=lambda line: True, count=None):
        """Picked lines printed within the time, or until there are count."""
        out, end = [], time.monotonic() + seconds
        while count is None or len(out) < count:
            left = end - time.monotonic()
            if left <= 0:
                break
            try:
                got = self.lines.get(timeout=left)
            except queue.Empty:
                break
            if got is None:
                break
            self.seen.append(got)
            if pick(got):
                out.append(got)
        return out

    def wait(self, timeout=20):
        """Waits for the end; returns the exit status. What the program wrote
        to standard error is in .stderr afterwards."""
        try:
            status = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("program did not end within %gs" % timeout)
        self._err_thread.join(timeout)
        return status

    def kill(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait(timeout=10)


class Image:
    """A screenshot: rgb(x, y) gives the colour of one pixel."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def rgb(self, x, y):
        row = self.rows[y]
        return row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(r) for r in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def read_xwd(data):
    """Decodes a 24/32-bit TrueColor ZPixmap as xwd writes it."""
    head = struct.unpack(">25I", data[:100])
    header_size, version, fmt, depth, width, height = head[:6]
    byte_order, bpp, bpl = head[7], head[11], head[12]
    masks = head[14:17]
    ncolors = head[19]
    if version != 7 or fmt != 2 or bpp not in (24, 32):
        raise Failure("unexpected xwd image (version %d, format %d, %d bits)" % (version, fmt, bpp))
    offset = header_size + 12 * ncolors
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    step = bpp // 8
    order = "little" if byte_order == 0 else "big"
    rows = []
    for y in range(height):
        line = data[offset + y * bpl: offset + y * bpl + width * step]
        out = bytearray(3 * width)
        for x in range(width):
            v = int.from_bytes(line[x * step:(x + 1) * step], order)
            out[3 * x] = (v & masks[0]) >> shifts[0]
            out[3 * x + 1] = (v & masks[1]) >> shifts[1]
            out[3 * x + 2] = (v & masks[2]) >> shifts[2]
        rows.append(out)
    return Image(width, height, rows)


class Session:
    """A private X server. With wm="openbox" a window manager runs on it."""

    def __init__(self, wm=None, size="1024x768", artifacts=None):
        self.wm, self.size = wm, size
        self.artifacts = artifacts or os.environ.get("ZUV_X11_ARTIFACTS") or os.getcwd()
        self.procs, self.programs = [], []
        self.display = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", self.size + "x24",
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True, preexec_fn=_die_with_parent)
        os.close(w)
        self.procs.append(xvfb)
        got = b""
        for _ in deadline_loop(20, "Xvfb to report its display"):
            import select
            ready, _, _ = select.select([r], [], [], 0.2)
            if ready:
                chunk = os.read(r, 64)
                got += chunk
                if not chunk or got.endswith(b"\n"):
                    break
            if xvfb.poll() is not None:
                raise Failure("Xvfb ended at start")
        os.close(r)
        if not got.strip():
            raise Failure("Xvfb reported no display")
        self.display = ":" + got.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        for key in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "ZUV_TEST_GUI_SCRIPT", "XAUTHORITY"):
            self.env.pop(key, None)
        if self.wm:
            wm = subprocess.Popen([self.wm], env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, start_new_session=True, preexec_fn=_die_with_parent)
            self.procs.append(wm)
            # The manager is up once it names itself on the root window.
            for _ in deadline_loop(20, "the window manager to start"):
                if "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.tool(["xprop", "-root"], check=False):
                    break
                if wm.poll() is not None:
                    raise Failure("the window manager ended at start")

    def close(self):
        for p in self.programs:
            p.kill()
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                    p.wait(timeout=5)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        os.killpg(p.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    p.wait(timeout=5)

    def start(self, program, script, title):
        """Runs a test program that prints "ready" when its windows are up,
        and gives its window the focus; returns the program and the window."""
        p = self.run([program, script])
        p.expect("^ready$")
        return p, self.focused(title)

    def focused(self, title):
        """The window with that title, once it is mapped, with the focus."""
        w = self.window(title)
        self.focus(w)
        return w

    def run(self, argv, cwd=None):
        p = Program(argv, self.env, cwd)
        self.programs.append(p)
        return p

    def tool(self, argv, check=True, timeout=15):
        try:
            r = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not finish within %gs" % (" ".join(str(a) for a in argv), timeout))
        if check and r.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(argv), r.stderr.decode(errors="replace")))
        return r.stdout.decode(errors="replace")

    def xdo(self, *args):
        return self.tool(["xdotool"] + [str(a) for a in args])

    def window(self, title, timeout=15):
        """The X window id of the mapped window with exactly this title."""
        for _ in deadline_loop(timeout, "a window titled %r" % title):
            out = self.tool(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                            check=False)
            ids = out.split()
            if ids:
                return int(ids[-1])

    def visible_windows(self):
        """The ids of every mapped window of any program, pop-up menus too."""
        out = self.tool(["xdotool", "search", "--onlyvisible", "--classname", "."], check=False)
        return set(int(i) for i in out.split())

    def new_window(self, before, timeout=15):
        """Waits for a window that was not among `before` to be mapped."""
        for _ in deadline_loop(timeout, "a new window to appear"):
            added = self.visible_windows() - before
            if added:
                return added.pop()

    def gone(self, wid, timeout=15):
        for _ in deadline_loop(timeout, "window %d to go" % wid):
            r = subprocess.run(["xdotool", "getwindowgeometry", str(wid)], env=self.env,
                               capture_output=True, timeout=15)
            if r.returncode != 0 or b"Position" not in r.stdout:
                return
            if "IsViewable" not in self.tool(["xwininfo", "-id", str(wid)], check=False):
                return

    def origin(self, wid):
        """Screen position of the window's client area."""
        out = self.tool(["xwininfo", "-id", str(wid)])
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        return x, y

    def focus(self, wid):
        """Gives the window the keyboard focus, as a click would under a manager."""
        if self.wm:
            self.xdo("windowactivate", "--sync", wid)
        else:
            self.xdo("windowfocus", "--sync", wid)

    def click(self, wid, x, y, button=1):
        """A click at a point of the window's client area."""
        ox, oy = self.origin(wid)
        self.xdo("mousemove", ox + x, oy + y)
        self.xdo("click", button)

    def key(self, *keys):
        self.xdo("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdo("type", "--delay", "40", text)

    def window_image(self, wid, name=None):
        """What one window shows, read from the window itself. (A window
        opened wholly inside another one of the same program reads as black
        from the root window of Xvfb, also for a plain Qt program.)"""
        return self._xwd(["-id", str(wid)], name)

    def screenshot(self, name=None):
        return self._xwd(["-root"], name)

    def _xwd(self, which, name):
        data = subprocess.run(["xwd", "-silent"] + which, env=self.env, capture_output=True,
                              timeout=20, check=True).stdout
        img = read_xwd(data)
        if name:
            img.save_png(os.path.join(self.artifacts, name + ".png"))
        return img

def main(test, wm=None):
    """Runs test() and turns its failures into the exit status."""
    require_tools((wm,) if wm else ())
    try:
        test()
    except Failure as e:
        print("FAIL:", e)
        sys.exit(1)
    print("ok")
