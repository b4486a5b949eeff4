"""Saving from the editor onto a full disk: the reason is on screen, the old file and the level
in the editor are kept, and once there is room the same save goes through.

The level folder is a tiny tmpfs filled to the brim when the test may mount one (root);
otherwise a file-size limit on the game stands for the full disk and is lifted with prlimit.
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import LEVELC, Game, log_lines  # noqa: E402

W, H = 640, 480
CX, CY = W // 2, H // 2
MAIN_CREATE = (CX, CY + 32)
MAIN_EXIT = (CX, CY + 74 + 32)
EDITOR_SAVE = (CX + 10 + 128, CY - 138 + 32)
EDITOR_LOAD = (CX, CY - 74 + 32)
EDITOR_EXIT = (CX, CY + 74 + 32)
OK = (CX + 10 + 128, CY - 74 + 32)
# Where the save screen tells why a save failed: under the buttons, right half.
MESSAGE_BOX = (CX + 10, CY + 86, 300, 40)

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")


def can_mount():
    if os.geteuid() != 0 or os.environ.get("VORLAN_NO_MOUNT"):
        return False
    probe = tmp = None
    try:
        import tempfile
        tmp = tempfile.mkdtemp(prefix="vorlan-mount-probe-")
        probe = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", tmp],
                               capture_output=True)
        if probe.returncode == 0:
            subprocess.run(["umount", tmp])
            return True
        return False
    finally:
        if tmp:
            os.rmdir(tmp)


class FullDiskGame(Game):
    """The game with its levels folder on a disk that can be filled and emptied."""

    def __init__(self, mounted, **kw):
        super().__init__(name="safe-save", prepare=self.prepare_levels, args=["-debugmode"], **kw)
        self.mounted = mounted

    def prepare_levels(self, game_dir):
        levels = os.path.join(game_dir, "levels")
        keep = os.path.join(game_dir, "citadel.keep")
        shutil.copy(os.path.join(levels, "citadel.lvl"), keep)
        shutil.rmtree(levels)
        os.makedirs(levels)
        if self.mounted:
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", levels], check=True)
        # Only the one level, so the load screen has it selected as it opens.
        shutil.copy(keep, os.path.join(levels, "citadel.lvl"))
        os.remove(keep)

    def fill_disk(self):
        if self.mounted:
            with open(self.path("levels", "filler"), "wb", buffering=0) as f:
                try:
                    while True:
                        f.write(b"f" * 4096)
                except OSError:
                    pass
        else:
            subprocess.run(["prlimit", "--pid", str(self.proc.pid), "--fsize=0:unlimited"],
                           check=True)

    def make_room(self):
        if self.mounted:
            os.remove(self.path("levels", "filler"))
        else:
            subprocess.run(["prlimit", "--pid", str(self.proc.pid), "--fsize=unlimited:unlimited"],
                           check=True)

    def _launch(self, exe):
        # A write past a file-size limit must fail with EFBIG instead of killing the game, so
        # SIGXFSZ is ignored in the game (subprocess would put it back to its default).
        def limits():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        self.stdout = open(os.path.join(self.tmp, "stdout.txt"), "w")
        self.proc = subprocess.Popen([exe] + self.args, cwd=self.dir, env=self.env,
                                     stdout=self.stdout, stderr=subprocess.STDOUT,
                                     preexec_fn=limits, restore_signals=False)

    def __exit__(self, *exc):
        result = super().__exit__(*exc)
        if self.mounted:
            subprocess.run(["umount", "-l", os.path.join(self.tmp, "game", "levels")])
            shutil.rmtree(self.tmp, ignore_errors=True)
        return result


def press(game, *keys):
    game.key(*keys, hold=0.2)


def reddish_pixels(png, ox, oy, box):
    """How many pixels of the box are clearly more red than green and blue (the message)."""
    x0, y0, w, h = box
    out = subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (w, h, ox + x0, oy + y0),
                          "+repage", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    count = 0
    for line in out.split("\n")[1:]:
        if "(" not in line:
            continue
        r, g, b = (int(float(v)) for v in line.split("(")[1].split(")")[0].split(",")[:3])
        if r > 180 and r > g + 60 and r > b + 60:
            count += 1
    return count


def window_origin(game):
    r = game.xdo("getwindowgeometry", "--shell", game.window)
    values = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


class SaveOntoAFullDisk(unittest.TestCase):
    def test_full_disk_is_told_and_nothing_is_lost(self):
        mounted = can_mount()
        with FullDiskGame(mounted) as game:
            old = game.read("levels", "citadel.lvl", mode="rb")
            game.start()
            game.wait_title("Vorlan v1.5", 90)
            time.sleep(1.5)
            game.click(*MAIN_CREATE)
            time.sleep(1.5)
            # Load the citadel, then put a block in the empty top layer at (0, 0).
            press(game, "Escape")
            time.sleep(1.0)
            game.click(*EDITOR_LOAD)
            time.sleep(1.0)
            game.click(*OK)
            time.sleep(1.5)
            press(game, *["Prior"] * 9)
            press(game, "space")
            time.sleep(0.5)

            press(game, "Escape")
            time.sleep(1.0)
            game.click(*EDITOR_SAVE)
            time.sleep(1.0)
            ox, oy = window_origin(game)
            before = game.capture("safe_save_screen")
            self.assertLess(reddish_pixels(before, ox, oy, MESSAGE_BOX), 3)

            game.fill_disk()
            game.click(*OK)
            reason = "No space left on device" if mounted else "File too large"
            # Still the save screen, now with the reason under the buttons.
            shot = None
            end = time.time() + 60
            while time.time() < end:
                shot = game.capture("safe_save_full_disk")
                if reddish_pixels(shot, ox, oy, MESSAGE_BOX) > 20:
                    break
                time.sleep(0.5)
            self.assertGreater(reddish_pixels(shot, ox, oy, MESSAGE_BOX), 20, shot)
            self.assertTrue(game.running())
            self.assertEqual(game.read("levels", "citadel.lvl", mode="rb"), old)
            self.assertEqual([f for f in os.listdir(game.path("levels"))
                              if f not in ("citadel.lvl", "filler")], [])

            # With room again the same screen saves, and what is saved is the edited level.
            game.make_room()
            game.click(*OK)
            game.wait_for(lambda: game.read("levels", "citadel.lvl", mode="rb") != old, 60,
                          "the level saved once there is room")
            text = subprocess.run([LEVELC, "-d", game.path("levels", "citadel.lvl")],
                                  capture_output=True, text=True, check=True).stdout.split("\n")
            at = text.index("layer 9")
            self.assertNotEqual(text[at + 10][0], ".", "the block placed before the failed save")
            self.assertEqual(sorted(os.listdir(game.path("levels"))), ["citadel.lvl"])

            press(game, "Escape")
            time.sleep(1.0)
            game.click(*EDITOR_EXIT)
            time.sleep(1.0)
            game.click(*MAIN_EXIT)
            time.sleep(1.0)
            game.key("space")
            self.assertEqual(game.wait_exit(30), 0)
            self.assertIsNone(game.message())
            lines = log_lines(game)
            self.assertIn('Unable to save level to file "citadel.lvl": ' + reason, lines)
            self.assertIn('Level "citadel.lvl" saved successfully.', lines)


if __name__ == "__main__":
    unittest.main()
