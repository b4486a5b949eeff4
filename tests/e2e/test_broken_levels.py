"""A damaged level is refused where a menu or the editor opens it, and the game goes on.

A level cut to 400 bytes comes first in the level list. The lists show it greyed; OK on it in
the single-level list shows the loader's words in a panel and the list stays. In the editor,
with blocks placed and not saved, the load screen refuses it the same way, and the blocks are
still there: saved afterwards, the level holds them. An episode whose level is damaged ends
with that message instead of its end picture, back to the menus.
"""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import LEVELC, Game, editor_menu, file_list  # noqa: E402

W, H = 640, 480
CX, CY = W // 2, H // 2
MAIN_START = (CX, CY - 150 + 32)
MAIN_SINGLE = (CX, CY - 74 + 32)
MAIN_CREATE = (CX, CY + 32)
PLAY_EXTERNAL = (CX, CY + 32)
EDITOR_SAVE = (CX + 10 + 128, CY - 138 + 32)
EDITOR_LOAD = (CX, CY - 74 + 32)
OK = (CX + 10 + 128, CY - 74 + 32)
CANCEL = (CX + 10 + 128, CY + 10 + 32)
LIST_X, LIST_Y = CX - 280, 15
# Where a list screen says why the chosen file was refused: under the buttons.
MESSAGE_BOX = (CX + 10, CY + 86, 300, 40)
BROKEN = "aaa_broken.lvl"  # first in the list, chosen as it opens


def prepare(game_dir):
    with open(os.path.join(game_dir, "levels", "meadow.lvl"), "rb") as f:
        whole = f.read()
    assert len(whole) > 400
    with open(os.path.join(game_dir, "levels", BROKEN), "wb") as f:
        f.write(whole[:400])
    # One episode of the player's: its only level the damaged one.
    for name in os.listdir(os.path.join(game_dir, "episodes")):
        if name.lower().endswith(".ini"):
            os.remove(os.path.join(game_dir, "episodes", name))
    with open(os.path.join(game_dir, "episodes", "broken.ini"), "w") as f:
        f.write("[global]\nlifes = 2\n[levels]\nlevel_1 = levels/%s\n" % BROKEN)


def reddish(f, box):
    return f.count(*box, lambda p: p[0] > 150 and p[0] > p[1] + 60 and p[0] > p[2] + 60)


def white_text(f, row):
    """Bright white glyph pixels of a list row (a greyed entry has none)."""
    return f.count(LIST_X + 2, LIST_Y + 18 * row, 200, 16,
                   lambda p: min(p) > 200)


def press(game, *keys):
    game.key(*keys, frames=2, hold=0.1)


class BrokenLevels(unittest.TestCase):
    def refused_on_the_list(self, game, name):
        """OK on the chosen damaged level: the message panel shows and the list stays."""
        listed = game.wait_frame(file_list, what="the level list")
        chosen, next_one = white_text(listed, 0), white_text(listed, 1)
        self.assertGreater(next_one, 20, "the next level is greyed too")
        self.assertLess(chosen, next_one / 5, "the damaged level is not greyed")
        self.assertLess(reddish(listed, MESSAGE_BOX), 3)
        game.click_item(*OK, until=lambda: reddish(game.grab(), MESSAGE_BOX) > 20,
                        what="the refusal's message")
        shown = game.grab()
        shown.save(name)
        self.assertTrue(file_list(shown), "the list screen closed")
        self.assertTrue(game.running())

    def test_single_level_list(self):
        with Game(name="broken-single", prepare=prepare, width=W, height=H) as game:
            game.start()
            game.wait_title("Vorlan v1.5", 90)
            game.click_item(*MAIN_SINGLE, until=lambda: file_list(game.grab()),
                            what="the level list")
            self.refused_on_the_list(game, "broken_single_list")
            self.assertFalse(game.exists("recs", "aaa_broken.rec"), "the level was started")

    def test_editor_keeps_unsaved_blocks(self):
        with Game(name="broken-editor", prepare=prepare, width=W, height=H) as game:
            game.start()
            game.wait_title("Vorlan v1.5", 90)
            main = game.grab()
            game.click_item(*MAIN_CREATE, what="the editor",
                            until=lambda: game.grab().changed(main, 0, 0, W, H) > 0.5)
            # Three blocks along y at x 1, layer 0, none of it saved.
            press(game, "Right", "space", "Up", "space", "Up", "space")
            editor_menu(game)
            game.click_item(*EDITOR_LOAD, until=lambda: file_list(game.grab()),
                            what="the load screen")
            self.refused_on_the_list(game, "broken_editor_load")
            game.click_item(*CANCEL, until=lambda: not file_list(game.grab()),
                            what="the editor menu")
            game.click_item(*EDITOR_SAVE, until=lambda: file_list(game.grab()),
                            what="the save screen")
            game.type("kept")
            game.frames_pass(5)
            game.click_item(*OK, until=lambda: game.exists("levels", "kept.LVL"),
                            what="the saved level")
            with open(game.path("levels", BROKEN), "rb") as f:
                self.assertEqual(len(f.read()), 400, "the damaged level was written")
            if os.path.exists(LEVELC):
                text = subprocess.run([LEVELC, "-d", game.path("levels", "kept.LVL")],
                                      capture_output=True, text=True, check=True).stdout
                lines = text.split("\n")
                at = lines.index("layer 0")
                layer = lines[at + 1:at + 11]
                self.assertEqual(layer[-3:], [".1........"] * 3, text)
                self.assertEqual(layer[:7], ["." * 10] * 7, text)

    def test_episode_with_a_damaged_level(self):
        with Game(name="broken-episode", prepare=prepare, width=W, height=H) as game:
            game.start()
            game.wait_title("Vorlan v1.5", 90)
            game.click_item(*MAIN_START)
            game.frames_pass(5)
            game.click_item(*PLAY_EXTERNAL, until=lambda: file_list(game.grab()),
                            what="the episode list")
            # The stopped screen: its message in red across the middle.
            message = (60, CY - 25, W - 120, 50)
            game.click_item(*OK, until=lambda: reddish(game.grab(), message) > 100,
                            what="the episode's message")
            shown = game.grab()
            shown.save("broken_episode_stopped")
            self.assertTrue(game.running())
            self.assertFalse(game.exists("recs", "aaa_broken.rec"), "the level was started")
            game.key("Return", until=lambda f: reddish(f, message) < 20, what="the menus again")
            game.frames_pass(5)
            self.assertTrue(game.running())


if __name__ == "__main__":
    unittest.main()
