"""Start-up and shutdown of the real binary: window titles, the log in order, fatal errors."""
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, black_margin, log_lines  # noqa: E402

# The start-up lines in their order; each pattern must match a later line than the one before.
STARTUP_ORDER = [
    r"CONSOLE: Console registered",
    r"Lumenta 2\.0",
    r"built [A-Z][a-z]{2} [ \d]\d \d{4} \d\d:\d\d:\d\d",
    r"Vorlan v1\.5",
    r"--- initialising systems ---",
    r"Installing AllegroGL\.\.\.",
    r"Setting up OpenGL screen mode\.\.\.",
    r"DISPLAY",
    r" \* Resolution 640x480, \d+bpp",
    r" \* Renderer: .+ \((HARDWARE|SOFTWARE)\)",
    r" \* Vendor: .+",
    r" \* Version: .+",
    r".+ OpenGL extensions:",
    r"01: GL_\w+",
    r"Installing input devices\.\.\.",
    r"Installing timer\.\.\.",
    r"Initialising math routines\.\.\.",
    r"Inserting random seed\.\.\.",
    r"Installing sound card\.\.\.",
    r"--- systems ready ---",
    r"Searching music\.\.\.",
    r"Loading textures\.\.\.",
    r"LUM: TEXT loaded \"tile1\.bmp\"",
    r"LUM: ALPHA TEXT loaded \"cursor\.tga\"",
    r"LUM: TEXT loaded \"credits\.bmp\"",
    r"Loading models\.\.\.",
    r"Model \(models/player\.mdl\) loaded successfully\.",
    r"Model \(models/hourglass\.mdl\) loaded successfully\.",
    r"Loading sounds\.\.\.",
    r"Building fonts\.\.\.",
    r"LUM: Building 16x16 font from texture\(\d+\)",
]


def exit_through_menu(game):
    """Main menu: exit item (centre of the fourth item), then Space on the credits screen."""
    game.click_item(320, 240 + 74 + 32, until=lambda: black_margin(game.grab()),
                    what="the credits")
    game.key("space")


class StartUp(unittest.TestCase):
    def test_debug_start_logs_every_step_in_order_and_shuts_down(self):
        # Slowed, so that the loading title can be seen however fast start-up is.
        with Game(["-debugmode"], name="startup", slow=True) as g:
            t0 = time.time()
            g.start()
            titles = set()

            def ready():
                titles.add(g.window_title())
                return g.window_title() == "Vorlan v1.5"
            g.wait_for(ready, 90, "the final window title")
            g.full_speed()
            print("slowed start-up to the first menu: %.2f s" % (time.time() - t0))
            self.assertIn("Vorlan -> Loading...", titles)
            exit_through_menu(g)
            self.assertEqual(g.wait_exit(30), 0)
            lines = log_lines(g)
            pos = 0
            for pattern in STARTUP_ORDER:
                rx = re.compile(pattern + r"$")
                while pos < len(lines) and not rx.match(lines[pos]):
                    pos += 1
                self.assertLess(pos, len(lines), "missing or out of order: " + pattern)
                pos += 1
            self.assertTrue(lines[0] == "Lumenta 2.0")
            # Level files store tile texture names: a fresh context names the tiles 1 to 48.
            tiles = [(lines[i], lines[i + 1]) for i in range(len(lines) - 1)
                     if re.match(r'LUM: TEXT loaded "tile\d+\.bmp"$', lines[i + 1])]
            self.assertEqual(tiles, [("LUM: TEXT(%d) generated" % n, 'LUM: TEXT loaded "tile%d.bmp"' % n)
                                     for n in range(1, 49)])
            self.assertIsNone(g.message())

    def test_plain_start_writes_no_log(self):
        with Game(name="nolog") as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            exit_through_menu(g)
            self.assertEqual(g.wait_exit(30), 0)
            self.assertFalse(g.exists("lum_console.log"))


def remove(path):
    def prepare(d):
        os.remove(os.path.join(d, path))
    return prepare


class MissingFiles(unittest.TestCase):
    CASES = [
        ("fonts/normal_font.bmp", 'lum_load_texture:\nCan\'t find texture "fonts/normal_font.bmp"!'),
        ("graphics/tiles/tile7.bmp", 'lum_load_texture:\nCan\'t find texture "graphics/tiles/tile7.bmp"!'),
        ("graphics/shadow.tga", 'lum_load_alpha_texture():\nUnable to load alpha texture from "graphics/shadow.tga"!'),
        ("graphics/menus/ok.tga", 'lum_load_alpha_texture():\nUnable to load alpha texture from "graphics/menus/ok.tga"!'),
        ("models/banana.mdl", 'load_model():\nUnable to load model from "models/banana.mdl"!'),
        ("sounds/sounds.dat", "Unable to load sounds from SOUNDS\\SOUNDS.DAT!"),
    ]

    def test_a_missing_catalogue_file_stops_start_up_with_its_loader_message(self):
        for path, message in self.CASES:
            with self.subTest(path=path):
                with Game(name="missing", prepare=remove(path)) as g:
                    g.start(wait_window=False)
                    status = g.wait_exit(90)
                    self.assertEqual(status, 255)
                    self.assertEqual(g.message(), message)
                    text = g.read("lum_console.log")
                    self.assertTrue(text.endswith("LUM_CRITICAL: %s\nCONSOLE: Log saved\n\n--- end of log ---"
                                                  % message), text[-300:])


if __name__ == "__main__":
    unittest.main()
