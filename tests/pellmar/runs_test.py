#!/usr/bin/env python3
"""Drives the pellmar executable through its test script hook in a folder of
its own, with a stand-in mkisofs (or the real one) on PATH, and checks the
log, the files left behind and what was run.

    runs_test.py PELLMAR CASE
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

PELLMAR, CASE = os.path.abspath(sys.argv[1]), sys.argv[2]

# Records its words, one per line, then writes an image to the -o file,
# unless told to fail (MKISOFS_STATUS) with or without a partial image.
STAND_IN = r"""#!/bin/sh
for w in "$@"; do printf '[%s]' "$w"; done >> calls
echo >> calls
out=""
while [ $# -gt 0 ]; do
  [ "$1" = -o ] && out=$2
  shift
done
echo "stand-in mkisofs writing $out"
if [ -n "$MKISOFS_STATUS" ]; then
  [ -n "$MKISOFS_PARTIAL" ] && printf 'partial' > "$out"
  echo "stand-in mkisofs: failing on purpose" >&2
  exit "$MKISOFS_STATUS"
fi
printf 'image' > "$out"
"""
OPENER = "#!/bin/sh\necho \"[$1]\" >> opened\n"

check = harness.Checks()


def setup(root, stand_in=True, path=None):
    bin_dir = os.path.join(root, "bin")
    harness.write(bin_dir, "xdg-open", OPENER, mode=0o755)
    if stand_in:
        harness.write(bin_dir, "mkisofs", STAND_IN, mode=0o755)
    harness.write(root, "src/a.txt", "a\n")
    return path or f"{bin_dir}:/usr/bin:/bin"


def run(root, script, path, **extra):
    harness.write(root, "run.script", script)
    env = harness.gui_env(dict(ZUV_TEST_GUI_SCRIPT="run.script", PATH=path, HOME=root, LANG="C.UTF-8",
                               **extra))
    p = harness.start([PELLMAR], root, env)
    status, out, err = harness.finish(p, timeout=90)
    if not check(status is not None, f"pellmar did not end; output so far: {out!r}"):
        return ""
    check.equal(status, 0, "exit status")
    check.equal(err, "", "standard error")
    return out


def read(root, name):
    path = os.path.join(root, name)
    if not os.path.exists(path):
        return None
    with open(path, errors="replace") as f:
        return f.read()


FILL = "type folder_path_source src\ntype folder_path_target {target}\ntype enter_iso_name VOL\n---\n"
CREATE = "click create\n---\ntext info\ntext create\ntext joliet\n---\n"


def failed_run(root):
    """A failing mkisofs is reported with its status; its partial image goes,
    a file it never touched stays; no folder is opened."""
    path = setup(root)
    os.mkdir(os.path.join(root, "out dir"))
    out = run(root, FILL.format(target="out dir/new.iso") + "click joliet\n---\n" + CREATE +
              "close View_Pellmar\n", path, MKISOFS_STATUS="3", MKISOFS_PARTIAL="1")
    check.equal(out,
                "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
                "stand-in mkisofs writing out dir/new.iso\nstand-in mkisofs: failing on purpose\n\n\n"
                "Failed! mkisofs ended with status 3. The partial image was removed.]\n"
                "text create: [create]\ntext joliet: [Joliet] off\n", "log of a failed run")
    check.equal(os.listdir(os.path.join(root, "out dir")), [], "partial image")
    check.equal(read(root, "opened"), None, "opened folders")

    # The same failure over a file that the user agreed to replace but that
    # the run never wrote: the file is kept.
    harness.write(root, "out dir/old.iso", "old image")
    out = run(root, FILL.format(target="out dir/old.iso") + "click create\n---\ndialog click Yes\n---\n"
              "text info\n---\nclose View_Pellmar\n", path, MKISOFS_STATUS="255")
    check.equal(out,
                "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
                "stand-in mkisofs writing out dir/old.iso\nstand-in mkisofs: failing on purpose\n\n\n"
                "Failed! mkisofs ended with status 255.]\n", "log of a failed run that wrote nothing")
    check.equal(read(root, "out dir/old.iso"), "old image", "file the failed run left alone")


def missing_mkisofs(root):
    """No mkisofs at all: the shell's status 127 is the failure shown."""
    bin_dir = os.path.join(root, "bin")
    setup(root, stand_in=False)
    for name in ("stat", "rm"):
        os.symlink(shutil.which(name), os.path.join(bin_dir, name))
    out = run(root, FILL.format(target="new.iso") + CREATE + "close View_Pellmar\n", bin_dir)
    log = out.split("\ntext create:")[0]
    check("mkisofs: not found" in log, f"the shell's message is not in the log: {log!r}")
    ending = "Failed! mkisofs ended with status 127.]"
    check.equal(log[-len(ending):], ending, "end of the log")
    check.equal(sorted(os.listdir(root)), ["bin", "run.script", "src"], "files")


def existing_target(root):
    """A typed target that exists is replaced only after the user agrees; one
    that the save panel has asked about is not asked about again."""
    path = setup(root)
    harness.write(root, "old.iso", "old image")
    question = ('dialog "Alert!" warning text "old.iso already exists.\nDo you want to replace it?" '
                "buttons [Yes] [No] default [No]\n")
    # "No" cancels: nothing is run, the file is as it was.
    out = run(root, FILL.format(target="old.iso") + "click joliet\n---\nclick create\n---\n"
              "dialog print\ndialog click No\n---\ntext info\ntext create\ntext joliet\ntext commands\n---\n"
              "close View_Pellmar\n", path)
    check.equal(out, question +
                "text info: [Creating ISO Image!\n\nCancelled! The target file already exists.]\n"
                "text create: [create]\ntext joliet: [Joliet] off\ntext commands: [-J ]\n", "answered no")
    check.equal(read(root, "calls"), None, "calls after no")
    check.equal(read(root, "old.iso"), "old image", "file after no")

    # "Yes" runs mkisofs over it.
    out = run(root, FILL.format(target="old.iso") + "click create\n---\ndialog print\ndialog click Yes\n---\n"
              "text info\n---\nclose View_Pellmar\n", path)
    check.equal(out, question +
                "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
                "stand-in mkisofs writing old.iso\n\n\nReady!]\n", "answered yes")
    check.equal(read(root, "calls"), "[-V][VOL][-o][old.iso][src]\n", "calls after yes")
    check.equal(read(root, "old.iso"), "image", "file after yes")
    check.equal(read(root, "opened"), "[]\n", "opened")

    # Chosen in the save panel, which asks itself: create does not ask again.
    # The image that this run makes is a file of its own: the next run asks.
    os.remove(os.path.join(root, "calls"))
    full = os.path.join(root, "old.iso")
    out = run(root, "type folder_path_source src\ntype enter_iso_name VOL\nclick select_path_target\n---\n"
              f"dialog type {full}\ndialog accept\n---\ndialog print\ndialog click &Yes\n---\n"
              "text folder_path_target\nclick create\n---\ndialog print\ntext info\n---\n"
              "click create\n---\ndialog print\ndialog click No\n---\ntext info\n---\nclose View_Pellmar\n",
              path)
    check.equal(out,
                'dialog "Select Target Folder" warning text "old.iso already exists.\nDo you want to replace it?" '
                "buttons [&Yes] [&No] default [&No]\n"
                f"text folder_path_target: [{full}]\ndialog: none\n"
                "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
                f"stand-in mkisofs writing {full}\n\n\nReady!]\n" +
                question.replace("old.iso already", f"{full} already") +
                "text info: [Creating ISO Image!\n\nCancelled! The target file already exists.]\n",
                "chosen in the panel")
    check.equal(read(root, "calls"), f"[-V][VOL][-o][{full}][src]\n", "calls of the panel runs")


HOSTILE = ["a b.txt", "it's.txt", 'say "hi".txt', "semi;colon.txt", "$(touch pwned).txt",
           "`touch pwned`.txt", "über ß €.txt", "back\\slash.txt", "sub dir;x/ñ $(id).txt"]


def real_image(root):
    """The real mkisofs builds an image from a folder whose names hold
    blanks, quotes, ";", "$(...)" and non-ASCII letters: every file is in it,
    under its own name, the volume name is as typed, nothing was run."""
    path = setup(root, stand_in=False)
    src = "src $(touch pwned) ;'\" ü"
    for name in HOSTILE:
        harness.write(os.path.join(root, src), name, name)
    target = "out $(touch pwned) 'x';`touch pwned`.iso"
    volume = "My 'Vol' $(id);`id`"
    out = run(root, f"type folder_path_source {src}\ntype folder_path_target {target}\n"
              f"type enter_iso_name {volume}\nclick rockridge\n---\ntype commands -A \"My App\" -P 'Me;$(id)'\n" +
              CREATE +
              "close View_Pellmar\n", path)
    check(out.endswith("\n\nReady!]\ntext create: [create]\ntext joliet: [Joliet] off\n"),
          f"the run did not end with Ready!: {out!r}")
    image = os.path.join(root, target)
    listing = harness.run(["isoinfo", "-R", "-f", "-i", image])[1].split("\n")
    check.equal(sorted(l for l in listing if l.endswith(".txt")), sorted("/" + n for n in HOSTILE),
                "files in the image")
    info = harness.run(["isoinfo", "-d", "-i", image])[1]
    names = [l for l in info.split("\n") if l.split(":")[0] in ("Volume id", "Application id", "Publisher id")]
    check.equal(names, [f"Volume id: {volume}", "Publisher id: Me;$(id)", "Application id: My App"],
                "names of the image")
    made = [os.path.join(d, n) for d, _, names in os.walk(root) for n in names if n == "pwned"]
    check.equal(made, [], "files made by a name")
    check.equal(read(root, "opened"), "[]\n", "opened")


CASES = {"failed_run": failed_run, "missing_mkisofs": missing_mkisofs, "existing_target": existing_target,
         "real_image": real_image}

with tempfile.TemporaryDirectory(prefix="pellmar-") as root:
    CASES[CASE](root)
sys.exit(check.report(f"pellmar {CASE}:"))
