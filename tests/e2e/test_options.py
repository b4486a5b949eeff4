"""The options screen as a player uses it, and what its settings do in play.

Rebinding jump to J in the screen (saved to vorlan.ini), then playing a level where J jumps and
Space does not; the music volume lowered in the screen and heard lower in the captured sound; a
30 frames-per-second cap read on the frame counter and in the process's CPU time; another window
taking the focus during play pauses the run and stops its clock.
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import HARNESS, NULL_SOUND, Game, banner_text, black_margin, log_lines  # noqa: E402
import test_sound  # noqa: E402

W, H = 640, 480
LEVEL = test_sound.LEVEL

# The small options item in the top right corner of the main menu, 128 x 32.
MAIN_OPTIONS = (W - 10 - 64, 10 + 16)
MAIN_EXIT = (320, 240 + 74 + 32)
# Rows of the options screen: 300 wide, 22 apart from y 40; keys on the left from x 10, the
# rest on the right from x 330. A row's value sits 110 from its right end.
ROW_LEFT, ROW_RIGHT, ROW_TOP, ROW_H = 10, 330, 40, 22
JUMP_ROW = (ROW_LEFT + 100, ROW_TOP + 4 * ROW_H + 10)
MUSIC_MINUS = (ROW_RIGHT + 300 - 110 + 5, ROW_TOP + 1 * ROW_H + 10)
JUMP_VALUE = (ROW_LEFT + 190, ROW_TOP + 4 * ROW_H, 70, 20)
# The middle of the level view, between the frame counter and the HUD bar.
VIEW = (120, 60, 400, 260)
CLOCK = (185, 412, 120, 60)
PAUSED = (18, 48, 150, 36)
# The options screen's note, under the key rows and DEFAULT KEYS.
NOTE = (10, 362, 300, 20)
# A stretch of the captured sound long enough to hear its volume: four seconds of 16-bit
# stereo at 44100 Hz.
STRETCH = 4 * 44100 * 2 * 2


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_over(game, seconds):
    """Cores the game keeps busy, measured over `seconds` of its running."""
    start = cpu_seconds(game.proc.pid)
    time.sleep(seconds)
    return (cpu_seconds(game.proc.pid) - start) / seconds


def listen(g, out):
    """The next stretch of the captured sound, once the game has written it."""
    start = len(test_sound.read(out))
    g.wait_for(lambda: len(test_sound.read(out)) >= start + STRETCH, what="more sound")
    return test_sound.read(out)[start:start + STRETCH]


def mean_amplitude(data):
    """Mean distance of the 16-bit samples from the stretch's own middle level (its mean), so
    neither where the stretch starts nor the sample format's silent value matters."""
    n = len(data) // 2
    if n < 2:
        return 0.0
    samples = [data[i] | (data[i + 1] << 8) for i in range(0, 2 * n, 2)]
    middle = sum(samples) / n
    return sum(abs(v - middle) for v in samples) / n


def steady_tune():
    """A MIDI file of one note struck every quarter second for a minute: as loud in any two
    seconds as in any other, so two stretches of it compare by volume alone."""
    def var(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)
    events = b"\x00\xc0\x00"  # piano
    for _ in range(240):
        events += b"\x00\x90\x3c\x64" + var(40) + b"\x80\x3c\x00" + var(8)
    events += b"\x00\xff\x2f\x00"
    header = b"MThd" + (6).to_bytes(4, "big") + (0).to_bytes(2, "big") + (1).to_bytes(2, "big") \
        + (96).to_bytes(2, "big")
    return header + b"MTrk" + len(events).to_bytes(4, "big") + events


def with_ini(extra, music=False):
    """A game directory with the test level and these lines added to vorlan.ini; with music,
    the steady tune is the only one."""
    def prepare(d):
        test_sound.prepare_level(d)
        test_sound.set_music(d, music)
        with open(os.path.join(d, "vorlan.ini"), "a") as f:
            f.write(extra)
        if music:
            tunes = os.path.join(d, "music")
            for f in os.listdir(tunes):
                os.remove(os.path.join(tunes, f))
            with open(os.path.join(tunes, "steady.mid"), "wb") as f:
                f.write(steady_tune())
    return prepare


def value_pixels(f, box=JUMP_VALUE):
    """The number of a row value's text (light cyan) pixels."""
    return f.count(*box, lambda p: p[1] > 217 and p[2] > 217 and p[0] < 191)


def options_shown(f):
    return value_pixels(f) > 0


