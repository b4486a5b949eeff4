"""Drives the real game binary under a private virtual X server.

Each Game copies the built game directory into a fresh temporary directory, starts
Xvfb on a free display, runs `vorlan` there and offers key presses, mouse clicks,
screen captures and access to the files the game writes. The message box of a fatal
error is answered by a stand-in `xmessage` that records its text.
"""
import os
import resource
import shutil
import subprocess
import tempfile
import time

GAME_DIR = os.environ.get("VORLAN_GAME_DIR", "")
BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
ARTIFACTS = os.path.join(BINARY_DIR or tempfile.gettempdir(), "e2e-artifacts")

FAKE_XMESSAGE = """#!/bin/sh
# Stand-in for the message box: remember the text, answer OK.
last=""
for a in "$@"; do last="$a"; done
printf '%s' "$last" > "$VORLAN_MESSAGE_FILE"
exit 101
"""


class Game:
    def __init__(self, args=(), name="game", asoundrc=None, prepare=None, width=1024, height=768):
        self.args = list(args)
        self.name = name
        self.asoundrc = asoundrc
        self.prepare = prepare
        self.size = (width, height)
        self.proc = None
        self.xvfb = None
        self.window = None

    # --- life cycle -------------------------------------------------------
    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlan-%s-" % self.name)
        self.dir = os.path.join(self.tmp, "game")
        # What a run leaves behind in the build's game directory is not part of a fresh game.
        shutil.copytree(GAME_DIR, self.dir, symlinks=True,
                        ignore=shutil.ignore_patterns("lum_console.log", "shot*.bmp", "*.rec", "*.skip",
                                                           "replays"))
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        bindir = os.path.join(self.tmp, "bin")
        os.makedirs(bindir)
        xm = os.path.join(bindir, "xmessage")
        with open(xm, "w") as f:
            f.write(FAKE_XMESSAGE)
        os.chmod(xm, 0o755)
        self.message_file = os.path.join(self.tmp, "message.txt")
        if self.asoundrc:
            with open(os.path.join(self.home, ".asoundrc"), "w") as f:
                f.write(self.asoundrc)
        if self.prepare:
            self.prepare(self.dir)
        self._start_xvfb()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "PATH": bindir + os.pathsep + os.environ.get("PATH", ""),
            "VORLAN_MESSAGE_FILE": self.message_file,
            "LIBGL_ALWAYS_SOFTWARE": "1",
        })
        return self

    def _start_xvfb(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % self.size,
             "-nolisten", "tcp", "+extension", "GLX"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        num = b""
        while not num.endswith(b"\n"):
            c = os.read(r, 1)
            if not c:
                break
            num += c
        os.close(r)
        self.display = ":" + num.decode().strip()
        # Only start the game once the server takes clients.
        end = time.time() + 15
        while time.time() < end:
            probe = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                   env=dict(os.environ, DISPLAY=self.display))
            if probe.returncode == 0:
                break
            time.sleep(0.1)

    def start(self, wait_window=True, binary=None):
        exe = binary or os.path.join(self.dir, "vorlan")
        for attempt in range(3):
            self._launch(exe)
            if not wait_window:
                return self
            try:
                self.wait_window()
                return self
            except AssertionError:
                # Now and then a freshly started virtual X server refuses the game's first
                # connection; that is the test machine, not the game, so try a new server.
                if attempt < 2 and self.proc.poll() == 255 and \
                        "Unable to initialise Allegro!" in self.output():
                    print("the game could not open the X display; starting a new server")
                    self._stop_xvfb()
                    self._start_xvfb()
                    self.env["DISPLAY"] = self.display
                    continue
                raise
        return self

    def _launch(self, exe):
        self.stdout = open(os.path.join(self.tmp, "stdout.txt"), "w")
        # A crash leaves its core in the kept temporary directory, for a look with gdb.
        self.proc = subprocess.Popen([exe] + self.args, cwd=self.dir, env=self.env,
                                     stdout=self.stdout, stderr=subprocess.STDOUT,
                                     preexec_fn=lambda: resource.setrlimit(
                                         resource.RLIMIT_CORE,
                                         (resource.RLIM_INFINITY, resource.RLIM_INFINITY)))

    def _stop_xvfb(self):
        # A terminated server removes its lock file and socket; a killed one leaves them.
        self.xvfb.terminate()
        try:
            self.xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.xvfb:
            self._stop_xvfb()
        if exc[0] is None and not os.environ.get("VORLAN_KEEP"):
            shutil.rmtree(self.tmp, ignore_errors=True)
        else:
            print("kept", self.tmp)
        return False

    # --- state ------------------------------------------------------------
    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def read(self, *parts, mode="r"):
        with open(self.path(*parts), mode) as f:
            return f.read()

    def exists(self, *parts):
        return os.path.exists(self.path(*parts))

    def message(self):
        if not os.path.exists(self.message_file):
            return None
        with open(self.message_file) as f:
            # The message box text arrives with a line break of its own at the end.
            text = f.read()
        return text[:-1] if text.endswith("\n") else text

    def output(self):
        """What the game printed (stdout and stderr), without the sound library's complaints."""
        self.stdout.flush()
        with open(os.path.join(self.tmp, "stdout.txt")) as f:
            return "".join(l for l in f if not l.startswith("ALSA lib"))

    def wait_exit(self, timeout=30):
        return self.proc.wait(timeout=timeout)

    def running(self):
        return self.proc.poll() is None

    def wait_for(self, predicate, timeout=30, what="condition"):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return True
            if self.proc and self.proc.poll() is not None and not predicate():
                raise AssertionError("game exited (%s) while waiting for %s; its output ends:\n%s"
                                     % (self.proc.returncode, what, self.output()[-2000:]))
            time.sleep(0.1)
        raise AssertionError("timed out waiting for " + what)

    def window_title(self):
        if not self.window:
            return None
        r = self.xdo("getwindowname", self.window, check=False)
        return r.stdout.strip()

    def wait_window(self, timeout=40):
        def found():
            r = self.xdo("search", "--name", "Vorlan", check=False)
            ids = r.stdout.split()
            if ids:
                self.window = ids[0]
                return True
            return False
        self.wait_for(found, timeout, "the game window")

    def wait_title(self, title, timeout=60):
        self.wait_for(lambda: self.window_title() == title, timeout, "title %r" % title)

    # --- input ------------------------------------------------------------
    def xdo(self, *args, check=True):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env,
                              capture_output=True, text=True, check=check)

    def focus(self):
        if self.window:
            self.xdo("windowfocus", "--sync", self.window, check=False)

    def key(self, *names, hold=0.12):
        """Presses and releases each key in turn, holding it long enough for a logic step."""
        self.focus()
        for n in names:
            self.xdo("keydown", n)
            time.sleep(hold)
            self.xdo("keyup", n)
            time.sleep(0.08)

    def keydown(self, name):
        self.focus()
        self.xdo("keydown", name)

    def keyup(self, name):
        self.xdo("keyup", name)

    def hold(self, name, seconds):
        self.keydown(name)
        time.sleep(seconds)
        self.keyup(name)

    def type(self, text):
        self.focus()
        self.xdo("type", "--delay", "90", text)

    def move(self, x, y):
        self.xdo("mousemove", "--window", self.window, x, y)
        time.sleep(0.1)

    def click(self, x, y, hold=0.15):
        self.move(x, y)
        self.xdo("mousedown", 1)
        time.sleep(hold)
        self.xdo("mouseup", 1)
        time.sleep(0.15)

    # --- pictures ---------------------------------------------------------
    def capture(self, name):
        """Saves the whole virtual screen as a PNG under the build's e2e-artifacts."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        out = os.path.join(ARTIFACTS, name + ".png")
        xwd = subprocess.run(["xwd", "-root", "-silent", "-display", self.display],
                             capture_output=True, check=True).stdout
        subprocess.run(["convert", "xwd:-", out], input=xwd, check=True)
        return out


def pixel(png, x, y):
    """RGB of one pixel of a PNG (ImageMagick does the decoding)."""
    fmt = "%[fx:int(255*p{X,Y}.r)],%[fx:int(255*p{X,Y}.g)],%[fx:int(255*p{X,Y}.b)]".replace("X", str(x)).replace("Y", str(y))
    r = subprocess.run(["convert", png, "-format", fmt, "info:"],
                       capture_output=True, text=True, check=True)
    return tuple(int(v) for v in r.stdout.split(","))


def mean_brightness(png, geometry=None):
    args = ["convert", png]
    if geometry:
        args += ["-crop", geometry, "+repage"]
    args += ["-colorspace", "gray", "-format", "%[fx:mean]", "info:"]
    r = subprocess.run(args, capture_output=True, text=True, check=True)
    return float(r.stdout)


def log_lines(game):
    if not game.exists("lum_console.log"):
        return []
    return game.read("lum_console.log").split("\n")
