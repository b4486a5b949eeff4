"""What window managers and desktops read from the game's window, as xprop shows it: the icon in
every size the icon theme has (the pixels of the shipped files), the process and machine, the
UTF-8 title and a group leader that is a real window; and full screen: through the window
manager's _NET_WM_STATE_FULLSCREEN where one offers it, else never a window beyond the screen."""
import os
import shutil
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import NULL_SOUND, Game, log_lines  # noqa: E402

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
TITLE = "Vorlan v1.5"
ICON_SIZES = [32, 48, 64, 128, 256]


def xprop(game, window, *props):
    return subprocess.run(["xprop", "-id", str(window), "-notype"] + list(props), env=game.env,
                          capture_output=True, text=True, check=True).stdout


def icon_longs(game, window):
    out = xprop(game, window, "-len", "1000000", "-f", "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_ICON")
    return [int(v) for v in out.split("=", 1)[1].replace("\n", "").split(",")]


def png_argb(path):
    """The PNG's pixels as 0xAARRGGBB, row by row."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                         check=True).stdout
    return [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
            for i in range(0, len(raw), 4)]


def geometry(game, window):
    """(x, y, width, height) of the window on the screen, frame left out."""
    out = subprocess.run(["xwininfo", "-id", str(window)], env=game.env, capture_output=True,
                         text=True, check=True).stdout
    v = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        v[key] = value.strip()
    return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]), int(v["Width"]),
            int(v["Height"]))


def end_with_sigterm(game):
    game.signal(15)
    return game.wait_exit(30)


class Properties(unittest.TestCase):
    def test_icon_process_machine_title_and_group_leader(self):
        with Game(["--mute"], name="wm-props", asoundrc=NULL_SOUND, width=640, height=480) as g:
            g.start()
            g.wait_title(TITLE)
            w = int(g.window)
            out = xprop(g, w, "_NET_WM_PID", "WM_CLIENT_MACHINE", "_NET_WM_NAME", "WM_HINTS")
            self.assertIn("_NET_WM_PID = %d\n" % g.proc.pid, out)
            self.assertIn('WM_CLIENT_MACHINE = "%s"\n' % socket.gethostname(), out)
            self.assertIn('_NET_WM_NAME = "%s"\n' % TITLE, out)
            leader = [l for l in out.splitlines() if "group leader" in l]
            self.assertEqual(len(leader), 1, out)
            self.assertEqual(int(leader[0].split(":")[1], 16), w, "the window leads its own group")
            self.assertEqual(subprocess.run(["xwininfo", "-id", str(w)], env=g.env,
                                            capture_output=True).returncode, 0)

            longs = icon_longs(g, w)
            sizes, at = [], 0
            while at < len(longs):
                width, height = longs[at], longs[at + 1]
                sizes.append(width)
                self.assertEqual(width, height)
                pixels = longs[at + 2:at + 2 + width * height]
                self.assertEqual(len(pixels), width * height)
                shipped = os.path.join(BINARY_DIR, "dist", "icons", "%dx%d" % (width, width),
                                       "apps", "vorlan.png")
                self.assertEqual(pixels, png_argb(shipped), "the %d-pixel icon" % width)
                at += 2 + width * height
            self.assertEqual(sizes, ICON_SIZES)
            self.assertEqual(end_with_sigterm(g), 0)


class FullScreen(unittest.TestCase):
    def test_without_a_window_manager_the_fallback_stays_within_the_screen(self):
        cases = [  # arguments, what the log says
            (["--fullscreen", "--size", "640x480"], "Unable to switch to full screen"),
            (["--fullscreen", "--size", "1600x1200"], "Unable to switch to full screen"),
            (["--windowed", "--size", "1600x1200"], "cannot be shown, using 800x600"),
        ]
        for args, said in cases:
            with self.subTest(args=args), Game(["-debugmode", "--mute"] + args, name="wm-fallback",
                                               asoundrc=NULL_SOUND, width=800, height=600) as g:
                g.start()
                g.wait_title(TITLE)
                x, y, w, h = geometry(g, g.window)
                self.assertGreaterEqual(min(x, y), 0, (x, y, w, h))
                self.assertLessEqual(x + w, 800, (x, y, w, h))
                self.assertLessEqual(y + h, 600, (x, y, w, h))
                self.assertEqual(end_with_sigterm(g), 0)
                self.assertTrue([l for l in log_lines(g) if said in l], said)

    @unittest.skipUnless(shutil.which("openbox"), "needs the window manager openbox")
    def test_a_window_manager_that_offers_it_shows_the_game_full_screen(self):
        with Game(["-debugmode", "--mute", "--fullscreen"], name="wm-full", asoundrc=NULL_SOUND,
                  width=800, height=600) as g:
            wm_log = open(os.path.join(g.tmp, "openbox.log"), "w")
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=g.env,
                                  stdout=wm_log, stderr=wm_log)
            try:
                # The manager is up once it names its check window on the root. On a loaded
                # machine its start can take a while; one that gave up is started once more.
                def wm_up():
                    nonlocal wm
                    if wm.poll() is not None:
                        wm = subprocess.Popen(["openbox", "--sm-disable"], env=g.env,
                                              stdout=wm_log, stderr=wm_log)
                    return "window id" in subprocess.run(
                        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=g.env,
                        capture_output=True, text=True).stdout
                try:
                    g.wait_for(wm_up, 90, "the window manager")
                except AssertionError:
                    wm_log.flush()
                    with open(wm_log.name) as f:
                        raise AssertionError("the window manager did not come up; it said:\n"
                                             + f.read()[-2000:])
                g.start()
                g.wait_title(TITLE)
                g.wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" in xprop(g, g.window, "_NET_WM_STATE"),
                           30, "the full-screen state")
                g.wait_for(lambda: geometry(g, g.window) == (0, 0, 800, 600), 30,
                           "the window to cover the screen")
                self.assertEqual(end_with_sigterm(g), 0)
                self.assertIn("Full screen through the window manager, 800x600", log_lines(g))
            finally:
                wm.terminate()
                wm.wait(timeout=10)
                wm_log.close()


if __name__ == "__main__":
    unittest.main()
