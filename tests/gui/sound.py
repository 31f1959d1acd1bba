#!/usr/bin/env python3
"""SOUND PLAY, STOP and WAIT on a machine without an audio device: the test
writes WAV files, a program plays them, and the time between the program's
lines shows that WAIT lasts as long as the sound and no longer."""
import os
import struct
import subprocess
import sys
import tempfile
import time


def wav(path, seconds, rate=8000, channels=1, bits=16, fmt=1, extra_chunk=False):
    frames = int(seconds * rate)
    data = bytes(frames * channels * bits // 8)
    body = struct.pack("<HHIIHH", fmt, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    chunks = b"fmt " + struct.pack("<I", len(body)) + body
    if extra_chunk:  # a chunk before the samples, of odd size
        chunks += b"LIST" + struct.pack("<I", 3) + b"abc\0"
    chunks += b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)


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
    with tempfile.TemporaryDirectory() as d:
        wav(os.path.join(d, "long.wav"), 1.0)
        wav(os.path.join(d, "short24.wav"), 0.3, rate=44100, channels=2, bits=24, extra_chunk=True)
        with open(os.path.join(d, "bad.wav"), "w") as f:
            f.write("this is no sound\n" * 20)
        open(os.path.join(d, "empty.wav"), "w").close()
        with open(os.path.join(d, "s.zuv"), "w") as f:
            f.write(PROGRAM)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        p = subprocess.Popen([zuv, "s.zuv"], cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        start = time.monotonic()
        seen = []
        for line in p.stdout:
            seen.append((time.monotonic() - start, line.decode().rstrip("\n")))
            if time.monotonic() - start > 60:
                break
        try:
            p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
            print("FAIL: the program did not end")
            return 1
        err = p.stderr.read().decode()
    texts = [t for _, t in seen]
    want = ["first 1", "waited", "second 2", "stopped", "unreadable -1 -1 -1", "unknown waited", "third 3",
            "done", "finished waited"]
    ok = texts == want and p.returncode == 0 and not err
    at = {t: s for s, t in seen}
    if ok:
        checks = [
            ("WAIT lasts the 1 s sound", at["waited"] - at["first 1"] >= 0.95),
            ("WAIT ends soon after it", at["waited"] - at["first 1"] < 3.0),
            ("a stopped sound does not hold WAIT", at["stopped"] - at["second 2"] < 0.8),
            ("WAIT lasts the 0.3 s sound", at["done"] - at["third 3"] >= 0.28),
            ("an unknown or finished id returns at once",
             at["unknown waited"] - at["unreadable -1 -1 -1"] < 0.8 and at["finished waited"] - at["done"] < 0.8),
        ]
        for name, good in checks:
            if not good:
                print("FAIL:", name)
                ok = False
    if not ok:
        print("output:", seen, "status:", p.returncode, "stderr:", err)
        return 1
    print("sound: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
