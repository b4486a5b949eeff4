"""A level built in the editor by keys and clicks is saved, listed, played and finished.

Main menu -> create levels -> a row of blocks, the player start, two apples and an enemy on
a ledge of its own -> both cameras, light panel, help overlay -> Esc -> save under a typed
name -> save again over it -> exit the editor -> single-level menu -> play the new level and
drive through both apples.
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import LEVELC, Game, banner_text, chosen_row, editor_menu, file_list  # noqa: E402

W, H = 640, 480
CX, CY = W // 2, H // 2
MAIN_SINGLE = (CX, CY - 74 + 32)
MAIN_CREATE = (CX, CY + 32)
EDITOR_SAVE = (CX + 10 + 128, CY - 138 + 32)
EDITOR_BACK = (CX, CY + 32)
EDITOR_EXIT = (CX, CY + 74 + 32)
OK = (CX + 10 + 128, CY - 74 + 32)
CANCEL = (CX + 10 + 128, CY + 10 + 32)
LIST_X, LIST_Y = CX - 280, 15
NAME = "arch"  # first in the level list, which is in name order

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")

# What the level holds, in the level tool's text form (goodie spin angles aside).
EXPECTED_LAYER0 = [
    "..........",  # y 9
    "..........",
    "......1...",
    "..1...1...",
    "..1.......",
    "..1.......",
    "..1.......",
    "..1.......",
    "..1.......",
    "..1.......",  # y 0
]


def press(game, *keys):
    # Held until the editor has drawn twice (its own effect, or the spinning goodies): the
    # editor reads a held key once, so a longer hold is no second press.
    game.key(*keys, frames=2, hold=0.1)


def toggle(game, key, shown, what):
    """Presses a key that switches a view or panel until the switch shows. A press the loaded
    game missed is made again, only after the screen has had ample time to show the first."""
    for attempt in range(3):
        press(game, key)
        try:
            game.wait_frame(shown, 15, what)
            return
        except AssertionError:
            if attempt == 2:
                raise


def red_bar(f):
    """The light panel's red bar, lit at its middle."""
    r, g, b = f.pixel(CX + 70, CY + 20)
    return r > 120 and r > b


def build_level(game):
    """The cursor starts at (0, 0, 0)."""
    press(game, "Right", "Right")
    for y in range(7):  # blocks at x 2, y 0 to 6, layer 0
        press(game, "space")
        if y < 6:
            press(game, "Up")
    press(game, "Down", "Prior", "p")   # player start standing on (2, 5)
    press(game, "Down", "Down", "g")    # apple over (2, 3)
    press(game, "Down", "Down", "g")    # apple over (2, 1)
    # A ledge of two blocks at x 6, y 6 and 7, with the enemy standing on (6, 7).
    press(game, "Next", "Right", "Right", "Right", "Right")
    press(game, "Up", "Up", "Up", "Up", "Up")
    press(game, "space", "Up", "space", "Prior", "e")


def levelc(*args):
    r = subprocess.run([LEVELC] + list(args), capture_output=True, text=True)
    if r.returncode != 0:
        raise AssertionError("levelc %s failed: %s" % (" ".join(args), r.stderr))
    return r.stdout


def brightness(f, box=(0, 0, W, H)):
    """Mean brightness of a box of the window, 0 to 255."""
    return f.brightness(*box)


def save_as(game, name, cancel_first=False):
    editor_menu(game)
    menus = []
    save_screen = lambda: file_list(game.grab())  # noqa: E731
    if cancel_first:
        # Cancel on the save screen leads back to the editor menu, not to editing.
        menus.append(game.capture("editor_menu"))
        game.click_item(*EDITOR_SAVE, until=save_screen, what="the save screen")
        game.click_item(*CANCEL, until=lambda: not save_screen(), what="the save screen to close")
        game.frames_pass(5)
        menus.append(game.capture("editor_menu_after_cancel"))
    game.click_item(*EDITOR_SAVE, until=save_screen, what="the save screen")
    game.type(name)
    game.frames_pass(5)
    game.capture("editor_save_screen")
    game.click_item(*OK, until=lambda: not save_screen(), what="the save screen to close")
    return menus


