"""The editor keeps the author's work: undo and redo by keys, the SAVE CHANGES? question before
the close button drops anything, the recovery file a SIGTERM leaves and its restore, test-play
with F5 and back to the same level and cursor without a file written, and the reachability mark
on a walled-in fruit.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (LEVELC, Game, banner_text, chosen_row, compile_level,  # noqa: E402
                     editor_menu, file_list, hud, unpack_packfile)

W, H = 640, 480
CX, CY = W // 2, H // 2
MAIN_SINGLE = (CX, CY - 74 + 32)
MAIN_CREATE = (CX, CY + 32)
EDITOR_EXIT = (CX, CY + 74 + 32)
EDITOR_SAVE = (CX + 10 + 128, CY - 138 + 32)
EDITOR_LOAD = (CX, CY - 74 + 32)
OK = (CX + 10 + 128, CY - 74 + 32)
LIST_X, LIST_Y = CX - 280, 15
RECOVERY = "editor_recovery.lvl"
# Where the editor writes the level check's answer: green when every fruit can be reached, red
# when some cannot.
STATUS = (120, H - 30, 240, 16)
# The question box in the middle of the screen, its first line in yellow.
QUESTION = (CX - 150, CY - 40, 300, 30)


def press(game, *keys):
    # Held until the editor has drawn twice: it reads a held key once.
    game.key(*keys, frames=2, hold=0.1)


def yellow(p):
    return p[0] > 200 and p[1] > 200 and p[2] < 80


def red(p):
    return p[0] > 200 and p[1] < 80 and p[2] < 80


def green(p):
    return p[1] > 200 and p[0] < 80 and p[2] < 80


def asking(f):
    return f.count(*QUESTION, yellow) > 150


def status_red(f):
    return f.count(*STATUS, red) > 40


def status_green(f):
    return f.count(*STATUS, green) > 40


def open_editor(game):
    game.start()
    game.wait_title("Vorlan v1.5", 90)
    game.click_item(*MAIN_CREATE, until=lambda: status_green(game.grab()) or
                    asking(game.grab()) or game.grab().count(*STATUS, lambda p: min(p) > 150) > 40,
                    what="the editor")


def save_as(game, name, after=None):
    """Esc, SAVE LEVEL, the name typed over the one the field offers (the level saved last,
    `after`), OK."""
    clear = len(after + ".LVL") if after else 0
    editor_menu(game)
    save_screen = lambda: file_list(game.grab())  # noqa: E731
    game.click_item(*EDITOR_SAVE, until=save_screen, what="the save screen")
    game.frames_pass(5)
    for _ in range(clear):
        # One at a time, each seen by a logic step of its own.
        game.key("BackSpace", frames=3, hold=0.15)
        game.frames_pass(2)
    game.type(name)
    game.frames_pass(3)
    game.click_item(*OK, until=lambda: not save_screen(), what="the save screen to close")
    path = game.path("levels", name + ".LVL")
    game.wait_for(lambda: os.path.exists(path), 10, "the saved level " + name)
    return path


def level_text(path):
    r = subprocess.run([LEVELC, "-d", path], capture_output=True, text=True, check=True)
    return r.stdout


def blocks(text):
    """The cells holding a block, from the level tool's text form."""
    lines = text.split("\n")
    out = set()
    for z in range(10):
        at = lines.index("layer %d" % z)
        for row in range(10):
            for x, c in enumerate(lines[at + 1 + row]):
                if c != ".":
                    out.add((x, 9 - row, z))
    return out


def written(game):
    """Every file under the folders a run may write to."""
    out = set()
    for d in ("levels", "recs", "replays", "skip_data"):
        for root, _, files in os.walk(game.path(d)):
            out.update(os.path.relpath(os.path.join(root, f), game.dir) for f in files)
    return out


