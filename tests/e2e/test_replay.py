"""Replays as a player meets them: a run finished by keys, faster than the level's (slow) author
run, notes "Author time beaten!" on the record screen and is kept as the level's best replay; on
the next run its ghost drives ahead while the player stands still (G hides it), the first fruit
shows a red split (slower than the best), the saved best run re-simulates headless with
--verify-replay, and --replay plays it back in the window until Esc.
"""
import os
import re
import zlib
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CORRIDOR, HARNESS, NULL_SOUND, Game, banner_text, compile_level,  # noqa: E402
                     hud, type_initials)

W, H = 640, 480
BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
LEVEL = "levels/e2e_ghost.lvl"
REPLAY = os.path.join("replays", "e2e_ghost.rpl")

# The corridor; the player starts at its far end facing -y with two fruit ahead of him.
LEVEL_TEXT = """skybox 0
start 5.5 8.5 1 0
goodie apple 5.5 4.5 1.5
goodie banana 5.5 1.5 1.5
""" + CORRIDOR + "\n"


def prepare(game_dir):
    compile_level(game_dir, LEVEL_TEXT, LEVEL)
    os.makedirs(os.path.join(game_dir, "author_runs"), exist_ok=True)
    with open(os.path.join(game_dir, "author_runs", "e2e_ghost.rpl"), "wb") as f:
        f.write(author_run(game_dir, 1000))


def author_run(game_dir, steps):
    """A leisurely author run of the level, 1000 steps (00:28.57), in the replay format."""
    with open(os.path.join(game_dir, LEVEL), "rb") as f:
        crc = zlib.crc32(f.read())
    u16 = lambda v: v.to_bytes(2, "little")
    u32 = lambda v: v.to_bytes(4, "little")
    name = LEVEL.encode()
    entry = (b"VRPL" + u16(1) + u32(1) + u32(crc) + bytes([len(name)]) + name +
             bytes([1, 2, 0, 0]) + u32(steps) + u16(0) + bytes([28, 2]) + u32(500) + u32(steps) +
             u32(1) + bytes([1]) + u16(steps) + bytes(8 * steps))
    return b"VRPLPACK" + u16(1) + u16(1) + b"author\0\0" + u32(len(entry)) + entry


def red_pixels(f, box):
    """Pixels of a box that are clearly red: what a split slower than the best is written in."""
    return f.count(*box, lambda p: p[0] - p[1] > 102 and p[0] - p[2] > 102)


def yellow_pixels(f, box):
    return f.count(*box, lambda p: p[0] > 153 and p[1] > 153 and p[2] < 77)


# The level clock in the HUD bar.
CLOCK = (185, 412, 120, 60)
# The note under the record box.
NOTE = (170, 315, 300, 35)


def start_level(game, *keys):
    """Starts the level, presses keys behind its get-ready banner, then Enter to play."""
    game.start(binary=HARNESS)
    game.wait_title("Vorlan v1.5")
    game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
    game.key(*keys)
    return game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")


def clock_ticks(game, n):
    """Waits for n seconds of the level's own clock: its digits change once a second."""
    for i in range(n):
        shown = game.grab()
        game.wait_frame(lambda f: f.changed(shown, *CLOCK, by=60) > 0.01,
                        what="second %d of the level clock" % (i + 1))


def pack_entries(data):
    assert data[:8] == b"VRPLPACK", data[:8]
    count = int.from_bytes(data[10:12], "little")
    names, pos = [], 12
    for _ in range(count):
        names.append(data[pos:pos + 8].rstrip(b"\0").decode())
        size = int.from_bytes(data[pos + 8:pos + 12], "little")
        pos += 12 + size
    assert pos == len(data), (pos, len(data))
    return sorted(names)


def first_run(game):
    game.args = [LEVEL, "3"]
    start_level(game)
    # Held as a player holds it until both fruit are taken.
    game.keydown("Up")
    try:
        game.wait_file(REPLAY)
    finally:
        game.keyup("Up")
    # The note sits in its own dark strip under the record box, in yellow.
    game.wait_frame(lambda f: yellow_pixels(f, NOTE) > 80,
                    what="Author time beaten!").save("replay_record_author_beaten")
    assert pack_entries(game.read(REPLAY, mode="rb")) == ["best", "last"]
    type_initials(game, "abc")
    game.key("Return")
    assert game.wait_exit(60) == 0


