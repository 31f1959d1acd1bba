#!/usr/bin/env python3
"""Runs zuv on a pseudo-terminal, types keys and reads the screen back
through a model of the terminal (vt.py).

    run_pty.py ZUV CASE      runs one case of CASES below; exit status 0 = pass

Each case writes its program into a scratch directory, starts
`zuv NAME.zuv` there on an 80x25 pty with TERM=xterm, and then drives it.
Waits are for screen contents (bounded by a generous limit that only
catches hangs); nothing here measures speed.
"""
import curses
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from vt import Screen  # noqa: E402
import harness  # noqa: E402

ROWS, COLS = 25, 80
LIMIT = 20.0  # seconds before a wait counts as a hang


class Failure(Exception):
    pass


class Session:
    def __init__(self, zuv, name, program, env_changes=None, utf8=False):
        self.dir = tempfile.mkdtemp(prefix="zuv-screen-")
        self.name = name + ".zuv"
        self.zuv, self.program = zuv, program
        harness.write(self.dir, self.name, program)
        self.screen = Screen(ROWS, COLS, utf8)
        self.raw = b""
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.master, self.slave = master, slave
        self.start_modes = termios.tcgetattr(slave)
        env = harness.console_env({"TERM": "xterm", "LINES": str(ROWS), "COLUMNS": str(COLS),
                                   **(env_changes or {})})
        pid = os.fork()
        if pid == 0:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.close(master)
            try:
                os.chdir(self.dir)
                os.execve(zuv, [zuv, self.name], env)
            finally:
                os._exit(127)
        self.pid = pid
        self.status = None

    # --- talking to the program ----------------------------------------
    def pump(self, wait):
        r, _, _ = select.select([self.master], [], [], wait)
        if not r:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            data = b""
        if not data:
            return False
        self.raw += data
        self.screen.feed(data)
        return True

    def wait_for(self, what, predicate):
        end = time.monotonic() + LIMIT
        while not predicate():
            if time.monotonic() > end:
                raise Failure(f"waiting for {what}; screen is:\n{self.screen.text()}")
            self.pump(0.05)

    def wait_text(self, text):
        self.wait_for(repr(text), lambda: self.screen.find(text) is not None)
        return self.screen.find(text)

    def send(self, data):
        os.write(self.master, data)

    def wait_exit(self):
        end = time.monotonic() + LIMIT
        while time.monotonic() < end:
            self.pump(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                while self.pump(0.05):
                    pass
                self.status = status
                return status
        raise Failure(f"program did not end; screen is:\n{self.screen.text()}")

    def kill(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass

    # --- checks -----------------------------------------------------------
    def expect_row(self, y, text):
        got = self.screen.row(y).rstrip()
        if got != text:
            raise Failure(f"row {y}: expected {text!r}, got {got!r}\n{self.screen.text()}")

    def expect_cells(self, y, x, text, fg, bg):
        for i, ch in enumerate(text):
            c = self.screen.cell(y, x + i)
            colours = (c.bg, c.fg) if c.rev else (c.fg, c.bg)
            if c.ch != ch or colours != (fg, bg):
                raise Failure(f"cell {y},{x + i}: expected {ch!r} {fg}/{bg}, "
                              f"got {c.ch!r} {colours[0]}/{colours[1]}")

    def expect_restored(self):
        if self.screen.in_alt:
            raise Failure("terminal left in the alternate screen")
        if not self.screen.cursor_visible:
            raise Failure("cursor left invisible")
        modes = termios.tcgetattr(self.slave)
        for index, flag, name in ((3, termios.ECHO, "ECHO"), (3, termios.ICANON, "ICANON"),
                                  (0, termios.ICRNL, "ICRNL"), (1, termios.ONLCR, "ONLCR")):
            if (modes[index] & flag) != (self.start_modes[index] & flag):
                raise Failure(f"terminal mode {name} not restored")

    def expect_status(self, code=None, signo=None):
        st = self.status
        if signo is not None:
            if not (os.WIFSIGNALED(st) and os.WTERMSIG(st) == signo):
                raise Failure(f"expected death by signal {signo}, status {st}")
        elif not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == code):
            raise Failure(f"expected exit status {code}, got {st}")

    def finish_at_prompt(self, code):
        self.wait_text("---Program done, press RETURN---")
        self.send(b"\r")
        self.wait_exit()
        self.expect_status(code)
        self.expect_restored()


def key(cap):
    return curses.tigetstr(cap)


# --- cases ------------------------------------------------------------------

def case_print_at_colour(s):
    """clear screen, print at with clipping, colours, reverse."""
    s.wait_text("ready")
    s.expect_row(0, "rev")
    s.expect_cells(0, 0, "rev", 0, 7)             # default colours swapped
    s.expect_cells(3, 2, "red on blue", 1, 4)
    s.expect_cells(4, 2, "green", 2, 0)           # background stays the default
    s.expect_cells(5, 10, "plain", 7, 0)
    s.expect_cells(24, 79, "X", 7, 0)             # at(100, 100) lands in the corner
    if s.screen.find("old text"):
        raise Failure("clear screen left old text")
    s.finish_at_prompt(0)


PRINT_AT_COLOUR = """\
print "old text"
clear screen
print at(100, 100) "X";
print at(2, 3) colour("RED", "Blu") "red on blue";
print at(2, 4) colour("green") "green";
print at(0, 0) reverse "rev";
print at(10, 5) "plain"
print at(30, 10) "ready";
"""


def case_getscreen_putscreen(s):
    """getscreen$ text format; putscreen copies characters with colours."""
    s.wait_text("done")
    s.expect_row(10, "2,1:r:Red:Blu,e:Red:Blu")
    s.expect_row(11, "2,2:a:Whi:Bla,c:Whi:Bla,b:Whi:Bla,d:Whi:Bla")
    s.expect_row(12, "2,1:X:Whi:Bla, blbl")
    s.expect_cells(6, 20, "re", 1, 4)
    s.expect_cells(7, 30, "ab", 7, 0)
    s.expect_cells(8, 30, "cd", 7, 0)
    s.expect_cells(9, 40, "x", 7, 0)
    s.expect_cells(9, 41, "y", 7, 7)              # names cut off count as white
    if s.screen.cell(9, 42).ch != " ":            # past the text: a blank
        raise Failure("putscreen left the cell after the text")
    s.finish_at_prompt(0)


GETSCREEN_PUTSCREEN = """\
clear screen
print at(2, 3) colour("red", "blue") "red";
print at(0, 1) "ab";
print at(0, 2) "cd";
print at(79, 0) "X";
print at(42, 9) "Q";
a$ = getscreen$(2, 3, 3, 3)
b$ = getscreen$(1, 2, 0, 1)
c$ = getscreen$(79, 0, 80, 0)
putscreen a$ to 20, 6
putscreen b$, 30, 7
putscreen "3,1:x:Whi:Bla,y", 40, 9
print at(0, 10) a$;
print at(0, 11) b$;
print at(0, 12) c$;
print at(0, 14) "done";
"""


def case_keys(s):
    """inkey$ names of arrows, function keys, enter, esc, tab and others."""
    sends = [(key("kcuu1"), "up"), (key("kcud1"), "down"), (key("kcub1"), "left"),
             (key("kcuf1"), "right"), (key("kf1"), "f1"), (key("kf5"), "f5"),
             (key("kf12"), "f12"), (key("khome"), "home"), (key("kend"), "end"),
             (key("kdch1"), "del"), (key("kich1"), "ins"), (key("knp"), "scrndown"),
             (key("kpp"), "scrnup"), (key("kbs"), "backspace"), (b"\r", "enter"),
             (b"\x1b", "esc"), (b"\t", "tab"), (b"a", "a"), (b"Z", "Z"), (b"\x01", "key1"),
             (b"\x08", "key8"), (key("kf24"), "f24"), (key("kent"), "enter"),
             (key("kcbt"), "key161"), (b"~", "~"), (b" ", " "),
             (b"q", "q")]
    s.wait_text("press keys")
    for i, (data, name) in enumerate(sends):
        s.send(data)
        s.wait_text(f"{i + 1}:[{name}]")
    s.wait_text("timeout:[]")
    s.finish_at_prompt(0)


KEYS = """\
clear screen
print "press keys"
n = 0
repeat
  k$ = inkey$
  n = n + 1
  print n, ":[", k$, "]"
until (k$ = "q")
t$ = inkey$(0)
u$ = inkey$(0.2)
print "timeout:[", t$, u$, "]"
"""


INPUT_AND_SCROLL = """\
clear screen
input "name: " n$
print "hello ", n$
inkey$
for i = 3 to 30
  print "L", i
next i
"""


def case_error_on_screen(s):
    """An error while the screen is active: message, prompt, usable terminal."""
    s.wait_text("unknown foreground colour: 'rd'")
    s.wait_text("---Program done, press RETURN---")
    s.send(b"\r")
    s.wait_exit()
    s.expect_status(1)
    s.expect_restored()


ERROR_ON_SCREEN = """\
clear screen
print at(5, 5) "hi"
print colour("rd") "x"
"""


def case_killed(s):
    """SIGTERM while waiting for a key leaves the terminal usable."""
    s.wait_text("waiting")
    os.kill(s.pid, signal.SIGTERM)
    s.wait_exit()
    s.expect_status(signo=signal.SIGTERM)
    s.expect_restored()
    with open(os.path.join(s.dir, "killed_out.txt")) as f:
        if f.read() != "written before\n":
            raise Failure("buffered file output lost when killed")


KILLED = """\
open #1, "killed_out.txt", "w"
print #1 "written before"
clear screen
print "waiting"
k$ = inkey$
"""


def case_before_clear_screen(s):
    """Screen statements before clear screen report the error."""
    s.wait_exit()
    s.expect_status(1)
    if b"need to call 'clear screen' first" not in s.raw:
        raise Failure(f"message missing: {s.raw!r}")


BEFORE_CLEAR_SCREEN = """\
print at(1, 1) "x"
"""


def case_exit_no_prompt(s):
    """A program ended by exit does not wait at the end."""
    s.wait_exit()
    s.expect_status(3)
    s.expect_restored()
    if b"Program done" in s.raw:
        raise Failure("prompted after exit")


EXIT_NO_PROMPT = """\
clear screen
print "bye"
exit 3
"""


def case_library_on_first_use(s):
    """The terminal library comes in with clear screen; the size is the pty's."""
    # The whole line is there once the end-of-run prompt follows it.
    s.wait_text("---Program done, press RETURN---")
    s.expect_row(0, "mapped: 0 1 size: 25 80")
    s.finish_at_prompt(0)


# Whether the terminal library is mapped into the interpreter itself.
MAPPED = """\
  mapped = 0
  open #1, "/proc/self/maps", "r"
  while (not eof(#1))
    line input #1 l$
    if (instr(l$, "libncursesw")) mapped = 1
  wend
  close #1
"""
LIBRARY_ON_FIRST_USE = (MAPPED.replace("mapped", "before") + "clear screen\n" + MAPPED
                        + 'print "mapped: ", before, " ", mapped, " size: ", '
                          'peek("screenheight"), " ", peek("screenwidth")\n')


CASES = {
    "print_at_colour": (case_print_at_colour, PRINT_AT_COLOUR),
    "getscreen_putscreen": (case_getscreen_putscreen, GETSCREEN_PUTSCREEN),
    "keys": (case_keys, KEYS),
    "error_on_screen": (case_error_on_screen, ERROR_ON_SCREEN),
    "killed": (case_killed, KILLED),
    "before_clear_screen": (case_before_clear_screen, BEFORE_CLEAR_SCREEN),
    "exit_no_prompt": (case_exit_no_prompt, EXIT_NO_PROMPT),
    "library_on_first_use": (case_library_on_first_use, LIBRARY_ON_FIRST_USE),
}


def case_input_and_scroll(s):
    """input on the screen echoes and moves on; output scrolls at the bottom."""
    s.wait_text("name: ")
    s.send(b"bob\r")
    s.wait_text("hello bob")
    s.expect_row(0, "name: bob")
    s.expect_row(1, "hello bob")
    s.send(b" ")
    prompt = s.wait_text("---Program done, press RETURN---")
    top = prompt[0] - 1
    for y in range(top, -1, -1):
        want = f"L{30 - (top - y)}"
        if s.screen.row(y).rstrip() != want:
            raise Failure(f"row {y}: expected {want}:\n{s.screen.text()}")
    s.send(b"\r")
    s.wait_exit()
    s.expect_status(0)
    s.expect_restored()


CASES["input_and_scroll"] = (case_input_and_scroll, INPUT_AND_SCROLL)


def case_shell_output(s):
    """Output of a shell command stays on the screen, below the text before it;
    the screen's own output goes on at the right places afterwards."""
    s.wait_text("done")
    s.expect_row(2, "  abc")
    s.expect_row(3, "from the shell")
    s.expect_row(4, "second line")
    s.expect_cells(6, 10, "after", 7, 0)
    s.expect_cells(8, 20, "more", 1, 0)
    s.expect_row(10, "done")
    s.finish_at_prompt(0)


SHELL_OUTPUT = """\
clear screen
print at(2, 2) "abc"
a = system("echo from the shell; echo second line")
print at(10, 6) "after";
print at(20, 8) colour("red") "more";
print at(0, 10) "done"
"""
CASES["shell_output"] = (case_shell_output, SHELL_OUTPUT)


def case_print_forms(s):
    """Every order of at/reverse/colour in print, input at, negative and
    clipped positions, getscreen$ of coloured and reversed cells."""
    s.wait_text("q: ")
    s.send(b"zz\r")
    s.wait_text("end")
    s.expect_row(0, "neg")
    s.expect_cells(1, 1, "A", 0, 7)
    s.expect_cells(1, 3, "B", 0, 7)
    s.expect_cells(1, 5, "C", 1, 0)
    s.expect_cells(1, 7, "D", 1, 2)
    s.expect_cells(1, 9, "E", 4, 0)
    s.expect_cells(1, 11, "F", 3, 5)
    s.expect_cells(1, 13, "G", 7, 0)               # colours reset after each print
    s.expect_row(3, "q: zz")
    s.expect_row(5, "14,1: :Whi:Bla,A:Bla:Whi, :Whi:Bla,B:Bla:Whi, :Whi:Bla,C:Red:Bla,"
                    " :Whi:Bla,D:Red")
    s.expect_row(6, ":Gre, :Whi:Bla,E:Blu:Bla, :Whi:Bla,F:Yel:Mag, :Whi:Bla,G:Whi:Bla")
    s.expect_row(8, "25 80 [zz]")
    s.expect_row(9, "2,2:c:Red:Blu, :Whi:Bla,e:Red:Blu, :Whi:Bla")
    s.expect_cells(10, 0, "ce", 1, 4)
    s.finish_at_prompt(0)


PRINT_FORMS = """\
clear screen
print "text before the second clear screen"
clear screen
print reverse at(1, 1) "A";
print at(3, 1) reverse "B";
print colour("red") at(5, 1) "C";
print colour("red", "green") at(7, 1) "D";
print at(9, 1) colour("Blue") "E";
print at(11, 1) colour("YELLOW", "mag") "F";
print at(13, 1) "G";
input at(0, 3) "q: " a$
print at(-4, -2) "neg";
print at(0, 5) getscreen$(0, 1, 13, 1);
print at(0, 8) peek("screenheight"), peek("screenwidth"), " [", a$, "]"
print at(0, 10) colour("red", "blue") "ce";
print at(0, 9) getscreen$(1, 11 to 0, 10);
print at(0, 12) "end"
"""
CASES["print_forms"] = (case_print_forms, PRINT_FORMS)


def case_messages(s):
    """Each failure of the screen statements: its message and status 1."""
    sessions = [s] + [Session(s.zuv, f"messages{i}", program)
                      for i, (program, _) in enumerate(MESSAGE_PROGRAMS) if i > 0]
    try:
        for session, (program, message) in zip(sessions, MESSAGE_PROGRAMS):
            if program.startswith("clear screen"):
                session.wait_text("---Program done, press RETURN---")
                session.send(b"\r")
            session.wait_exit()
            session.expect_status(1)
            want = f"---Error in {session.name}, line 2: {message}"
            if want not in session.raw.decode("latin-1"):
                raise Failure(f"{want!r} missing in {session.raw!r}")
            session.expect_restored()
    finally:
        for session in sessions[1:]:
            session.kill()
            shutil.rmtree(session.dir, ignore_errors=True)


MESSAGE_PROGRAMS = [
    ("clear screen\nprint colour(\"red\", \"XX\") \"x\"\n", "unknown background colour: 'xx'"),
    ("clear screen\nprint colour(\"Rd\") \"x\"\n", "unknown foreground colour: 'rd'"),
    ("clear screen\nputscreen \"ab:x\", 1, 1\n", "illegal screen string"),
    ("clear screen\nputscreen \",1:x:Whi:Bla\", 1, 1\n", "illegal screen string"),
    ("print \"x\"\nk$ = inkey$(0)\n", "need to call 'clear screen' first"),
    ("print \"x\"\nputscreen \"1,1:x:Whi:Bla\", 1, 1\n", "need to call 'clear screen' first"),
    ("print \"x\"\nprint reverse \"x\"\n", "need to call 'clear screen' first"),
    ("print \"x\"\nprint colour(\"red\", \"blue\") \"x\"\n", "need to call 'clear screen' first"),
    ("print \"x\"\ninput at(1, 1) a$\n", "need to call 'clear screen' first"),
    ("print \"x\"\na$ = getscreen$(0, 0, 1, 1)\n", "need to call 'clear screen' first"),
]
CASES["messages"] = (case_messages, MESSAGE_PROGRAMS[0][0])


def case_utf8(s):
    """UTF-8 text on the screen: output, the bottom-right corner, getscreen$
    and putscreen with the bytes kept, line input with backspace, inkey$ of a
    typed character. A bare C locale counts as UTF-8 too."""
    second = None
    try:
        for session in (s, None):
            if session is None:
                env = {v: None for v in os.environ if v.startswith("LC_") or v == "LANG"}
                session = second = Session(s.zuv, "utf8_c", UTF8, dict(env, LC_ALL="C"), utf8=True)
            session.wait_text("in: ")
            session.send("aé€".encode() + b"\x7f\r")
            session.wait_text("key: ")
            session.send("ö".encode())
            session.wait_text("end")
            session.expect_row(0, "grün ünd €")
            session.expect_cells(2, 0, "é", 1, 4)
            session.expect_row(4, "          grün")
            session.expect_cells(4, 10, "grün", 7, 0)
            session.expect_row(5, "          é")
            session.expect_cells(5, 10, "é", 1, 4)
            session.expect_row(6, "4,1:g:Whi:Bla,r:Whi:Bla,ü:Whi:Bla,n:Whi:Bla 14")
            session.expect_row(11, "[aé] 3")
            session.expect_row(12, "[ö] 2")
            session.expect_cells(24, 79, "€", 7, 0)
            # The right half of a double-width character reads as a blank.
            session.expect_row(17, "3,1:字:Whi:Bla, :Whi:Bla,x:Whi:Bla")
            session.expect_row(18, "copied")
            session.finish_at_prompt(0)
    finally:
        if second:
            second.kill()
            shutil.rmtree(second.dir, ignore_errors=True)


UTF8 = """\
clear screen
print at(0, 0) "grün ünd €"
print at(0, 2) colour("red", "blue") "é";
a$ = getscreen$(0, 0, 3, 0)
b$ = getscreen$(0, 2, 0, 2)
putscreen a$, 10, 4
putscreen b$, 10, 5
print at(0, 6) a$, " ", len(b$)
input at(0, 10) "in: " n$
print at(0, 11) "[", n$, "] ", len(n$)
print at(0, 12) "key: ";
k$ = inkey$
print at(0, 12) "[", k$, "] ", len(k$), "    "
print at(79, 24) "€";
print at(0, 16) "字x";
c$ = getscreen$(0, 16, 2, 16)
putscreen c$, 20, 16
d$ = getscreen$(20, 16, 22, 16)
print at(0, 17) c$;
if c$ = d$ print at(0, 18) "copied";
print at(0, 14) "end";
"""
CASES["utf8"] = (case_utf8, UTF8, {"env_changes": {"LC_ALL": "C.UTF-8"}, "utf8": True})


def main():
    zuv, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    curses.setupterm("xterm", sys.stdout.fileno() if sys.stdout.isatty() else os.open(os.devnull, os.O_WRONLY))
    run, program, *options = CASES[name]
    s = Session(zuv, name, program, **(options[0] if options else {}))
    return run_session(s, name, run)


def run_session(s, name, run):
    """Drives the session with run(s); reports and cleans up; exit status."""
    try:
        run(s)
    except Failure as e:
        print(f"FAIL {name}: {e}")
        print(f"raw output: {s.raw[-3000:]!r}")
        return 1
    finally:
        s.kill()
        shutil.rmtree(s.dir, ignore_errors=True)
    print(f"ok {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
