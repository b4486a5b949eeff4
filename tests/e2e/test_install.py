"""The game as a distribution installs it: `cmake --install` into a staging prefix, the tree
made read-only (and, when the test runs as root, owned by another user than the player), the
installed binary started from an unrelated directory with a fresh HOME. The player's records,
settings and log land under the XDG directories; the staging tree never changes."""
import os
import pwd
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (FAKE_XMESSAGE, Game, banner_text, black_margin, read_displayfd,  # noqa: E402
                     type_initials, unpack_packfile)
from test_menus import play_menu  # noqa: E402
from test_sound import asoundrc, loud_samples, read  # noqa: E402

BINARY_DIR = os.environ.get("VORLAN_BINARY_DIR", "")
GAME_DIR = os.environ.get("VORLAN_GAME_DIR", "")
TITLE = "Vorlan v1.5"
MAIN_START = (320, 240 - 150 + 32)
PLAY_EPISODE_1 = (320, 240 - 150 + 32)
MAIN_EXIT = (320, 240 + 74 + 32)
FIRST_LEVEL = "e1_01_drive"  # the first episode's first level: holding Up finishes it
FIRST_RECORD = FIRST_LEVEL + ".rec"

# As root the game runs as this user, so that the installed files belong to someone else.
PLAYER = pwd.getpwnam("nobody") if os.geteuid() == 0 else None


def listing(root):
    """Every path under root with its type, mode, size and modification time."""
    out = []
    for d, dirs, files in os.walk(root):
        for n in sorted(dirs + files):
            st = os.lstat(os.path.join(d, n))
            out.append((os.path.relpath(os.path.join(d, n), root), stat.S_IFMT(st.st_mode),
                        stat.S_IMODE(st.st_mode), st.st_size, st.st_mtime_ns))
    return sorted(out)


def shown_window(game):
    """The window on the screen (Allegro keeps a second, unmapped one of the same name)."""
    return game.xdo("search", "--onlyvisible", "--name", "Vorlan").stdout.split()[0]


def start_first_level(g, record):
    """Starts the first episode's first level from the main menu and leaves its get-ready
    banner; the level has then made its record file."""
    g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
    g.click_item(*PLAY_EPISODE_1, until=lambda: os.path.exists(record), what="the level's record file")
    g.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
    g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")


def make_read_only(root, writable):
    for d, dirs, files in os.walk(root):
        for n in dirs + files:
            p = os.path.join(d, n)
            mode = stat.S_IMODE(os.lstat(p).st_mode)
            os.chmod(p, (mode | 0o200) if writable else (mode & ~0o222))
    mode = stat.S_IMODE(os.stat(root).st_mode)
    os.chmod(root, (mode | 0o200) if writable else (mode & ~0o222))


