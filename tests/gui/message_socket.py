#!/usr/bin/env python3
"""Where MESSAGE SEND listens, and who may use it.

Usage: message_socket.py ZUV. Every case has a runtime folder of its own
(XDG_RUNTIME_DIR) and a signature of its own, so parallel runs never meet.

- The socket is in the private runtime folder; with a shared one (/tmp) it
  is in /tmp/zuv-UID, made 0700, never in /tmp itself.
- Two programs with one signature: the first keeps every message, while the
  second runs and after it has ended; the second gets none and says nothing.
- The socket of a killed program is replaced by the next one.
- As root also: a listener of another user is not sent to (status 1), and a
  sender of another user gets nothing delivered.
"""
import glob
import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()


KEEPER = '''rem MIMETYPE "{sig}"
window open 0,0 to 99,99, "w", "Keeper"
m$ = message$
print "{name} listening"
for i = 1 to {loops}
  m$ = m$ + message$
  while (instr(m$, "_Scripting:") > 0)
    m$ = mid$(m$, instr(m$, "_Scripting:") + 11)
    t$ = left$(m$, instr(m$, "|") - 1)
    m$ = mid$(m$, instr(m$, "|") + 1)
    print "{name} got ", t$
    if t$ = "stop" then
      window close "w"
      end
    endif
  wend
  wait 0.01
next i
print "{name} timed out"
window close "w"
'''

SENDER = 'print message send peek$("argument"), peek$("argument")\n'


class Case:
    def __init__(self, zuv, runtime=None):
        self.zuv = zuv
        self.dir = tempfile.mkdtemp(prefix="zuv-msg-")
        self.runtime = runtime or os.path.join(self.dir, "run")
        if not runtime:
            os.mkdir(self.runtime, 0o700)
        self.sig = "application/x-vnd.zuv-socket-test-%d-%d" % (os.getpid(), time.monotonic_ns() % 10**9)
        self.env = harness.gui_env({"XDG_RUNTIME_DIR": self.runtime})
        harness.write(self.dir, "send.zuv", SENDER)

    def start(self, name, loops=6000):
        path = harness.write(self.dir, name + ".zuv", KEEPER.format(sig=self.sig, name=name, loops=loops))
        p = harness.start([self.zuv, path], self.dir, self.env)
        first = p.stdout.readline()
        check(first == name + " listening\n", f"{name} did not start: {first!r}")
        return p

    def send(self, text):
        status, out, err = harness.run([self.zuv, "send.zuv", self.sig, text], self.dir, env=self.env)
        return out.strip() if not err else err

    def sockets(self, folder):
        return [p for p in glob.glob(os.path.join(folder, f"zuv-{os.getuid()}-*"))
                if stat.S_ISSOCK(os.lstat(p).st_mode) and self.sig.replace("/", "_") in p]

    def finish(self, p):
        return harness.finish(p, timeout=70)

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def two_programs_one_signature(zuv):
    case = Case(zuv)
    try:
        first = case.start("first")
        check(case.sockets(case.runtime) != [], "the socket is not in the private runtime folder")
        check(case.send("one") == "0", "first message")
        # The second runs for 1.5 s, then ends normally; its end must not
        # take the name with it.
        second = case.start("second", loops=150)
        check(case.send("two") == "0", "message while the second runs")
        got2 = case.finish(second)
        check(got2 == (0, "second timed out\n", ""), f"the second program got or said something: {got2!r}")
        check(case.send("three") == "0", "message after the second ended")
        check(case.send("stop") == "0", "last message")
        got = case.finish(first)
        check(got == (0, "first got one\nfirst got two\nfirst got three\nfirst got stop\n", ""),
              f"the first program's messages: {got!r}")
        check(case.send("nobody") == "1", "sending to no program is 1")
    finally:
        case.cleanup()


