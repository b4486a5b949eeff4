"""The game on a Linux desktop: held keys under X key repeat, signals, the close button, the
visible window's title, the loading notice and music without sound effects."""
import os
import random
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HARNESS, NULL_SOUND, Game, compile_level, mean_brightness, unpack_packfile  # noqa: E402

W, H = 640, 480
BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
LEVEL = "levels/e2e_desktop.lvl"
# A corridor along y with three fruits ahead of the player: holding Up collects them all.
LEVEL_TEXT = "skybox 0\nstart 5.5 1.5 1 180\ngoodie apple 5.5 3.5 1.5\n" \
    "goodie banana 5.5 5.5 1.5\ngoodie donut 5.5 7.5 1.5\n" + "\n".join(
        ["layer 0"] + [".....1...."] * 10 +
        sum([["layer %d" % z] + ["." * 10] * 10 for z in range(1, 10)], [])) + "\n"


def prepare_level(game_dir):
    compile_level(game_dir, LEVEL_TEXT, LEVEL)


def fraction(png, geometry, fx):
    """Share of the pixels of a crop for which the ImageMagick expression is true."""
    r = subprocess.run(["convert", png, "-crop", geometry, "+repage", "-fx", fx, "-format",
                        "%[fx:mean]", "info:"], capture_output=True, text=True, check=True)
    return float(r.stdout)


YELLOW = "r>0.6&&g>0.6&&b<0.3"
CYAN = "r<0.2&&g>0.6&&b>0.6"
# The quit question's first line, yellow, at (W/2 - 130, H/2 - 45), scaled 1 by 2.
PROMPT_LINE = "250x32+190+195"


def prompt_shown(png):
    return fraction(png, PROMPT_LINE, YELLOW) > 0.03


def leave_with(game, key):
    """Presses the key that ends the game and returns its exit status; the key is let go after
    the window has gone."""
    game.keydown(key)
    try:
        return game.wait_exit(30)
    finally:
        game.xdo("keyup", key, check=False)


def close_to_exit_screen(game):
    """Clicks the close button in a menu and waits for the closing picture, a night sky far
    darker than any menu: a key pressed before it shows would go to the menu instead."""
    menu = game.grab().brightness(0, 0, W, H)
    game.close_button()
    game.wait_frame(lambda f: f.brightness(0, 0, W, H) < menu - 0.15 * 255,
                    what="the exit screen")


def start_level(game):
    game.start(binary=HARNESS)
    game.wait_title("Vorlan v1.5")
    time.sleep(1.0)
    game.key("Return")
    time.sleep(0.5)


