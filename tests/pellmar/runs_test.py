#!/usr/bin/env python3
"""Drives the pellmar executable through its test script hook in a folder of
its own, with a stand-in mkisofs (or the real one) on PATH, and checks the
log, the files left behind and what was run.

    runs_test.py PELLMAR CASE
"""
import os
import shutil
import subprocess
import sys
import tempfile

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

failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


def tool(bin_dir, name, text):
    path = os.path.join(bin_dir, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def setup(root, stand_in=True, path=None):
    bin_dir = os.path.join(root, "bin")
    os.mkdir(bin_dir)
    tool(bin_dir, "xdg-open", OPENER)
    if stand_in:
        tool(bin_dir, "mkisofs", STAND_IN)
    os.mkdir(os.path.join(root, "src"))
    with open(os.path.join(root, "src", "a.txt"), "w") as f:
        f.write("a\n")
    return path or f"{bin_dir}:/usr/bin:/bin"


def run(root, script, path, **extra):
    with open(os.path.join(root, "run.script"), "w") as f:
        f.write(script)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="offscreen", ZUV_TEST_GUI_SCRIPT="run.script", PATH=path, HOME=root,
               LANG="C.UTF-8", **extra)
    try:
        p = subprocess.run([PELLMAR], cwd=root, env=env, capture_output=True, timeout=90)
    except subprocess.TimeoutExpired as e:
        failures.append(f"pellmar did not end; output so far: {e.stdout!r}")
        return ""
    check("exit status", p.returncode, 0)
    check("standard error", p.stderr.decode(errors="replace"), "")
    return p.stdout.decode(errors="replace")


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
    check("log of a failed run", out,
          "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
          "stand-in mkisofs writing out dir/new.iso\nstand-in mkisofs: failing on purpose\n\n\n"
          "Failed! mkisofs ended with status 3. The partial image was removed.]\n"
          "text create: [create]\ntext joliet: [Joliet] off\n")
    check("partial image", os.listdir(os.path.join(root, "out dir")), [])
    check("opened folders", read(root, "opened"), None)

    # The same failure over a file that the user agreed to replace but that
    # the run never wrote: the file is kept.
    with open(os.path.join(root, "out dir", "old.iso"), "w") as f:
        f.write("old image")
    out = run(root, FILL.format(target="out dir/old.iso") + "click create\n---\ndialog click Yes\n---\n"
              "text info\n---\nclose View_Pellmar\n", path, MKISOFS_STATUS="255")
    check("log of a failed run that wrote nothing", out,
          "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
          "stand-in mkisofs writing out dir/old.iso\nstand-in mkisofs: failing on purpose\n\n\n"
          "Failed! mkisofs ended with status 255.]\n")
    check("file the failed run left alone", read(root, "out dir/old.iso"), "old image")


def missing_mkisofs(root):
    """No mkisofs at all: the shell's status 127 is the failure shown."""
    bin_dir = os.path.join(root, "bin")
    setup(root, stand_in=False)
    for name in ("stat", "rm"):
        os.symlink(shutil.which(name), os.path.join(bin_dir, name))
    out = run(root, FILL.format(target="new.iso") + CREATE + "close View_Pellmar\n", bin_dir)
    log = out.split("\ntext create:")[0]
    if "mkisofs: not found" not in log:
        failures.append(f"the shell's message is not in the log: {log!r}")
    check("end of the log", log[-len("Failed! mkisofs ended with status 127.]"):],
          "Failed! mkisofs ended with status 127.]")
    check("files", sorted(os.listdir(root)), ["bin", "run.script", "src"])


