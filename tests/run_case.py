#!/usr/bin/env python3
"""Runs one BASIC test case and compares its output exactly.

Usage: run_case.py [--no-quick] ZUV CASE.zuv. With --no-quick the case runs
with every quick form of the interpreter's walk switched off
(ZUV_NO_QUICK=all) and must give the same results; when it does not, the
report names the forms whose switch alone changes them.

A case is NAME.zuv with NAME.expect beside it. The .expect file has header
lines, then sections:

    args: -infolevel note %PROG% a b   (default: %PROG%; shell-style words)
    stdin: text with \\n escapes       (or  stdin-file: FILE)
    env: NAME=VALUE                   (repeatable; env: -NAME removes it)
    status: 1                         (default 0)
    timeout: 20                       (seconds, default 30)
    binary: pellmar                   (run that executable from zuv's build
                                       directory instead of zuv)
    --- stdout                        (exact text; "--- stdout nonl" drops
    ...                                the final newline of the section)
    --- stderr
    ...

A missing section means that stream must be empty. "--- stderr regex" (or
"--- stdout regex") makes each line of the section a regular expression
that must match the whole corresponding output line; use it only for
output that really varies (times, process ids). The program runs in the
case's directory and is named by its file name, so messages read
"in NAME.zuv, line N".
"""
import os
import re
import shlex
import subprocess
import sys

import harness  # beside this script


def parse(path):
    headers, sections, cur = [], {}, None
    with open(path, encoding="utf-8", errors="surrogateescape", newline="") as f:
        for line in f.read().split("\n")[:-1]:
            if line.startswith("--- "):
                words = line[4:].split()
                cur = words[0]
                sections[cur] = {"lines": [], "nonl": "nonl" in words[1:],
                                 "regex": "regex" in words[1:]}
            elif cur is None:
                if line.strip() and not line.startswith("#"):
                    key, _, value = line.partition(":")
                    headers.append((key.strip(), value.lstrip()))
            else:
                sections[cur]["lines"].append(line)
    texts = {}
    for name, sec in sections.items():
        if sec["regex"]:
            texts[name] = ("regex", sec["lines"])
            continue
        text = "".join(l + "\n" for l in sec["lines"])
        if sec["nonl"] and text.endswith("\n"):
            text = text[:-1]
        texts[name] = text
    return headers, texts


def main():
    args = sys.argv[1:]
    no_quick = args[:1] == ["--no-quick"]
    if no_quick:
        args = args[1:]
    binary, case = os.path.abspath(args[0]), os.path.abspath(args[1])
    zuv = binary
    expect = case[:-4] + ".expect"
    headers, texts = parse(expect)
    # No display unless a case asks for one (env: QT_QPA_PLATFORM=offscreen).
    env = harness.console_env()
    args, stdin, status, timeout = "%PROG%", b"", 0, 30
    for key, value in headers:
        if key == "args":
            args = value
        elif key == "stdin":
            stdin = value.encode().decode("unicode_escape").encode("latin-1")
        elif key == "stdin-file":
            with open(os.path.join(os.path.dirname(case), value), "rb") as f:
                stdin = f.read()
        elif key == "env":
            if value.startswith("-"):
                env.pop(value[1:], None)
            else:
                k, _, v = value.partition("=")
                env[k] = v
        elif key == "status":
            status = int(value)
        elif key == "timeout":
            timeout = float(value)
        elif key == "binary":
            binary = os.path.join(os.path.dirname(binary), value)
        else:
            print(f"{expect}: unknown header {key!r}")
            return 2
    words = [w.replace("%PROG%", os.path.basename(case)) for w in shlex.split(args)]
    words = [w.replace("%BIN%", binary) for w in words]
    run = lambda env: check(binary, words, stdin, case, env, timeout, status, texts)
    if not no_quick:
        ok, report = run(env)
        print(report, end="")
        return 0 if ok else 1
    # The same run with every quick form of the walk switched off; when it
    # differs, each form is switched off alone to name the ones that matter.
    ok, report = run(dict(env, ZUV_NO_QUICK="all"))
    if ok:
        return 0
    print("FAIL with every quick form switched off (ZUV_NO_QUICK=all):")
    print(report, end="")
    culprits = [form for form in quick_forms(zuv) if not run(dict(env, ZUV_NO_QUICK=form))[0]]
    if culprits:
        print("FAIL: the quick form(s) whose switch alone changes the result: " + ", ".join(culprits))
    else:
        print("FAIL: no quick form changes the result alone, only all of them together")
    return 1


def quick_forms(binary):
    """The names ZUV_NO_QUICK takes, as the interpreter lists them."""
    p = subprocess.run([binary, os.devnull], capture_output=True, timeout=30,
                       env=dict(os.environ, ZUV_NO_QUICK="?"))
    m = re.search(r"\(known: ([^)]*)\)", p.stderr.decode("utf-8", "replace"))
    return m.group(1).split() if m else []


def check(binary, words, stdin, case, env, timeout, status, texts):
    """Runs the case once; (passed, the report of what differs)."""
    out = []
    try:
        p = subprocess.run([binary] + words, input=stdin, capture_output=True,
                           cwd=os.path.dirname(case), env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, f"FAIL: timed out after {timeout}s\n"
    ok = True
    got_status = p.returncode
    if got_status < 0:
        out.append(f"FAIL: killed by signal {-got_status}")
        ok = False
    elif got_status != (status & 0xFF):
        out.append(f"FAIL: exit status {got_status}, expected {status & 0xFF}")
        ok = False
    for name, got in (("stdout", p.stdout), ("stderr", p.stderr)):
        want = texts.get(name, "")
        if isinstance(want, tuple):
            lines = got.decode("utf-8", "surrogateescape").split("\n")
            if lines and lines[-1] == "":
                lines.pop()
            pats = want[1]
            if len(lines) != len(pats) or not all(re.fullmatch(pt, ln) for pt, ln in zip(pats, lines)):
                ok = False
                out.append(f"FAIL: {name} does not match")
                out.append(f"--- patterns:\n" + "\n".join(pats) + "\n<<<")
                out.append(f"--- actual {name}:\n" + "\n".join(lines) + "\n<<<")
            continue
        want = want.encode("utf-8", "surrogateescape")
        if got != want:
            ok = False
            out.append(f"FAIL: {name} differs")
            out.append(f"--- expected {name}:\n{want.decode('utf-8', 'replace')}<<<")
            out.append(f"--- actual {name}:\n{got.decode('utf-8', 'replace')}<<<")
    return ok, "".join(line + "\n" for line in out)


if __name__ == "__main__":
    sys.exit(main())
