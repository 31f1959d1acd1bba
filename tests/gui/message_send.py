#!/usr/bin/env python3
"""Two running programs: the sender's MESSAGE SEND arrives in the receiver's
MESSAGE$ as "_Scripting:<text>|"."""
import os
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
receiver = subprocess.Popen([zuv, "receiver.zuv"], cwd=here, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
# The receiver says when its toolkit (and so its socket) is up.
first = receiver.stdout.readline()
sender = subprocess.run([zuv, "sender.zuv"], cwd=here, env=env, capture_output=True, text=True, timeout=60)
out, err = receiver.communicate(timeout=60)
ok = (first == "listening\n" and out == "_Scripting:hello|there|\n" and receiver.returncode == 0
      and sender.stdout == "status 0\n" and sender.returncode == 0 and not err and not sender.stderr)
if not ok:
    print("receiver:", repr(first + out), repr(err), receiver.returncode)
    print("sender:", repr(sender.stdout), repr(sender.stderr), sender.returncode)
shutil.rmtree(runtime, ignore_errors=True)
sys.exit(0 if ok else 1)
