"""Sound reaches the sound card: music in the main menu, and a jump heard in a level.

The game's ALSA output is sent to a file (ALSA's file plugin in front of the null device), so
the test reads back what the game would have played: samples that move away from the level of
silence at the start of the stream mean something was heard.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HARNESS, Game, banner_text, compile_level  # noqa: E402

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
LEVEL = "levels/e2e_sound.lvl"
# A floor of blocks over the whole first layer; the player stands in the middle.
LEVEL_TEXT = "skybox 0\nstart 5.5 5.5 1 0\ngoodie apple 1.5 1.5 1.5\n" + "\n".join(
    ["layer 0"] + ["1111111111"] * 10 + sum([["layer %d" % z] + ["." * 10] * 10 for z in range(1, 10)], [])) + "\n"


def asoundrc(out):
    return ('pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' % out)


def loud_samples(data, start=0):
    """How many 16-bit samples from byte `start` on differ clearly from the first (silent) one."""
    if len(data) < 4:
        return 0
    silent = int.from_bytes(data[0:2], "little")
    start -= start % 2
    count = 0
    for i in range(start, len(data) - 1, 2):
        v = data[i] | (data[i + 1] << 8)
        if abs(v - silent) > 256:
            count += 1
    return count


def read(path):
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def set_music(game_dir, on):
    ini = os.path.join(game_dir, "vorlan.ini")
    with open(ini, "w") as f:
        f.write("[sound]\nsounds = 1\nmusic = %d\n" % (1 if on else 0))


def prepare_level(game_dir):
    set_music(game_dir, False)
    compile_level(game_dir, LEVEL_TEXT, LEVEL)


def wait_for_output(path, game, timeout=60):
    game.wait_for(lambda: len(read(path)) > 44100, timeout, "sound output in " + path)


def music_in_menu(out_dir):
    out = os.path.join(out_dir, "menu.raw")
    with Game(name="sound-menu", asoundrc=asoundrc(out), prepare=lambda d: set_music(d, True),
              width=640, height=480) as game:
        game.start()
        game.wait_title("Vorlan v1.5")
        wait_for_output(out, game)
        # The music starts quietly: wait for as much of it as the check below asks for.
        game.wait_for(lambda: loud_samples(read(out)) > 10000, what="the menu music")
        data = read(out)
        assert game.running(), game.message()
    loud = loud_samples(data)
    assert loud > 10000, "the menu music is silent (%d loud samples of %d)" % (loud, len(data) // 2)


def jump_in_level(out_dir):
    out = os.path.join(out_dir, "level.raw")
    with Game(name="sound-level", args=[LEVEL], asoundrc=asoundrc(out), prepare=prepare_level,
              width=640, height=480) as game:
        game.start(binary=HARNESS)
        game.wait_title("Vorlan v1.5")
        wait_for_output(out, game)
        game.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
        quiet = read(out)
        game.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
        # A jump from the floor, heard when it is played; its landing follows.
        game.key("space")
        game.wait_for(lambda: loud_samples(read(out), len(quiet)) > 2000, what="the jump")
        data = read(out)
        assert game.running(), game.message()
    # Without music, the get-ready wait is silent; the jumps (and landings) are heard after it.
    assert loud_samples(quiet) == 0, "noise before anything happened"
    loud = loud_samples(data, len(quiet))
    assert loud > 2000, "the jump was not heard (%d loud samples)" % loud


def main():
    out_dir = tempfile.mkdtemp(prefix="vorlan-sound-")
    music_in_menu(out_dir)
    jump_in_level(out_dir)
    subprocess.run(["rm", "-rf", out_dir])
    print("ok")


if __name__ == "__main__":
    main()
