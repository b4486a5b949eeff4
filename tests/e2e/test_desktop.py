"""The game on a Linux desktop: held keys under X key repeat, signals, the close button, the
visible window's title, the loading notice and music without sound effects."""
import os
import random
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (HARNESS, NULL_SOUND, Game, banner_text, black_margin, compile_level,  # noqa: E402
                     quit_question, unpack_packfile)
from test_sound import loud_samples, read  # noqa: E402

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


def cyan(p):
    return p[0] < 51 and p[1] > 153 and p[2] > 153


def console_toggled(game, key="grave"):
    """Opens or closes the console: it slides over the top of the view."""
    shown = game.grab()
    game.key(key)
    game.wait_frame(lambda f: f.diff(shown, 0, 0, W, 60) > 20, what="the console to slide")
    game.frames_pass(10)  # to the end of its slide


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
    game.park()  # the menu is up once it draws its pointer
    menu = game.grab().brightness(0, 0, W, H)
    game.close_button()
    game.wait_region((0, 0, W, H), lambda rgb: sum(rgb) / 3 < menu - 0.15 * 255, what="the exit screen")


def start_level(game):
    """Starts the level and leaves its get-ready banner; returns the first picture of play."""
    game.start(binary=HARNESS)
    game.wait_title("Vorlan v1.5")
    game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
    return game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")


def initials(game):
    return unpack_packfile(game.read("recs", "e2e_desktop.rec", mode="rb"))[8:11]


