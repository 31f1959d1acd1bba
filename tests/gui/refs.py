#!/usr/bin/env python3
"""A file handed to a running program (a "refs" message on its socket)
arrives as "_RefsReceived:<path>|" and is what peek$("refsreceived") reads."""
import glob
import os
import socket
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

zuv, here = os.path.abspath(sys.argv[1]), os.path.dirname(os.path.abspath(__file__))
check = harness.Checks()
# A runtime folder of its own, so that parallel runs never meet.
with tempfile.TemporaryDirectory(prefix="zuv-rt-") as runtime:
    prog = harness.start([zuv, "refs.zuv"], here, harness.gui_env({"XDG_RUNTIME_DIR": runtime}))
    first = prog.stdout.readline() + prog.stdout.readline()
    paths = glob.glob(f"{runtime}/zuv-{os.getuid()}-application_x-vnd.zuv-test-refs")
    answer = b""
    if check(len(paths) == 1, f"the program's socket: {paths}"):
        s = socket.socket(socket.AF_UNIX)
        s.settimeout(30)
        s.connect(paths[0])
        text = b"/home/someone/disc image.iso"
        s.sendall(b"R" + struct.pack("<I", len(text)) + text)
        answer = s.recv(1)
        s.close()
    got = harness.finish(prog)
check.equal(first, "[]\nlistening\n", "before the message")
check.equal(answer, b"\0", "the socket's answer")
check.equal(got, (0, "_RefsReceived:/home/someone/disc image.iso|\n/home/someone/disc image.iso\n", ""),
            "the program")
sys.exit(check.report("refs received:"))
