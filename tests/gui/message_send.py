#!/usr/bin/env python3
"""Two running programs: the sender's MESSAGE SEND arrives in the receiver's
MESSAGE$ as "_Scripting:<text>|"."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

zuv, here = os.path.abspath(sys.argv[1]), os.path.dirname(os.path.abspath(__file__))
check = harness.Checks()
# A runtime folder of its own, so that parallel runs never meet.
with tempfile.TemporaryDirectory(prefix="zuv-rt-") as runtime:
    env = harness.gui_env({"XDG_RUNTIME_DIR": runtime})
    receiver = harness.start([zuv, "receiver.zuv"], here, env)
    # The receiver says when its toolkit (and so its socket) is up.
    first = receiver.stdout.readline()
    sender = harness.run([zuv, "sender.zuv"], here, env=env)
    got = harness.finish(receiver)
check.equal(first, "listening\n", "the receiver's start")
check.equal(got, (0, "_Scripting:hello|there|\n", ""), "the receiver")
check.equal(sender, (0, "status 0\n", ""), "the sender")
sys.exit(check.report("message send:"))