class HeldKeys(unittest.TestCase):
    def test_held_q_types_one_letter_then_a_b(self):
        with Game(name="desk-initials", args=[LEVEL], prepare=prepare_level, asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            start_level(g)
            g.keydown("Up")
            try:
                g.wait_file("skip_data", "e2e_desktop.lvl.skip")
            finally:
                g.keyup("Up")
            g.wait_frame(lambda f: banner_text(f) > 1000, what="the record entry")
            g.hold("q", 1.5)  # long enough for X to repeat it many times
            g.key("a", "b")
            g.wait_for(lambda: initials(g) != b"---", what="the initials in the record")
            g.capture("desktop_initials")
            self.assertEqual(initials(g), b"QAB")
            g.key("Return")
            self.assertEqual(g.wait_exit(30), 0)

    def test_held_esc_keeps_the_quit_prompt_open(self):
        with Game(name="desk-esc", args=[LEVEL], prepare=prepare_level, asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            self.assertFalse(quit_question(start_level(g)))
            g.keydown("Escape")
            try:
                g.wait_frame(quit_question, what="the quit question")
                # Held under the server's key repeat, the key must not toggle it shut again.
                g.stays(quit_question, 1.8, "the quit question while Esc is held")
                g.capture("desktop_esc_held")
            finally:
                g.keyup("Escape")
            g.stays(quit_question, 0.5, "the quit question after Esc is let go")
            g.capture("desktop_esc_released")
            self.assertEqual(leave_with(g, "y"), 0)

    def test_held_key_types_once_on_the_console_line(self):
        with Game(name="desk-console", args=[LEVEL], prepare=prepare_level, asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            start_level(g)
            console_toggled(g)
            g.hold("x", 1.5)
            g.key("Return")  # not a command: the line is printed as typed
            g.type("save_log")
            g.key("Return")
            g.wait_file("lum_console.log")
            lines = g.read("lum_console.log").split("\n")
            self.assertIn("x", lines)
            self.assertFalse([l for l in lines if l.startswith("xx")])
            console_toggled(g)
            g.key("Escape", until=quit_question, what="the quit question")
            self.assertEqual(leave_with(g, "y"), 0)


class CloseButton(unittest.TestCase):
    def test_close_in_a_menu_leaves_through_the_exit_screen(self):
        with Game(name="desk-close-menu", asoundrc=NULL_SOUND, width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            g.park()  # the menu is up once it draws its pointer
            menu = g.capture("desktop_close_menu_before")
            # The closing picture is a night sky in a black frame; the menu is a bright day.
            close_to_exit_screen(g)
            self.assertTrue(g.running(), "the exit screen waits for a key")
            credits = g.capture("desktop_close_menu_exit_screen")
            self.assertLess(credits.brightness(0, 0, W, H), menu.brightness(0, 0, W, H) - 0.15 * 255)
            self.assertEqual(leave_with(g, "space"), 0)

    def test_close_in_the_editor_leaves_when_nothing_is_unsaved(self):
        with Game(name="desk-close-editor", asoundrc=NULL_SOUND, width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            g.park()
            main = g.grab()
            g.click_item(320, 240 + 32, what="the editor",  # create levels
                         until=lambda: g.grab().changed(main, 0, 0, W, H) > 0.5)
            g.frames_pass(3, 3, required=False)  # the editor stands still when nothing moves
            g.capture("desktop_close_editor_before")
            # Nothing to save: the close button leaves through the exit screen, as in a menu.
            # (With unsaved work it asks SAVE CHANGES? first: test_editor_work.)
            g.close_button()
            g.wait_frame(black_margin, what="the exit screen")
            g.capture("desktop_close_editor_exit")
            self.assertEqual(leave_with(g, "space"), 0)

    def test_close_in_a_level_asks_the_quit_question(self):
        with Game(name="desk-close-level", args=[LEVEL], prepare=prepare_level,
                  asoundrc=NULL_SOUND, width=W, height=H) as g:
            start_level(g)
            g.close_button()
            g.wait_frame(quit_question, what="the quit question")
            g.capture("desktop_close_level")
            g.key("n", until=lambda f: not quit_question(f), what="the quit question to close")
            g.capture("desktop_close_level_no")
            g.close_button()
            g.wait_frame(quit_question, what="the quit question again")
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
                # A signal at a random moment of loading: the moment is the test's choice, there
                # is nothing to wait for.
                time.sleep(rng.uniform(0.05, 1.0))
                slowest = max(slowest, self.ends_in_time(g, signal.SIGTERM))
            for number in (signal.SIGTERM, signal.SIGTERM, signal.SIGTERM, signal.SIGINT,
                           signal.SIGHUP):
                g.start()
                g.wait_title("Vorlan v1.5")
                time.sleep(rng.uniform(0.0, 0.5))  # and at a random moment in the menu
                slowest = max(slowest, self.ends_in_time(g, number))
            print("slowest end after a signal: %.2f s" % slowest)

    def test_sigterm_ends_the_game_while_the_fatal_error_box_is_up(self):
        def prepare(d):
            os.remove(os.path.join(d, "graphics", "tiles", "tile1.bmp"))

        with Game(name="desk-box", prepare=prepare, asoundrc=NULL_SOUND, width=W, height=H) as g:
            # A box that stays up until it is closed, as the real one does; it notes its process.
            box_pid = os.path.join(g.tmp, "box.pid")
            with open(os.path.join(g.tmp, "bin", "xmessage"), "w") as f:
                f.write('#!/bin/sh\nfor a in "$@"; do last="$a"; done\n'
                        'printf "%%s" "$last" > "$VORLAN_MESSAGE_FILE"\n'
                        'echo $$ > "%s"\nexec sleep 300\n' % box_pid)
            g.start(wait_window=False)
            g.wait_for(lambda: g.message() and os.path.exists(box_pid), 60, "the fatal-error box")
            self.assertIn('Can\'t find texture "graphics/tiles/tile1.bmp"', g.message())
            time.sleep(1.0)
            self.assertTrue(g.running(), "the game waits for the box to be closed")
            g.signal(signal.SIGTERM)
            self.assertEqual(g.wait_exit(10), 0)
            with open(box_pid) as f:
                box = int(f.read())
            self.assertFalse(os.path.exists("/proc/%d" % box), "the box outlived the game")

    def test_a_hangup_ignored_by_nohup_stays_ignored(self):
        with Game(name="desk-nohup", asoundrc=NULL_SOUND, width=W, height=H) as g:
            g.args = [g.path("vorlan"), "--mute"]
            g.start(wait_window=False, binary=shutil.which("nohup"))
            time.sleep(0.5)
            g.signal(signal.SIGHUP)  # during loading
            g.wait_window()
            g.wait_title("Vorlan v1.5")
            g.signal(signal.SIGHUP)  # in the main menu
            self.assertTrue(g.frames_pass(10, 20), "the menu goes on")
            self.assertTrue(g.running(), g.output()[-500:])
            g.signal(signal.SIGTERM)
            self.assertEqual(g.wait_exit(10), 0)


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
                f = g.capture("desktop_loading_%d" % n)
                n += 1
                if f.fraction(150, 220, 340, 40, cyan) > 0.03:
                    notice.append(f)
            g.wait_title("Vorlan v1.5")
            g.full_speed()
            self.assertTrue(notice, "no capture during loading showed PLEASE WAIT...")
            # Nothing but the notice is on the loading screen.
            self.assertEqual(notice[0].count(0, 0, 640, 200, lambda p: sum(p) > 76), 0, notice[0].png)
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
            # Waits for enough of the tune to be heard; a silent tune times out.
            g.wait_for(lambda: loud_samples(read(out)) > 10000, 30, "the music to be heard")
            close_to_exit_screen(g)
            self.assertEqual(leave_with(g, "space"), 0)
            log = g.read("lum_console.log")
        self.assertNotIn("Sound card not available", log)


if __name__ == "__main__":
    unittest.main()