def moved_pixels(a, b, x, y, w, h):
    """How many pixels of a rectangle differ clearly between two grabs."""
    return round(a.changed(b, x, y, w, h, by=20) * w * h)


def paused_grab(game):
    """Pauses the run and grabs it: a paused picture stands still, however slowly it is drawn."""
    game.key("p")
    last = [game.grab()]

    def still():
        now = game.grab()
        calm = moved_pixels(last[0], now, 0, 0, 640, 400) == 0
        last[0] = now
        return calm
    game.wait_for(still, what="the paused picture to stand still")
    return last[0]


def ghost_run(game):
    start_level(game, "5")  # the far camera preset: the whole corridor in view
    # The player stands still. The best run took about a second; after it the ghost stands
    # where that run ended, so two paused pictures, ghost on and ghost off, differ by it alone
    # and by what the fruit turned in the steps between (measured by a third picture).
    clock_ticks(game, 3)
    on = paused_grab(game)
    game.key("p")
    game.key("g")
    off = paused_grab(game)
    game.key("p")
    game.frames_pass(3, timeout=5, required=False)  # a few more steps, as between the others
    off_again = paused_grab(game)
    game.key("p")
    with_ghost = moved_pixels(on, off, 0, 0, 640, 400)
    without = moved_pixels(off, off_again, 0, 0, 640, 400)
    assert with_ghost > without + 150, (with_ghost, without)
    d = game.capture("replay_ghost_off")
    game.key("g")
    game.key("1")

    # The first fruit comes well after the best run's: its split is red, in the middle at the top.
    split = (250, 85, 220, 70)
    before = red_pixels(d, split)
    game.keydown("Up")
    try:
        game.wait_frame(lambda f: red_pixels(f, split) > before + 40,
                        what="the red split").save("replay_split")
        game.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
    finally:
        game.keyup("Up")
    game.capture("replay_second_finish")
    game.key("Return")
    assert game.wait_exit(60) == 0


def verify(game):
    r = subprocess.run([game.path("vorlan"), "--verify-replay", REPLAY], cwd=game.dir,
                       capture_output=True, text=True, timeout=60, env=game.env)
    line = r.stdout.strip()
    assert r.returncode == 0, (r.returncode, r.stdout, r.stderr)
    assert re.fullmatch(r"levels/e2e_ghost\.lvl: finished 00:0\d\.\d\d \(\d+ steps\), 2 fruit, "
                        r"no life lost", line), line
    with open(game.path("replays", "cut.rpl"), "wb") as f:
        f.write(game.read(REPLAY, mode="rb")[:100])
    r = subprocess.run([game.path("vorlan"), "--verify-replay", "replays/cut.rpl"], cwd=game.dir,
                       capture_output=True, text=True, timeout=60, env=game.env)
    assert r.returncode == 2 and "is cut short" in r.stdout, (r.returncode, r.stdout)


def watch(game):
    rec = game.read("recs", "e2e_ghost.rec", mode="rb")
    game.args = ["--replay", REPLAY]
    game.start()
    game.wait_title("Vorlan v1.5")
    # Played back: the run drives, with the HUD, until Esc.
    shown = game.wait_frame(hud, what="the replay's HUD")
    game.wait_change(shown, (0, 0, 640, 400), what="the replay to drive")
    game.capture("replay_watched")
    game.key("Escape")
    assert game.wait_exit(60) == 0
    assert game.read("recs", "e2e_ghost.rec", mode="rb") == rec, "watching sets no record"


def main():
    with Game(name="replay", prepare=prepare, asoundrc=NULL_SOUND, width=W, height=H) as game:
        first_run(game)
        ghost_run(game)
        verify(game)
        watch(game)
    print("ok")


if __name__ == "__main__":
    main()
