#!/usr/bin/env python3
"""Command-line options, help texts and exit statuses of the interpreter.

Usage: cli_test.py ZUV. Each row of CASES runs the interpreter once in a
scratch directory and compares status, standard output and standard error
exactly.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

BANNER = ("\n        zuv is Tolvane for Haiku/BeOS/Zeta. This is version 1.5,\n"
          "       built on i586-pc-beos at Sat Sep 13 21:00:00 CEST 2009\n\n")
INTRO = BANNER + ("Enter your program and type RETURN twice when done.\n\n"
                  "Your program will execute immediately and CANNOT BE SAVED;\n"
                  "create your program with an EXTERNAL EDITOR, if you want to keep it.\n"
                  "See the documentation for more information.\n\n")
HELP = BANNER + ("For more help try one of these options:\n"
                 "  -help-license : show license and conditions of copying\n"
                 "  -help-usage   : invoking Tolvane and commandline options\n\n"
                 "Read the documentation for a description of the language.\n\n")
USAGE = ("\nUsage:        zuv [OPTIONS] [FILENAME [ARGUMENTS]]\n\n"
         "FILENAME  : file, which contains the zuv program; omit it to type\n"
         "            in your program on the fly (terminated by a double newline)\n"
         "ARGUMENTS : strings, that are available from within the zuv program\n\n"
         "available OPTIONS:\n"
         "   -help               : print help message and other help options\n"
         "   -version            : show version of zuv\n"
         "   -infolevel [dnwefb] : set infolevel to debug,note,warning,error or fatal\n"
         "   -execute COMMANDS   : execute zuv COMMANDS right away\n"
         "   -bind BOUND         : bind interpreter with FILENAME into BOUND\n"
         "   -docu NAME          : print embedded docu of program or library\n"
         "   -check              : check for possible compatibility problems\n"
         "   --                  : pass any subsequent words as arguments to zuv\n"
         "   -librarypath PATH   : directory to search libraries not found in\n"
         "                         current dir (default " + os.environ["ZUV_DEFAULT_LIBRARY_FOLDER"] + ")\n"
         "   -enter              : waits for the user to press the return key after\n"
         "                         the program finished\n"
         "\n")
VERSION = "zuv 1.5, built on i586-pc-beos\n"


def unknown(word):
    return f"---Error: unknown or ambigous option '{word}' (type 'zuv -help' for help)\n"


PROGRAMS = {
    "args.zuv": 'print peek("argument")\n'
                'while (peek("argument") > 0)\n  print "<" + peek$("argument") + ">"\nwend\n',
    "warn.zuv": 'for i = 1 to 1\n  sub f()\n  end sub\nnext\nprint "ran"\n',
    "hello.zuv": 'print "hello"\n',
    "check.zuv": 'if 1 print "a" : print "b"\nprint instr("abc", "c")\n',
    "exit39.zuv": 'print "x"\nexit 3.9\nprint "not reached"\n',
    "exitneg.zuv": 'exit -2.5\n',
    "end.zuv": 'print "e"\nend\nprint "not reached"\n',
    "fails.zuv": 'print "before"\nerror "failed"\n',
}

WARN_ERR = ("---Warning in warn.zuv, line 2: do not define a function in a loop or an if-statement\n"
            "---Warning: for-loop starting at line 1 has seen no 'next' yet\n")

# (arguments, standard input, status, standard output, standard error)
CASES = [
    # Help in all its spellings; help ends the run with status 0.
    (["-h"], "", 0, "", HELP),
    (["-hello"], "", 0, "", HELP),
    (["--help"], "", 0, "", HELP),
    (["-?"], "", 0, "", HELP),
    (["-hx", "hello.zuv"], "", 0, "", HELP),
    (["-version"], "", 0, "", VERSION),
    (["-v"], "", 0, "", VERSION),
    (["--version"], "", 0, "", VERSION),
    (["-help-usage"], "", 0, "", USAGE),
    (["--help-usage"], "", 0, "", USAGE),
    (["-h-us"], "", 0, "", USAGE),
    (["-help-x"], "", 1, "", unknown("-help-x")),
    (["-help-usagex"], "", 1, "", unknown("-help-usagex")),
    # Unknown options, and the shortest accepted abbreviations.
    (["-x", "hello.zuv"], "", 1, "", unknown("-x")),
    (["-b", "out", "hello.zuv"], "", 1, "", unknown("-b")),
    (["-li", "dir", "hello.zuv"], "", 1, "", unknown("-li")),
    (["-docx", "hello.zuv"], "", 1, "", unknown("-docx")),
    (["hello.zuv", "-z"], "", 1, "", unknown("-z")),
    # Options that need a following word.
    (["-infolevel"], "", 1, "", "---Error: no infolevel specified (type 'zuv -help' for help)\n"),
    (["-infolevel", "x", "hello.zuv"], "", 1, "",
     "---Error: there's no infolevel 'x' (type 'zuv -help' for help)\n"),
    (["-infolevel", "debugx", "hello.zuv"], "", 1, "",
     "---Error: there's no infolevel 'debugx' (type 'zuv -help' for help)\n"),
    (["-execute"], "", 1, "", "---Error: no commands specified (-h for help)\n"),
    (["-bind"], "", 1, "", "---Error: name of bound program to be written is missing\n"),
    (["-librarypath"], "", 1, "", "---Error: no library path specified (-h for help)\n"),
    (["-doc"], "", 1, "", "---Error: no filename specified (-h for help)\n"),
    (["nosuch.zuv"], "", 1, "", "---Error: could not open 'nosuch.zuv': No such file or directory\n"),
    # Info levels, matched as prefixes.
    (["warn.zuv"], "", 0, "ran\n", WARN_ERR + "---Warning: Program ended with a warning\n"),
    (["-infolevel", "w", "warn.zuv"], "", 0, "ran\n", WARN_ERR + "---Warning: Program ended with a warning\n"),
    (["-i", "e", "warn.zuv"], "", 0, "ran\n", ""),
    (["-infolevel", "fatal", "fails.zuv"], "", 1, "before\n", ""),
    (["-infolevel", "error", "fails.zuv"], "", 1, "before\n",
     "---Error in fails.zuv, line 2: failed\n---Error: Program stopped due to an error\n"),
    # -check compiles only and counts the compatibility warnings.
    (["-check", "check.zuv"], "", 0,
     "Check for possible compatibility problems done\n"
     "Program will not be executed, 2 possible problem(s) reported\n",
     "---Warning in check.zuv, line 1: short-if has changed in version 2.71\n"
     "---Warning in check.zuv, line 2: instr() has changed in version 2.712\n"),
    (["--check", "hello.zuv"], "", 0,
     "Check for possible compatibility problems done\n"
     "Program will not be executed, 0 possible problem(s) reported\n", ""),
    # -enter waits for RETURN after the run; -e is -enter, -ex is -execute.
    (["-enter", "hello.zuv"], "\n", 0, "hello\n---Press RETURN to continue ", ""),
    (["-e", "-ex", "print 7"], "\n", 0, "7\n---Press RETURN to continue ", ""),
    # -execute: the program comes from the command line.
    (["-execute", "print 1+2"], "", 0, "3\n", ""),
    (["-execute", "print 1\nprint 2 +"], "", 1, "",
     "---Error in command line, line 2: syntax error at end of line\n---Error: Program not executed\n"),
    (["-execute", 'print peek("argument"): print peek$("argument")', "a b", "c"], "", 0, "2\na b\n", ""),
    # An argv[1] with blanks is several words.
    (["-check  -infolevel\terror", "warn.zuv"], "", 0,
     "Check for possible compatibility problems done\n"
     "Program will not be executed, 0 possible problem(s) reported\n", ""),
    # Words after the program file go to the program; "--" passes options too.
    (["args.zuv", "one", "two words"], "", 0, "2\n<one>\n<two words>\n", ""),
    (["args.zuv", "--", "-h", "-x", "--"], "", 0, "3\n<-h>\n<-x>\n<-->\n", ""),
    (["args.zuv"], "", 0, "0\n", ""),
    # Without a file the program is read from standard input up to a blank line.
    ([], 'print "typed in"\nprint 2\n\nprint "after the blank line"\n', 0, INTRO + "typed in\n2\n", ""),
    ([], 'print 1 +\n', 1, INTRO,
     "---Error in standard input, line 1: syntax error at end of line\n---Error: Program not executed\n"),
    (["--", "w1", "w2"], 'print peek("argument")\n\n', 0, INTRO + "2\n", ""),
    # Exit statuses.
    (["exit39.zuv"], "", 3, "x\n", ""),
    (["exitneg.zuv"], "", 254, "", ""),
    (["end.zuv"], "", 0, "e\n", ""),
    (["fails.zuv"], "", 1, "before\n",
     "---Error in fails.zuv, line 2: failed\n---Error: Program stopped due to an error\n"),
]


def run(zuv, cwd, args, stdin):
    return harness.run([zuv] + args, cwd, stdin=stdin, env=harness.console_env(), timeout=30)


def main():
    zuv = os.path.abspath(sys.argv[1])
    check = harness.Checks()
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in PROGRAMS.items():
            harness.write(tmp, name, text)
        for args, stdin, status, out, err in CASES:
            got = run(zuv, tmp, args, stdin)
            check(got == (status, out, err), f"{args!r}\n  expected {(status, out, err)!r}\n  got      {got!r}")
        # The licence notice: its wording is ours, its frame and its spellings are fixed.
        texts = [(w, run(zuv, tmp, [w], "")) for w in ("-help-license", "-help-licence", "-license", "-lic")]
        first = texts[0][1][2]
        check(first.startswith("\n") and first.endswith("\n") and len(first) > 20,
              f"licence notice is not framed: {first!r}")
        for w, (status, out, err) in texts:
            check(status == 0 and err == first and not out, f"licence spellings differ: {w!r}")
        # From a terminal the program is read line by line; RETURN twice ends it.
        master, slave = os.openpty()
        p = subprocess.Popen([zuv], stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=tmp)
        os.close(slave)
        os.write(master, b'print "typed on a terminal"\nprint 3\n\nprint "never"\n')
        out, err = p.communicate(timeout=30)
        os.close(master)
        check((p.returncode, out, err) == (0, (INTRO + "typed on a terminal\n3\n").encode(), b""),
              f"terminal input: {p.returncode} {out!r} {err!r}")
    print(f"{len(CASES) + 2 - check.failures} of {len(CASES) + 2} passed")
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