class InstalledGame(Game):
    """A Game started from the staging tree, in a directory of its own, as the player."""

    def __init__(self, stage, binary=None, xdg=False, **kw):
        super().__init__(**kw)
        self.stage = stage
        self.binary = binary or os.path.join(stage, "bin", "vorlan")
        self.xdg = xdg

    def __enter__(self):
        super().__enter__()
        # Nothing of the build's game directory: the working directory is an empty one.
        self.run_dir = os.path.join(self.tmp, "elsewhere")
        os.makedirs(self.run_dir)
        for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "VORLAN_DATA", "ALLEGRO"):
            self.env.pop(var, None)
        if self.xdg:
            self.env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "xdg-config")
            self.env["XDG_DATA_HOME"] = os.path.join(self.tmp, "xdg-data")
        # The fake message box must be able to write its file as the player.
        open(self.message_file, "w").close()
        os.chmod(self.message_file, 0o666)
        if PLAYER:
            os.chmod(self.tmp, 0o755)
            for d in (self.home, self.run_dir):
                os.chown(d, PLAYER.pw_uid, PLAYER.pw_gid)
            os.chmod(self.tmp, 0o777)  # the XDG directories are made by the player
        return self

    def config_dir(self):
        return self.env.get("XDG_CONFIG_HOME", os.path.join(self.home, ".config")) + "/vorlan"

    def data_dir(self):
        return self.env.get("XDG_DATA_HOME", os.path.join(self.home, ".local", "share")) + "/vorlan"

    def start(self, wait_window=True, binary=None):
        return super().start(wait_window, binary or self.binary)

    def _launch(self, exe):
        self.stdout = open(os.path.join(self.tmp, "stdout.txt"), "w")
        user = {"user": PLAYER.pw_uid, "group": PLAYER.pw_gid, "extra_groups": []} if PLAYER else {}
        self.proc = subprocess.Popen([exe] + self.args, cwd=self.run_dir, env=self.env,
                                     stdout=self.stdout, stderr=subprocess.STDOUT, **user)


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="vorlan-install-")
        os.chmod(cls.top, 0o755)
        cls.stage = os.path.join(cls.top, "stage")
        r = subprocess.run(["cmake", "--install", BINARY_DIR, "--prefix", cls.stage],
                           capture_output=True, text=True)
        assert r.returncode == 0, r.stdout + r.stderr
        cls.data = os.path.join(cls.stage, "share", "vorlan")
        make_read_only(cls.stage, writable=False)
        cls.before = listing(cls.stage)

    @classmethod
    def tearDownClass(cls):
        make_read_only(cls.stage, writable=True)
        shutil.rmtree(cls.top, ignore_errors=True)

    def tearDown(self):
        self.assertEqual(listing(self.stage), self.before, "the installed tree changed")

    def test_installed_tree(self):
        """What a package holds: binaries, data without the test levels, desktop files."""
        files = {p for p, kind, *_ in self.before if kind == stat.S_IFREG}
        for f in ["bin/vorlan", "bin/levelc", "share/applications/vorlan.desktop",
                  "share/metainfo/org.vorlan.vorlan.metainfo.xml", "share/man/man6/vorlan.6",
                  "share/man/man1/levelc.1", "share/doc/vorlan/LICENSE", "share/doc/vorlan/CREDITS",
                  "share/doc/vorlan/licenses/GPL-2.txt", "share/vorlan/EDITOR.TXT",
                  "share/vorlan/patches.dat", "share/vorlan/lumenta.ini", "share/vorlan/vorlan.ini",
                  "share/vorlan/episodes/default_episodes/default.ini",
                  "share/vorlan/episodes/sampler.ini", "share/vorlan/levels/meadow.lvl",
                  "share/vorlan/levels/titles.txt", "share/vorlan/graphics/menus/records.tga"] + \
                ["share/icons/hicolor/%dx%d/apps/vorlan.png" % (s, s) for s in (32, 48, 64, 128, 256)]:
            self.assertIn(f, files)
        self.assertFalse([f for f in files if os.path.basename(f).startswith("test_")])
        self.assertFalse([f for f in files if f.endswith((".rec", ".skip", ".log", ".bmp"))
                          and "/graphics/" not in f and "/fonts/" not in f and "/models/" not in f
                          and "/skyboxes/" not in f])
        for s in (32, 256):
            r = subprocess.run(["identify", "-format", "%w %h %[channels]",
                                os.path.join(self.stage, "share/icons/hicolor/%dx%d/apps/vorlan.png" % (s, s))],
                               capture_output=True, text=True, check=True)
            self.assertEqual(r.stdout.split()[:2], [str(s), str(s)])
            self.assertIn("a", r.stdout.split()[2])  # srgba: a transparent background

    def test_a_level_played_lands_its_record_in_the_players_data(self):
        with InstalledGame(self.stage, args=["-debugmode"], name="installed", width=640, height=480) as g:
            out = os.path.join(g.home, "music.raw")
            with open(os.path.join(g.home, ".asoundrc"), "w") as f:
                f.write(asoundrc(out))
            if PLAYER:
                os.chown(os.path.join(g.home, ".asoundrc"), PLAYER.pw_uid, PLAYER.pw_gid)
            g.start()
            g.wait_title(TITLE, 90)
            # Tunes play: the instruments were found beside the read-only data.
            g.wait_for(lambda: len(read(out)) > 44100 * 4, 60, "sound output")
            # A silent tune times out here.
            g.wait_for(lambda: loud_samples(read(out)) > 10000, 60, "the menu music")

            shown = shown_window(g)
            wm_class = subprocess.run(["xprop", "-id", shown, "WM_CLASS"], env=g.env,
                                      capture_output=True, text=True).stdout
            self.assertIn('"vorlan", "Vorlan"', wm_class)
            hints = subprocess.run(["xprop", "-id", shown, "WM_HINTS"], env=g.env,
                                   capture_output=True, text=True).stdout
            self.assertIn("bitmap id # to use for icon", hints)

            # The settings were seeded from the shipped defaults.
            for ini in ("lumenta.ini", "vorlan.ini"):
                with open(os.path.join(g.config_dir(), ini), "rb") as a, open(os.path.join(self.data, ini), "rb") as b:
                    self.assertEqual(a.read(), b.read(), ini)

            record = os.path.join(g.data_dir(), "recs", FIRST_RECORD)
            marker = os.path.join(g.data_dir(), "skip_data", FIRST_LEVEL + ".lvl.skip")
            start_first_level(g, record)
            g.keydown("Up")
            try:
                g.wait_for(lambda: os.path.exists(marker), 60, "the level to be finished")
            finally:
                g.keyup("Up")
            g.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")
            type_initials(g, "abc")
            g.wait_for(lambda: unpack_packfile(read(record))[8:11].upper() == b"ABC", 60,
                       "the initials in the record")
            seconds, minutes = struct.unpack("<ii", unpack_packfile(read(record))[:8])
            self.assertLess(minutes * 60 + seconds, 60)
            g.key("Escape")
            g.key("n")
            g.frames_pass(5)
            g.proc.kill()
            g.wait_exit(30)
            self.assertFalse(g.message())
            # Nothing was written into the working directory.
            self.assertEqual(os.listdir(g.run_dir), [])
            first_record = read(record)

            # A second player (XDG variables set this time) sees none of the first one's files.
            with InstalledGame(self.stage, args=["-debugmode"], name="installed-2", xdg=True,
                               width=640, height=480) as g2:
                g2.start()
                g2.wait_title(TITLE, 90)
                record2 = os.path.join(g2.data_dir(), "recs", FIRST_RECORD)
                start_first_level(g2, record2)
                self.assertEqual(unpack_packfile(read(record2)), struct.pack("<ii", 99, 99) + b"---")
                self.assertTrue(os.path.exists(os.path.join(g2.config_dir(), "vorlan.ini")))
                self.assertFalse(os.path.exists(os.path.join(g2.home, ".local")))
                g2.proc.kill()
                g2.wait_exit(30)
            self.assertEqual(read(record), first_record)

    def test_folders_that_cannot_be_written_are_told_on_screen_and_on_the_terminal(self):
        with InstalledGame(self.stage, args=["--mute"], name="installed-locked", xdg=True,
                           width=640, height=480) as g:
            # The data folder's parent belongs to someone else (root, as the player is nobody),
            # or is read-only: the game's folder cannot be made there.
            locked = g.env["XDG_DATA_HOME"]
            os.makedirs(locked)
            os.chmod(locked, 0o755 if PLAYER else 0o555)
            try:
                g.start()

                def yellow(p):
                    return p[0] > 150 and p[1] > 150 and p[2] < 80

                def notice(f):
                    # Its title, in yellow across the upper middle of the screen.
                    return f.count(60, 125, 520, 40, yellow) > 800
                g.wait_frame(notice, 90, "the notice on the screen")
                g.capture("installed_locked_notice")
                self.assertIn('vorlan: cannot write to "%s/vorlan" (Permission denied): settings, '
                              'records, replays and levels will not be saved' % locked, g.output())
                g.key("Return", until=lambda f: not notice(f), what="the main menu")
                # The game goes on, and each save that fails says so.
                g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
                g.click_item(*PLAY_EPISODE_1, until=lambda: banner_text(g.grab()) > 1000,
                             what="the get-ready banner")
                g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
                g.keydown("Up")
                try:
                    g.wait_for(lambda: "vorlan: Unable to save a record to recs/%s" % FIRST_RECORD
                               in g.output(), 60, "the failed save on the terminal")
                finally:
                    g.keyup("Up")
                self.assertTrue(g.running())
                g.signal(15)
                self.assertEqual(g.wait_exit(30), 0)
                self.assertEqual(os.listdir(locked), [])
            finally:
                os.chmod(locked, 0o755)

    def test_the_jukebox_merges_the_players_tunes(self):
        with InstalledGame(self.stage, args=["-debugmode"], name="installed-tunes", width=640,
                           height=480) as g:
            music = os.path.join(g.data_dir(), "music")
            os.makedirs(music)
            for name in ("mine.mid", "sunny_blocks.mid"):
                shutil.copy(os.path.join(self.data, "music", "night_lights.mid"), os.path.join(music, name))
            if PLAYER:
                subprocess.run(["chown", "-R", "%d:%d" % (PLAYER.pw_uid, PLAYER.pw_gid), g.home], check=True)
            g.start()
            g.wait_title(TITLE, 90)
            g.click_item(*MAIN_EXIT, until=lambda: black_margin(g.grab()), what="the credits")
            g.key("space")
            self.assertEqual(g.wait_exit(30), 0)
            # In debug mode the log is saved at the end, with the player's files.
            log_file = os.path.join(g.data_dir(), "lum_console.log")
            with open(log_file) as f:
                log = f.read().split("\n")
            listed = sorted(l[3:] for l in log if l.startswith("-> "))
            data = os.path.join(self.stage, "bin", "..", "share", "vorlan")
            self.assertIn('Data from "%s"; settings in "%s", levels and records in "%s"'
                          % (data, g.config_dir(), g.data_dir()), log)
            shipped = os.path.join(data, "music")
            self.assertEqual(listed, sorted([os.path.join(shipped, "hollow_caves.mid"),
                                             os.path.join(shipped, "night_lights.mid"),
                                             os.path.join(shipped, "springy_steps.mid"),
                                             os.path.join(music, "mine.mid"),
                                             os.path.join(music, "sunny_blocks.mid")]))

    def test_the_data_directory_switches(self):
        """A binary away from its data stops with a message naming where it looked; the
        switch and the variable give the data's place."""
        with InstalledGame(self.stage, name="installed-away") as g:
            away = os.path.join(g.tmp, "away")
            os.makedirs(away)
            shutil.copy(os.path.join(self.stage, "bin", "vorlan"), away)
            binary = os.path.join(away, "vorlan")
            g.start(wait_window=False, binary=binary)
            self.assertEqual(g.wait_exit(60), 255)
            self.assertIn("vorlan: no game data in", g.output())
            self.assertIn("Can't find texture", g.message() or "")

            for how in ("switch", "variable"):
                if how == "switch":
                    g.args = ["--data-dir", self.data, "--size", "800x600", "--windowed"]
                else:
                    g.args = []
                    g.env["VORLAN_DATA"] = self.data
                g.start(binary=binary)
                g.wait_title(TITLE, 90)
                geometry = g.xdo("getwindowgeometry", shown_window(g)).stdout
                self.assertIn("Geometry: %s" % ("800x600" if how == "switch" else "640x480"), geometry)
                g.proc.kill()
                g.wait_exit(30)


    def test_started_inside_its_own_data_it_writes_only_to_the_players_folders(self):
        with InstalledGame(self.stage, args=["-debugmode", "--mute"], name="installed-inside",
                           xdg=True, width=640, height=480) as g:
            g.run_dir = self.data
            g.start()
            g.wait_title(TITLE, 90)
            g.signal(15)
            self.assertEqual(g.wait_exit(30), 0)
            # The log and the settings went to the player's folders; tearDown checks that the
            # installed tree, the working directory here, did not change.
            self.assertTrue(os.path.exists(os.path.join(g.data_dir(), "lum_console.log")))
            self.assertTrue(os.path.exists(os.path.join(g.config_dir(), "lumenta.ini")))


