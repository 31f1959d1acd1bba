"""What the driver, GUI and screen tests share: counted checks, the
environments the interpreter runs in, and one run of it.

A script imports it with
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import harness
"""
import os
import subprocess

# Without these the toolkit cannot start, so a console run stays a console run.
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")


class Checks:
    """Counts failed checks; each failure prints one line starting with FAIL."""

    def __init__(self):
        self.failures = 0

    def __call__(self, ok, what):
        if not ok:
            self.failures += 1
            print("FAIL", what)
        return ok

    def fail(self, what):
        self(False, what)

    def status(self):
        return 1 if self.failures else 0

    def report(self, label):
        """Prints "LABEL passed" or "LABEL failed"; returns the exit status."""
        print(label, "failed" if self.failures else "passed")
        return self.status()


def console_env(changes=None):
    """The environment without a display; `changes` sets variables, None removes one."""
    env = dict(os.environ)
    for name in DISPLAY_VARIABLES:
        env.pop(name, None)
    for name, value in (changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def gui_env():
    """The environment of a headless GUI run."""
    return dict(os.environ, QT_QPA_PLATFORM="offscreen")


def write(directory, name, content):
    """Writes a program or data file (text or bytes) into directory."""
    with open(os.path.join(directory, name), "wb") as f:
        f.write(content if isinstance(content, bytes) else content.encode())


def run(cmd, cwd=None, stdin=None, env=None, timeout=60, preexec_fn=None):
    """Runs cmd to its end; stdin is bytes, text or None (no input).
    Returns (status, stdout, stderr) as text."""
    if isinstance(stdin, str):
        stdin = stdin.encode()
    p = subprocess.run(cmd, input=stdin, stdin=subprocess.DEVNULL if stdin is None else None,
                       capture_output=True, cwd=cwd, env=env, timeout=timeout, preexec_fn=preexec_fn)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