class EditorRoundTrip(unittest.TestCase):
    def test_build_save_list_play_and_finish(self):
        with Game(name="editor") as game:
            game.start()
            game.wait_title("Vorlan v1.5", 90)
            main = game.grab()
            game.click_item(*MAIN_CREATE, what="the editor",
                            until=lambda: game.grab().changed(main, 0, 0, W, H) > 0.5)
            empty = game.capture("editor_empty")

            build_level(game)
            top = game.capture("editor_top_view")
            self.assertGreater(abs(brightness(top) - brightness(empty)), 0.25,
                               "placing blocks changed nothing on the screen")

            # Free camera from above the map's corner: with the cursor at (0, 0, 0) the view
            # sits at (0.5, 0.5, 5.5); the mouse turns it by 45 degrees and tilts it 49 degrees
            # to look across the level. Esc, Back drops the mouse movement gathered so far.
            press(game, *(["Left"] * 6 + ["Down"] * 7 + ["Next"]))
            editor_menu(game)
            game.click_item(*EDITOR_BACK)
            press(game, "c")
            shown = game.grab()
            game.move(CX + 180, CY + 32 - 196)
            # The free camera turns with the mouse in the logic steps after the move.
            game.wait_frame(lambda f: f.diff(shown, 0, 0, W, H) > 5, what="the camera to turn")
            game.frames_pass(3, 5, required=False)
            free = game.capture("editor_free_camera")
            free_shown = game.grab()
            toggle(game, "c", lambda f: f.diff(free_shown, 0, 0, W, H) > 5, "the top view again")
            self.assertGreater(abs(brightness(free) - brightness(top)), 0.25,
                               "the free camera shows the same picture as the top view")

            # Light panel: the primary light's red goes from 1.0 down four steps to 0.8.
            toggle(game, "l", red_bar, "the light panel")
            press(game, "Down", "Down", "Down", "Down")
            panel = game.capture("editor_light_panel")
            press(game, "l")
            # Inside the text box (cx - 220 .. cx + 20, cy - 150 .. cy) the scene is darkened.
            box = (CX - 200, CY - 50, 60, 40)
            self.assertLess(brightness(panel, box), brightness(top, box) + 0.25)
            # The red bar stands 200 pixels high: red at its middle, the slot above it dark.
            r, g, b = panel.pixel(CX + 70, CY + 20)
            self.assertGreater(r, 120)
            self.assertGreater(r, b)
            r2, g2, b2 = panel.pixel(CX + 70, CY - 110)
            self.assertLess(r2, r)

            press(game, "F1")
            help_shot = game.capture("editor_help")
            press(game, "F1")
            self.assertLess(brightness(help_shot), brightness(top))

            # F12 writes the presented picture to the next numbered bitmap.
            game.hold("F12", 0.6)
            game.wait_for(lambda: any(f.startswith("shot") and f.endswith(".bmp")
                                      for f in os.listdir(game.dir)), 10, "a screenshot")

            before = game.capture("editor_before_saving")
            menu, after_cancel = save_as(game, NAME, cancel_first=True)
            self.assertLess(abs(brightness(after_cancel) - brightness(menu)),
                            abs(brightness(before) - brightness(menu)) / 2)
            saved = game.path("levels", NAME + ".LVL")
            game.wait_for(lambda: os.path.exists(saved), 10, "the saved level")
            first = os.stat(saved)

            # Saving over the same level replaces it whole: a complete new file takes its place.
            save_as(game, NAME)
            game.wait_for(lambda: os.stat(saved).st_ino != first.st_ino, 10,
                          "the level to be written again")
            others = [f for f in os.listdir(game.path("levels"))
                      if f.lower().startswith(NAME) and f != NAME + ".LVL"]
            self.assertEqual(others, [])

            editor_menu(game)
            game.click_item(*EDITOR_EXIT)

            if os.path.exists(LEVELC):
                self.check_saved_level(saved)

            # The single-level menu lists files in case-blind name order: find the new one's row.
            listed = sorted((f for f in os.listdir(game.path("levels"))
                             if f.lower().endswith(".lvl") and os.path.isfile(game.path("levels", f))),
                            key=lambda f: (f.lower(), f))
            row = listed.index(NAME + ".LVL")
            game.click_item(*MAIN_SINGLE, until=lambda: file_list(game.grab()),
                            what="the level list")
            row_box = (LIST_X + 150, LIST_Y + 18 * row, 80, 14)
            game.click(LIST_X + 60, LIST_Y + 18 * row + 8,
                       until=lambda: chosen_row(game.grab(), row_box), what="the level's row")
            game.capture("editor_level_listed")
            game.click_item(*OK, until=lambda: game.exists("recs", NAME + ".rec"),
                            what="the level to start")
            game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")

            game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
            marker = game.path("skip_data", NAME + ".LVL.skip")
            game.keydown("Up")
            try:
                game.wait_for(lambda: os.path.exists(marker), 20, "both apples collected")
            finally:
                game.keyup("Up")
            game.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
            game.capture("editor_level_finished")
            self.assertEqual(game.read("skip_data", NAME + ".LVL.skip"), "!")

    def check_saved_level(self, saved):
        text = levelc("-d", saved)
        lines = text.split("\n")
        light0 = [float(v) for v in lines[0].split()[1:]]
        self.assertAlmostEqual(light0[0], 0.8, places=5)
        self.assertEqual(light0[1:], [1.0, 1.0])
        self.assertEqual(lines[1], "light1 1 1 0.5")
        self.assertEqual(lines[2], "skybox 0")
        self.assertEqual(lines[3], "start 2.5 5.5 1 0")
        goodies = [l.split()[:5] for l in lines if l.startswith("goodie ")]
        self.assertEqual(goodies, [["goodie", "apple", "2.5", "3.5", "1.5"],
                                   ["goodie", "apple", "2.5", "1.5", "1.5"]])
        self.assertEqual([l for l in lines if l.startswith("enemy ")],
                         ["enemy walker 6.5 7.5 1 0"])
        at = lines.index("layer 0")
        self.assertEqual(lines[at + 1:at + 11], EXPECTED_LAYER0)
        for z in range(1, 10):
            at = lines.index("layer %d" % z)
            self.assertEqual(lines[at + 1:at + 11], ["." * 10] * 10, "blocks in layer %d" % z)

        # Compiled back from its text, the level reads the same again.
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "again.txt")
            out = os.path.join(tmp, "again.lvl")
            with open(src, "w") as f:
                f.write(text)
            levelc(src, out)
            self.assertEqual(levelc("-d", out), text)


if __name__ == "__main__":
    unittest.main()
