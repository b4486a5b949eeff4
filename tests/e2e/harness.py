"""Drives the real game binary under a private virtual X server.

Each Game copies the built game directory into a fresh temporary directory, starts
Xvfb on a free display, runs `vorlan` there and offers key presses, mouse clicks,
screen captures and access to the files the game writes. The message box of a fatal
error is answered by a stand-in `xmessage` that records its text.
"""
import os
import resource
import shutil
import struct
import subprocess
import tempfile
import time

GAME_DIR = os.environ.get("VORLAN_GAME_DIR", "")
BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
ARTIFACTS = os.path.join(BINARY_DIR or tempfile.gettempdir(), "e2e-artifacts")
# The level tool and the harness that runs one level, as the build makes them.
LEVELC = os.path.join(BINARY_DIR, "tools", "levelc", "levelc")
HARNESS = os.path.join(BINARY_DIR, "bin", "play_harness")
# A sound device that swallows everything: the virtual display has no sound card.
NULL_SOUND = "pcm.!default { type null }\nctl.!default { type hw card 0 }\n"
# Long enough for a software-rendered game sharing two busy cores with another test.
PATIENCE = 60
# Every wait's time-out is multiplied by VORLAN_PATIENCE (say 3 on a machine slower still).
SCALE = float(os.environ.get("VORLAN_PATIENCE", "1") or 1)
# The initials of the record entry ("[A--]"), green under its question in a 640 x 480 window.
INITIALS = (255, 262, 135, 52)
# Where the pointer waits when it must be off every menu item: the corner left of the lists.
PARK = (2, 2)
# Mean difference (0..255 per channel) between a menu item's picture at rest and under the
# pointer: the lit, wobbling item is far beyond this, the background drifting behind a dim one
# stays well below.
LIT = 25
# The map of a level text: layer 0 a corridor of blocks at x 5 for y 0..9 (the top text row is
# y 9), the nine layers above it empty. The lines that place the start and the goodies go before.
CORRIDOR = "\n".join(["layer 0"] + ["....." + "1" + "...." for _ in range(10)] +
                     sum([["layer %d" % z] + ["." * 10] * 10 for z in range(1, 10)], []))

FAKE_XMESSAGE = """#!/bin/sh
# Stand-in for the message box: remember the text, answer OK.
last=""
for a in "$@"; do last="$a"; done
printf '%s' "$last" > "$VORLAN_MESSAGE_FILE"
exit 101
"""


class GameGone(AssertionError):
    """The game exited while a picture of it was wanted."""