def value_once(g, name, test, what):
    """The pointer out of the way, then the first picture whose jump value passes test(count)."""
    g.move(150, 440)
    f = g.wait_frame(lambda f: test(value_pixels(f)), what=what)
    f.save(name)
    return f


def open_options(g):
    g.park()
    g.click(*MAIN_OPTIONS, until=lambda: options_shown(g.grab()), what="the options screen")


def leave_game(g):
    """Back to the main menu with Esc, then out through the exit screen."""
    g.key("Escape")
    g.click_item(*MAIN_EXIT, until=lambda: black_margin(g.grab()), what="the exit screen")
    g.key("Escape")
    assert g.wait_exit(30) == 0


def start_level(g):
    """Starts the level and leaves its get-ready banner; returns the first picture of play."""
    g.start(binary=HARNESS)
    g.wait_title("Vorlan v1.5")
    g.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
    return g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")


def settled(g):
    """The view once it stands still: the chase camera has come to rest behind the player."""
    last = [g.grab()]

    def still():
        g.frames_pass(5)
        f = g.grab()
        calm = f.changed(last[0], *VIEW) < 0.005
        last[0] = f
        return calm
    g.wait_for(still, what="the view to stand still")
    return last[0]


def console_fps(g, samples=3):
    """The frame counter's value, read through the console's fps command."""
    shown = g.grab()
    g.key("grave", until=lambda f: f.diff(shown, 0, 0, W, 60) > 20, what="the console")
    for _ in range(samples):
        g.type("fps")
        g.key("Return")
        time.sleep(1.0)  # one reading a second: the counter counts the frames of a second
    g.type("save_log")
    g.key("Return")
    g.wait_file("lum_console.log")
    values = [int(l.split(":")[1]) for l in log_lines(g) if l.startswith("FPS: ")]
    g.key("grave")
    return values


