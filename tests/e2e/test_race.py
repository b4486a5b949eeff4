"""A fair race against the clock, as a player meets it: two runs of the same level 0.4 s apart
within the same second, the faster one second, give the faster one the record, the initials
entry and the best replay; a third, slower run does not. Watching the best run with R and then
playing leaves the next run as a fresh start (its replay, and the best, verify with
--verify-replay). With the console open during a run, the HUD clock, the finish banner, the
record and the exact time all show the same time, the console's seconds included. On a busy
machine the keys may come late enough for the pair of runs to miss one second: such a try is
played again.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CORRIDOR, HARNESS, NULL_SOUND, Game, banner_text, compile_level,  # noqa: E402
                     type_initials, unpack_packfile)

W, H = 640, 480
LEVEL = "levels/e2e_race.lvl"
REPLAY = os.path.join("replays", "e2e_race.rpl")
TIME = os.path.join("recs", "e2e_race.time")
REC = os.path.join("recs", "e2e_race.rec")

# The corridor; the player starts at its far end facing -y with two fruit ahead of him. Up held
# from the first step takes both in 36 steps (1.03 s).
LEVEL_TEXT = """skybox 0
start 5.5 8.5 1 0
goodie apple 5.5 5 1.5
goodie banana 5.5 2.5 1.5
""" + CORRIDOR + "\n"


def prepare(game_dir):
    compile_level(game_dir, LEVEL_TEXT, LEVEL)


# ---- the files a run leaves ---------------------------------------------------------------

def pack(data):
    """The entries of a replay packfile by name."""
    assert data[:8] == b"VRPLPACK", data[:8]
    count = int.from_bytes(data[10:12], "little")
    out, pos = {}, 12
    for _ in range(count):
        name = data[pos:pos + 8].rstrip(b"\0").decode()
        size = int.from_bytes(data[pos + 8:pos + 12], "little")
        out[name] = data[pos + 12:pos + 12 + size]
        pos += 12 + size
    return out


def replay_fields(entry):
    """Start lives, steps, finish minutes and seconds, and the first pose of one replay."""
    n = entry[14]
    at = 15 + n
    lives = int.from_bytes(entry[at + 1:at + 2], "little", signed=True)
    steps = int.from_bytes(entry[at + 4:at + 8], "little")
    minutes = int.from_bytes(entry[at + 8:at + 10], "little")
    seconds = entry[at + 10]
    first = entry[len(entry) - 8 * steps:len(entry) - 8 * steps + 8]
    pose = [int.from_bytes(first[i:i + 2], "little", signed=True) for i in (0, 2, 4)]
    return {"lives": lives, "steps": steps, "minutes": minutes, "seconds": seconds, "pose": pose}


def entry_steps(game, name):
    return replay_fields(pack(game.read(REPLAY, mode="rb"))[name])["steps"]


def record(game):
    """seconds, minutes, initials of the 11-byte record."""
    b = unpack_packfile(game.read(REC, mode="rb"))
    assert len(b) == 11, len(b)
    return (int.from_bytes(b[0:4], "little"), int.from_bytes(b[4:8], "little"), b[8:11].decode())


def exact_ticks(game):
    m = re.search(r"^ticks (\d+)$", game.read(TIME), re.M)
    assert m, game.read(TIME)
    return int(m.group(1))


def verify(game, path):
    r = subprocess.run([game.path("vorlan"), "--verify-replay", path], cwd=game.dir,
                       capture_output=True, text=True, timeout=60, env=game.env)
    return r.returncode, r.stdout.strip()


def verify_entry(game, name):
    """--verify-replay on one entry of the level's replays, put in a file of its own."""
    entry = pack(game.read(REPLAY, mode="rb"))[name]
    u16 = lambda v: v.to_bytes(2, "little")
    data = (b"VRPLPACK" + u16(1) + u16(1) + name.encode().ljust(8, b"\0") +
            len(entry).to_bytes(4, "little") + entry)
    path = os.path.join("replays", "only_%s.rpl" % name)
    with open(game.path(path), "wb") as f:
        f.write(data)
    return verify(game, path)


def replay_bytes(game):
    return game.read(REPLAY, mode="rb") if game.exists(REPLAY) else b""


