"""The banners name the keys as the player bound them: with start on K the get-ready banner asks
for K (a shorter line than Enter's), Enter does nothing there and K starts the run. A
hand-edited vorlan.ini with both start and quit set to none would leave the banner without a
way out: the quit key is read as Esc, said in the console log, and the banner asks for Esc,
which starts the run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CORRIDOR, HARNESS, NULL_SOUND, Game, banner_text, compile_level,  # noqa: E402
                     log_lines)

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


def line_end(f):
    """The right end of the banner's instruction line (y 20 to 52): its last column with
    several white pixels (a stray bright pixel of a cloud is not text)."""
    end = 0
    for x in range(20, 640):
        if f.count(x, 20, 1, 32, lambda p: min(p) > 247) >= 3:
            end = x
    return end


def start_level(game):
    game.args = [LEVEL]
    game.start(binary=HARNESS)
    game.wait_title("Vorlan v1.5")
    return game.wait_frame(lambda f: banner_text(f) > 800, what="the get-ready banner")


def expect_line(f, name, chars):
    """The banner's line as long as `chars` characters, give or take the last dots' width."""
    f.save(name)
    end = line_end(f)
    want = 20 + chars * ADVANCE
    assert want - 2 * ADVANCE < end <= want, (name, end, want)


def leave(game):
    game.key("Escape")
    game.key("y")
    assert game.wait_exit(60) == 0


def starts_on(game, banner, wrong, right):
    """The key `wrong` leaves the banner up (for as long as a player would wait), `right`
    starts play."""
    game.key(wrong)
    game.stays(lambda f: banner_text(f) > banner_text(banner) / 2, 1.0,
               "the banner after " + wrong)
    game.key(right)
    game.wait_frame(lambda f: banner_text(f) < banner_text(banner) / 4,
                    what="play to begin on " + right)


def start_on_k():
    with Game(name="keys-k", prepare=with_ini("[keys]\nstart = K\n"), asoundrc=NULL_SOUND,
              width=W, height=H) as game:
        banner = start_level(game)
        expect_line(banner, "keys_banner_k", len("PRESS K WHEN READY..."))
        starts_on(game, banner, "Return", "k")
        leave(game)


def no_way_out():
    ini = "[keys]\nstart = none\nquit = none\n"
    with Game(name="keys-none", prepare=with_ini(ini), asoundrc=NULL_SOUND, width=W,
              height=H) as game:
        banner = start_level(game)
        expect_line(banner, "keys_banner_none", len("PRESS ESC WHEN READY..."))
        starts_on(game, banner, "Return", "Escape")
        # The log, saved through the console, says how the file was read.
        game.key("grave")
        game.type("save_log")
        game.key("Return")
        game.wait_file("lum_console.log")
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