def existing_target(root):
    """A typed target that exists is replaced only after the user agrees; one
    that the save panel has asked about is not asked about again."""
    path = setup(root)
    with open(os.path.join(root, "old.iso"), "w") as f:
        f.write("old image")
    question = ('dialog "Alert!" warning text "old.iso already exists.\nDo you want to replace it?" '
                "buttons [Yes] [No] default [No]\n")
    # "No" cancels: nothing is run, the file is as it was.
    out = run(root, FILL.format(target="old.iso") + "click joliet\n---\nclick create\n---\n"
              "dialog print\ndialog click No\n---\ntext info\ntext create\ntext joliet\ntext commands\n---\n"
              "close View_Pellmar\n", path)
    check("answered no", out, question +
          "text info: [Creating ISO Image!\n\nCancelled! The target file already exists.]\n"
          "text create: [create]\ntext joliet: [Joliet] off\ntext commands: [-J ]\n")
    check("calls after no", read(root, "calls"), None)
    check("file after no", read(root, "old.iso"), "old image")

    # "Yes" runs mkisofs over it.
    out = run(root, FILL.format(target="old.iso") + "click create\n---\ndialog print\ndialog click Yes\n---\n"
              "text info\n---\nclose View_Pellmar\n", path)
    check("answered yes", out, question +
          "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
          "stand-in mkisofs writing old.iso\n\n\nReady!]\n")
    check("calls after yes", read(root, "calls"), "[-V][VOL][-o][old.iso][src]\n")
    check("file after yes", read(root, "old.iso"), "image")
    check("opened", read(root, "opened"), "[]\n")

    # Chosen in the save panel, which asks itself: create does not ask again.
    # The image that this run makes is a file of its own: the next run asks.
    os.remove(os.path.join(root, "calls"))
    full = os.path.join(root, "old.iso")
    out = run(root, "type folder_path_source src\ntype enter_iso_name VOL\nclick select_path_target\n---\n"
              f"dialog type {full}\ndialog accept\n---\ndialog print\ndialog click &Yes\n---\n"
              "text folder_path_target\nclick create\n---\ndialog print\ntext info\n---\n"
              "click create\n---\ndialog print\ndialog click No\n---\ntext info\n---\nclose View_Pellmar\n",
              path)
    check("chosen in the panel", out,
          'dialog "Select Target Folder" warning text "old.iso already exists.\nDo you want to replace it?" '
          "buttons [&Yes] [&No] default [&No]\n"
          f"text folder_path_target: [{full}]\ndialog: none\n"
          "text info: [Creating ISO Image!\n\nMoving Window to background!\n\n"
          f"stand-in mkisofs writing {full}\n\n\nReady!]\n" +
          question.replace("old.iso already", f"{full} already") +
          "text info: [Creating ISO Image!\n\nCancelled! The target file already exists.]\n")
    check("calls of the panel runs", read(root, "calls"), f"[-V][VOL][-o][{full}][src]\n")


HOSTILE = ["a b.txt", "it's.txt", 'say "hi".txt', "semi;colon.txt", "$(touch pwned).txt",
           "`touch pwned`.txt", "über ß €.txt", "back\\slash.txt", "sub dir;x/ñ $(id).txt"]


def real_image(root):
    """The real mkisofs builds an image from a folder whose names hold
    blanks, quotes, ";", "$(...)" and non-ASCII letters: every file is in it,
    under its own name, the volume name is as typed, nothing was run."""
    path = setup(root, stand_in=False)
    src = "src $(touch pwned) ;'\" ü"
    for name in HOSTILE:
        os.makedirs(os.path.dirname(os.path.join(root, src, name)), exist_ok=True)
        with open(os.path.join(root, src, name), "w") as f:
            f.write(name)
    target = "out $(touch pwned) 'x';`touch pwned`.iso"
    volume = "My 'Vol' $(id);`id`"
    out = run(root, f"type folder_path_source {src}\ntype folder_path_target {target}\n"
              f"type enter_iso_name {volume}\nclick rockridge\n---\ntype commands -A \"My App\" -P 'Me;$(id)'\n" +
              CREATE +
              "close View_Pellmar\n", path)
    if not out.endswith("\n\nReady!]\ntext create: [create]\ntext joliet: [Joliet] off\n"):
        failures.append(f"the run did not end with Ready!: {out!r}")
    image = os.path.join(root, target)
    listing = subprocess.run(["isoinfo", "-R", "-f", "-i", image], capture_output=True, text=True,
                             timeout=60).stdout.split("\n")
    check("files in the image", sorted(l for l in listing if l.endswith(".txt")),
          sorted("/" + n for n in HOSTILE))
    info = subprocess.run(["isoinfo", "-d", "-i", image], capture_output=True, text=True, timeout=60).stdout
    check("names of the image", [l for l in info.split("\n") if l.split(":")[0] in ("Volume id", "Application id",
                                                                                    "Publisher id")],
          [f"Volume id: {volume}", "Publisher id: Me;$(id)", "Application id: My App"])
    made = [os.path.join(d, n) for d, _, names in os.walk(root) for n in names if n == "pwned"]
    check("files made by a name", made, [])
    check("opened", read(root, "opened"), "[]\n")


CASES = {"failed_run": failed_run, "missing_mkisofs": missing_mkisofs, "existing_target": existing_target,
         "real_image": real_image}

with tempfile.TemporaryDirectory(prefix="pellmar-") as root:
    CASES[CASE](root)
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
