"""Pictures of shipped levels as the player first sees them: one at get-ready and one just after
Enter, from the default camera, for looking the levels over by eye.

usage: VORLAN_GAME_DIR=<build>/game VORLAN_BINARY_DIR=<build> python3 shoot_levels.py [NAME...]
Without names every level in the game directory is taken. The pictures go to
<build>/e2e-artifacts/levels/<name>_ready.png and <name>_play.png.
"""
import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import Game  # noqa: E402


# A sound device that swallows everything, so the game starts without a sound card.
NULL_SOUND = "pcm.!default { type null }\nctl.!default { type hw card 0 }\n"


def shoot(name):
    binary = os.path.join(os.environ["VORLAN_BINARY_DIR"], "bin", "play_harness")
    with Game(args=["levels/%s.lvl" % name], name="shot-" + name, asoundrc=NULL_SOUND) as game:
        game.start(binary=binary)
        time.sleep(6)  # start-up, loading and the first frames
        ready = game.capture(os.path.join("levels", name + "_ready"))
        game.key("Return")
        time.sleep(1.5)
        play = game.capture(os.path.join("levels", name + "_play"))
        return ready, play


def main():
    names = sys.argv[1:]
    if not names:
        levels = os.path.join(os.environ["VORLAN_GAME_DIR"], "levels")
        names = sorted(f[:-4] for f in os.listdir(levels) if f.endswith(".lvl"))
    os.makedirs(os.path.join(os.environ["VORLAN_BINARY_DIR"], "e2e-artifacts", "levels"), exist_ok=True)
    with ThreadPoolExecutor(max_workers=4) as pool:
        for name, shots in zip(names, pool.map(shoot, names)):
            print(name, *shots)


if __name__ == "__main__":
    main()
