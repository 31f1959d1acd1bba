#!/usr/bin/env python3
"""scripts/setup.sh without root and without sudo.

Usage: setup_test.py SOURCE. Runs a copy of the script as an ordinary user
(dropping root with setpriv when the test runs as root) with a PATH that
has no sudo, and one package that is surely not installed: the script must
name the missing package and the command that installs it, and fail
without calling apt-get.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

MISSING = "zuv-no-such-package"


def main():
    source = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "scripts"))
        for name in ("setup.sh", "packages.txt"):
            shutil.copy(os.path.join(source, "scripts", name), os.path.join(tmp, "scripts"))
        tools = os.path.join(tmp, "bin")
        os.makedirs(tools)
        # What the script may use; apt-get is there to show it is not called.
        for tool in ("sh", "dpkg-query", "grep", "id", "dirname", "apt-get"):
            os.symlink(shutil.which(tool), os.path.join(tools, tool))
        for root, dirs, files in os.walk(tmp):
            os.chmod(root, 0o755)
        cmd = [os.path.join(tools, "sh"), os.path.join(tmp, "scripts", "setup.sh")]
        if os.geteuid() == 0:
            cmd = [shutil.which("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"] + cmd
        env = {"PATH": tools, "EXTRA_PACKAGES": MISSING}
        status, out, err = harness.run(cmd, env=env)
    # Other packages may be missing on a developer's machine too: ours must
    # be named last, on the list and in the command.
    check = harness.Checks()
    check.equal((status, out), (1, ""), "status and output")
    lines = err.splitlines(keepends=True)
    if check.equal(len(lines), 3, f"lines of the message {err!r}"):
        check(lines[0].startswith("setup: these Debian packages are missing: ")
              and lines[0].endswith(f" {MISSING}\n"), f"the list: {lines[0]!r}")
        check.equal(lines[1], "setup: installing them needs root; as root, run:\n", "the reason")
        check(lines[2].startswith("  apt-get update && apt-get install --no-install-recommends ")
              and lines[2].endswith(f" {MISSING}\n"), f"the command: {lines[2]!r}")
    return check.report("setup without root:")


if __name__ == "__main__":
    sys.exit(main())
