#!/usr/bin/env python3
"""A file handed to a running program (a "refs" message on its socket)
arrives as "_RefsReceived:<path>|" and is what peek$("refsreceived") reads."""
import glob
import os
import socket
import struct
import subprocess
import sys
import shutil
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

zuv, here = sys.argv[1], os.path.dirname(os.path.abspath(__file__))
# A runtime folder of its own, so that parallel runs never meet.
runtime = tempfile.mkdtemp(prefix="zuv-rt-")
env = dict(harness.gui_env(), XDG_RUNTIME_DIR=runtime)
prog = subprocess.Popen([zuv, "refs.zuv"], cwd=here, env=env, stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE, text=True)
first = prog.stdout.readline() + prog.stdout.readline()
paths = glob.glob(f"{runtime}/zuv-{os.getuid()}-application_x-vnd.zuv-test-refs")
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
shutil.rmtree(runtime, ignore_errors=True)
sys.exit(0 if ok else 1)