class EditorKeepsWork(unittest.TestCase):
    def test_undo_redo_and_save(self):
        with Game(name="editor-undo") as game:
            open_editor(game)
            press(game, "space", "Right", "space", "Right", "space")
            three = save_as(game, "three")
            press(game, "ctrl+z")
            two = save_as(game, "two", after="three")
            press(game, "ctrl+y")
            again = save_as(game, "again", after="two")
            press(game, "ctrl+z", "ctrl+z", "ctrl+shift+z")
            undone_twice = save_as(game, "mixed", after="again")
            game.capture("editor_undo_note")

            self.assertEqual(blocks(level_text(three)), {(0, 0, 0), (1, 0, 0), (2, 0, 0)})
            self.assertEqual(blocks(level_text(two)), {(0, 0, 0), (1, 0, 0)})
            # Redone, the level is the same to the byte: goodie spins aside, nothing moves.
            self.assertEqual(game.read("levels", "again.LVL", mode="rb"),
                             game.read("levels", "three.LVL", mode="rb"))
            self.assertEqual(game.read("levels", "mixed.LVL", mode="rb"),
                             game.read("levels", "two.LVL", mode="rb"))
            self.assertTrue(os.path.exists(again) and os.path.exists(undone_twice))

    def test_close_button_asks_and_cancel_keeps_editing(self):
        with Game(name="editor-close") as game:
            open_editor(game)
            press(game, "space")
            game.close_button()
            game.wait_frame(asking, what="SAVE CHANGES?")
            game.capture("editor_save_changes")
            game.key("Escape", until=lambda f: not asking(f), what="the question to go")
            # Still editing: the next block is placed, and the game runs on.
            shown = game.grab()
            press(game, "Right", "space")
            game.wait_frame(lambda f: f.diff(shown, 0, 0, W, H - 120) > 0.5, what="a second block")
            self.assertTrue(game.running())
            # N leaves the game without saving, through the closing picture.
            game.close_button()
            game.wait_frame(asking, what="SAVE CHANGES? again")
            press(game, "n")
            game.wait_for(lambda: not game.running() or
                          game.grab().brightness(0, 120, 16, 240) < 8, 30, "the game to leave")
            self.assertFalse(os.path.exists(game.path(RECOVERY)))

    def test_sigterm_keeps_the_level_and_the_next_start_restores_it(self):
        with Game(name="editor-sigterm") as game:
            open_editor(game)
            press(game, "space", "Up", "space", "Prior", "p", "Up", "g", "4")
            game.frames_pass(3)
            game.signal(signal.SIGTERM)
            self.assertEqual(game.wait_exit(30), 0)
            kept = game.read(RECOVERY, mode="rb")
            self.assertEqual(blocks(level_text(game.path(RECOVERY))), {(0, 0, 0), (0, 1, 0)})

            open_editor(game)
            game.wait_frame(asking, what="the offer to restore")
            game.capture("editor_restore_offer")
            game.key("y", until=lambda f: not asking(f), what="the level restored")
            saved = save_as(game, "restored")
            # The level as it was when the signal came, to the byte; saved, nothing is pending.
            self.assertEqual(unpack_packfile(game.read("levels", "restored.LVL", mode="rb")),
                             unpack_packfile(kept))
            self.assertTrue(os.path.exists(saved))
            game.wait_for(lambda: not os.path.exists(game.path(RECOVERY)), 10,
                          "the recovery file to go")

    def test_test_play_to_the_finish_and_back(self):
        with Game(name="editor-testplay") as game:
            open_editor(game)
            # A corridor of blocks at x 2, y 0 to 4; the start on (2, 4) facing south (heading
            # 0), two apples ahead of it; the cursor ends on (5, 5, 0).
            press(game, "Right", "Right")
            for y in range(5):
                press(game, "space")
                if y < 4:
                    press(game, "Up")
            press(game, "Prior", "p", "Down", "g", "Down", "Down", "g")
            press(game, "Next", "Up", "Up", "Up", "Up", "Right", "Right", "Right")
            before = save_as(game, "tp_before")
            files = written(game)

            shown = game.grab()
            game.key("F5", until=lambda f: banner_text(f) > 1000, what="the get-ready banner")
            game.key("Return", until=lambda f: banner_text(f) < 300 and hud(f),
                     what="play to begin")
            game.keydown("Up")
            try:
                game.wait_frame(lambda f: banner_text(f) > 1000, 30, "the level-finished banner")
            finally:
                game.keyup("Up")
            game.capture("editor_test_play_finished")
            back = game.key("Return", until=lambda f: not hud(f) and status_green(f),
                            what="the editor again")
            game.capture("editor_back_from_test_play")
            self.assertLess(back.diff(shown, 0, 0, W, H - 120), 12,
                            "the editor shows the view it left")
            self.assertEqual(written(game), files, "test-play wrote a file")

            after = save_as(game, "tp_after", after="tp_before")
            self.assertEqual(game.read("levels", "tp_after.LVL", mode="rb"),
                             game.read("levels", "tp_before.LVL", mode="rb"))
            # The cursor is where it was: a block placed now lands on (5, 5, 0).
            press(game, "space")
            moved = save_as(game, "tp_cursor", after="tp_after")
            self.assertEqual(blocks(level_text(moved)) - blocks(level_text(before)), {(5, 5, 0)})
            self.assertTrue(os.path.exists(after))

    def test_walled_in_fruit_is_marked_until_the_wall_opens(self):
        wall = ["layer 0"] + ["1" * 10] * 10
        for z in range(1, 10):
            rows = []
            for row in range(10):
                y = 9 - row
                rows.append("".join("1" if z <= 3 and abs(x - 7) <= 1 and abs(y - 7) <= 1 and
                                    (x, y) != (7, 7) else "." for x in range(10)))
            wall += ["layer %d" % z] + rows
        text = "start 1.5 1.5 1 0\ngoodie apple 7.5 7.5 1.5\n" + "\n".join(wall) + "\n"

        def prepare(d):
            compile_level(d, text, "levels/aaa_walled.lvl")

        with Game(name="editor-reach", prepare=prepare) as game:
            open_editor(game)
            editor_menu(game)
            game.click_item(*EDITOR_LOAD, until=lambda: file_list(game.grab()),
                            what="the load screen")
            row_box = (LIST_X + 150, LIST_Y, 80, 14)
            game.click(LIST_X + 60, LIST_Y + 8, until=lambda: chosen_row(game.grab(), row_box),
                       what="the walled level's row")
            game.click_item(*OK, until=lambda: not file_list(game.grab()), what="the level")
            # The cursor over the apple: the camera looks down on it from above the wall.
            press(game, *(["Up"] * 7 + ["Right"] * 7 + ["Prior"]))
            marked = game.wait_frame(status_red, what="1 FRUIT UNREACHABLE")
            game.capture("editor_unreachable_mark")
            middle = (CX - 100, CY - 100, 200, 200)
            marked_red = marked.count(*middle, red)

            # The top of the wall's east side comes off: over it, and down to the apple.
            press(game, "Right", "Prior", "Prior", "Delete", "Left", "Next", "Next")
            clear = game.wait_frame(status_green, what="ALL FRUIT REACHABLE")
            game.capture("editor_mark_cleared")
            self.assertGreater(marked_red, 100, "no red mark around the apple")
            self.assertLess(clear.count(*middle, red), marked_red / 4)