class Uninstall(unittest.TestCase):
    def test_uninstall_removes_what_it_installed_and_the_directories_it_made(self):
        top = tempfile.mkdtemp(prefix="vorlan-uninstall-")
        try:
            prefix = os.path.join(top, "prefix")
            # Someone else's: a manual page in a directory the install uses too, and an empty bin.
            os.makedirs(os.path.join(prefix, "share", "man", "man1"))
            os.makedirs(os.path.join(prefix, "bin"))
            with open(os.path.join(prefix, "share", "man", "man1", "other.1"), "w") as f:
                f.write(".TH OTHER 1\n")
            before = listing(prefix)
            r = subprocess.run(["cmake", "--install", BINARY_DIR, "--prefix", prefix],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertTrue(os.path.exists(os.path.join(prefix, "share", "vorlan", "graphics", "logo.bmp")))
            r = subprocess.run(["cmake", "--build", BINARY_DIR, "--target", "uninstall"],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertEqual([p for p, *_ in listing(prefix)], [p for p, *_ in before])
        finally:
            shutil.rmtree(top, ignore_errors=True)


class CommandLine(unittest.TestCase):
    """Options, and the messages of a start that cannot open its window."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlan-cli-")
        xm = os.path.join(self.tmp, "xmessage")
        with open(xm, "w") as f:
            f.write(FAKE_XMESSAGE)
        os.chmod(xm, 0o755)
        self.env = dict(os.environ, PATH=self.tmp + os.pathsep + os.environ.get("PATH", ""),
                        VORLAN_MESSAGE_FILE=os.path.join(self.tmp, "message.txt"))
        self.env.pop("DISPLAY", None)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_game(self, *args, **env):
        return subprocess.run([os.path.join(GAME_DIR, "vorlan")] + list(args), cwd=GAME_DIR,
                              env=dict(self.env, **env), capture_output=True, text=True, timeout=60)

    def test_help_version_and_bad_options(self):
        cases = [  # arguments, exit status, on standard output, on standard error
            (["--help"], 0, "Usage: vorlan [-debugmode] [OPTION]...", None),
            (["-debugmode", "--help"], 0, "--data-dir DIR", None),
            (["--version"], 0, "Vorlan v1.5 (Lumenta 2.0)\n", None),
            (["--portable", "--help"], 0, "--portable", None),
            (["--bogus"], 2, None, "vorlan: unknown option '--bogus'"),
            (["--windowed", "-x"], 2, None, "vorlan: unknown option '-x'"),
            (["--mute", "-debugmode"], 2, None, "vorlan: unknown option '-debugmode'"),
            (["--size", "640"], 2, None, "vorlan: bad screen size '640'"),
            (["--size", "0x480"], 2, None, "vorlan: bad screen size '0x480'"),
            (["--data-dir"], 2, None, "vorlan: option needs an argument: '--data-dir'"),
            (["levels/meadow.lvl"], 2, None, "vorlan: unexpected argument 'levels/meadow.lvl'"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                r = self.run_game(*args)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                if out is not None:
                    self.assertIn(out, r.stdout)
                    self.assertEqual(r.stderr, "")
                else:
                    self.assertEqual(r.stdout, "")
                    self.assertTrue(r.stderr.startswith(err + "\n"), r.stderr)
                    self.assertIn("Usage: vorlan", r.stderr)
        for option in ("--data-dir", "--windowed", "--fullscreen", "--size", "--mute", "--version"):
            self.assertIn(option, self.run_game("--help").stdout)

    def test_help_and_version_that_cannot_be_written_fail(self):
        levelc = os.path.join(BINARY_DIR, "tools", "levelc", "levelc")
        r = subprocess.run([levelc, "--version"], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout), (0, "levelc (Vorlan) 1.5\n"))
        for cmd in ([levelc, "--version"], [levelc, "--help"], [os.path.join(GAME_DIR, "vorlan"), "--help"],
                    [os.path.join(GAME_DIR, "vorlan"), "--version"]):
            with self.subTest(cmd=cmd[1:]), open("/dev/full", "w") as full:
                r = subprocess.run(cmd, stdout=full, stderr=subprocess.PIPE, text=True)
                self.assertEqual(r.returncode, 1)
                self.assertIn("cannot write the output", r.stderr)

    def test_no_display_and_a_display_without_glx_are_named_on_the_terminal(self):
        r = self.run_game()
        self.assertEqual(r.returncode, 255)
        self.assertIn("vorlan: no X display: DISPLAY is not set", r.stderr)
        r = self.run_game(DISPLAY=":4711")
        self.assertEqual(r.returncode, 255)
        self.assertIn('vorlan: cannot open the X display ":4711"', r.stderr)

        rd, wr = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wr), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-extension", "GLX"], pass_fds=(wr,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wr)
        display = read_displayfd(rd)
        try:
            r = self.run_game(DISPLAY=display)
        finally:
            xvfb.terminate()
            xvfb.wait(timeout=10)
        self.assertEqual(r.returncode, 255, r.stderr)
        self.assertIn("has no OpenGL (GLX)", r.stderr)
        with open(os.path.join(self.tmp, "message.txt")) as f:
            self.assertIn("has no OpenGL (GLX)", f.read())


if __name__ == "__main__":
    unittest.main()
