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
        # The window the player sees: Allegro keeps a hidden window of its own with a title too.
        def found():
            r = self.xdo("search", "--onlyvisible", "--name", "Vorlan", check=False)
            ids = r.stdout.split()
            if ids:
                self.window = ids[0]
                return True
            return False
        self.wait_for(found, timeout, "the game window")

    def wait_title(self, title, timeout=60):
        self.wait_for(lambda: self.window_title() == title, timeout, "title %r" % title)

    def close_button(self):
        """What a window manager sends when the player clicks the window's close button."""
        send_delete_window(self.display, int(self.window))

    def signal(self, number):
        self.proc.send_signal(number)

    # --- input ------------------------------------------------------------
    def xdo(self, *args, check=True):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env,
                              capture_output=True, text=True, check=check)

    def focus(self):
        # Under the server's default pointer-root focus (1) the window under the pointer, the
        # game at the origin, has the keys; moving the focus would tell the game it lost it.
        if not self.window:
            return
        current = self.xdo("getwindowfocus", "-f", check=False).stdout.strip()
        if current not in ("1", str(self.window)):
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


def send_delete_window(display, window):
    """Sends WM_PROTOCOLS / WM_DELETE_WINDOW to a window, as a window manager does (Xlib by ctypes)."""
    import ctypes
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    dpy = x11.XOpenDisplay(display.encode())
    assert dpy, "cannot open " + display
    ev = Event()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = window
    ev.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    ev.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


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


def unpack_packfile(data):
    """The content of an Allegro packfile: "slh!" and LZSS, or "slh." and plain bytes."""
    assert data[:4] in (b"slh!", b"slh."), data[:4]
    if data[:4] == b"slh.":
        return data[4:]
    n, f = 4096, 18
    ring = bytearray(n)
    r = n - f
    out = bytearray()
    pos, flags = 4, 0
    while True:
        flags >>= 1
        if not flags & 256:
            if pos >= len(data):
                break
            flags = data[pos] | 0xFF00
            pos += 1
        if flags & 1:
            if pos >= len(data):
                break
            out.append(data[pos])
            ring[r] = data[pos]
            r = (r + 1) & (n - 1)
            pos += 1
        else:
            if pos + 1 >= len(data):
                break
            i, j = data[pos] | (data[pos + 1] & 0xF0) << 4, (data[pos + 1] & 0x0F) + 2
            pos += 2
            for k in range(j + 1):
                c = ring[(i + k) & (n - 1)]
                out.append(c)
                ring[r] = c
                r = (r + 1) & (n - 1)
    return bytes(out)


def log_lines(game):
    if not game.exists("lum_console.log"):
        return []
    return game.read("lum_console.log").split("\n")
