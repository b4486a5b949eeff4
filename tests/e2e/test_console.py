"""The drop-down console over a level run: typed commands, the frame counter, the log file,
and a world that stands still while the console is open."""
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, mean_brightness  # noqa: E402

LEVEL = "test_flat.lvl"


def only_level(name):
    """The developers' test level as the one level of the list (test levels are not shipped)."""
    def prepare(d):
        levels = os.path.join(d, "levels")
        for f in os.listdir(levels):
            os.remove(os.path.join(levels, f))
        shutil.copy(os.path.join(os.environ.get("VORLAN_BINARY_DIR", ""), "test_levels", name), levels)
    return prepare


def changed_fraction(a, b, geometry):
    """Share of pixels that differ noticeably between two captures inside geometry."""
    crop = ["-crop", geometry, "+repage"]
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "12%",
                        "(", a] + crop + [")", "(", b] + crop + [")", "null:"],
                       capture_output=True, text=True)
    w, h = geometry.split("+")[0].split("x")
    return float(r.stderr.split()[0]) / (int(w) * int(h))


class Console(unittest.TestCase):
    def test_commands_in_a_level_run(self):
        with Game(name="console", prepare=only_level(LEVEL)) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            time.sleep(0.5)
            g.click(320, 240 - 74 + 32)          # single level
            time.sleep(1.0)
            g.click(320 + 10 + 128, 240 - 74 + 32)  # OK: plays the only level
            time.sleep(2.0)
            g.key("Return")                       # leave get-ready
            time.sleep(1.0)
            before = g.capture("console_before")

            g.key("grave")
            time.sleep(1.0)
            g.hold("Up", 1.0)                     # must not drive while the console is open
            g.type("show_fps 1")
            g.key("Return")
            g.type("save_log")
            g.key("Return")
            g.type("save_log")
            g.key("Return")
            time.sleep(0.5)
            g.capture("console_open")
            g.key("grave")
            time.sleep(1.5)
            after = g.capture("console_after")

            # The frame counter appears at the top left only after the command.
            self.assertGreater(mean_brightness(after, "110x18+0+0"),
                               mean_brightness(before, "110x18+0+0") + 0.03)
            # The world stood still: the view (below the counter, above the HUD) is unchanged.
            view = "640x370+0+30"
            self.assertLess(changed_fraction(before, after, view), 0.05)
            # ... while driving for a second moves it (so the comparison can see movement).
            g.hold("Up", 1.0)
            time.sleep(0.3)
            moved = g.capture("console_moved")
            self.assertGreater(changed_fraction(after, moved, view), 0.2)

            log = g.read("lum_console.log")
            self.assertIn("Saving logfile to 'lum_console.log'...", log)
            self.assertIn("CONSOLE: Log saved", log)
            self.assertIn("show_fps set to true", log)

            g.key("Escape")
            time.sleep(0.3)
            g.key("y")
            time.sleep(1.5)
            g.click(320, 240 + 74 + 32)           # exit game
            time.sleep(1.0)
            g.key("space")
            self.assertEqual(g.wait_exit(30), 0)


if __name__ == "__main__":
    unittest.main()
