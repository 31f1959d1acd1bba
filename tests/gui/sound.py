#!/usr/bin/env python3
"""SOUND PLAY, STOP and WAIT on a machine without an audio device: the test
writes WAV files, a program plays them, and the time between the program's
lines shows that WAIT lasts as long as the sound and no longer."""
import os
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402


def wav(seconds, rate=8000, channels=1, bits=16, fmt=1, extra_chunk=False):
    frames = int(seconds * rate)
    data = bytes(frames * channels * bits // 8)
    body = struct.pack("<HHIIHH", fmt, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    chunks = b"fmt " + struct.pack("<I", len(body)) + body
    if extra_chunk:  # a chunk before the samples, of odd size
        chunks += b"LIST" + struct.pack("<I", 3) + b"abc\0"
    chunks += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


PROGRAM = r'''
a = sound play "long.wav"
print "first ", a
sound wait a
print "waited"
b = sound play "long.wav"
print "second ", b
sound stop b
sound wait b
print "stopped"
print "unreadable ", sound play "missing.wav", " ", sound play "bad.wav", " ", sound play "empty.wav"
sound wait 99
print "unknown waited"
c = sound play "short24.wav"
print "third ", c
sound wait c
print "done"
sound wait c
print "finished waited"
'''


def main():
    zuv = os.path.abspath(sys.argv[1])
    check = harness.Checks()
    with tempfile.TemporaryDirectory() as d:
        harness.write(d, "long.wav", wav(1.0))
        harness.write(d, "short24.wav", wav(0.3, rate=44100, channels=2, bits=24, extra_chunk=True))
        harness.write(d, "bad.wav", "this is no sound\n" * 20)
        harness.write(d, "empty.wav", "")
        harness.write(d, "s.zuv", PROGRAM)
        p = harness.start([zuv, "s.zuv"], d, harness.gui_env())
        start = time.monotonic()
        seen = []
        for line in p.stdout:
            seen.append((time.monotonic() - start, line.rstrip("\n")))
            if time.monotonic() - start > 60:
                break
        status, _, err = harness.finish(p, timeout=30)
    want = ["first 1", "waited", "second 2", "stopped", "unreadable -1 -1 -1", "unknown waited", "third 3",
            "done", "finished waited"]
    if not check.equal(([t for _, t in seen], status, err), (want, 0, ""), "the program's lines"):
        print("lines at:", seen)
        return check.report("sound:")
    at = {t: s for s, t in seen}
    check(at["waited"] - at["first 1"] >= 0.95, "WAIT lasts the 1 s sound")
    check(at["waited"] - at["first 1"] < 3.0, "WAIT ends soon after it")
    check(at["stopped"] - at["second 2"] < 0.8, "a stopped sound does not hold WAIT")
    check(at["done"] - at["third 3"] >= 0.28, "WAIT lasts the 0.3 s sound")
    check(at["unknown waited"] - at["unreadable -1 -1 -1"] < 0.8 and at["finished waited"] - at["done"] < 0.8,
          "an unknown or finished id returns at once")
    if check.failures:
        print("lines at:", seen)
    return check.report("sound:")


if __name__ == "__main__":
    sys.exit(main())