# ---- runs ---------------------------------------------------------------------------------

def start_level(game):
    game.args = [LEVEL]
    game.start(binary=HARNESS)
    game.wait_title("Vorlan v1.5")
    game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")


def drive(game, delay):
    """Enter, then Up held until the run has finished, pressed `delay` seconds after play has
    begun (the step Enter starts clears the keys: Up must come after it). The delay is the
    point: a player that much slower."""
    before = replay_bytes(game)
    game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
    time.sleep(delay)
    game.keydown("Up")
    try:
        game.wait_for(lambda: replay_bytes(game) != before, 60, "the finished run's replay")
    finally:
        game.keyup("Up")


def finish_with_initials(game, letters):
    type_initials(game, letters)
    game.key("Return")
    assert game.wait_exit(60) == 0


def yellow(f, box):
    return f.count(*box, lambda p: p[0] > 153 and p[1] > 153 and p[2] < 77)


# Text in yellow drawn over the sky comes out pale yellow: full red and green, less blue than
# the sky or a cloud has.
def pale_yellow(f, box):
    return f.count(*box, lambda p: p[0] > 242 and p[1] > 242 and p[2] < 230)


def red(f, box):
    return f.count(*box, lambda p: p[0] > 204 and p[1] < 128 and p[2] < 128)


RECORD_BOX = (190, 190, 260, 60)   # the yellow lines of "YOU'VE MADE A RECORD!"
OFFER = (15, 365, 330, 40)         # "R: WATCH BEST RUN" on the get-ready banner
REPLAY_LABEL = (472, 14, 150, 36)  # "REPLAY" in its dark box, top right


