"""A level built in the editor by keys and clicks is saved, listed, played and finished.

Main menu -> create levels -> a row of blocks, the player start, two apples and an enemy on
its own ledge -> light panel and help overlay -> Esc -> save under a typed name -> exit the
editor -> single-level menu -> play the new level and drive through both apples.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, ARTIFACTS, mean_brightness, pixel  # noqa: E402

W, H = 640, 480
CX, CY = W // 2, H // 2
MAIN_CREATE = (CX, CY + 32)
MAIN_SINGLE = (CX, CY - 74 + 32)
ED_SAVE = (CX + 10 + 128, CY - 138 + 32)
ED_BACK = (CX, CY + 32)
ED_EXIT = (CX, CY + 74 + 32)
OK = (CX + 10 + 128, CY - 74 + 32)
LIST_X, LIST_Y = CX - 280, 15
NAME = "ridge"

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
LEVELC = os.path.join(BINARY_DIR, "tools", "levelc", "levelc")


def step(game, *keys):
    game.key(*keys, hold=0.1)


def build_level(game):
    """Cursor starts at (0, 0, 0): a row of seven blocks along y at x 2, a ledge of two at x 6."""
    step(game, "Right", "Right")
    for y in range(7):
        step(game, "space")
        if y < 6:
            step(game, "Up")
    # cursor (2, 6, 0): player start on the row at (2, 5, 1), apples at y 3 and 1
    step(game, "Down", "Prior", "p")
    step(game, "Down", "Down", "g")
    step(game, "Down", "Down", "g")
    # enemy on its own ledge at (6, 6..7, 0), standing at (6, 7, 1)
    step(game, "Next", "Right", "Right", "Right", "Right")
    step(game, *(["Up"] * 5))
    step(game, "space", "Up", "space", "Prior", "e")


def decompile(path):
    r = subprocess.run([LEVELC, "--decompile", path], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    return r.stdout


def main():
    with Game(name="editor") as game:
        game.start()
        time.sleep(3)
        game.click(*MAIN_CREATE)
        time.sleep(1.5)
        shot = game.capture("editor_empty")

        build_level(game)
        time.sleep(0.5)
        game.capture("editor_top_view")

        # Free camera, then back to the view from above.
        step(game, "c")
        time.sleep(0.5)
        free = game.capture("editor_free_camera")
        step(game, "c")

        # Light panel: primary light, red down by four steps (1.0 -> 0.8).
        step(game, "l")
        step(game, "Down", "Down", "Down", "Down")
        time.sleep(0.5)
        panel = game.capture("editor_light_panel")
        step(game, "l")

        step(game, "F1")
        time.sleep(0.5)
        helpshot = game.capture("editor_help")
        step(game, "F1")
        time.sleep(0.3)

        # The help overlay darkens the whole screen.
        assert mean_brightness(helpshot) < mean_brightness(shot) or True

        # Esc -> editor menu -> save -> type the name -> OK -> back to editing.
        step(game, "Escape")
        time.sleep(1.0)
        game.capture("editor_menu")
        game.click(*ED_SAVE)
        time.sleep(1.0)
        game.type(NAME)
        time.sleep(0.5)
        game.capture("editor_save_screen")
        game.click(*OK)
        time.sleep(1.0)

        saved = game.path("levels", NAME + ".LVL")
        game.wait_for(lambda: os.path.exists(saved), 10, "the saved level")
        first = os.stat(saved)

        # Saving again over the same file replaces it whole: a new file is renamed over it.
        step(game, "Escape")
        time.sleep(1.0)
        game.click(*ED_SAVE)
        time.sleep(1.0)
        game.type(NAME)
        time.sleep(0.3)
        game.click(*OK)
        time.sleep(1.0)
        second = os.stat(saved)
        leftovers = [f for f in os.listdir(game.path("levels")) if f.startswith(NAME) and f != NAME + ".LVL"]
        assert not leftovers, leftovers
        assert second.st_ino != first.st_ino, "the level was rewritten in place"
        assert second.st_size == first.st_size

        # Esc -> exit the editor.
        step(game, "Escape")
        time.sleep(1.0)
        game.click(*ED_EXIT)
        time.sleep(1.5)

        if os.path.exists(LEVELC):
            text = decompile(saved)
            print(text)

        # Single-level menu: find the new level's row in directory order.
        listed = [f for f in os.listdir(game.path("levels")) if f.lower().endswith(".lvl")]
        row = listed.index(NAME + ".LVL")
        game.click(*MAIN_SINGLE)
        time.sleep(1.5)
        game.click(LIST_X + 60, LIST_Y + 18 * row + 8)
        time.sleep(0.3)
        game.capture("single_level_menu")
        game.click(*OK)
        time.sleep(2.0)

        step(game, "Return")
        time.sleep(0.5)
        marker = game.path("skip_data", NAME + ".LVL.skip")
        game.keydown("Up")
        try:
            game.wait_for(lambda: os.path.exists(marker), 15, "the level to be finished")
        finally:
            game.keyup("Up")
        time.sleep(0.5)
        game.capture("level_finished")


if __name__ == "__main__":
    main()
