#!/usr/bin/env python3
"""Installs zuv like a Linux distribution does and runs it from there.

Usage: install_test.py SOURCE WORK CMAKE GENERATOR CC CXX

Configures a fresh build in WORK with -DCMAKE_INSTALL_PREFIX=/usr, installs
it with DESTDIR into WORK/root, makes the .deb with cpack, moves the build
tree away and then, from the scratch root only: runs a console program,
opens a window headless (the GUI module found beside the prefix), imports
libraries lying beside a program started from another folder and from the
root's share/zuv/lib, and runs pellmar to its window. It validates the
desktop entry, the metainfo, the man pages, the MIME entry, the editor
syntax files and the icons, and checks the package's contents, its Depends
and lintian. Tools that a machine lacks are reported as skipped.
"""
import gzip
import os
import re
import shutil
import struct
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

check = harness.Checks()
APP_ID = "org.zuv.Pellmar"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def run(cmd, cwd=None, env=None, timeout=120, stdin=None):
    """A run with nothing of the build's test set-up in its environment."""
    env = harness.console_env({"ZUV_TEST_GUI_SCRIPT": None, "DESTDIR": None, **(env or {})})
    return harness.run(cmd, cwd, stdin=stdin, env=env, timeout=timeout)


def must(cmd, what, **kw):
    status, out, err = run(cmd, **kw)
    if status != 0:
        print(out[-4000:], err[-4000:], sep="\n")
        print("FAIL", what, "status", status)
        sys.exit(1)
    return out


def have(tool):
    if shutil.which(tool):
        return True
    print("skipped (not installed):", tool)
    return False


def build_and_install(source, work, cmake, generator, cc, cxx):
    build, root = os.path.join(work, "build"), os.path.join(work, "root")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    must([cmake, "-S", source, "-B", build, "-G", generator, "-DCMAKE_BUILD_TYPE=Release",
          "-DCMAKE_INSTALL_PREFIX=/usr", "-DZUV_BUILD_TESTS=OFF",
          "-DCMAKE_C_COMPILER=" + cc, "-DCMAKE_CXX_COMPILER=" + cxx], "configure", timeout=300)
    must([cmake, "--build", build, "--parallel", "4"], "build", timeout=1200)
    must([cmake, "--install", build], "install", env={"DESTDIR": root}, timeout=300)
    must(["cpack", "-G", "DEB"], "cpack", cwd=build, timeout=300)
    debs = [f for f in os.listdir(build) if f.endswith(".deb")]
    check(len(debs) == 1, f"cpack made {debs}")
    deb = os.path.join(work, debs[0])
    shutil.move(os.path.join(build, debs[0]), deb)
    # The test hook is built but never installed; the programs below are
    # driven through it, so it is put beside the installed module by hand.
    modules = [d for d, _, files in os.walk(root) if "zuvgui.so" in files]
    hooks = [os.path.join(d, f) for d, _, files in os.walk(root) for f in files if "zuvtesthook" in f]
    check(len(modules) == 1 and not hooks, f"installed modules {modules}, test hooks {hooks}")
    if modules:
        shutil.copy(os.path.join(build, "zuvtesthook.so"), modules[0])
    # Nothing may come from the build tree any more.
    os.rename(build, build + ".away")
    return root, deb


