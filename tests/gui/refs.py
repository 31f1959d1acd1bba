#!/usr/bin/env python3
"""A file handed to a running program (a "refs" message on its socket)
arrives as "_RefsReceived:<path>|" and is what peek$("refsreceived") reads."""
import glob
import os
import socket
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

zuv, here = sys.argv[1], os.path.dirname(os.path.abspath(__file__))
env = harness.gui_env()
prog = subprocess.Popen([zuv, "refs.zuv"], cwd=here, env=env, stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE, text=True)
first = prog.stdout.readline() + prog.stdout.readline()
dirs = [d for d in (os.environ.get("XDG_RUNTIME_DIR"), "/tmp") if d]
paths = [p for d in dirs for p in glob.glob(f"{d}/zuv-{os.getuid()}-application_x-vnd.zuv-test-refs")]
answer = b""
if paths:
    s = socket.socket(socket.AF_UNIX)
    s.connect(paths[0])
    text = b"/home/someone/disc image.iso"
    s.sendall(b"R" + struct.pack("<I", len(text)) + text)
    answer = s.recv(1)
    s.close()
out, err = prog.communicate(timeout=60)
ok = (first == "[]\nlistening\n" and answer == b"\0" and
      out == "_RefsReceived:/home/someone/disc image.iso|\n/home/someone/disc image.iso\n" and not err
      and prog.returncode == 0)
if not ok:
    print("program:", repr(first + out), repr(err), prog.returncode, "socket:", paths, repr(answer))
sys.exit(0 if ok else 1)
