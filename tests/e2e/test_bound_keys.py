"""The banners name the keys as the player bound them: with start on K the get-ready banner asks
for K (a shorter line than Enter's), Enter does nothing there and K starts the run. A
hand-edited vorlan.ini with both start and quit set to none would leave the banner without a
way out: the quit key is read as Esc, said in the console log, and the banner asks for Esc,
which starts the run.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import CORRIDOR, HARNESS, NULL_SOUND, Game, compile_level, log_lines  # noqa: E402

W, H = 640, 480
LEVEL = "levels/e2e_keys.lvl"
LEVEL_TEXT = """skybox 0
start 5.5 8.5 1 0
goodie apple 5.5 5 1.5
goodie banana 5.5 2.5 1.5
""" + CORRIDOR + "\n"
ADVANCE = 24  # pixels from one banner character to the next


def with_ini(extra):
    def prepare(d):
        compile_level(d, LEVEL_TEXT, LEVEL)
        with open(os.path.join(d, "vorlan.ini"), "a") as f:
            f.write(extra)
    return prepare


def white_columns(png):
    """For each column of the banner's instruction line (y 20 to 52), whether it holds text."""
    r = subprocess.run(["convert", png, "-crop", "620x32+0+20", "+repage", "-fx",
                        "min(r,min(g,b))>0.97 ? 1 : 0", "-depth", "8", "gray:-"],
                       capture_output=True, check=True)
    rows = [r.stdout[i * 620:(i + 1) * 620] for i in range(32)]
    return [sum(1 for row in rows if row[x]) for x in range(620)]


def line_end(png):
    """The right end of the instruction line: its last column with several text pixels."""
    cols = white_columns(png)
    ends = [x for x, n in enumerate(cols) if n >= 3]
    return ends[-1] if ends else 0


def text_pixels(png):
    return sum(white_columns(png)[20:])


def start_level(game):
    game.args = [LEVEL]
    game.start(binary=HARNESS)
    game.wait_title("Vorlan v1.5")
    time.sleep(1.0)


def expect_line(game, name, chars):
    """The banner's line as long as `chars` characters, give or take the last dots' width."""
    shot = game.capture(name)
    end = line_end(shot)
    want = 20 + chars * ADVANCE
    assert want - 2 * ADVANCE < end <= want, (name, end, want)
    return shot


def leave(game):
    game.key("Escape")
    time.sleep(0.3)
    game.key("y")
    assert game.wait_exit(60) == 0


def start_on_k():
    with Game(name="keys-k", prepare=with_ini("[keys]\nstart = K\n"), asoundrc=NULL_SOUND,
              width=W, height=H) as game:
        start_level(game)
        before = expect_line(game, "keys_banner_k", len("PRESS K WHEN READY..."))
        game.key("Return")
        time.sleep(0.5)
        still = game.capture("keys_banner_after_enter")
        assert text_pixels(still) > text_pixels(before) / 2, "Enter is not the start key"
        game.key("k")
        time.sleep(0.5)
        gone = game.capture("keys_banner_after_k")
        assert text_pixels(gone) < text_pixels(before) / 4, "K started the run"
        leave(game)


def no_way_out():
    ini = "[keys]\nstart = none\nquit = none\n"
    with Game(name="keys-none", prepare=with_ini(ini), asoundrc=NULL_SOUND, width=W,
              height=H) as game:
        start_level(game)
        before = expect_line(game, "keys_banner_none", len("PRESS ESC WHEN READY..."))
        game.key("Return")
        time.sleep(0.5)
        assert text_pixels(game.capture("keys_none_after_enter")) > text_pixels(before) / 2
        game.key("Escape")
        time.sleep(0.5)
        assert text_pixels(game.capture("keys_none_after_esc")) < text_pixels(before) / 4
        # The log, saved through the console, says how the file was read.
        game.key("grave")
        time.sleep(1.0)
        game.type("save_log")
        game.key("Return")
        game.wait_for(lambda: game.exists("lum_console.log"), 30, "the saved log")
        game.key("grave")
        lines = [l for l in log_lines(game) if "quit = none" in l]
        assert lines and lines[0].endswith("would leave no way out of a level, using ESC"), \
            log_lines(game)
        leave(game)


def main():
    start_on_k()
    no_way_out()
    print("ok")


if __name__ == "__main__":
    main()
