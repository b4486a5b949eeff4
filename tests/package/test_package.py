"""The Debian package as a packager and a player meet it: built with dpkg-buildpackage from a
clean copy of the source (tests inside left out, as DEB_BUILD_OPTIONS=nocheck does), the same
bytes when built again in another directory, checked by lintian (no error, no warning), its contents unpacked into a scratch root, and the installed
game started from a directory that holds graphics/, levels/ and lum_console.log of its own: it
plays a level from its installed data and keeps the record in the player's XDG folder, leaving
that directory as it was. Skipped (exit 77) where the Debian tools are missing."""
import glob
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from source_copy import checksums, copy_source, jobs  # noqa: E402

NEEDED = ["dpkg-buildpackage", "dpkg-deb", "dh", "lintian", "Xvfb", "xdotool"]
SKIP = 77


def missing_tools():
    return [t for t in NEEDED if not shutil.which(t)]


if __name__ == "__main__" and missing_tools():
    print("SKIPPED: the Debian package test needs %s (scripts/setup --tests installs them)"
          % ", ".join(missing_tools()))
    sys.exit(SKIP)

from harness import banner_text, unpack_packfile  # noqa: E402
from test_install import FIRST_LEVEL, FIRST_RECORD, TITLE, InstalledGame, listing, \
    start_first_level  # noqa: E402
from test_sound import read  # noqa: E402


def build_package(src_dir):
    """Builds the package from a clean copy of the source in src_dir; returns the .deb, which
    dpkg-buildpackage leaves beside src_dir."""
    src = copy_source(src_dir)
    env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck parallel=%d" % jobs())
    env.pop("SOURCE_DATE_EPOCH", None)
    log = src_dir + ".log"
    t0 = time.time()
    with open(log, "w") as out:
        r = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b", "-Pnocheck"], cwd=src,
                           env=env, stdout=out, stderr=subprocess.STDOUT)
    print("package built in %.0f s" % (time.time() - t0))
    if r.returncode != 0:
        with open(log) as f:
            raise AssertionError("dpkg-buildpackage failed:\n" + f.read()[-4000:])
    debs = glob.glob(os.path.join(os.path.dirname(src_dir), "vorlan_*.deb"))
    assert len(debs) == 1, debs
    return debs[0]


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="vorlan-deb-")
        os.chmod(cls.top, 0o755)  # the player (nobody, under root) reads the unpacked tree
        cls.deb = build_package(os.path.join(cls.top, "vorlan"))
        cls.changes = glob.glob(os.path.join(cls.top, "vorlan_*.changes"))[0]
        cls.root = os.path.join(cls.top, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        cls.data = os.path.join(cls.root, "usr", "share", "games", "vorlan")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def test_a_build_in_another_directory_gives_the_same_package(self):
        other = os.path.join(self.top, "another", "place")
        os.makedirs(other)
        deb = build_package(os.path.join(other, "vorlan-source"))
        with open(deb, "rb") as a, open(self.deb, "rb") as b:
            if a.read() == b.read():
                return
        again = os.path.join(self.top, "root-again")
        subprocess.run(["dpkg-deb", "-x", deb, again], check=True)
        first, second = checksums(self.root), checksums(again)
        self.assertEqual(sorted(first), sorted(second), "the two packages hold other files")
        self.fail("the packages differ: %s" % sorted(p for p in first if first[p] != second[p]))

    def test_lintian_finds_no_error_and_no_warning(self):
        r = subprocess.run(["lintian", "--fail-on", "error,warning", self.changes],
                           capture_output=True, text=True)
        tags = [l for l in r.stdout.splitlines() if l[:2] in ("E:", "W:")]
        self.assertEqual(tags, [], r.stdout + r.stderr)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_files_are_where_desktops_and_man_look(self):
        files = {p for p, kind, *_ in listing(self.root) if kind == stat.S_IFREG}
        for f in ["usr/games/vorlan", "usr/games/levelc", "usr/share/applications/vorlan.desktop",
                  "usr/share/metainfo/org.vorlan.vorlan.metainfo.xml",
                  "usr/share/man/man6/vorlan.6.gz", "usr/share/man/man1/levelc.1.gz",
                  "usr/share/doc/vorlan/copyright", "usr/share/doc/vorlan/CREDITS",
                  "usr/share/games/vorlan/EDITOR.TXT", "usr/share/games/vorlan/patches.dat",
                  "usr/share/games/vorlan/graphics/logo.bmp"] + \
                ["usr/share/icons/hicolor/%dx%d/apps/vorlan.png" % (s, s) for s in (32, 48, 64, 128, 256)]:
            self.assertIn(f, files)
        # Nothing of the data under the wrong root, nothing of the build's paths.
        self.assertFalse([f for f in files if f.startswith(("usr/share/vorlan/", "usr/bin/",
                                                             "usr/share/games/applications"))])
        r = subprocess.run(["dpkg-deb", "-f", self.deb, "Section", "Depends"],
                           capture_output=True, text=True, check=True)
        self.assertIn("Section: games", r.stdout)
        self.assertIn("liballegro4.4", r.stdout)

    def test_the_installed_game_ignores_a_working_directory_full_of_data(self):
        binary = os.path.join(self.root, "usr", "games", "vorlan")
        with InstalledGame(self.root, binary=binary, args=["-debugmode"], name="deb-play",
                           width=640, height=480) as g:
            # The bait: what once made any game started here read and write its working directory.
            os.makedirs(os.path.join(g.run_dir, "graphics", "tiles"))
            os.makedirs(os.path.join(g.run_dir, "levels"))
            with open(os.path.join(g.run_dir, "levels", "e1_01_drive.lvl"), "wb") as f:
                f.write(b"not a level")
            with open(os.path.join(g.run_dir, "lum_console.log"), "w") as f:
                f.write("an old log\n")
            before = listing(g.run_dir)
            record = os.path.join(g.data_dir(), "recs", FIRST_RECORD)
            marker = os.path.join(g.data_dir(), "skip_data", FIRST_LEVEL + ".lvl.skip")
            g.start()
            g.wait_title(TITLE, 90)
            start_first_level(g, record)
            g.keydown("Up")
            try:
                g.wait_for(lambda: os.path.exists(marker), 60, "the level to be finished")
            finally:
                g.keyup("Up")
            g.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
            g.key("a", "b", "c")
            g.wait_for(lambda: unpack_packfile(read(record))[8:11].upper() == b"ABC", 60,
                       "the initials in the record")
            seconds, minutes = struct.unpack("<ii", unpack_packfile(read(record))[:8])
            self.assertLess(minutes * 60 + seconds, 60)
            g.signal(15)
            self.assertEqual(g.wait_exit(30), 0)
            self.assertFalse(g.message())
            self.assertEqual(listing(g.run_dir), before, "the working directory changed")
            with open(os.path.join(g.data_dir(), "lum_console.log")) as f:
                log = f.read()
            self.assertIn('Data from "%s/../share/games/vorlan"' % os.path.dirname(binary), log)


if __name__ == "__main__":
    unittest.main()