def shared_runtime_folder(zuv):
    # /tmp is shared: the socket goes into the user's own private folder.
    case = Case(zuv, runtime="/tmp")
    try:
        p = case.start("keeper")
        own = f"/tmp/zuv-{os.getuid()}"
        st = os.lstat(own)
        check(stat.S_ISDIR(st.st_mode) and st.st_uid == os.getuid() and stat.S_IMODE(st.st_mode) == 0o700,
              f"{own} is not a private folder: {oct(st.st_mode)}")
        check(case.sockets(own) != [] and case.sockets("/tmp") == [], "the socket is in a shared folder")
        check(case.send("stop") == "0", "message through the private folder")
        got = case.finish(p)
        check(got == (0, "keeper got stop\n", ""), f"keeper: {got!r}")
        check(case.sockets(own) == [], "the socket stayed after the end")
    finally:
        case.cleanup()


def killed_program_replaced(zuv):
    case = Case(zuv)
    try:
        p = case.start("killed")
        p.kill()
        p.communicate(timeout=60)
        check(case.sockets(case.runtime) != [], "the killed program left no socket (nothing to replace)")
        check(case.send("lost") == "1", "a dead program's socket does not take messages")
        p = case.start("next")
        check(case.send("stop") == "0", "message to the program after the killed one")
        got = case.finish(p)
        check(got == (0, "next got stop\n", ""), f"the next program: {got!r}")
    finally:
        case.cleanup()


def other_users(zuv):
    if os.geteuid() != 0:
        print("not root: the cases with another user are left out")
        return
    nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
    case = Case(zuv)
    try:
        # A listener of another user at the very name: not sent to.
        path = os.path.join(case.runtime, f"zuv-{os.getuid()}-" + case.sig.replace("/", "_"))
        s = socket.socket(socket.AF_UNIX)
        s.bind(path)
        listener = subprocess.Popen(nobody + [sys.executable, "-c",
            "import socket,sys\n"
            "s = socket.socket(fileno=int(sys.argv[1]))\n"
            "s.listen()\n"
            "print('up', flush=True)\n"
            "c, _ = s.accept()\n"
            "c.settimeout(10)\n"
            "data = b''\n"
            "try:\n"
            "    while True:\n"
            "        b = c.recv(100)\n"
            "        if not b: break\n"
            "        data += b\n"
            "        c.sendall(b'\\0')\n"
            "except OSError: pass\n"
            "print(repr(data), flush=True)\n", str(s.fileno())], pass_fds=[s.fileno()],
            stdout=subprocess.PIPE, text=True)
        s.close()
        check(listener.stdout.readline() == "up\n", "the other user's listener did not start")
        check(case.send("secret") == "1", "sent to another user's listener")
        out, _ = listener.communicate(timeout=60)
        check(out == "b''\n", f"the other user's listener received {out!r}")
        os.unlink(path)

        # A sender of another user reaches the socket (the folder opened up
        # for the test) but delivers nothing.
        p = case.start("keeper")
        os.chmod(case.dir, 0o755)
        os.chmod(case.runtime, 0o755)
        sock = case.sockets(case.runtime)[0]
        os.chmod(sock, 0o777)
        intruder = subprocess.run(nobody + [sys.executable, "-c",
            "import socket,struct,sys\n"
            "s = socket.socket(socket.AF_UNIX)\n"
            "s.settimeout(10)\n"
            "s.connect(sys.argv[1])\n"
            "t = b'intruder'\n"
            "try:\n"
            "    s.sendall(b'S' + struct.pack('<I', len(t)) + t)\n"
            "    print(repr(s.recv(1)))\n"
            "except OSError as e: print('refused')\n", sock], capture_output=True, text=True, timeout=60)
        check(intruder.stdout in ("b''\n", "refused\n"), f"another user's sender: {intruder.stdout!r} {intruder.stderr!r}")
        os.chmod(case.runtime, 0o700)
        check(case.send("stop") == "0", "own message after the intruder")
        got = case.finish(p)
        check(got == (0, "keeper got stop\n", ""), f"keeper after an intruder: {got!r}")
    finally:
        case.cleanup()


def main():
    zuv = os.path.abspath(sys.argv[1])
    two_programs_one_signature(zuv)
    shared_runtime_folder(zuv)
    killed_program_replaced(zuv)
    other_users(zuv)
    return check.report("message socket tests:")


if __name__ == "__main__":
    sys.exit(main())
