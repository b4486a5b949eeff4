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
from harness import HARNESS, NULL_SOUND, Game, changed_fraction, log_lines, mean_brightness  # noqa: E402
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
MUSIC_VALUE = "70x20+%d+%d" % (ROW_RIGHT + 190, ROW_TOP + ROW_H)
JUMP_VALUE = "70x20+%d+%d" % (ROW_LEFT + 190, ROW_TOP + 4 * ROW_H)
# The middle of the level view, between the frame counter and the HUD bar.
VIEW = "400x260+120+60"
CLOCK = "120x60+185+412"
PAUSED = "150x36+18+48"
NOTE = "300x20+10+340"


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_over(game, seconds):
    start = cpu_seconds(game.proc.pid)
    time.sleep(seconds)
    return (cpu_seconds(game.proc.pid) - start) / seconds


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


def value_pixels(g, name, geometry):
    """Pointer out of the way, then the number of the value text's (light cyan) pixels."""
    g.move(150, 440)
    time.sleep(0.5)
    png = g.capture(name)
    if not hasattr(g, "first_capture"):
        g.first_capture = png
    g.last_capture = png
    r = subprocess.run(["convert", png, "-crop", geometry, "+repage", "-fx",
                        "(g>0.85&&b>0.85&&r<0.75)?1:0", "-format", "%[fx:mean*w*h]", "info:"],
                       capture_output=True, text=True, check=True)
    return float(r.stdout)


def open_options(g):
    g.click(*MAIN_OPTIONS)
    time.sleep(1.0)


def leave_game(g):
    """Back to the main menu with Esc, then out through the exit screen."""
    g.key("Escape")
    time.sleep(0.8)
    g.click(*MAIN_EXIT)
    time.sleep(0.8)
    g.key("Escape")
    assert g.wait_exit(30) == 0


def console_fps(g, samples=3):
    """The frame counter's value, read through the console's fps command."""
    g.key("grave")
    time.sleep(1.5)
    for _ in range(samples):
        g.type("fps")
        g.key("Return")
        time.sleep(1.0)
    g.type("save_log")
    g.key("Return")
    g.wait_for(lambda: g.exists("lum_console.log"), 30, "the saved log")
    time.sleep(0.3)
    values = [int(l.split(":")[1]) for l in log_lines(g) if l.startswith("FPS: ")]
    g.key("grave")
    return values