class HeldKeys(unittest.TestCase):
    def test_held_q_types_one_letter_then_a_b(self):
        with Game(name="desk-initials", args=[LEVEL], prepare=prepare_level, asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            start_level(g)
            g.hold("Up", 2.5)
            time.sleep(0.5)
            g.hold("q", 1.5)  # long enough for X to repeat it many times
            time.sleep(0.2)
            g.key("a", "b")
            time.sleep(0.5)
            g.capture("desktop_initials")
            data = unpack_packfile(g.read("recs", "e2e_desktop.rec", mode="rb"))
            self.assertEqual(data[8:11], b"QAB")
            g.key("Return")
            self.assertEqual(g.wait_exit(30), 0)

    def test_held_esc_keeps_the_quit_prompt_open(self):
        with Game(name="desk-esc", args=[LEVEL], prepare=prepare_level, asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            start_level(g)
            self.assertFalse(prompt_shown(g.capture("desktop_esc_before")))
            g.keydown("Escape")
            try:
                time.sleep(0.3)
                shots = []
                for i in range(6):
                    shots.append(g.capture("desktop_esc_held_%d" % i))
                    time.sleep(0.3)
            finally:
                g.keyup("Escape")
            for png in shots:
                self.assertTrue(prompt_shown(png), png)
            time.sleep(0.3)
            self.assertTrue(prompt_shown(g.capture("desktop_esc_released")))
            self.assertEqual(leave_with(g, "y"), 0)

    def test_held_key_types_once_on_the_console_line(self):
        with Game(name="desk-console", args=[LEVEL], prepare=prepare_level, asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            start_level(g)
            g.key("grave")
            time.sleep(1.0)
            g.hold("x", 1.5)
            g.key("Return")  # not a command: the line is printed as typed
            g.type("save_log")
            g.key("Return")
            g.wait_for(lambda: g.exists("lum_console.log"), 60, "the saved log")
            lines = g.read("lum_console.log").split("\n")
            self.assertIn("x", lines)
            self.assertFalse([l for l in lines if l.startswith("xx")])
            g.key("grave")
            time.sleep(0.5)
            g.key("Escape")
            time.sleep(0.3)
            self.assertEqual(leave_with(g, "y"), 0)


class CloseButton(unittest.TestCase):
    def test_close_in_a_menu_leaves_through_the_exit_screen(self):
        with Game(name="desk-close-menu", asoundrc=NULL_SOUND, width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            time.sleep(0.5)
            menu = g.capture("desktop_close_menu_before")
            close_to_exit_screen(g)
            self.assertTrue(g.running(), "the exit screen waits for a key")
            credits = g.capture("desktop_close_menu_exit_screen")
            # The closing picture is a night sky in a black frame; the menu is a bright day.
            self.assertLess(mean_brightness(credits), mean_brightness(menu) - 0.15)
            self.assertEqual(leave_with(g, "space"), 0)

    def test_close_in_the_editor_opens_its_menu(self):
        with Game(name="desk-close-editor", asoundrc=NULL_SOUND, width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            time.sleep(0.5)
            g.click(320, 240 + 32)  # create levels
            time.sleep(1.5)
            editing = g.capture("desktop_close_editor_before")
            g.close_button()
            time.sleep(1.0)
            menu = g.capture("desktop_close_editor_menu")
            # The menu on its picture in place of the bright sky over the editing grid.
            self.assertLess(mean_brightness(menu), mean_brightness(editing) - 0.15)
            g.click(320, 240 + 74 + 32)  # the editor menu's last item leaves the editor
            time.sleep(1.0)
            g.click(320, 240 + 74 + 32)  # the main menu's exit item
            time.sleep(1.0)
            self.assertEqual(leave_with(g, "space"), 0)

    def test_close_in_a_level_asks_the_quit_question(self):
        with Game(name="desk-close-level", args=[LEVEL], prepare=prepare_level,
                  asoundrc=NULL_SOUND, width=W, height=H) as g:
            start_level(g)
            g.close_button()
            time.sleep(0.6)
            self.assertTrue(prompt_shown(g.capture("desktop_close_level")))
            g.key("n")
            time.sleep(0.5)
            self.assertFalse(prompt_shown(g.capture("desktop_close_level_no")))
            g.close_button()
            time.sleep(0.6)
            self.assertEqual(leave_with(g, "y"), 0)


class Signals(unittest.TestCase):
    def ends_in_time(self, g, number):
        t0 = time.time()
        g.signal(number)
        try:
            status = g.wait_exit(10)
        except subprocess.TimeoutExpired:
            self.fail("signal %d did not end the game (%s)" % (number, g.output()[-500:]))
        took = time.time() - t0
        # Before the game's handler is in place the default action ends it: 128 + the signal.
        self.assertIn(status, (0, -number), g.output()[-500:])
        self.assertLess(took, 1.0, "took %.2f s" % took)
        # The X server is still there for the next start.
        self.assertEqual(g.xdo("getdisplaygeometry", check=False).returncode, 0)
        return took

    def test_sigterm_in_loading_and_in_a_menu_ends_the_game_cleanly(self):
        rng = random.Random(7)
        with Game(name="desk-signals", asoundrc=NULL_SOUND, width=W, height=H) as g:
            slowest = 0.0
            for i in range(10):
                g.start(wait_window=False)
                time.sleep(rng.uniform(0.05, 1.0))  # somewhere in loading
                slowest = max(slowest, self.ends_in_time(g, signal.SIGTERM))
            for number in (signal.SIGTERM, signal.SIGTERM, signal.SIGTERM, signal.SIGINT,
                           signal.SIGHUP):
                g.start()
                g.wait_title("Vorlan v1.5")
                time.sleep(rng.uniform(0.0, 0.5))
                slowest = max(slowest, self.ends_in_time(g, number))
            print("slowest end after a signal: %.2f s" % slowest)


class Window(unittest.TestCase):
    def test_the_visible_window_is_titled_and_shows_the_notice_while_loading(self):
        # Slowed, so that loading lasts long enough to be captured however fast start-up is.
        with Game(["-debugmode"], name="desk-title", asoundrc=NULL_SOUND, width=W, height=H,
                  slow=True) as g:
            g.start()
            notice = []
            n = 0
            # The window the harness found is the one on the screen.
            while g.window_title() == "Vorlan -> Loading..." and n < 40:
                png = g.capture("desktop_loading_%d" % n)
                n += 1
                if fraction(png, "340x40+150+220", CYAN) > 0.03:
                    notice.append(png)
            g.wait_title("Vorlan v1.5")
            g.full_speed()
            self.assertTrue(notice, "no capture during loading showed PLEASE WAIT...")
            # Nothing but the notice is on the loading screen.
            self.assertEqual(fraction(notice[0], "640x200+0+0", "r+g+b>0.1"), 0.0)
            close_to_exit_screen(g)
            self.assertEqual(leave_with(g, "space"), 0)
            log = g.read("lum_console.log")
            self.assertNotIn("Sound card not available", log)


def sound_file_config(out):
    return 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' % out


class Music(unittest.TestCase):
    def test_music_plays_with_the_sound_effects_off(self):
        out_dir = os.path.join(BINARY_DIR or "/tmp", "e2e-artifacts")
        os.makedirs(out_dir, exist_ok=True)
        out = os.path.join(out_dir, "desktop_music_only.raw")
        if os.path.exists(out):
            os.remove(out)

        def prepare(d):
            with open(os.path.join(d, "vorlan.ini"), "w") as f:
                f.write("[sound]\nsounds = 0\nmusic = 1\n")
        with Game(["-debugmode"], name="desk-music", asoundrc=sound_file_config(out),
                  prepare=prepare, width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            g.wait_for(lambda: os.path.exists(out) and os.path.getsize(out) > 44100, 30,
                       "sound output")
            time.sleep(3.0)
            with open(out, "rb") as f:
                data = f.read()
            g.key("Escape")
            g.close_button()
            time.sleep(0.5)
            self.assertEqual(leave_with(g, "space"), 0)
            log = g.read("lum_console.log")
        silent = int.from_bytes(data[0:2], "little")
        loud = sum(1 for i in range(0, len(data) - 1, 2)
                   if abs((data[i] | data[i + 1] << 8) - silent) > 256)
        self.assertGreater(loud, 10000, "the music is silent with the effects off")
        self.assertNotIn("Sound card not available", log)


if __name__ == "__main__":
    unittest.main()