def race(game):
    # A: Up 0.4 s after the soonest. The first finish of the level: a record against 99:99.
    start_level(game)
    drive(game, 0.4)
    finish_with_initials(game, "aaa")
    slow = exact_ticks(game)
    assert entry_steps(game, "best") == slow
    assert record(game) == (slow // 35 % 60, slow // 35 // 60, "AAA"), record(game)

    # B: the same, Up 0.4 s sooner: faster within the same second, a new record.
    start_level(game)
    drive(game, 0.0)
    fast = entry_steps(game, "last")
    if fast // 35 != slow // 35 or fast >= slow:
        # On a busy machine the keys may reach the game late enough for the two runs to miss
        # one second: a try that shows nothing. The caller starts afresh.
        print("runs of %d and %d steps: not within one second, again" % (slow, fast))
        if fast < slow:
            finish_with_initials(game, "bbb")
        else:
            game.key("Return")
            assert game.wait_exit(60) == 0
        return None
    # The record box asks for initials (yellow lines in the dark box in the middle).
    game.wait_frame(lambda f: yellow(f, RECORD_BOX) > 150,
                    what="the initials entry").save("race_faster_record")
    finish_with_initials(game, "bbb")
    assert exact_ticks(game) == fast
    assert record(game) == (fast // 35 % 60, fast // 35 // 60, "BBB"), record(game)
    assert entry_steps(game, "best") == fast, "the best replay is the record run"

    # C: slower again; no record, no initials (Enter alone ends the run), the best stays.
    start_level(game)
    drive(game, 0.6)
    game.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
    game.key("Return")
    assert game.wait_exit(60) == 0, "no initials were asked for"
    assert entry_steps(game, "last") > fast
    assert entry_steps(game, "best") == fast
    assert exact_ticks(game) == fast
    assert record(game)[2] == "BBB"
    return fast


def watch_then_play(game, fast):
    start_level(game)
    game.wait_frame(lambda f: pale_yellow(f, OFFER) > 60,
                    what="R: WATCH BEST RUN on the banner").save("race_banner_offer")
    game.key("r", until=lambda f: red(f, REPLAY_LABEL) > 60, what="REPLAY while watching").save(
        "race_watching")
    # The watched run ends on its finished banner; Enter brings back a fresh run of one's own.
    game.wait_frame(lambda f: banner_text(f) > 1000 and red(f, REPLAY_LABEL) > 60,
                    what="the watched run's end")
    game.key("Return", until=lambda f: banner_text(f) > 1000 and red(f, REPLAY_LABEL) == 0,
             what="a fresh get-ready banner")
    drive(game, 0.3)
    game.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
    game.key("Return")
    assert game.wait_exit(60) == 0
    last = replay_fields(pack(game.read(REPLAY, mode="rb"))["last"])
    assert last["lives"] == 2, last
    # The run began standing at the level's start: nothing of the watched run's end.
    assert abs(last["pose"][0] - 5500) <= 2 and abs(last["pose"][1] - 8500) <= 2, last
    assert last["steps"] > fast
    for name in ("best", "last"):
        status, line = verify_entry(game, name)
        assert status == 0, (name, status, line)
        assert re.fullmatch(r"levels/e2e_race\.lvl: finished 00:0\d\.\d\d \(\d+ steps\), 2 fruit, "
                            r"no life lost", line), line


def lit(f, x, y, w, h):
    """Which pixels of a rectangle are bright in red and green (white or yellow text)."""
    return [f.pixel(xx, yy)[0] > 178 and f.pixel(xx, yy)[1] > 178
            for yy in range(y, y + h) for xx in range(x, x + w)]


def console_run(game):
    start_level(game)
    game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
    game.hold("Up", 0.3)
    # The console for a while: the world stands, the clock runs (1.5 s is a player's pause).
    game.key("grave")
    time.sleep(1.5)
    game.key("grave")
    before = replay_bytes(game)
    game.keydown("Up")
    try:
        game.wait_for(lambda: replay_bytes(game) != before, 60, "the finished run's replay")
    finally:
        game.keyup("Up")
    shot = game.wait_frame(lambda f: yellow(f, RECORD_BOX) > 150, what="the initials entry")
    shot.save("race_console_finish")
    ticks = exact_ticks(game)
    assert ticks >= 36 + 35, ("the console's time is in the run's", ticks)
    assert entry_steps(game, "best") == ticks
    assert record(game)[:2] == (ticks // 35 % 60, ticks // 35 // 60)
    # The HUD's clock (white) and record (yellow) are the same five characters "mm:ss", 24
    # pixels each: character by character their lit pixels match but for the edges (a few
    # dozen), where two different digits differ by hundreds.
    for k in range(5):
        clock = lit(shot, 185 + 24 * k, 410, 24, 60)
        rec = lit(shot, 325 + 24 * k, 410, 24, 60)
        differ = sum(1 for a, b in zip(clock, rec) if a != b)
        assert sum(clock) > 80 and differ < 200, ("character", k, differ)
    # The finish banner's "TIME mm:ss.hh" (white, at half the HUD's scale, from x 80) starts
    # with the same "mm:ss": each of its characters, drawn again at the HUD's size, is closest
    # to the HUD clock's character at its own place.
    def banner_char(k):
        return [min(shot.pixel(80 + 12 * k + i, 50 + j)) > 242
                for j in range(32) for i in range(12)]

    def hud_char(k):
        x0 = 185 + 24 * k
        return [sum(shot.pixel(x0 + 2 * i + a, 410 + 2 * j + b)[0] > 178 and
                    shot.pixel(x0 + 2 * i + a, 410 + 2 * j + b)[1] > 178
                    for a in (0, 1) for b in (0, 1)) >= 2
                for j in range(32) for i in range(12)]

    huds = [hud_char(k) for k in range(5)]
    for k in range(5):
        mine = banner_char(k)
        apart = [sum(1 for a, b in zip(mine, h) if a != b) for h in huds]
        assert apart[k] <= min(apart) + 5 and apart[k] < 60, ("banner character", k, apart)
    finish_with_initials(game, "ccc")


def main():
    for attempt in range(4):
        with Game(name="race", prepare=prepare, asoundrc=NULL_SOUND, width=W,
                  height=H) as game:
            fast = race(game)
            if fast is None:
                continue
            watch_then_play(game, fast)
            break
    else:
        raise AssertionError("no two runs 0.4 s apart fell within one second in four tries")
    with Game(name="race_console", prepare=prepare, asoundrc=NULL_SOUND, width=W,
              height=H) as game:
        console_run(game)
    print("ok")


if __name__ == "__main__":
    main()