class Game:
    def __init__(self, args=(), name="game", asoundrc=None, prepare=None, width=1024, height=768,
                 slow=False):
        self.args = list(args)
        self.name = name
        self.asoundrc = asoundrc
        self.prepare = prepare
        self.size = (width, height)
        self.proc = None
        self.xvfb = None
        self.window = None
        # A slow start-up, for tests that look at what loading shows: the game shares one core
        # at a low priority with a busy loop until full_speed().
        self.slow = slow
        self.busy = None
        self.origin = None
        self.pointer = None
        self.xvfb_starts = 0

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
        # The server's own complaints are kept beside the game's output, for a failed start.
        self.xvfb_log_path = os.path.join(self.tmp, "xvfb-%d.log" % self.xvfb_starts)
        self.xvfb_starts += 1
        with open(self.xvfb_log_path, "w") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % self.size,
                 "-nolisten", "tcp", "+extension", "GLX", "-r"],
                pass_fds=(w,), stdout=log, stderr=log)
        os.close(w)
        self.display = read_displayfd(r)
        # Only start the game once the server takes clients.
        end = time.time() + 30
        while not self._display_answers():
            if time.time() > end:
                raise AssertionError("the virtual X server %s never took a client" % self.display)
            time.sleep(0.1)

    def _display_answers(self):
        probe = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                               env=dict(os.environ, DISPLAY=self.display))
        return probe.returncode == 0

    def start(self, wait_window=True, binary=None):
        exe = binary or os.path.join(self.dir, "vorlan")
        attempts = 5
        for attempt in range(attempts):
            self._launch(exe)
            if not wait_window:
                return self
            try:
                self.wait_window()
                return self
            except AssertionError:
                # Now and then, on a loaded machine running many servers at once, the game's
                # connection to a fresh virtual X server is refused; that is the test machine,
                # not the game, so try again on a new server after a pause.
                if attempt < attempts - 1 and self.proc.poll() == 255 and \
                        "Unable to initialise Allegro!" in self.output():
                    self.stdout.close()
                    print("the game could not open the X display %s (server %s, %s); its log: %r"
                          % (self.display,
                             "running" if self.xvfb.poll() is None else
                             "gone with %s" % self.xvfb.returncode,
                             "answering" if self._display_answers() else "not answering",
                             open(self.xvfb_log_path).read()[-500:]))
                    self._stop_xvfb()
                    time.sleep(1 + attempt)
                    self._start_xvfb()
                    self.env["DISPLAY"] = self.display
                    continue
                raise
        return self

    def full_speed(self):
        """Ends a slow start-up's busy loop: the game has its core to itself again."""
        if self.busy:
            self.busy.kill()
            self.busy.wait()
            self.busy = None

    def _launch(self, exe):
        self.stdout = open(os.path.join(self.tmp, "stdout.txt"), "w")
        prefix = []
        if self.slow:
            core = str(max(os.sched_getaffinity(0)))
            self.full_speed()
            self.busy = subprocess.Popen(["taskset", "-c", core, "sh", "-c", "while :; do :; done"])
            prefix = ["taskset", "-c", core, "nice", "-n", "10"]
        # A crash leaves its core in the kept temporary directory, for a look with gdb.
        self.proc = subprocess.Popen(prefix + [exe] + self.args, cwd=self.dir, env=self.env,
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
        self.full_speed()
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

    def wait_exit(self, timeout=PATIENCE):
        return self.proc.wait(timeout=timeout * SCALE)

    def running(self):
        return self.proc.poll() is None

    def wait_for(self, predicate, timeout=PATIENCE, what="condition"):
        """Waits until predicate() holds, failing after the time-out (times SCALE) with `what`."""
        start = time.time()
        end = start + timeout * SCALE
        while time.time() < end:
            if predicate():
                if time.time() - start > 10:
                    # Slow, not failed: worth knowing when a loaded machine comes near the limit.
                    print("waited %.1f s for %s" % (time.time() - start, what))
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

    def window_origin(self):
        """Top-left corner of the game's picture on the virtual screen.

        Allegro leaves a small first window behind the one it draws into; the picture is in the
        biggest window of the game's name."""
        if self.origin is None:
            r = self.xdo("search", "--name", "Vorlan", check=False)
            best = None
            for w in r.stdout.split():
                g = self.xdo("getwindowgeometry", "--shell", w, check=False)
                v = dict(l.split("=", 1) for l in g.stdout.split() if "=" in l)
                if "WIDTH" in v and (best is None or int(v["WIDTH"]) > best[0]):
                    best = (int(v["WIDTH"]), int(v["X"]), int(v["Y"]))
            if best is None:
                return 0, 0
            self.origin = best[1:]
        return self.origin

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

    def key(self, *names, frames=3, hold=0.12, longest=1.0, until=None, what=None, tries=3):
        """Presses and releases each key in turn.

        A key is held until the game has shown `frames` new pictures (so logic steps ran with
        it down, however slowly the game draws) and at least `hold` seconds. A screen that
        stands still shows no new pictures: there the key is let go after `longest` seconds
        at most. The game reads held keys once (the server repeats none), so holding long
        is harmless; letting go too early loses the press.

        With `until` (a test of a frame: the press's effect, `what`) one key is pressed and
        the picture watched until the effect shows; that frame is returned. A press a starved
        game lost (one that came while it ran a burst of logic steps that each clear the keys,
        as the editor's do) is made again once the wait, PATIENCE / tries seconds times
        VORLAN_PATIENCE, has run out: `tries` presses in all, and never one once the effect
        has shown, so a key that toggles is safe. Without the effect the test fails with the
        last picture kept."""
        if until is None:
            for n in names:
                self._press(n, frames, hold, longest)
            return None
        assert len(names) == 1, "one key at a time when its effect is awaited"
        what = what or "the effect of the key %s" % names[0]
        for attempt in range(tries):
            if attempt:
                # Looked at once more just before pressing again: the first press may have
                # shown as the wait ran out.
                last = self.grab()
                if until(last):
                    return last
                print("pressing %s again: %s not seen after %d press(es)"
                      % (names[0], what, attempt))
            self._press(names[0], frames, hold, longest)
            found = []

            def seen():
                f = self.grab()
                if until(f):
                    found.append(f)
                    return True
                return False
            try:
                self.wait_for(seen, PATIENCE / tries, what)
                return found[0]
            except AssertionError as e:
                if not str(e).startswith("timed out"):
                    raise  # the game has gone
        last = self.grab()
        if until(last):
            return last
        raise AssertionError("%s did not show after %d presses of %s (last picture kept as %s)"
                             % (what, tries, names[0], last.save("failed_key_" + names[0])))

    def _press(self, name, frames, hold, longest):
        """Holds one key down until the game has shown `frames` new pictures (`longest` seconds
        at most) and for at least `hold` seconds, then lets it go."""
        self.focus()
        start = time.time()
        self.xdo("keydown", name)
        self.frames_pass(frames, timeout=longest, required=False)
        left = hold - (time.time() - start)
        if left > 0:
            time.sleep(left)
        self.release("keyup", name)
        # The next press must find this one seen as released.
        self.frames_pass(1, timeout=0.3, required=False)

    def keydown(self, name):
        self.focus()
        self.xdo("keydown", name)

    def keyup(self, name):
        self.release("keyup", name)

    def release(self, what, name):
        """Lets a key or button go; a press that ended the game leaves nothing to let go of
        (the server starts afresh when its last client has gone)."""
        r = self.xdo(what, name, check=False)
        if r.returncode != 0:
            # The game may still be on its way out after closing its window.
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                raise AssertionError("xdotool %s %s failed: %s" % (what, name, r.stderr))

    def hold(self, name, seconds):
        """Holds a key for a stretch of game time (the game's clock runs in real time)."""
        self.keydown(name)
        time.sleep(seconds)
        self.keyup(name)

    def type(self, text):
        self.focus()
        self.xdo("type", "--delay", "90", text)

    def move(self, x, y):
        """Moves the pointer; returns the picture from before the move (None if it stays)."""
        before = self.grab() if self.pointer != (x, y) else None
        self.xdo("mousemove", "--window", self.window, x, y)
        self.pointer = (x, y)
        return before

    def point(self, x, y, timeout=PATIENCE):
        """Moves the pointer and waits until the menu draws its arrow at the new place."""
        # The arrow's tip and shaft, just below and right of the pointer's hot spot.
        self._move_until_seen(x, y, (x + 1, y + 4, 10, 14), timeout,
                              "the menu pointer at (%d, %d)" % (x, y))

    def _move_until_seen(self, x, y, box, timeout, what):
        """Moves the pointer to (x, y) and waits until the picture in box (x, y, w, h) differs
        from the one before the move. Nothing to wait for when the pointer is there already."""
        before = self.move(x, y)
        if before is None:
            return
        moved = [time.time()]

        def seen(f):
            if f.diff(before, *box) > LIT:
                return True
            # A move the game took before its window had the pointer, or as a relative one
            # after the editor's free camera, is caught up by moving again.
            if time.time() - moved[0] > 2:
                self.xdo("mousemove", "--window", self.window, x + 1, y)
                self.xdo("mousemove", "--window", self.window, x, y)
                moved[0] = time.time()
            return False
        self.wait_frame(seen, timeout, what)

    def park(self, timeout=PATIENCE):
        """Takes the pointer off every menu item and lets a lit item go dim again. The fade
        takes 20 logic steps, which the game's clock runs in 0.57 s; the new pictures after it
        show that the game has drawn the end of the fade. The arrow drawn at the corner shows
        that the game saw the move (one made before its window took the pointer is lost)."""
        # Through a spot beside the corner first: the change point() waits for can also be the
        # menu's own first pictures, grabbed before a move the game lost; the move on from there
        # starts from a settled picture, so the change it waits for is the arrow itself.
        self.point(PARK[0] + 40, PARK[1], timeout)
        self.point(*PARK, timeout)
        time.sleep(0.8)
        self.frames_pass(2, timeout)

    def hover(self, item, timeout=PATIENCE):
        """Moves the pointer to the centre of a menu item (x, y, w, h) and waits until the
        item lights up (it fades from 0.4 to full opacity and wobbles under the pointer)."""
        x, y, w, h = item
        cx, cy = x + w // 2, y + h // 2
        # Its left half, which the arrow (drawn right of and below the pointer) never covers.
        box = (x + 4, y + 4, w // 2 - 12, h - 8)
        if self.pointer is None or (x <= self.pointer[0] < x + w and y <= self.pointer[1] < y + h):
            self.park(timeout)
        self._move_until_seen(cx, cy, box, timeout, "the item at (%d, %d) to light up" % (cx, cy))

    def click(self, x, y, item=None, until=None, what=None, timeout=PATIENCE):
        """A left click the game cannot miss.

        With `item` (x, y, w, h of a menu item) the pointer goes to the item's centre and the
        button is pressed once the item is lit; otherwise the pointer goes to (x, y) and the
        press waits for the menu's arrow to be drawn there. The button stays down until
        `until()` holds (the click's effect), or else until several new pictures show that logic
        steps saw it down; then it stays up until the game has drawn again, so that the
        next click is not taken for the same one."""
        if item:
            self.hover(item, timeout)
        else:
            self.point(x, y, timeout)
        # The picture before the press: a screen the click opens may be drawn before the first
        # grab after it and then stand still (the editor), so the change is counted from here.
        shown = self.grab()
        self.xdo("mousedown", 1)
        try:
            if until:
                try:
                    self.wait_for(until, timeout,
                                  what or "the effect of the click at (%d, %d)" % (x, y))
                except AssertionError:
                    print("screen kept as", self.grab().save("failed_click_%d_%d" % (x, y)))
                    raise
            else:
                # A screen the click leaves for may stand still (the editor): one new picture
                # is the least, up to four are taken when they come.
                self.frames_pass(1, timeout, since=shown)
                self.frames_pass(3, 3, required=False)
        finally:
            self.release("mouseup", 1)
        self.frames_pass(2, 3, required=False)

    def click_item(self, cx, cy, until=None, what=None, timeout=PATIENCE):
        """Clicks the 256 x 64 menu item centred at (cx, cy)."""
        self.click(cx, cy, item=(cx - 128, cy - 32, 256, 64), until=until, what=what,
                   timeout=timeout)

    # --- waiting for what a test needs --------------------------------------
    def frames_pass(self, n, timeout=PATIENCE, required=True, since=None):
        """Waits until the game has shown n pictures that differ from the one before, the first
        from `since` when given, else from the picture now.

        Every menu and level screen moves something each logic step, so each new picture means
        the game ran its logic again. False (or a failure, if required) when the screen stood
        still for the whole time-out."""
        end = time.time() + timeout
        try:
            last = since if since is not None else self.grab()
        except GameGone:
            if required:
                raise
            return False
        seen = 0
        while seen < n:
            if time.time() > end:
                if required:
                    raise AssertionError("the game showed %d of %d new pictures in %d s"
                                         % (seen, n, timeout))
                return False
            time.sleep(0.02)
            try:
                f = self.grab()
            except GameGone:
                # A key or click that ends the game: nothing more to draw.
                if required:
                    raise
                return False
            if f.px != last.px:
                seen += 1
                last = f
        return True

    def wait_frame(self, predicate, timeout=PATIENCE, what="a picture"):
        """Grabs the game's picture until predicate(frame) holds; returns that frame."""
        found, last = [], []

        def check():
            f = self.grab()
            last[:] = [f]
            if predicate(f):
                found.append(f)
                return True
            return False
        try:
            self.wait_for(check, timeout, what)
        except AssertionError:
            if last:
                print("last picture kept as", last[0].save("failed_wait"))
            raise
        return found[0]

    def wait_region(self, box, test, timeout=PATIENCE, what=None):
        """Waits until test(mean (r, g, b) of the box (x, y, w, h)) holds; returns that frame."""
        return self.wait_frame(lambda f: test(f.mean(*box)), timeout,
                               what or "the colour of the region %r" % (box,))

    def wait_change(self, since, box=None, amount=LIT / 5, timeout=PATIENCE, what=None):
        """Waits for a picture whose box (the whole window when None) differs from the frame
        `since` by more than `amount` (mean difference per channel); returns it."""
        box = box or (0, 0, since.width, since.height)
        return self.wait_frame(lambda f: f.diff(since, *box) > amount, timeout,
                               what or "a change in the region %r" % (box,))

    def stays(self, predicate, seconds, what="the picture"):
        """Checks every picture for `seconds` (the time a player would look): each must pass
        predicate(frame), or the test fails with the one that did not; returns the last."""
        end = time.time() + seconds
        while True:
            f = self.grab()
            if not predicate(f):
                raise AssertionError("%s did not hold (picture kept as %s)"
                                     % (what, f.save("failed_stays")))
            if time.time() > end:
                return f
            time.sleep(0.05)

    def wait_file(self, *parts, timeout=PATIENCE):
        self.wait_for(lambda: self.exists(*parts), timeout, "the file " + os.path.join(*parts))

    def wait_log_line(self, line, timeout=PATIENCE):
        """Waits for a line in lum_console.log (written at exit in debug mode and by the console's
        save_log)."""
        self.wait_for(lambda: line in log_lines(self), timeout, "the log line %r" % line)

    # --- pictures ---------------------------------------------------------
    def grab(self):
        """The game's picture as it is on the screen now, in window coordinates."""
        for attempt in range(20):
            r = subprocess.run(["xwd", "-root", "-silent", "-display", self.display],
                               capture_output=True)
            if r.returncode == 0:
                return Frame(r.stdout, self.window_origin())
            # The server starts afresh when its last client, the game, has gone.
            if self.proc and self.proc.poll() is not None:
                raise GameGone("the game has exited (%s)" % self.proc.returncode)
            time.sleep(0.1)
        raise AssertionError("xwd failed: %s" % r.stderr.decode(errors="replace"))

    def capture(self, name):
        """The picture now, also kept whole (the virtual screen) as a PNG under the build's
        e2e-artifacts, named in its `png`."""
        f = self.grab()
        f.png = f.save(name, size=None)
        return f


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


class Frame:
    """One screen grab (xwd's ZPixmap of the root window), read in window coordinates."""

    def __init__(self, data, origin=(0, 0)):
        h = struct.unpack(">25I", data[:100])
        header_size, width, height, byte_order = h[0], h[4], h[5], h[7]
        self.bits, self.stride, ncolors = h[11], h[12], h[19]
        self.masks = h[14:17]
        assert h[2] == 2 and self.bits in (24, 32), "unexpected screen format %r" % (h,)
        step = self.bits // 8
        start = header_size + 12 * ncolors
        raw = data[start:start + self.stride * height]
        self.width, self.height = width, height
        self.data = data
        self.ox, self.oy = origin
        # Byte positions of red, green and blue inside one pixel of the grab.
        shifts = [m.bit_length() - 8 for m in self.masks]
        pos = [s // 8 if byte_order == 0 else step - 1 - s // 8 for s in shifts]
        # Kept as plain RGB rows, so that grabs compare byte by byte whatever the server sent
        # (with a second client's window on the screen it sends packed 24-bit pixels in padded
        # rows).
        px = bytearray(width * height * 3)
        for y in range(height):
            row = raw[y * self.stride:y * self.stride + width * step]
            for c in range(3):
                px[y * width * 3 + c:(y + 1) * width * 3:3] = row[pos[c]::step]
        self.px = bytes(px)
        self.step, self.stride, self.pos = 3, width * 3, (0, 1, 2)

    def pixel(self, x, y):
        i = (y + self.oy) * self.stride + (x + self.ox) * self.step
        return tuple(self.px[i + p] for p in self.pos)

    def _rows(self, x, y, w, h):
        for yy in range(y, y + h):
            i = (yy + self.oy) * self.stride + (x + self.ox) * self.step
            yield self.px[i:i + w * self.step]

    def mean(self, x, y, w, h):
        """Mean (r, g, b) over a rectangle, 0 to 255."""
        sums = [0, 0, 0]
        for row in self._rows(x, y, w, h):
            for c, p in enumerate(self.pos):
                sums[c] += sum(row[p::self.step])
        return tuple(v / (w * h) for v in sums)

    def brightness(self, x, y, w, h):
        return sum(self.mean(x, y, w, h)) / 3

    def count(self, x, y, w, h, test):
        """How many pixels of the rectangle pass test((r, g, b))."""
        n = 0
        for row in self._rows(x, y, w, h):
            for i in range(0, len(row), self.step):
                if test(tuple(row[i + p] for p in self.pos)):
                    n += 1
        return n

    def fraction(self, x, y, w, h, test):
        """Share (0 to 1) of the pixels of the rectangle that pass test((r, g, b))."""
        return self.count(x, y, w, h, test) / (w * h)

    def extent(self, x, y, w, h, test):
        """Left and right edge (x of the first, x past the last) of the rectangle's pixels that
        pass test((r, g, b)); None when none does."""
        cols = [x + i // self.step for row in self._rows(x, y, w, h)
                for i in range(0, len(row), self.step)
                if test(tuple(row[i + p] for p in self.pos))]
        return (min(cols), max(cols) + 1) if cols else None

    def grey_spread(self, x, y, w, h):
        """Standard deviation (0 to 255) of the rectangle's grey levels: 0 for a flat colour."""
        greys = [sum(row[i + p] for p in self.pos) / 3 for row in self._rows(x, y, w, h)
                 for i in range(0, len(row), self.step)]
        m = sum(greys) / len(greys)
        return (sum((v - m) ** 2 for v in greys) / len(greys)) ** 0.5

    def diff(self, other, x, y, w, h):
        """Mean absolute difference per channel (0 to 255) between two grabs in a rectangle."""
        total = 0
        for a, b in zip(self._rows(x, y, w, h), other._rows(x, y, w, h)):
            total += sum(abs(p - q) for p, q in zip(a, b))
        return total / (w * h * self.step)

    def changed(self, other, x, y, w, h, by=30):
        """Share (0 to 1) of the rectangle's pixels that differ between two grabs by more than
        `by` in some channel: a moved object, not the noise of a shimmering texture."""
        n = 0
        for a, b in zip(self._rows(x, y, w, h), other._rows(x, y, w, h)):
            for i in range(0, len(a), self.step):
                if any(abs(a[i + p] - b[i + p]) > by for p in self.pos):
                    n += 1
        return n / (w * h)

    def save(self, name, size=(640, 480)):
        """Keeps the window's part of the grab (the whole screen when size is None) as a PNG
        under the build's e2e-artifacts."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        out = os.path.join(ARTIFACTS, name + ".png")
        crop = ["-crop", "%dx%d+%d+%d" % (size + (self.ox, self.oy)), "+repage"] if size else []
        subprocess.run(["convert", "xwd:-"] + crop + [out], input=self.data, check=True)
        return out


def read_picture(path):
    """A picture file the game wrote (its F12 screenshot), read as a Frame: ImageMagick only
    turns it into the screen grabs' format."""
    data = subprocess.run(["convert", path, "xwd:-"], capture_output=True, check=True).stdout
    return Frame(data)


# --- screens, told apart by what only they draw ------------------------------
def black_margin(f):
    """The exit screen: its credits picture floats over black, nothing reaches the left edge."""
    return f.brightness(0, 120, 16, 240) < 8


def file_list(f):
    """A file-list screen: the list box's cyan left edge at x 40 (the line and the box tint
    the background: green and blue up, red down against the pixels just left of it)."""
    edge = max((f.mean(x, 60, 1, 360) for x in (39, 40, 41)), key=lambda m: m[1] - m[0])
    out = f.mean(34, 60, 3, 360)
    return edge[1] - out[1] > 30 and out[0] - edge[0] > 15


def chosen_row(f, box):
    """A file-list row tinted red by the choice (the others show the box's teal)."""
    r, g, b = f.mean(*box)
    return r - (g + b) / 2 > 25


def editor_menu(game):
    """Esc in the editor, pressed until its menu stands in place of the whole editing picture;
    returns the menu's frame. The editor draws only when something moves, so the picture
    before the press is the editing one."""
    editing = game.grab()
    return game.key("Escape", until=lambda f: f.changed(editing, 0, 0, 640, 480) > 0.5,
                    what="the editor menu")


def hud(f):
    """A level run: the HUD bar's bright green top line at y 405."""
    r, g, b = f.mean(0, 405, 640, 1)
    return g > r + 60 and g > b + 60


def quit_question(f):
    """A level's quit question: its first line in yellow at (W/2 - 130, H/2 - 45) of a 640 x 480
    window, scaled 1 by 2."""
    return f.count(190, 195, 250, 32, lambda p: p[0] > 153 and p[1] > 153 and p[2] < 77) > 240


def record_entry(f):
    """A record's initials asked for: the entry's box has its yellow first line where the quit
    question has its own."""
    return quit_question(f)


def type_initials(game, letters):
    """Types a record's initials, each letter pressed until the entry shows it in place of a
    dash (or has closed, after the last one); a space, shown as the dash it replaces, is
    pressed once."""
    for c in letters:
        if c == " ":
            game.key("space")
            continue
        before = game.grab()
        game.key(c, until=lambda f: not record_entry(f) or
                 f.changed(before, *INITIALS, by=100) > 0.004, what="the initial " + c.upper())


def ask_to_quit(game):
    """Esc in a level, pressed until the quit question shows; returns that frame. Esc opens and
    closes the question and is not taken behind the get-ready banner or while initials are
    typed, so a press the game refused is made again only while the question is not shown."""
    return game.key("Escape", until=quit_question, what="the quit question")


def banner_text(f):
    """White text of a level banner's instruction line at (20, 20), 32 pixels high."""
    return f.count(20, 20, 360, 32, lambda p: min(p) > 250)


def read_displayfd(fd):
    """The display (":N") an Xvfb started with -displayfd writes to the pipe fd; closes it."""
    num = b""
    while not num.endswith(b"\n"):
        c = os.read(fd, 1)
        if not c:
            break
        num += c
    os.close(fd)
    return ":" + num.decode().strip()


def compile_level(game_dir, text, level):
    """Compiles a level text with the level tool into game_dir/level ("levels/name.lvl"),
    leaving no text file behind."""
    src = os.path.join(game_dir, os.path.splitext(os.path.basename(level))[0] + ".txt")
    with open(src, "w") as f:
        f.write(text)
    r = subprocess.run([LEVELC, src, os.path.join(game_dir, level)], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    os.remove(src)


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
