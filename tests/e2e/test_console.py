"""The drop-down console over a level run: typed commands, the frame counter, the log file,
and a world that stands still while the console is open."""
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, banner_text, black_margin, file_list, hud  # noqa: E402

LEVEL = "test_flat.lvl"


def only_level(name):
    """The developers' test level as the one level of the list (test levels are not shipped)."""
    def prepare(d):
        levels = os.path.join(d, "levels")
        for f in os.listdir(levels):
            os.remove(os.path.join(levels, f))
        shutil.copy(os.path.join(os.environ.get("VORLAN_BINARY_DIR", ""), "test_levels", name), levels)
    return prepare


class Console(unittest.TestCase):
    def test_commands_in_a_level_run(self):
        with Game(name="console", prepare=only_level(LEVEL)) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            g.click_item(320, 240 - 74 + 32, until=lambda: file_list(g.grab()),
                         what="the level list")   # single level
            g.click_item(320 + 10 + 128, 240 - 74 + 32,  # OK: plays the only level
                         until=lambda: g.exists("recs", LEVEL[:-4] + ".rec"), what="the level")
            g.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
            g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
            g.frames_pass(5)
            before = g.capture("console_before")
            shown = g.grab()

            # The console slides down from the top: once it shows, it is open.
            g.key("grave", until=lambda f: f.diff(shown, 0, 0, 640, 60) > 20, what="the console")
            g.hold("Up", 1.0)                     # must not drive while the console is open
            g.type("show_fps 1")
            g.key("Return")
            g.type("save_log")
            g.key("Return")
            g.type("save_log")
            g.key("Return")
            g.wait_file("lum_console.log")
            g.wait_for(lambda: "CONSOLE: Log saved" in g.read("lum_console.log"),
                       what="the saved log")
            g.capture("console_open")
            opened = g.grab()
            # Closed: the view's upper part is free of the console again.
            g.key("grave", until=lambda f: f.diff(opened, 0, 30, 640, 60) > 20,
                  what="the console to close")
            # ... and its last edge has left the top rows, right of where the frame counter goes.
            g.wait_frame(lambda f: f.diff(shown, 120, 0, 520, 4) < 8, what="the console's edge to go")
            g.frames_pass(3)
            after = g.capture("console_after")

            # The frame counter appears at the top left only after the command.
            self.assertGreater(after.brightness(0, 0, 110, 18), before.brightness(0, 0, 110, 18) + 8)
            # The world stood still: the view (below the counter, above the HUD) is unchanged.
            view = (0, 30, 640, 370)
            self.assertLess(after.changed(before, *view), 0.05)
            # ... while driving moves it (so the comparison can see movement). A loaded machine
            # may run few steps a second: drive until the view has moved, for up to a minute.
            g.keydown("Up")
            try:
                g.wait_frame(lambda f: f.changed(after, *view) > 0.2, what="driving to move the view")
            finally:
                g.keyup("Up")

            log = g.read("lum_console.log")
            self.assertIn("Saving logfile to 'lum_console.log'...", log)
            self.assertIn("CONSOLE: Log saved", log)
            self.assertIn("show_fps set to true", log)

            g.key("Escape")
            g.key("y", until=lambda f: not hud(f) and not file_list(f), what="the main menu")
            g.click_item(320, 240 + 74 + 32, until=lambda: black_margin(g.grab()),
                         what="the credits")      # exit game
            g.key("space")
            self.assertEqual(g.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
