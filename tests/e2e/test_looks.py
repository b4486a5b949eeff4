"""What a new player sees: the menus with the title clear of every widget, the save screen's
label and list, and a finished level under the storm sky with five lives, a record and the
hourglass time. Each screen is captured to build/e2e-artifacts/looks_*.png.
"""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import CORRIDOR, HARNESS, NULL_SOUND, Game, compile_level  # noqa: E402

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


def count(png, geometry, fx):
    """Pixels of a crop for which the ImageMagick expression holds."""
    r = subprocess.run(["convert", png, "-crop", geometry, "+repage", "-fx", fx, "-format",
                        "%[fx:mean*w*h]", "info:"], capture_output=True, text=True, check=True)
    return round(float(r.stdout))


def extent(png, geometry, fx):
    """Left and right edge (screen x) of the pixels of a crop for which the expression holds."""
    r = subprocess.run(["convert", png, "-crop", geometry, "+repage", "-fx", fx, "-format", "%@",
                        "info:"], capture_output=True, text=True, check=True)
    size, x = r.stdout.split("+")[0], int(r.stdout.split("+")[1])
    left = int(geometry.split("+")[1]) + x
    return left, left + int(size.split("x")[0])


def grey_spread(png, geometry):
    r = subprocess.run(["convert", png, "-crop", geometry, "+repage", "-colorspace", "gray",
                        "-format", "%[fx:standard_deviation]", "info:"],
                       capture_output=True, text=True, check=True)
    return float(r.stdout)


# Where the floating title can be: its strip in the bottom-right corner, 20 pixels around.
TITLE_REACH = "306x76+332+404"
# The title's orange-to-yellow lettering; the sky behind it is blue to peach.
WARM = "r>0.8 && g>0.3 && g<0.9 && b<0.35"
WHITE = "r>0.9 && g>0.9 && b>0.9"
GREEN_TICK = "g>0.6 && r<0.6 && b<0.6"


def settle(seconds=0.8):
    time.sleep(seconds)


class Looks(unittest.TestCase):
    def test_menus(self):
        with Game(name="looks_menus") as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            settle(1.5)
            g.move(*AWAY)
            settle()
            main = g.capture("looks_main_menu")
            # The lettering sits in the bottom-right corner, and not under the item column.
            self.assertGreater(count(main, TITLE_REACH, WARM), 100)
            self.assertLess(count(main, "256x290+192+90", WARM), 40)

            g.click(*MAIN_START)
            settle()
            g.click(*PLAY_FREE_PLAY_BOX)
            g.move(*AWAY)
            settle()
            play = g.capture("looks_play_menu_free_play")
            self.assertGreater(count(play, "32x32+226+40", GREEN_TICK), 30, "free play ticked")
            # The box and its label stand on sky, not on the title.
            self.assertLess(count(play, "170x64+226+24", WARM), 40)
            self.assertGreater(count(play, TITLE_REACH, WARM), 100)

            g.key("Escape")
            settle()
            g.click(*MAIN_EDITOR)
            settle(1.5)
            g.key("Escape")
            settle()
            g.click(*EDITOR_SAVE)
            g.move(*AWAY)
            settle()
            save = g.capture("looks_save_screen")
            # "LEVEL NAME:" above the field, and no list row printed where the banner is.
            self.assertGreater(count(save, "140x16+330+101", WHITE), 60, "the field's label")
            self.assertGreater(count(save, "230x400+41+15", WHITE), 500, "the levels are listed")
            self.assertEqual(count(save, "236x14+41+429", WHITE), 0, "a row under the banner")
            self.assertLess(count(save, "256x20+330+120", WARM), 20, "the field on sky")

    def test_finished_level_under_the_storm(self):
        def prepare(d):
            compile_level(d, LEVEL_TEXT, LEVEL)

        with Game(name="looks_storm", args=[LEVEL, "5"], prepare=prepare,
                  asoundrc=NULL_SOUND) as g:
            g.start(binary=HARNESS)
            g.wait_title("Vorlan v1.5", 90)
            g.wait_for(lambda: g.exists("recs", "e2e_storm.rec"), 60, "the level run")
            settle(1.5)
            g.key("Return")
            g.key("4")  # the low camera preset, looking out to the horizon
            settle(1.0)
            sky = g.capture("looks_storm_sky")
            # The storm has contrast: dark deck, lit edges, a bright horizon.
            self.assertGreater(grey_spread(sky, "640x300+0+0"), 0.1)
            g.key("1")

            g.hold("Up", 3.0)
            settle(0.5)
            entry = g.capture("looks_record_entry")
            # The top line asks for the initials: "TYPE YOUR INITIALS..." ends near x 520,
            # where "PRESS ENTER TO CONTINUE..." would run to the right edge.
            left, right = extent(entry, "620x30+20+22", WHITE)
            self.assertLess(right, 560, (left, right))
            # The hourglass and its seconds between the fruit count and the clock.
            self.assertGreater(count(entry, "44x70+141+408", "r>0.7 && g>0.5"), 40, "hourglass")

            g.key("w", "m", "w")
            settle(0.5)
            done = g.capture("looks_finished_five_lives_record")
            left, right = extent(done, "620x30+20+22", WHITE)
            self.assertGreater(right, 600, "PRESS ENTER TO CONTINUE...")
            # Five hearts, all right of the record's initials (which end by x 549).
            hl, hr = extent(done, "190x65+450+410", "(r-g)>0.3 && b<0.6")
            self.assertGreaterEqual(hl, 540, (hl, hr))
            self.assertGreater(hr - hl, 80, "five hearts 20 apart")
            g.key("Return")
            self.assertEqual(g.wait_exit(30), 0)


if __name__ == "__main__":
    unittest.main()
