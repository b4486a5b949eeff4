"""Files the game cannot read are never written over, and a lost display never hangs the game.

With the fault-injection library preloaded, every opening of one record file fails (EIO, then
EACCES): the level is played to a new best time, and the file keeps its bytes, owner and mode,
while a notice at the top of the screen says it is left alone. A damaged record is restored from
the copy the game keeps of it. Killing the X server in a level ends the game within 5 s with a
non-zero status and a line in the console log, three times of three. A save held half-way
while a second instance starts still completes.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (Game, CORRIDOR, HARNESS, NULL_SOUND, banner_text,  # noqa: E402
                     compile_level, log_lines, type_initials, unpack_packfile)

W, H = 640, 480
BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
SHIM = os.path.join(BINARY_DIR, "tests", "fault", "libfault_shim.so")
LEVEL = "levels/e2e_kept.lvl"
RECORD = ("recs", "e2e_kept.rec")
LEVEL_TEXT = """skybox 0
start 5.5 1.5 1 180
goodie apple 5.5 3.5 1.5
goodie banana 5.5 5.5 1.5
""" + CORRIDOR + "\n"
NOBODY = 65534


def record_bytes(seconds, minutes, initials):
    return (seconds.to_bytes(4, "little") + minutes.to_bytes(4, "little") +
            initials.encode())


def packed(raw):
    """An Allegro packfile holding raw unpacked ("slh." and the bytes as they are)."""
    return b"slh." + raw


def prepare(game_dir):
    compile_level(game_dir, LEVEL_TEXT, LEVEL)


def notice_letters(f):
    """Yellow notice text in the band above the HUD, left of the corridor (the sky there is
    blue-white)."""
    return f.count(0, H - 125, 270, 48, lambda p: p[0] > 140 and p[1] > 100 and p[2] < 90)


def run_level(game, env=None):
    game.args = [LEVEL]
    if env:
        game.env.update(env)
    game.start(binary=HARNESS)
    return game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")


def unreadable_record_is_kept(error):
    with Game(name="kept-" + error.lower(), prepare=prepare, asoundrc=NULL_SOUND, width=W,
              height=H) as game:
        os.makedirs(game.path("recs"), exist_ok=True)
        old = packed(record_bytes(30, 0, "OLD"))
        with open(game.path(*RECORD), "wb") as f:
            f.write(old)
        os.chmod(game.path(*RECORD), 0o600)
        if os.geteuid() == 0:
            os.chown(game.path(*RECORD), NOBODY, NOBODY)
        before = os.stat(game.path(*RECORD))

        run_level(game, {"LD_PRELOAD": SHIM, "FAULT_OPEN": "/".join(RECORD),
                         "FAULT_OPEN_ERRNO": error})
        shown = game.wait_frame(lambda f: notice_letters(f) > 60, what="the record's notice")
        shown.save("kept_notice_" + error.lower())
        # A new best time, 99:99 being all the game could read: it must not reach the file.
        game.key("Return")
        game.keydown("Up")
        try:
            game.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
        finally:
            game.keyup("Up")
        type_initials(game, "abc")
        game.frames_pass(10)
        game.key("Return")
        assert game.wait_exit() == 0, game.output()[-2000:]

        after = os.stat(game.path(*RECORD))
        assert game.read(*RECORD, mode="rb") == old, "the unreadable record was written over"
        assert (after.st_ino, after.st_uid, after.st_gid, after.st_mode) == \
            (before.st_ino, before.st_uid, before.st_gid, before.st_mode), (before, after)
        assert not game.exists("recs", "e2e_kept.rec.bak")


def damaged_record_is_restored():
    with Game(name="restored", prepare=prepare, asoundrc=NULL_SOUND, width=W,
              height=H) as game:
        os.makedirs(game.path("recs"), exist_ok=True)
        with open(game.path(*RECORD), "wb") as f:
            f.write(b"this is no record")
        with open(game.path("recs", "e2e_kept.rec.bak"), "wb") as f:
            f.write(packed(record_bytes(45, 1, "OLD")))
        run_level(game)
        shown = game.wait_frame(lambda f: notice_letters(f) > 60, what="the restored notice")
        shown.save("restored_notice")
        game.wait_for(lambda: game.read(*RECORD, mode="rb")[:4] in (b"slh.", b"slh!"),
                      what="the restored record")
        assert unpack_packfile(game.read(*RECORD, mode="rb")) == record_bytes(45, 1, "OLD")
        game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
        game.key("Escape")
        game.key("y")
        assert game.wait_exit() == 0


def lost_display_ends_the_game(n):
    with Game(name="x-gone-%d" % n, prepare=prepare, asoundrc=NULL_SOUND, width=W,
              height=H) as game:
        # The log is written where the game reads its level from; the harness plays in place.
        run_level(game)
        game.key("Return")
        game.keydown("Up")
        game.frames_pass(5)
        game.xvfb.kill()
        start = time.time()
        try:
            status = game.proc.wait(timeout=5)
        except Exception:
            raise AssertionError("the game was still running 5 s after its X server went away")
        took = time.time() - start
        assert status != 0, "the game ended with status 0 after losing its display"
        lines = log_lines(game)
        assert any("The connection to the X display" in l and "was lost" in l for l in lines), \
            lines[-10:]
        print("display %d gone: the game ended in %.2f s with status %d" % (n, took, status))


def save_survives_a_second_start():
    """The record of a first start is being saved (held in its flush) while a second instance
    starts in the same folders: its sweep of unfinished saves must leave that one alone."""
    with Game(name="two-starts", prepare=prepare, asoundrc=NULL_SOUND, width=W,
              height=H) as game:
        release = os.path.join(game.tmp, "release-the-save")
        game.args = [LEVEL]
        game.env.update({"LD_PRELOAD": SHIM, "FAULT_FSYNC_WAIT": release})
        os.makedirs(game.path("recs"), exist_ok=True)
        game.start(binary=HARNESS)

        def temporaries():
            return [n for n in os.listdir(game.path("recs")) if n.startswith(".lum-")]
        game.wait_for(temporaries, what="the record's save under way")
        held = temporaries()

        env = {k: v for k, v in game.env.items() if not k.startswith("FAULT_") and k != "LD_PRELOAD"}
        with open(os.path.join(game.tmp, "second.txt"), "w") as out:
            second = subprocess.Popen([game.path("vorlan")], cwd=game.dir, env=env, stdout=out,
                                      stderr=subprocess.STDOUT)
        try:
            # Its window comes after the sweep; the first game's window is already there.
            def two_windows():
                r = game.xdo("search", "--onlyvisible", "--name", "Vorlan", check=False)
                return len(r.stdout.split()) >= 2
            game.wait_for(two_windows, what="the second instance's window")
            assert temporaries() == held, (held, temporaries())
        finally:
            second.terminate()
            second.wait(timeout=30)
        open(release, "w").close()
        game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
        assert unpack_packfile(game.read(*RECORD, mode="rb")) == record_bytes(99, 99, "---")
        assert not temporaries()
        game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
        game.key("Escape")
        game.key("y")
        assert game.wait_exit() == 0


def main():
    for error in ("EIO", "EACCES"):
        unreadable_record_is_kept(error)
    damaged_record_is_restored()
    save_survives_a_second_start()
    for n in range(3):
        lost_display_ends_the_game(n + 1)
    print("ok")


if __name__ == "__main__":
    main()
