"""One level played start to finish through the play harness, then skipped, then lost.

A straight corridor along y with three apples in a row ahead of the player: holding Up collects
them all. Run 1: get ready, Enter, free camera, F12, drive, record entry, initials, Enter.
Run 2 (marker present): Esc shows the skip line, S skips. Run 3: reverse off the edge until the
game is over, Esc, Y.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (Game, ARTIFACTS, CORRIDOR, HARNESS, NULL_SOUND, ask_to_quit,  # noqa: E402
                     banner_text, compile_level, read_picture, type_initials, unpack_packfile)

W, H = 640, 480
BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
LEVEL = "levels/e2e_corridor.lvl"

# The corridor along y, the player at its y 1 end facing the fruit.
LEVEL_TEXT = """skybox 0
start 5.5 1.5 1 180
goodie apple 5.5 3.5 1.5
goodie banana 5.5 5.5 1.5
goodie donut 5.5 7.5 1.5
""" + CORRIDOR + "\n"


def red_extent(f):
    """Left and right edge of the clearly red pixels of the HUD bar right of x 450."""
    return f.extent(450, 410, 190, 65, lambda p: p[0] - p[1] > 76)


def shots(game):
    return set(n for n in os.listdir(game.dir) if n.startswith("shot"))


def f12_shot(game, name):
    """Takes one screenshot with F12 and returns its name and picture (kept as a PNG among the
    artifacts)."""
    before = shots(game)
    game.key("F12", frames=1)  # read once a frame, outside the logic steps
    game.wait_for(lambda: shots(game) - before, what="the F12 screenshot")
    new = sorted(shots(game) - before)
    # The bitmap is written in one go by the game's own frame loop; wait until it is whole.
    game.wait_for(lambda: os.path.getsize(game.path(new[0])) >= W * H * 3, what="the whole bitmap")
    os.makedirs(ARTIFACTS, exist_ok=True)
    subprocess.run(["convert", game.path(new[0]), os.path.join(ARTIFACTS, name + ".png")], check=True)
    return new[0], read_picture(game.path(new[0]))


def record(game):
    b = unpack_packfile(game.read("recs", "e2e_corridor.rec", mode="rb"))
    assert len(b) == 11, b
    return (int.from_bytes(b[4:8], "little", signed=True),
            int.from_bytes(b[0:4], "little", signed=True), b[8:11].decode())


def prepare(game_dir):
    compile_level(game_dir, LEVEL_TEXT, LEVEL)


def rose(p):
    r, g, b = p
    return r > g + 60 and b > g - 15


def run_level(game):
    """Starts the level and waits for its get-ready banner."""
    game.start(binary=HARNESS)
    game.wait_title("Vorlan v1.5")
    return game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")


def begin(game):
    """Enter leaves get-ready; returns the first picture of play (the banner text gone)."""
    return game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")


def finish_with_record(game):
    game.args = [LEVEL, "3"]
    run_level(game)
    assert game.exists("recs", "e2e_corridor.rec"), "first start creates the record"
    assert record(game) == (99, 99, "---")
    game.capture("play_get_ready")

    begin(game)
    game.key("2")  # free camera, turning with the player
    game.capture("play_free_camera")
    game.key("1")
    name, three_lives = f12_shot(game, "play_f12_three_lives")
    assert name == "shot000.bmp", name

    game.keydown("Up")
    try:
        game.wait_file("skip_data", "e2e_corridor.lvl.skip")
    finally:
        game.keyup("Up")
    game.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
    game.capture("play_finished_record_entry")
    minutes, seconds, initials = record(game)
    assert (minutes, initials) == (0, "---") and seconds <= 15, (minutes, seconds, initials)
    assert game.read("skip_data", "e2e_corridor.lvl.skip") == "!"

    type_initials(game, "j k")
    game.wait_for(lambda: record(game)[2] == "J-K", what="the initials in the record")
    assert record(game) == (minutes, seconds, "J-K")
    game.capture("play_finished_after_initials")
    game.key("Return")
    assert game.wait_exit() == 0
    return three_lives, (minutes, seconds)


def check_hud(three_lives, two_lives):
    f = three_lives
    # The bar starts at y 405 with a bright green line; the bar below it tints the scene.
    above, line, bar = f.pixel(20, 404), f.pixel(20, 405), f.pixel(20, 406)
    assert line[1] > 153 and line[1] > line[0] + 76 and line[1] > line[2] + 76, line
    assert above != bar and bar[1] > bar[0], (above, bar)
    # Clock text from (185, 410) in white, record text from (325, 410) in yellow, each brighter
    # than the empty bar between the fruit count and the clock.
    blank = (140, 410, 40, 60)
    assert f.brightness(185, 410, 115, 60) > f.brightness(*blank) + 13
    assert f.mean(325, 410, 110, 60)[0] > f.mean(*blank)[0] + 25
    # Life icons: hearts 26 pixels wide in a row from the right edge, each 28 pixels left of the
    # one before. The red reaches 28 pixels further left with three lives than with two, ends at
    # the same place, and stays clear of the record's initials (which end by x 541).
    left3, right3 = red_extent(three_lives)
    left2, right2 = red_extent(two_lives)
    assert left2 - left3 == 28 and right3 == right2, (left3, right3, left2, right2)
    assert left3 >= 550 and right3 <= 637 and right3 - left3 >= 75, (left3, right3)


def skip_run(game, best):
    game.args = [LEVEL]
    run_level(game)
    begin(game)
    _, two_lives = f12_shot(game, "play_f12_two_lives")
    ask_to_quit(game)
    game.capture("play_quit_prompt_skip")
    game.key("s")
    assert game.wait_exit() == 0
    assert record(game)[:2] == best, "a skip is no finish time"
    return two_lives


def game_over_run(game):
    game.args = [LEVEL]
    run_level(game)
    playing = begin(game)
    playing.save("play_before_game_over")
    # Reverse off the end of the corridor three times: two spare lives, then the game is over.
    game.keydown("Down")
    try:
        over = game.wait_frame(lambda f: banner_text(f) > 1000, what="the game over")
    finally:
        game.keyup("Down")
    game.frames_pass(5)
    over = game.grab()
    over.save("play_game_over")
    # "PRESS ESC TO EXIT..." at (20, 20) in white, and the banner's big rose-red lettering
    # across the middle of the picture (the orange player and red apples are no such colour:
    # their blue is far below their green).
    assert banner_text(playing) < 300 and banner_text(over) > 1000, \
        (banner_text(playing), banner_text(over))
    band = (0, 150, W, 110)
    letters = [f.count(*band, rose) for f in (playing, over)]
    assert letters[0] < 200 and letters[1] > 2000, letters
    # The last life is gone from the HUD, which shows no hearts any more.
    hearts = [f.count(450, H - 70, 185, 65, lambda p: p[0] - p[1] > 76) for f in (playing, over)]
    assert hearts[0] > 30 and hearts[1] == 0, hearts
    ask_to_quit(game)
    game.capture("play_game_over_quit_prompt")
    game.key("y")
    assert game.wait_exit() == 0


def main():
    with Game(name="play", args=[LEVEL], prepare=prepare, asoundrc=NULL_SOUND,
              width=W, height=H) as game:
        three_lives, best = finish_with_record(game)
        two_lives = skip_run(game, best)
        check_hud(three_lives, two_lives)
        game_over_run(game)
    print("ok")


if __name__ == "__main__":
    main()
