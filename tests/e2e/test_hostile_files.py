"""Files a hostile or unlucky player leaves for the game: configuration and episode files of
bytes that hang Allegro's reader, temporaries of a killed save, absurd screen sizes, full
screen where the display cannot switch, a level named with stars. The game starts, says what
it refused, and goes on."""
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import (HARNESS, Game, banner_text, black_margin, file_list, hud, log_lines,  # noqa: E402
                     quit_question)
from test_menus import play_menu  # noqa: E402

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
HANGS_ALLEGRO = (b"\xFF\x9D\x9D\x9D\x9D\x9D\x9D\x9D", b"\xFD\x80\x80\x80\x80\x80")
MAIN_START = (320, 240 - 150 + 32)
MAIN_EXIT = (320, 240 + 74 + 32)
PLAY_EXTERNAL = (320, 240 + 32)
LIST_OK = (320 + 10 + 128, 240 - 74 + 32)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def set_ini(game_dir, **values):
    path = os.path.join(game_dir, "lumenta.ini")
    with open(path) as f:
        text = f.read()
    for k, v in values.items():
        text = re.sub(r"(?m)^%s = .*$" % k, "%s = %s" % (k, v), text)
    with open(path, "w") as f:
        f.write(text)


def window_size(game):
    """The size of the game's OpenGL window (the largest named Vorlan), as X has it."""
    ids = game.xdo("search", "--name", "Vorlan").stdout.split()
    sizes = []
    for i in ids:
        r = game.xdo("getwindowgeometry", "--shell", i)
        values = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
        sizes.append((int(values["WIDTH"]), int(values["HEIGHT"])))
    return max(sizes) if sizes else None


def main_menu(f):
    return not (play_menu(f) or file_list(f) or black_margin(f) or hud(f))


def wait_window_size(game, want):
    game.wait_for(lambda: window_size(game) == want, 30, "a %dx%d window" % want)


def exit_through_menu(game, w=640, h=480):
    """The main menu's exit item (its items stand at the screen's centre), then the credits."""
    game.wait_frame(main_menu, what="the main menu")
    game.click_item(w // 2, h // 2 + 74 + 32, until=lambda: black_margin(game.grab()),
                    what="the credits")
    game.key("space")


class HostileFiles(unittest.TestCase):
    def test_bad_ini_bytes_and_stale_temporaries(self):
        def prepare(d):
            write(os.path.join(d, "lumenta.ini"), HANGS_ALLEGRO[0])
            write(os.path.join(d, "vorlan.ini"), b"[sound]\nsounds = 0\n" + HANGS_ALLEGRO[1])
            for f in os.listdir(os.path.join(d, "episodes")):
                if f.endswith(".ini"):
                    os.remove(os.path.join(d, "episodes", f))
            write(os.path.join(d, "episodes", "dropped.ini"), b"[levels]\nlevel_1 = " + HANGS_ALLEGRO[0])
            write(os.path.join(d, "levels", ".lum-0badf00d.tmp"), b"half a level")
            write(os.path.join(d, "recs", ".lum-12345678.tmp"), b"half a record")

        with Game(["-debugmode"], name="hostile-ini", prepare=prepare) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            wait_window_size(g, (640, 480))  # the defaults in place of lumenta.ini
            # The dropped episode is the only one listed (selected as the list opens); choosing it
            # is refused, and the menus stay.
            g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
            g.click_item(*PLAY_EXTERNAL, until=lambda: file_list(g.grab()), what="the episode list")
            g.capture("hostile_episode_chosen")
            g.click_item(*LIST_OK, until=lambda: not file_list(g.grab()), what="the list to close")
            # Refused: the episode stops with the reason in red across the middle, then the
            # menus again, and no level starts.
            stopped = g.wait_frame(lambda f: f.count(60, 215, 520, 50, lambda p: p[0] > 150 and
                                                     p[0] > p[1] + 60 and p[0] > p[2] + 60) > 100,
                                   what="the episode's refusal")
            stopped.save("hostile_episode_stopped")
            g.key("Return", until=main_menu, what="the main menu")
            g.stays(lambda f: not (play_menu(f) or file_list(f) or hud(f)), 2.0, "the menus")
            g.capture("hostile_back_at_main_menu")
            exit_through_menu(g)
            self.assertEqual(g.wait_exit(30), 0)
            self.assertIsNone(g.message())
            lines = log_lines(g)
            for line in ('Settings file "lumenta.ini" refused (not valid UTF-8 text): the defaults are used '
                         'and the file is left as it is.',
                         'Settings file "vorlan.ini" refused (not valid UTF-8 text): the defaults are used '
                         'and the file is left as it is.',
                         'Configuration file "vorlan.ini" refused (not valid UTF-8 text), using the defaults',
                         'Episode "dropped.ini" refused (not valid UTF-8 text).',
                         'Removed 1 unfinished save from "levels"',
                         'Removed 1 unfinished save from "recs"'):
                self.assertIn(line, lines)
            self.assertFalse(g.exists("levels", ".lum-0badf00d.tmp"))
            self.assertFalse(g.exists("recs", ".lum-12345678.tmp"))

    def test_absurd_screen_sizes_fit_the_display(self):
        for w, h, want in ((100000, 100000, (1024, 768)), (2000000000, 480, (1024, 480)),
                           (1, 1, (320, 240))):
            with self.subTest(size=(w, h)):
                with Game(["-debugmode"], name="screen-size",
                          prepare=lambda d: set_ini(d, lum_screen_w=w, lum_screen_h=h)) as g:
                    g.start()
                    g.wait_title("Vorlan v1.5", 90)
                    wait_window_size(g, want)
                    exit_through_menu(g, *want)
                    self.assertEqual(g.wait_exit(30), 0)
                    self.assertIsNone(g.message())
                    self.assertIn("lum_screen_w x lum_screen_h %dx%d cannot be shown, using %dx%d"
                                  % (w, h, want[0], want[1]), log_lines(g))

    def test_full_screen_without_mode_switching_falls_back_to_a_window(self):
        with Game(["-debugmode"], name="fullscreen",
                  prepare=lambda d: set_ini(d, lum_driver=1)) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            exit_through_menu(g, *window_size(g))
            self.assertEqual(g.wait_exit(30), 0)
            self.assertIsNone(g.message())
            lines = log_lines(g)
            fell_back = [l for l in lines if l.startswith("Unable to switch to full screen")]
            print("full screen:", fell_back or [l for l in lines if "Resolution" in l])
            if fell_back:
                self.assertTrue(fell_back[0].endswith("using a 1024x768 window"), fell_back[0])
                self.assertIn(" * Resolution 1024x768, 32bpp", lines)

    def test_a_level_named_with_stars_starts_at_once(self):
        stars = "*" * 22
        with Game(name="stars", prepare=lambda d: shutil.copy(
                os.path.join(d, "levels", "citadel.lvl"), os.path.join(d, "levels", stars + ".lvl"))) as g:
            g.args = [os.path.join("levels", stars + ".lvl")]
            t0 = time.time()
            g.start(binary=HARNESS)
            g.wait_for(lambda: g.exists("recs", stars + ".rec"), 60, "the level start")
            print("level start with a starred name: %.1f s" % (time.time() - t0))
            g.wait_title("Vorlan v1.5", 60)
            g.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
            g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
            g.key("Escape", until=quit_question, what="the quit question")
            g.key("y")
            self.assertEqual(g.wait_exit(60), 0)


if __name__ == "__main__":
    unittest.main()
