#!/usr/bin/env python3
"""Where `import` finds a library, and the default library folder.

Usage: library_lookup_test.py ZUV. A library is looked for in the current
folder, then in the folder of the main program file, then in the library
path (-librarypath, or share/zuv/lib of the executable's prefix). Each row
of CASES lays out files in a scratch folder, runs the interpreter in one of
its folders and compares status, output and diagnostics exactly. A copy of
the interpreter in a prefix of its own shows that the default library
folder goes with the executable.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()


def lib(word):
    return f'export sub which$()\n  return "{word}"\nend sub\n'


USES = 'import where\nprint which$()\n'

# (what, files, cwd, arguments, status, stdout, stderr); "{tmp}" is the scratch folder.
CASES = [
    ("current folder before the program's folder",
     {"prog/main.zuv": USES, "prog/where.zuv": lib("program folder"), "cwd/where.zuv": lib("current folder")},
     "cwd", ["../prog/main.zuv"], 0, "current folder\n", ""),
    ("program's folder from another current folder",
     {"prog/main.zuv": USES, "prog/where.zuv": lib("program folder")},
     "cwd", ["../prog/main.zuv"], 0, "program folder\n", ""),
    ("program's folder given as an absolute path",
     {"prog/main.zuv": USES, "prog/where.zuv": lib("program folder")},
     "cwd", ["{tmp}/prog/main.zuv"], 0, "program folder\n", ""),
    ("program's folder before the library path",
     {"prog/main.zuv": USES, "prog/where.zuv": lib("program folder"), "path/where.zuv": lib("library path")},
     "cwd", ["-librarypath", "../path", "../prog/main.zuv"], 0, "program folder\n", ""),
    ("library path last",
     {"prog/main.zuv": USES, "path/where.zuv": lib("library path")},
     "cwd", ["-librarypath", "../path", "../prog/main.zuv"], 0, "library path\n", ""),
    ("a library's own import is looked for beside the main program too",
     {"prog/main.zuv": 'import outer\nprint outer$()\n',
      "prog/outer.zuv": 'import where\nexport sub outer$()\n  return "outer " + where.which$()\nend sub\n',
      "prog/where.zuv": lib("program folder")},
     "cwd", ["../prog/main.zuv"], 0, "outer program folder\n", ""),
    ("-execute has no program folder: the library path",
     {"path/where.zuv": lib("library path")},
     "cwd", ["-librarypath", "../path", "-execute", USES], 0, "library path\n", ""),
    ("not found: one message, naming the last place tried",
     {"prog/main.zuv": 'print "x"\n' + USES},
     "cwd", ["-librarypath", "../path", "../prog/main.zuv"], 1, "",
     "---Error in ../prog/main.zuv, line 2: couldn't open library '../path/where.zuv'\n"
     "---Error: Program not executed\n"),
    ("not found inside a loop: still one message",
     {"prog/main.zuv": 'for i = 1 to 2\nimport where\nnext\n'},
     "cwd", ["-librarypath", "../path", "../prog/main.zuv"], 1, "",
     "---Error in ../prog/main.zuv, line 2: couldn't open library '../path/where.zuv'\n"
     "---Error: Program not executed\n"),
    ("run-time compilation: one message, and the run stops",
     {"cwd/main.zuv": 'compile "import where"\nprint "not reached"\n'},
     "cwd", ["-librarypath", "../path", "main.zuv"], 1, "",
     "---Error in main.zuv, line 1: couldn't open library '../path/where.zuv'\n"
     "---Error: Program stopped due to an error\n"),
]


def run(cmd, cwd):
    return harness.run(cmd, cwd, env=harness.console_env())


def lay_out(root, files):
    for name, text in files.items():
        harness.write(root, name, text)


def main():
    zuv = os.path.abspath(sys.argv[1])
    for what, files, cwd, args, status, out, err in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            lay_out(tmp, files)
            os.makedirs(os.path.join(tmp, cwd), exist_ok=True)
            args = [a.replace("{tmp}", tmp) for a in args]
            got = run([zuv] + args, os.path.join(tmp, cwd))
            check.equal(got, (status, out, err.replace("{tmp}", tmp)), what)

    # A copy of the interpreter in a prefix of its own: its share/zuv/lib is
    # the default library folder; without one, the configured folder is.
    with tempfile.TemporaryDirectory() as tmp:
        tmp = os.path.realpath(tmp)
        prefix_bin = os.path.join(tmp, "prefix", "bin")
        os.makedirs(prefix_bin)
        copy = os.path.join(prefix_bin, "zuv")
        shutil.copy2(zuv, copy)
        shared = os.path.join(tmp, "prefix", "share", "zuv", "lib")
        lay_out(tmp, {"prefix/share/zuv/lib/where.zuv": lib("shared folder"), "cwd/main.zuv": USES})
        cases = [
            ([copy, "main.zuv"], (0, "shared folder\n", "")),
            ([os.path.join(tmp, "prefix", "bin", "..", "bin", "zuv"), "-help-usage"],
             (0, "", f"current dir (default {shared})\n")),
        ]
        for cmd, want in cases:
            got = run(cmd, os.path.join(tmp, "cwd"))
            if want[2].startswith("current dir"):
                got = (got[0], got[1], next((l.strip() + "\n" for l in got[2].splitlines() if "(default" in l), ""))
            check.equal(got, want, cmd)
        shutil.rmtree(os.path.join(tmp, "prefix", "share"))
        configured = os.environ["ZUV_DEFAULT_LIBRARY_FOLDER"]
        got = run([copy, "main.zuv"], os.path.join(tmp, "cwd"))
        want = (1, "", f"---Error in main.zuv, line 1: couldn't open library '{configured}/where.zuv'\n"
                       "---Error: Program not executed\n")
        check.equal(got, want, "without share/zuv/lib")
    return check.report("library lookup tests:")


if __name__ == "__main__":
    sys.exit(main())
