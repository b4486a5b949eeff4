"""What a new player sees: the menus with the title clear of every widget, the save screen's
label and list, and a finished level under the storm sky with five lives, a record and the
hourglass time. Each screen is captured to build/e2e-artifacts/looks_*.png.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CORRIDOR, HARNESS, NULL_SOUND, Game, banner_text, compile_level,  # noqa: E402
                     editor_menu, file_list, type_initials)
from test_menus import play_menu  # noqa: E402

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")

MAIN_START = (320, 240 - 150 + 32)
MAIN_EDITOR = (320, 240 + 32)
PLAY_FREE_PLAY_BOX = (320 - 94 + 16, 240 - 200 + 16)
EDITOR_SAVE = (320 + 10 + 128, 240 - 138 + 32)
AWAY = (15, 300)  # empty ground on every screen here, far from the title

# The storm sky (skybox 3) over a corridor: an hourglass first, then three fruit in a row.
LEVEL = "levels/e2e_storm.lvl"
LEVEL_TEXT = """skybox 3
start 5.5 1.5 1 180
goodie hourglass 5.5 2.5 1.5
goodie apple 5.5 4.5 1.5
goodie banana 5.5 6.5 1.5
goodie donut 5.5 8.5 1.5
""" + CORRIDOR + "\n"


# Where the floating title can be: its strip in the bottom-right corner, 20 pixels around.
TITLE_REACH = (332, 404, 306, 76)


def warm(p):
    """The title's orange-to-yellow lettering; the sky behind it is blue to peach."""
    return p[0] > 204 and 77 < p[1] < 230 and p[2] < 89


def white(p):
    return min(p) > 230


def green_tick(p):
    return p[1] > 153 and p[0] < 153 and p[2] < 153


def top_line(f):
    """Left and right edge of the banner's white top line (0, 0 when it shows none)."""
    return f.extent(20, 22, 620, 30, white) or (0, 0)


class Looks(unittest.TestCase):
    def test_menus(self):
        with Game(name="looks_menus") as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            g.point(*AWAY)
            # The lettering sits in the bottom-right corner, and not under the item column.
            main = g.wait_frame(lambda f: f.count(*TITLE_REACH, warm) > 100 and
                                f.count(192, 90, 256, 290, warm) < 40, what="the title clear of the items")
            main.save("looks_main_menu")

            g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
            g.click(*PLAY_FREE_PLAY_BOX, what="the tick",
                    until=lambda: g.grab().count(226, 40, 32, 32, green_tick) > 30)
            g.point(*AWAY)
            g.frames_pass(3)
            play = g.capture("looks_play_menu_free_play")
            self.assertGreater(play.count(226, 40, 32, 32, green_tick), 30, "free play ticked")
            # The box and its label stand on sky, not on the title.
            self.assertLess(play.count(226, 24, 170, 64, warm), 40)
            self.assertGreater(play.count(*TITLE_REACH, warm), 100)

            g.key("Escape", until=lambda f: not play_menu(f), what="the main menu")
            main = g.grab()
            g.click_item(*MAIN_EDITOR, what="the editor",
                         until=lambda: g.grab().changed(main, 0, 0, 640, 480) > 0.5)
            g.frames_pass(3, 3, required=False)  # the editor stands still when nothing moves
            editor_menu(g)
            g.click_item(*EDITOR_SAVE, until=lambda: file_list(g.grab()), what="the save screen")
            g.point(*AWAY)
            # "LEVEL NAME:" above the field, and the levels listed.
            save = g.wait_frame(lambda f: f.count(330, 101, 140, 16, white) > 60 and
                                f.count(41, 15, 230, 400, white) > 500, what="the label and the list")
            save.save("looks_save_screen")
            # No list row printed where the banner is.
            self.assertEqual(save.count(41, 429, 236, 14, white), 0, "a row under the banner")
            self.assertLess(save.count(330, 120, 256, 20, warm), 20, "the field on sky")

    def test_finished_level_under_the_storm(self):
        def prepare(d):
            compile_level(d, LEVEL_TEXT, LEVEL)

        with Game(name="looks_storm", args=[LEVEL, "5"], prepare=prepare,
                  asoundrc=NULL_SOUND) as g:
            g.start(binary=HARNESS)
            g.wait_title("Vorlan v1.5", 90)
            g.wait_for(lambda: g.exists("recs", "e2e_storm.rec"), 60, "the level run")
            g.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
            chase = g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
            # The low camera preset, looking out to the horizon. The storm has contrast: dark
            # deck, lit edges, a bright horizon.
            sky = g.key("4", until=lambda f: f.changed(chase, 0, 0, 640, 300) > 0.3 and
                        f.grey_spread(0, 0, 640, 300) > 25, what="the storm sky")
            sky.save("looks_storm_sky")
            g.key("1")

            g.keydown("Up")
            try:
                g.wait_file("skip_data", "e2e_storm.lvl.skip")
            finally:
                g.keyup("Up")
            # The top line asks for the initials: "TYPE YOUR INITIALS..." ends near x 520,
            # where "PRESS ENTER TO CONTINUE..." would run to the right edge.
            entry = g.wait_frame(lambda f: banner_text(f) > 1000, what="the record entry")
            entry.save("looks_record_entry")
            left, right = top_line(entry)
            self.assertLess(right, 560, (left, right))
            # The hourglass and its seconds between the fruit count and the clock.
            self.assertGreater(entry.count(141, 408, 44, 70, lambda p: p[0] > 178 and p[1] > 127), 40,
                               "hourglass")

            type_initials(g, "wmw")
            done = g.wait_frame(lambda f: top_line(f)[1] > 600, what="PRESS ENTER TO CONTINUE...")
            done.save("looks_finished_five_lives_record")
            # Five hearts, all right of the record's initials (which end by x 541): three in the
            # top row, two below them at the right, each about 26 pixels across.
            heart = lambda p: p[0] - p[1] > 76 and p[2] < 153  # noqa: E731
            hl, hr = done.extent(450, 410, 190, 65, heart)
            self.assertGreaterEqual(hl, 550, (hl, hr))
            self.assertGreater(hr - hl, 75, "three hearts 28 apart")
            bl, br = done.extent(450, 443, 190, 32, heart)
            self.assertGreaterEqual(bl, 575, "two hearts in the lower row")
            self.assertGreater(br - bl, 45, (bl, br))
            g.key("Return")
            self.assertEqual(g.wait_exit(30), 0)


if __name__ == "__main__":
    unittest.main()