class ShippedNames(unittest.TestCase):
    """In an installed game a save over a shipped name writes the player's file under the
    shipped spelling, and playing that name plays the player's level."""

    def test_saving_over_a_shipped_name(self):
        from test_install import InstalledGame, make_read_only
        top = tempfile.mkdtemp(prefix="vorlan-names-")
        os.chmod(top, 0o755)  # the game runs as another user when the test is root
        stage = os.path.join(top, "stage")
        try:
            r = subprocess.run(["cmake", "--install", os.environ.get("VORLAN_BINARY_DIR", ""),
                                "--prefix", stage], capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            make_read_only(stage, writable=False)
            shipped = sorted(os.listdir(os.path.join(stage, "share", "vorlan", "levels")))
            self.assertIn("meadow.lvl", shipped)
            with InstalledGame(stage, args=["-debugmode"], name="editor-names", width=640,
                               height=480) as game:
                # The game's own files are the player's folders here, not the build's.
                game.path = lambda *parts: os.path.join(game.data_dir(), *parts)
                open_editor(game)
                press(game, "g")  # the player's meadow: one apple and nothing else
                editor_menu(game)
                save_screen = lambda: file_list(game.grab())  # noqa: E731
                game.click_item(*EDITOR_SAVE, until=save_screen, what="the save screen")
                game.frames_pass(5)
                game.type("MEADOW")
                game.frames_pass(3)
                game.click_item(*OK, until=lambda: not save_screen(), what="the save")
                mine = os.path.join(game.data_dir(), "levels")
                game.wait_for(lambda: os.path.exists(os.path.join(mine, "meadow.lvl")), 10,
                              "the player's meadow.lvl")
                self.assertEqual(os.listdir(mine), ["meadow.lvl"])

                # Saved, nothing to ask: the editor is left and the level played by its row.
                editor_menu(game)
                game.click_item(*EDITOR_EXIT)
                row = shipped.index("meadow.lvl")
                game.click_item(*MAIN_SINGLE, until=lambda: file_list(game.grab()),
                                what="the level list")
                row_box = (LIST_X + 150, LIST_Y + 18 * row, 80, 14)
                game.click(LIST_X + 60, LIST_Y + 18 * row + 8,
                           until=lambda: chosen_row(game.grab(), row_box), what="meadow's row")
                game.capture("editor_shipped_name_listed")
                game.click_item(*OK, until=lambda: banner_text(game.grab()) > 1000,
                                what="the level to start")
                game.signal(signal.SIGTERM)
                self.assertEqual(game.wait_exit(30), 0)
                with open(os.path.join(game.data_dir(), "lum_console.log")) as f:
                    log = f.read().split("\n")
                start = max(i for i, l in enumerate(log) if 'Loading level from "meadow.lvl"' in l)
                self.assertIn("Loading 1 goodies...", log[start:start + 3],
                              "the shipped meadow was played, not the player's")
        finally:
            make_read_only(stage, writable=True)
            shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