class Options(unittest.TestCase):
    def test_rebound_jump_key(self):
        with Game(name="options-keys", prepare=with_ini(""), asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            g.park()  # the menu is up
            g.key("F2")
            first = value_once(g, "options_screen", lambda n: n > 0, "the options screen")
            before = value_pixels(first)
            g.click(*JUMP_ROW)
            value_once(g, "options_press_a_key", lambda n: n < 0.5 * before, "the row to wait for a key")
            # P is the pause key already: refused, with a note under the keys, the row as it was.
            g.key("p")
            g.move(150, 440)
            g.wait_frame(lambda f: abs(value_pixels(f) - before) < 0.1 * before and
                         f.brightness(*NOTE) > first.brightness(*NOTE) + 8,
                         what="the refusal's note").save("options_refused")
            g.click(*JUMP_ROW)
            value_once(g, "options_press_a_key_again", lambda n: n < 0.5 * before,
                       "the row to wait for a key again")
            g.key("j")
            on_j = value_once(g, "options_jump_on_j", lambda n: 0 < n < 0.5 * before and n != 0,
                              "J in the row")
            self.assertLess(value_pixels(on_j), 0.5 * before, "J is shorter than SPACE")
            leave_game(g)
            ini = g.read("vorlan.ini")
            self.assertIn("jump = J\n", ini)
            self.assertIn("[keys]\n", ini)
            self.assertIn("sounds = 1\n", ini, "the file's own lines stay")

            # Now play: Space does nothing, J jumps (the chase camera rises with the player,
            # so the floor under him changes size on screen).
            g.args = [LEVEL]
            start_level(g)
            standing = settled(g)
            standing.save("options_standing")
            g.key("space", hold=0.15)
            g.stays(lambda f: f.changed(standing, *VIEW) < 0.02, 1.0, "Space no longer jumping")
            g.key("j", hold=0.15)
            g.wait_frame(lambda f: f.changed(standing, *VIEW) > 0.2,
                         what="J to jump: the view moves").save("options_jump_j")
            g.wait_frame(lambda f: f.changed(standing, *VIEW) < 0.02, what="him to land")
            # Held as a player holds it (with X's key repeats): one jump, then he stands again.
            g.keydown("j")
            try:
                g.wait_frame(lambda f: f.changed(standing, *VIEW) > 0.2, what="the held J to jump")
                g.wait_frame(lambda f: f.changed(standing, *VIEW) < 0.02,
                             what="him to land with J held")
                g.stays(lambda f: f.changed(standing, *VIEW) < 0.02, 1.5,
                        "standing while J is held")
            finally:
                g.keyup("j")
            g.capture("options_landed")

    def test_music_volume_heard_lower(self):
        out_dir = tempfile.mkdtemp(prefix="vorlan-volume-")
        out = os.path.join(out_dir, "menu.raw")
        with Game(name="options-volume", prepare=with_ini("", music=True),
                  asoundrc=test_sound.asoundrc(out), width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            test_sound.wait_for_output(out, g)
            open_options(g)
            loud = mean_amplitude(listen(g, out))
            self.assertGreater(loud, 200, "the music is heard at all")
            for _ in range(8):
                g.click(*MUSIC_MINUS)
            # On a loaded machine the sound already mixed at the old volume can reach the file a
            # good while after the clicks: listen stretch by stretch until one is lower.
            heard = []

            def lowered():
                heard.append(mean_amplitude(listen(g, out)))
                return heard[-1] < 0.5 * loud
            g.wait_for(lowered, 40, "the music heard lower")
            g.capture("options_music_2")
            leave_game(g)
            self.assertIn("music_volume = 2\n", g.read("vorlan.ini"))
        subprocess.run(["rm", "-rf", out_dir])
        soft = heard[-1]
        print("music at 10: %.0f, at 2: %s" % (loud, ", ".join("%.0f" % a for a in heard)))
        self.assertGreater(soft, 0.05 * loud, "volume 2 is still heard")

    def test_frame_cap(self):
        figures = {}
        for cap in ("30", "off"):
            with Game(name="options-cap-" + cap, args=[LEVEL], asoundrc=NULL_SOUND,
                      prepare=with_ini("[video]\nframe_cap = %s\n" % cap), width=W,
                      height=H) as g:
                start_level(g)
                cpu = cpu_over(g, 4.0)
                fps = console_fps(g)
                figures[cap] = (cpu, fps)
        print("frame cap 30: %.2f cores, fps %s; no cap: %.2f cores, fps %s"
              % (figures["30"][0], figures["30"][1], figures["off"][0], figures["off"][1]))
        capped, free = figures["30"][1], figures["off"][1]
        self.assertEqual(len(capped), 3)
        self.assertEqual(len(free), 3)
        # Never above the cap. How near it a capped run gets depends on the machine (two busy
        # cores and a software renderer draw barely faster without one), so only a cap that
        # costs more than a third of the frames the machine can draw counts as a fault; the
        # pacing's own arithmetic is tested on a fake clock.
        self.assertLessEqual(max(capped), 32, figures)
        self.assertGreaterEqual(sum(capped) / 3, 0.65 * min(30, sum(free) / 3), figures)
        # A cap saves only the pictures the machine would draw without it: the saving in CPU
        # time is judged where the uncapped run draws well beyond the cap, else a busy machine
        # that can barely draw 30 a second would count as a cap that saves nothing.
        if sum(free) / 3 >= 1.5 * 30:
            self.assertLess(figures["30"][0], 0.75 * figures["off"][0], figures)
        else:
            print("the uncapped run drew %.1f a second, too near the cap to judge its saving"
                  % (sum(free) / 3))

    def test_focus_loss_pauses(self):
        with Game(name="options-focus", args=[LEVEL], asoundrc=NULL_SOUND, prepare=with_ini(""),
                  width=W, height=H) as g:
            playing = start_level(g)
            playing.save("options_focused")
            lit = playing.brightness(*PAUSED) + 13
            other = subprocess.Popen(["xlogo", "-geometry", "120x120+480+200"], env=g.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                def other_window():
                    r = g.xdo("search", "--name", "xlogo", check=False)
                    return r.stdout.split()
                g.wait_for(lambda: other_window(), 30, "the other window")
                g.xdo("windowfocus", other_window()[0], check=False)
                paused = g.wait_frame(lambda f: f.brightness(*PAUSED) > lit, what="PAUSED")
                paused.save("options_unfocused")
                # The level clock stands still while unfocused.
                g.stays(lambda f: f.changed(paused, *CLOCK) < 0.01, 2.5,
                        "the clock standing still").save("options_unfocused_later")
            finally:
                other.kill()
                other.wait()
            # Back in the window it stays paused until the pause key is pressed.
            g.focus()
            still = g.stays(lambda f: f.changed(paused, *CLOCK) < 0.01 and f.brightness(*PAUSED) > lit,
                            2.0, "the pause after the focus came back")
            still.save("options_refocused")
            g.key("p")
            g.wait_frame(lambda f: f.changed(still, *CLOCK) > 0.02,
                         what="the clock to run again").save("options_resumed")


if __name__ == "__main__":
    unittest.main()
