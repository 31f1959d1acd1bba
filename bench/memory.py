#!/usr/bin/env python3
"""Peak memory of the programs in bench/memory: each runs once in a child
process; its peak resident size (getrusage of the children) is printed with
its ratio to the data the program builds.

Usage: bench/memory.py [--build DIR]   (default: $ZUV_BUILD, else ../build)
"""
import argparse
import os
import resource
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
# program, interpreter key, bytes of data it builds
PROGRAMS = [
    ("double.zuv", "zuv", 104857600),
    ("double.lua", "lua", 104857600),
    ("double.py", "python", 104857600),
    ("array.zuv", "zuv", 5000000 * 8),
]


def peak_kb(argv):
    """Runs argv in a child of its own and returns that child's peak RSS."""
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(r)
        with open(os.devnull, "wb") as null:
            os.dup2(null.fileno(), 1)
        try:
            p = subprocess.run(argv, stdout=subprocess.DEVNULL, timeout=120)
            usage = resource.getrusage(resource.RUSAGE_CHILDREN)
            os.write(w, f"{p.returncode} {usage.ru_maxrss}".encode())
        finally:
            os._exit(0)
    os.close(w)
    out = os.read(r, 100).decode()
    os.waitpid(pid, 0)
    status, kb = out.split()
    return int(status), int(kb)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.environ.get("ZUV_BUILD", os.path.join(HERE, "..", "build")))
    args = ap.parse_args()
    binaries = {"zuv": os.path.join(args.build, "zuv"), "lua": shutil.which("lua5.4"),
                "python": shutil.which("python3")}
    print("| program | interpreter | peak MB | peak / data |")
    print("|---|---|---:|---:|")
    for name, key, data in PROGRAMS:
        binary = binaries[key]
        if not binary:
            print(f"| {name} | {key} | missing | |")
            continue
        status, kb = peak_kb([binary, os.path.join(HERE, "memory", name)])
        if status != 0:
            print(f"| {name} | {key} | failed ({status}) | |")
            continue
        print(f"| {name} | {key} | {kb / 1024:.1f} | {kb * 1024 / data:.2f} |")


if __name__ == "__main__":
    main()
