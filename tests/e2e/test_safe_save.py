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
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import LEVELC, Game, black_margin, editor_menu, file_list, log_lines  # noqa: E402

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


def reddish_pixels(f, box=MESSAGE_BOX):
    """How many pixels of the box are clearly more red than green and blue (the message)."""
    return f.count(*box, lambda p: p[0] > 180 and p[0] > p[1] + 60 and p[0] > p[2] + 60)


def listed(game):
    return file_list(game.grab())


class SaveOntoAFullDisk(unittest.TestCase):
    def test_full_disk_is_told_and_nothing_is_lost(self):
        mounted = can_mount()
        with FullDiskGame(mounted) as game:
            old = game.read("levels", "citadel.lvl", mode="rb")
            game.start()
            game.wait_title("Vorlan v1.5", 90)
            game.park()
            main = game.grab()
            game.click_item(*MAIN_CREATE, what="the editor",
                            until=lambda: game.grab().changed(main, 0, 0, 640, 480) > 0.5)
            game.frames_pass(3, 3, required=False)  # the editor stands still when nothing moves
            # Load the citadel, then put a block in the empty top layer at (0, 0).
            editor_menu(game)
            game.click_item(*EDITOR_LOAD, until=lambda: listed(game), what="the level list")
            game.click_item(*OK, until=lambda: not listed(game), what="the citadel in the editor")
            game.frames_pass(3, 3, required=False)
            press(game, *["Prior"] * 9)
            press(game, "space")

            editor_menu(game)
            game.click_item(*EDITOR_SAVE, until=lambda: listed(game), what="the save screen")
            game.frames_pass(3)
            before = game.capture("safe_save_screen")
            self.assertLess(reddish_pixels(before), 3)

            game.fill_disk()
            game.click(*OK)
            reason = "No space left on device" if mounted else "File too large"
            # Still the save screen, now with the reason under the buttons.
            game.wait_frame(lambda f: file_list(f) and reddish_pixels(f) > 20,
                            what="the reason on the save screen").save("safe_save_full_disk")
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

            game.wait_frame(lambda f: not file_list(f), what="the save screen to close")
            game.frames_pass(3, 3, required=False)
            editor_menu(game)
            game.click_item(*EDITOR_EXIT)
            game.click_item(*MAIN_EXIT, until=lambda: black_margin(game.grab()), what="the credits")
            game.key("space")
            self.assertEqual(game.wait_exit(30), 0)
            self.assertIsNone(game.message())
            lines = log_lines(game)
            self.assertIn('Unable to save level to file "citadel.lvl": ' + reason, lines)
            self.assertIn('Level "citadel.lvl" saved successfully.', lines)


if __name__ == "__main__":
    unittest.main()