class Options(unittest.TestCase):
    def test_rebound_jump_key(self):
        with Game(name="options-keys", prepare=with_ini(""), asoundrc=NULL_SOUND,
                  width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            time.sleep(1.0)
            g.key("F2")
            time.sleep(1.0)
            before = value_pixels(g, "options_screen", JUMP_VALUE)
            g.click(*JUMP_ROW)
            waiting = value_pixels(g, "options_press_a_key", JUMP_VALUE)
            # P is the pause key already: refused, with a note under the keys.
            g.key("p")
            refused = value_pixels(g, "options_refused", JUMP_VALUE)
            self.assertLess(waiting, 0.5 * before, "the row waits for a key")
            self.assertLess(abs(refused - before), 0.1 * before,
                            "a refused key leaves the row as it was")
            self.assertGreater(mean_brightness(g.last_capture, NOTE),
                               mean_brightness(g.first_capture, NOTE) + 0.03, "with a note")
            g.click(*JUMP_ROW)
            time.sleep(0.3)
            g.key("j")
            on_j = value_pixels(g, "options_jump_on_j", JUMP_VALUE)
            self.assertLess(on_j, 0.5 * before, "J is shorter than SPACE")
            self.assertGreater(on_j, 0)
            leave_game(g)
            ini = g.read("vorlan.ini")
            self.assertIn("jump = J\n", ini)
            self.assertIn("[keys]\n", ini)
            self.assertIn("sounds = 1\n", ini, "the file's own lines stay")

            # Now play: Space does nothing, J jumps (the chase camera rises with the player,
            # so the floor under him changes size on screen).
            g.args = [LEVEL]
            g.start(binary=HARNESS)
            g.wait_title("Vorlan v1.5")
            time.sleep(1.5)
            g.key("Return")
            time.sleep(1.5)
            standing = g.capture("options_standing")
            g.key("space", hold=0.15)
            time.sleep(0.2)
            after_space = g.capture("options_after_space")
            self.assertLess(changed_fraction(standing, after_space, VIEW), 0.02,
                            "Space no longer jumps")
            time.sleep(1.0)
            g.key("j", hold=0.15)
            time.sleep(0.2)
            jumping = g.capture("options_jump_j")
            self.assertGreater(changed_fraction(standing, jumping, VIEW), 0.2,
                               "J jumps: the view moves")
            # Held as a player holds it (with X's key repeats): one jump, then he stands again.
            time.sleep(2.0)
            g.hold("j", 2.5)
            time.sleep(1.5)
            landed = g.capture("options_landed")
            self.assertLess(changed_fraction(standing, landed, VIEW), 0.02)

    def test_music_volume_heard_lower(self):
        out_dir = tempfile.mkdtemp(prefix="vorlan-volume-")
        out = os.path.join(out_dir, "menu.raw")
        with Game(name="options-volume", prepare=with_ini("", music=True),
                  asoundrc=test_sound.asoundrc(out), width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5")
            test_sound.wait_for_output(out, g)
            open_options(g)
            time.sleep(1.0)
            start = len(test_sound.read(out))
            time.sleep(4.0)
            full = test_sound.read(out)[start:]
            loud = mean_amplitude(full)
            self.assertGreater(loud, 200, "the music is heard at all")
            for _ in range(8):
                g.click(*MUSIC_MINUS)
                time.sleep(0.1)
            # On a loaded machine the sound already mixed at the old volume can reach the file a
            # good while after the clicks: listen in two-second stretches until one is lower.
            heard = []

            def lowered():
                start = len(test_sound.read(out))
                time.sleep(2.0)
                heard.append(mean_amplitude(test_sound.read(out)[start:]))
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
                g.start(binary=HARNESS)
                g.wait_title("Vorlan v1.5")
                time.sleep(1.5)
                g.key("Return")
                time.sleep(1.0)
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
        self.assertLess(figures["30"][0], 0.75 * figures["off"][0], figures)

    def test_focus_loss_pauses(self):
        with Game(name="options-focus", args=[LEVEL], asoundrc=NULL_SOUND, prepare=with_ini(""),
                  width=W, height=H) as g:
            g.start(binary=HARNESS)
            g.wait_title("Vorlan v1.5")
            time.sleep(1.5)
            g.key("Return")
            time.sleep(2.5)
            playing = g.capture("options_focused")
            other = subprocess.Popen(["xlogo", "-geometry", "120x120+480+200"], env=g.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                def other_window():
                    r = g.xdo("search", "--name", "xlogo", check=False)
                    return r.stdout.split()
                g.wait_for(lambda: other_window(), 30, "the other window")
                g.xdo("windowfocus", other_window()[0], check=False)
                time.sleep(1.5)
                paused = g.capture("options_unfocused")
                time.sleep(2.5)
                later = g.capture("options_unfocused_later")
            finally:
                other.kill()
                other.wait()
            self.assertGreater(mean_brightness(paused, PAUSED),
                               mean_brightness(playing, PAUSED) + 0.05, "PAUSED is shown")
            self.assertLess(changed_fraction(paused, later, CLOCK), 0.01,
                            "the level clock stands still while unfocused")
            # Back in the window it stays paused until the pause key is pressed.
            g.focus()
            time.sleep(2.0)
            still = g.capture("options_refocused")
            self.assertLess(changed_fraction(paused, still, CLOCK), 0.01)
            self.assertGreater(mean_brightness(still, PAUSED),
                               mean_brightness(playing, PAUSED) + 0.05)
            g.key("p")
            time.sleep(2.5)
            running = g.capture("options_resumed")
            self.assertGreater(changed_fraction(still, running, CLOCK), 0.02,
                               "the clock runs again")


if __name__ == "__main__":
    unittest.main()
