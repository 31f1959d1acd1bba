"""What the driver, GUI, screen, Pellmar and install tests share: counted
checks, the environments the interpreter runs in, and runs of it (to the
end, in the background, or measured).

A script imports it with
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import harness
"""
import os
import subprocess
import tempfile
import time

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

    def equal(self, got, want, what):
        """A check that got == want; a failure shows both."""
        return self(got == want, f"{what}:\n  got  {got!r}\n  want {want!r}")

    def fail(self, what):
        self(False, what)

    def status(self):
        return 1 if self.failures else 0

    def report(self, label):
        """Prints "LABEL passed" or "LABEL failed"; returns the exit status."""
        print(label, "failed" if self.failures else "passed")
        return self.status()


def _changed(env, changes):
    for name, value in (changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def console_env(changes=None):
    """The environment without a display; `changes` sets variables, None removes one."""
    env = dict(os.environ)
    for name in DISPLAY_VARIABLES:
        env.pop(name, None)
    return _changed(env, changes)


def gui_env(changes=None):
    """The environment of a headless GUI run (no display to fall back on);
    `changes` as for console_env."""
    return _changed(console_env({"QT_QPA_PLATFORM": "offscreen"}), changes)


def write(directory, name, content, mode=None):
    """Writes a program or data file (text or bytes) into directory; name may
    hold folders, which are made. mode, if given, is set on the file."""
    path = os.path.join(directory, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content if isinstance(content, bytes) else content.encode())
    if mode is not None:
        os.chmod(path, mode)
    return path


def _text(data):
    return (data or b"").decode("utf-8", "replace")


def run(cmd, cwd=None, stdin=None, env=None, timeout=60, preexec_fn=None, stdout=None):
    """Runs cmd to its end; stdin is bytes, text or None (no input); stdout,
    if given, is an open file that takes the output (then it returns "").
    Returns (status, stdout, stderr) as text."""
    if isinstance(stdin, str):
        stdin = stdin.encode()
    p = subprocess.run(cmd, input=stdin, stdin=subprocess.DEVNULL if stdin is None else None,
                       stdout=stdout or subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd, env=env,
                       timeout=timeout, preexec_fn=preexec_fn)
    return p.returncode, _text(p.stdout), _text(p.stderr)


def start(cmd, cwd=None, env=None, preexec_fn=None, text=True):
    """Starts cmd in the background with no input; its output and errors are pipes."""
    return subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=preexec_fn, text=text)


def finish(p, timeout=60):
    """Waits for a started process; one that outlives timeout is killed and
    gets the status None. Returns (status, stdout, stderr)."""
    try:
        out, err = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        return None, out, err
    return p.returncode, out, err


def measure(cmd, cwd=None, env=None, timeout=60):
    """Runs cmd to its end with no input, like run, and also measures it.
    Returns (status, stdout, stderr, cpu, wall): the processor seconds of
    the child (all its threads), which load on the machine barely moves, and
    the seconds it took. One that outlives timeout is killed: status None."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        began = time.monotonic()
        p = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                code = os.waitstatus_to_exitcode(status)
                break
            if time.monotonic() - began > timeout:
                p.kill()
                _, _, usage = os.wait4(p.pid, 0)
                code = None
                break
            time.sleep(0.02)
        wall = time.monotonic() - began
        p.returncode = -9 if code is None else code  # reaped here: Popen must not wait again
        out.seek(0)
        err.seek(0)
        return code, _text(out.read()), _text(err.read()), usage.ru_utime + usage.ru_stime, wall