def check_programs(root, work):
    usr = os.path.join(root, "usr")
    zuv, pellmar = os.path.join(usr, "bin", "zuv"), os.path.join(usr, "bin", "pellmar")
    shared = os.path.join(usr, "share", "zuv", "lib")
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)

    status, out, err = run([zuv, "-execute", 'print "console ", 6 * 7'], cwd=elsewhere)
    check((status, out, err) == (0, "console 42\n", ""), f"console program: {status} {out!r} {err!r}")

    # The library folder of the root is the default, shown by -help-usage.
    status, out, err = run([zuv, "-help-usage"], cwd=elsewhere)
    check(f"(default {shared})\n" in err, f"-help-usage default library folder: {err!r}")

    # A window headless; the process's own map shows which module it loaded.
    harness.write(work, "progs/window.zuv",
                  'window open 10,10 to 200,120, "w", "installed"\n'
                  'print "windows ", window count\n'
                  'open "/proc/self/maps" for reading as #1\n'
                  'while (not eof(1))\n  line input #1 l$\n'
                  '  if (instr(l$, "zuvgui.so") and m$ = "") m$ = mid$(l$, instr(l$, "/"))\n'
                  'wend\nclose #1\nprint m$\nwindow close "w"\n')
    status, out, err = run([zuv, os.path.join(work, "progs", "window.zuv")], cwd=elsewhere,
                           env={"QT_QPA_PLATFORM": "offscreen"}, timeout=60)
    module = os.path.join(usr, "lib")
    check(status == 0 and out.startswith("windows 1\n" + module) and out.endswith("/zuv/zuvgui.so\n")
          and err == "", f"window from the installed module: {status} {out!r} {err!r}")

    # A library beside the program, the program started from another folder;
    # one in the root's share/zuv/lib; one nowhere.
    harness.write(work, "progs/app/beside.zuv", 'export sub twice(x)\n  return 2 * x\nend sub\n')
    harness.write(work, "progs/app/main.zuv", 'import beside\nprint "beside ", twice(21)\n')
    harness.write(shared, "shelved.zuv", 'export sub greet$(n$)\n  return "hello " + n$\nend sub\n')
    harness.write(work, "progs/usesshared.zuv", 'import shelved\nprint greet$("there")\n')
    harness.write(work, "progs/missing.zuv", 'print "x"\nimport nowhere\n')
    cases = [
        ("../progs/app/main.zuv", 0, "beside 42\n", ""),
        (os.path.join(work, "progs", "usesshared.zuv"), 0, "hello there\n", ""),
        ("../progs/missing.zuv", 1, "",
         f"---Error in ../progs/missing.zuv, line 2: couldn't open library '{shared}/nowhere.zuv'\n"
         "---Error: Program not executed\n"),
    ]
    for prog, want_status, want_out, want_err in cases:
        got = run([zuv, prog], cwd=elsewhere)
        check(got == (want_status, want_out, want_err), f"{prog}: {got!r}")

    # Pellmar to its window and out again.
    script = harness.write(work, "pellmar.script", "state View_Pellmar\ntext commands\n---\nclose View_Pellmar\n")
    status, out, err = run([pellmar], cwd=elsewhere, timeout=60,
                           env={"QT_QPA_PLATFORM": "offscreen", "ZUV_TEST_GUI_SCRIPT": script})
    check(status == 0 and re.match(r"state View_Pellmar:[a-z ]*\ntext commands: \[.*\]\n$", out) and err == "",
          f"pellmar: {status} {out!r} {err!r}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_desktop_files(root, work):
    share = os.path.join(root, "usr", "share")
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    if have("desktop-file-validate"):
        status, out, err = run(["desktop-file-validate", desktop])
        check(status == 0 and out + err == "", f"desktop-file-validate: {out}{err}")
    with open(desktop) as f:
        entry = f.read()
    check("\nExec=pellmar\n" in entry and f"\nIcon={APP_ID}\n" in entry, "desktop entry Exec/Icon")
    if have("appstreamcli"):
        status, out, err = run(["appstreamcli", "validate", "--no-net", metainfo])
        check(status == 0, f"appstreamcli validate: {out}{err}")

    check(os.path.isfile(os.path.join(share, "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")),
          "scalable icon")
    for size in ICON_SIZES:
        png = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
        check(os.path.isfile(png) and png_size(png) == (size, size), f"icon {size}x{size}")

    # Man pages: gzipped, no warning from groff.
    for page in ("zuv", "pellmar"):
        path = os.path.join(share, "man", "man1", page + ".1.gz")
        with gzip.open(path) as f:
            text = f.read()
        status, out, err = run(["groff", "-man", "-z", "-ww", "-t"], stdin=text) if have("groff") else (0, "", "")
        check(status == 0 and out + err == "", f"groff warnings in {page}.1: {err}")
        if page == "zuv" and have("groff"):
            status, shown, err = run(["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-o", "-P-u"], stdin=text)
            for option in ("-h[elp]", "-help-usage", "-help-license", "-v[ersion]", "-c[heck]", "-e[nter]",
                           "-i[nfolevel] level", "-ex[ecute] commands", "-bi[nd] bound", "-lib[rarypath] path",
                           "-doc file, -docu file", "-doc_name, -docu_name", "--"):
                check(re.search(r"^       " + re.escape(option) + r"(?=[\s,]|$)", shown, re.M) is not None,
                      f"zuv.1 lacks {option}")
            for section in ("EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES"):
                check(f"\n{section}\n" in shown, f"zuv.1 lacks {section}")
            check("/usr/share/zuv/lib" in shown and "/usr/share/doc/zuv/html/index.html" in shown,
                  "zuv.1 names the installed library folder and manual")

    # The MIME type, as the desktop's database builds it.
    mime = os.path.join(share, "mime")
    if have("update-mime-database"):
        copy = os.path.join(work, "mime")
        shutil.copytree(mime, copy)
        status, out, err = run(["update-mime-database", copy])
        with open(os.path.join(copy, "globs2")) as f:
            globs = f.read()
        check(status == 0 and re.search(r"^\d+:text/x-zuv:\*\.zuv$", globs, re.M), f"MIME globs: {globs!r} {err}")

    check_ksyntax(os.path.join(share, "org.kde.syntax-highlighting", "syntax", "zuv.xml"))
    check_vim(os.path.join(share, "vim", "vimfiles"), work)


def check_ksyntax(path):
    # What KSyntaxHighlighting refuses or silently drops: unknown lists,
    # contexts or attributes.
    lang = ET.parse(path).getroot()
    check(lang.tag == "language" and lang.get("extensions") == "*.zuv" and lang.get("mimetype") == "text/x-zuv",
          "syntax definition header")
    hl = lang.find("highlighting")
    lists = {l.get("name"): [i.text for i in l.findall("item")] for l in hl.findall("list")}
    contexts = {c.get("name") for c in hl.find("contexts")}
    attrs = {d.get("name") for d in hl.find("itemDatas")}
    check("print" in lists.get("statements", []) and "message$" in sum(lists.values(), []), "syntax keyword lists")
    for ctx in hl.find("contexts"):
        for node in [ctx] + list(ctx):
            if node.get("attribute"):
                check(node.get("attribute") in attrs, f"syntax: unknown attribute {node.get('attribute')}")
            for key in ("context", "lineEndContext"):
                target = node.get(key)
                if target and not target.startswith("#"):
                    check(target in contexts, f"syntax: unknown context {target}")
            if node.tag == "keyword":
                check(node.get("String") in lists, f"syntax: unknown list {node.get('String')}")


def check_vim(vimfiles, work):
    if not have("vim"):
        return
    sample = harness.write(work, "sample.zuv", 'rem a comment\nprint "a\\n" + mid$(a$, 1)\n')
    result = os.path.join(work, "vim.out")
    probes = ", ".join(f"synIDattr(synID({l},{c},1),'name')" for l, c in ((1, 1), (2, 1), (2, 8), (2, 10), (2, 16)))
    run(["vim", "-N", "-u", "NONE", "-i", "NONE", "-es", "--cmd", "set rtp^=" + vimfiles,
         "-c", "filetype on", "-c", "syntax on", "-c", "edit " + sample,
         "-c", f"call writefile([&filetype . ' ' . join([{probes}])], '{result}')",
         "-c", "qa!"], timeout=60)
    got = open(result).read().strip() if os.path.exists(result) else ""
    check(got == "zuv zuvComment zuvStatement zuvString zuvEscape zuvFunction", f"vim syntax: {got!r}")


def check_package(deb):
    status, contents, err = run(["dpkg-deb", "-c", deb])
    names = {line.split()[-1].lstrip(".") for line in contents.splitlines()}
    wanted = ["/usr/bin/zuv", "/usr/bin/pellmar", "/usr/share/man/man1/zuv.1.gz", "/usr/share/man/man1/pellmar.1.gz",
              f"/usr/share/applications/{APP_ID}.desktop", f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
              f"/usr/share/icons/hicolor/48x48/apps/{APP_ID}.png", f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
              "/usr/share/zuv/lib/", "/usr/share/doc/zuv/copyright"]
    for name in wanted:
        check(name in names, f"package lacks {name}")
    check(any(re.fullmatch(r"/usr/lib/([a-z0-9_-]+/)?zuv/zuvgui\.so", n) for n in names), "package lacks the module")
    check(not any("zuvtesthook" in n for n in names), "package holds the test hook")
    status, depends, err = run(["dpkg-deb", "-f", deb, "Depends"])
    for dep in ("libqt6widgets6", "libqt6core6", "libncursesw6", "zlib1g", "genisoimage", "xdg-utils"):
        check(re.search(r"(^|, )" + dep + r"\b", depends), f"Depends lacks {dep}: {depends}")
    if have("lintian"):
        status, out, err = run(["lintian", "--fail-on", "error", deb], timeout=300)
        check(status == 0 and "\nE: " not in "\n" + out, f"lintian: {out}{err}")


def main():
    source, work, cmake, generator, cc, cxx = sys.argv[1:7]
    root, deb = build_and_install(source, os.path.abspath(work), cmake, generator, cc, cxx)
    check_programs(root, os.path.abspath(work))
    check_desktop_files(root, os.path.abspath(work))
    check_package(deb)
    if check.failures:
        print(f"{check.failures} failure(s); the scratch tree stays in {work}")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("installed tree, package and desktop files OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
