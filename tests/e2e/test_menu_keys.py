"""The menus without a mouse: the keyboard's and a gamepad's way from the main menu through the
single-level list (to a level below the rows shown) and back, to the records screen and out of
the game; and the records screen after two finished levels, with their times and medals."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import (BINARY_DIR, Game, ask_to_quit, banner_text, black_margin,  # noqa: E402
                     chosen_row, compile_level, file_list, hud, type_initials)
from test_play import LEVEL_TEXT as CORRIDOR_LEVEL  # noqa: E402

W, H = 640, 480
LIST_X, LIST_Y, ROW = 320 - 280, 15, 18
ROWS = 23                          # rows a list shows in a 640 x 480 window
EXTRA = ["zz_extra_%02d" % i for i in range(1, 9)]  # levels past the rows shown
# Where the focus puts the pointer: the centres of the main menu's items.
MAIN_START = (320, 240 - 150 + 32)
MAIN_SINGLE = (320, 240 - 74 + 32)
MAIN_EDITOR = (320, 240 + 32)
MAIN_RECORDS = (W - 10 - 64, 10 + 32 + 8 + 16)
MAIN_EXIT = (320, 240 + 74 + 32)
# The records table: rows 17 pixels apart from y 48, columns from the table's edge at x 16.
REC_TOP, REC_ROW, REC_ROWS = 48, 17, 20
REC_TIME_X, REC_MEDAL_X = 16 + 186, 16 + 306
MEDAL_COLOURS = {1: (217, 128, 51), 2: (204, 217, 230), 3: (255, 217, 26), 4: (77, 255, 128)}
FAKE_PAD = os.path.join(BINARY_DIR, "tests", "fake_pad", "libfake_pad.so")
AUTHORRUN = os.path.join(BINARY_DIR, "tools", "authorrun", "authorrun")


def with_extra_levels(d):
    """Eight more copies of the first level, named to sort after every shipped one."""
    for name in EXTRA:
        shutil.copy(os.path.join(d, "levels", "e1_01_drive.lvl"), os.path.join(d, "levels", name + ".lvl"))


def tap(g, *names):
    """Presses arrow keys briefly: held past 0.4 s a menu key repeats, and the harness's
    press waits up to a second for new pictures. The game keeps a tap however short."""
    for n in names:
        g.key(n, frames=1, hold=0.05, longest=0.2)


def list_rows(g):
    return len([f for f in os.listdir(g.path("levels")) if f.lower().endswith(".lvl")])


def row_box(r):
    return (LIST_X + 4, LIST_Y + ROW * r + 1, 200, 14)


def records_screen(f):
    """The records screen: its yellow title top left, over the table's dark ground."""
    return f.count(20, 8, 100, 18, lambda p: p[0] > 200 and p[1] > 200 and p[2] < 90) > 40


def main_menu(f):
    return not (file_list(f) or hud(f) or records_screen(f) or black_margin(f))


def ink(f, box, test):
    """Left and right edge of the pixels in box (x, y, w, h) that pass test, or None."""
    return f.extent(*box, test)


def yellow(p):
    return p[0] > 180 and p[1] > 180 and p[2] < 100


def near(colour, tolerance=45):
    return lambda p: all(abs(a - b) < tolerance for a, b in zip(p, colour))


class Pad:
    """The joystick the game opens as /dev/input/js0: js_event records written into a FIFO
    that the preloaded fake_pad library hands the game instead of the device."""
    def __init__(self, tmp):
        self.path = os.path.join(tmp, "js0.fifo")
        os.mkfifo(self.path)
        self.fd = os.open(self.path, os.O_RDWR)

    def event(self, kind, number, value):
        os.write(self.fd, struct.pack("<IhBB", int(time.time() * 1000) & 0xFFFFFFFF, value, kind,
                                      number))

    def axis(self, number, value):
        self.event(2, number, value)

    def press(self, g, button):
        """Button n counted from 0 (the game's button 1 is 0). A button acts as it goes down,
        so holding it while the game draws a few pictures loses nothing."""
        self.event(1, button, 1)
        g.frames_pass(3, timeout=2, required=False)
        time.sleep(0.3)
        self.event(1, button, 0)
        g.frames_pass(2, timeout=2, required=False)

    def push(self, g, number, value, until):
        """An axis pushed to its end for a moment and let go: one move of the focus (a held
        direction repeats only after 0.4 s). A game too busy to read the pad between the two
        events sees neither, so the push is tried again until until() holds."""
        for _ in range(10):
            self.axis(number, value)
            time.sleep(0.06)
            self.axis(number, 0)
            end = time.time() + 1.5
            while time.time() < end:
                if until():
                    g.frames_pass(2, timeout=2, required=False)
                    return
                time.sleep(0.03)
        raise AssertionError("the push of axis %d never took" % number)

    def close(self):
        os.close(self.fd)


def pointer(g):
    """The pointer in window coordinates; a failure when it is outside the window."""
    out = g.xdo("getmouselocation", "--shell").stdout
    v = dict(line.split("=") for line in out.split() if "=" in line)
    x, y = int(v["X"]), int(v["Y"])
    ox, oy = g.window_origin()
    if not (0 <= x - ox < W and 0 <= y - oy < H):
        raise AssertionError("the pointer at (%d, %d) left the window" % (x, y))
    return x - ox, y - oy


class MenuKeys(unittest.TestCase):
    def pointer(self, g):
        return pointer(g)

    def wait_pointer(self, g, at):
        try:
            g.wait_for(lambda: self.pointer(g) == at, 10, "the pointer at %s" % (at,))
        except AssertionError:
            print("the pointer is at", self.pointer(g), "; the game said:", g.output()[-800:])
            raise

    def last_row_chosen(self, g, what):
        """While a move down is held: the selection reaches the bottom row and goes on past the
        rows first shown to the last level (the one Enter then plays), the rows scrolling up."""
        n = list_rows(g)
        self.assertGreater(n, ROWS, "more levels than rows")
        g.wait_frame(lambda f: chosen_row(f, row_box(ROWS - 1)), what=what)
        # At 17 rows a second, the levels below the first rows are passed within a second.
        time.sleep((n - ROWS) / 17.0 + 1.5)
        f = g.grab()
        self.assertTrue(chosen_row(f, row_box(ROWS - 1)), "the selected row stays in view")
        self.assertFalse(any(chosen_row(f, row_box(r)) for r in range(ROWS - 1)))
        return f

    def test_keyboard_all_the_way(self):
        with Game(["-debugmode"], name="keys", width=1024, height=768,
                  prepare=with_extra_levels) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            g.wait_frame(main_menu, what="the main menu")
            # Home goes to the first item, Down to the next: the pointer hops onto each.
            tap(g, "Home", "Down")
            self.wait_pointer(g, MAIN_SINGLE)
            top = g.key("Return", until=file_list, what="the single-level list")
            self.assertTrue(chosen_row(top, row_box(0)))

            # The wheel moves the rows and keeps the selection among them.
            for _ in range(4):
                g.xdo("click", "5")
            wheeled = g.wait_frame(lambda f: top.diff(f, *row_box(0)) > 10, what="the rows wheeled")
            self.assertTrue(any(chosen_row(wheeled, row_box(r)) for r in range(ROWS)))
            # Home, then Down held: it repeats down to the last level, below the first rows.
            tap(g, "Home")
            g.wait_frame(lambda f: chosen_row(f, row_box(0)), what="Home on the first row")
            g.keydown("Down")
            try:
                self.last_row_chosen(g, "held Down at the last level").save("menu_keys_list_last_row")
            finally:
                g.keyup("Down")
            # Typing a name's first letters finds it; Enter is OK on the selected row.
            g.type("zz_extra_08")
            ready = g.key("Return", until=lambda f: g.exists("recs", EXTRA[-1] + ".rec") and
                          banner_text(f) > 1000, what="the get-ready banner")
            ready.save("menu_keys_get_ready_untitled")
            # A level without a title shows its file name in yellow under the instruction.
            self.assertIsNotNone(ink(ready, (20, 62, 300, 28), yellow))
            g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
            ask_to_quit(g)
            g.key("y")

            g.wait_frame(main_menu, what="the main menu after the level")
            tap(g, "End")
            self.wait_pointer(g, MAIN_RECORDS)
            g.key("Return", until=records_screen, what="the records screen").save(
                "menu_keys_records")
            g.key("Escape", until=main_menu, what="the main menu after the records")
            tap(g, "Home", "Down", "Down", "Down")
            self.wait_pointer(g, MAIN_EXIT)
            g.key("Return", until=black_margin, what="the closing picture")
            g.key("Return")
            self.assertEqual(g.wait_exit(30), 0)

    def test_gamepad_all_the_way(self):
        tmp = tempfile.mkdtemp(prefix="vorlan-pad-")
        pad = Pad(tmp)
        try:
            with Game(["-debugmode"], name="pad", width=1024, height=768,
                      prepare=with_extra_levels) as g:
                g.env["LD_PRELOAD"] = FAKE_PAD
                g.env["FAKE_PAD_FIFO"] = pad.path
                g.start()
                g.wait_title("Vorlan v1.5", 90)
                g.wait_frame(main_menu, what="the main menu")
                self.assertIn("fake-pad: /dev/input/js0 opened", g.output())
                # The pointer starts on CREATE LEVELS (the screen's middle); the stick up moves
                # the focus to SINGLE LEVEL, as the hat would.
                g.point(320, 250)
                pad.push(g, 1, -32767, lambda: self.pointer(g) == MAIN_SINGLE)
                pad.press(g, 0)
                g.wait_frame(file_list, what="the single-level list by the pad")
                # The stick held down repeats to the last level.
                pad.axis(1, 32767)
                try:
                    self.last_row_chosen(g, "the stick held down at the last level")
                finally:
                    pad.axis(1, 0)
                g.frames_pass(2)
                pad.press(g, 0)
                try:
                    g.wait_file("recs", EXTRA[-1] + ".rec")
                except AssertionError:
                    print("kept as", g.grab().save("menu_keys_pad_no_level"), os.listdir(g.path("recs")))
                    raise
                g.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner")
                # Start starts; button 2 asks to quit and button 1 answers yes.
                pad.press(g, 7)
                g.wait_frame(lambda f: banner_text(f) < 200, what="the level under way")
                pad.press(g, 1)
                g.frames_pass(3)
                pad.press(g, 0)

                g.wait_frame(main_menu, what="the main menu after the level")
                # The hat up twice: SINGLE LEVEL, START GAME, then round to RECORDS.
                pad.push(g, 7, -32767, lambda: self.pointer(g) == MAIN_START)
                pad.push(g, 7, -32767, lambda: self.pointer(g) == MAIN_RECORDS)
                pad.press(g, 0)
                g.wait_frame(records_screen, what="the records screen by the pad")
                pad.press(g, 1)
                g.wait_frame(main_menu, what="the main menu after the records")
                # Right from RECORDS goes round to START GAME, three more down to EXIT GAME.
                pad.push(g, 0, 32767, lambda: self.pointer(g) == MAIN_START)
                for at in (MAIN_SINGLE, MAIN_EDITOR, MAIN_EXIT):
                    pad.push(g, 1, 32767, lambda: self.pointer(g) == at)
                pad.press(g, 0)
                g.wait_frame(black_margin, what="the closing picture")
                pad.press(g, 0)
                self.assertEqual(g.wait_exit(30), 0)
        finally:
            pad.close()
            shutil.rmtree(tmp, ignore_errors=True)


def corridor_with_author_run(d):
    """A level finished by holding Up, with an author run the search finds for it."""
    compile_level(d, CORRIDOR_LEVEL, "levels/aa_corridor.lvl")
    r = subprocess.run([AUTHORRUN, "levels/aa_corridor.lvl", "author_runs/aa_corridor.rpl"],
                       cwd=d, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr


def side_file(g, level):
    values = {}
    for line in g.read("recs", level + ".time").splitlines()[1:]:
        key, value = line.split()
        values[key] = int(value)
    return values


class Records(unittest.TestCase):
    def play_straight(self, g, name):
        """From the main menu to the level by keys, Up held to its end, initials ABC."""
        tap(g, "Home", "Down")
        g.wait_for(lambda: pointer(g) == MAIN_SINGLE, 10, "the focus on SINGLE LEVEL")
        g.key("Return", until=file_list, what="the single-level list")
        g.type(name)
        g.frames_pass(2)
        g.grab().save("records_list_before_" + name)
        g.key("Return", until=lambda f: g.exists("recs", name + ".rec") and banner_text(f) > 1000,
              what="the get-ready banner of " + name)
        g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
        g.keydown("Up")
        try:
            g.wait_file("skip_data", name + ".lvl.skip")
        finally:
            g.keyup("Up")
        g.wait_file("recs", name + ".time")
        medal = side_file(g, name)["medal"]
        self.assertGreater(medal, 0, "holding Up wins a medal on " + name)
        # The finish banner names it in its colour under the times.
        done = g.wait_frame(lambda f: ink(f, (20, 80, 200, 30), near(MEDAL_COLOURS[medal])),
                            what="the medal on the finish banner")
        done.save("records_finish_banner_" + name)
        type_initials(g, "abc")
        g.key("Return", until=main_menu, what="the main menu after " + name)
        return medal, side_file(g, name)["ticks"] > 0

    def check_row(self, f, row, result, what):
        medal, exact = result
        y = REC_TOP + REC_ROW * row
        time_ink = ink(f, (REC_TIME_X, y, 80, 15), yellow)
        self.assertIsNotNone(time_ink, what + ": a best time")
        # "0:01.40" is seven letters of 8.4 pixels; a time in whole seconds ("0:01") four, as
        # a record shows that has no exact time beside it.
        if exact:
            self.assertGreater(time_ink[1] - time_ink[0], 50, what + ": the time to the hundredth")
        else:
            self.assertLess(time_ink[1] - time_ink[0], 40, what + ": the record's whole seconds")
        self.assertIsNotNone(ink(f, (REC_MEDAL_X, y, 60, 15), near(MEDAL_COLOURS[medal])),
                             what + ": the medal")

    def test_two_finished_levels_on_the_records_screen(self):
        with Game(["-debugmode"], name="records", width=W, height=H,
                  prepare=corridor_with_author_run) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            g.wait_frame(main_menu, what="the main menu")
            # The level clock keeps each record's exact time beside it: the screen shows both
            # to the hundredth (a record without one would show its whole seconds).
            first = self.play_straight(g, "e1_01_drive")
            second = self.play_straight(g, "aa_corridor")
            self.assertTrue(first[1] and second[1], "both records have an exact time")

            top = g.key("F3", until=records_screen, what="the records screen")
            top.save("records_top")
            # EPISODE 1's line, then its first level: the one played.
            self.check_row(top, 1, first, "e1_01_drive")
            self.assertIsNone(ink(top, (REC_TIME_X, REC_TOP + REC_ROW * 2, 80, 15), yellow),
                              "the second level has no time")
            # The player's level is among the single levels at the end of the table.
            tap(g, "End")
            end = g.wait_frame(lambda f: f.diff(top, 16, REC_TOP, 600, REC_ROW * REC_ROWS) > 5,
                               what="the table at its end")
            end.save("records_end")
            timed = [r for r in range(REC_ROWS)
                     if ink(end, (REC_TIME_X, REC_TOP + REC_ROW * r, 80, 15), yellow)]
            self.assertEqual(len(timed), 1, "one timed level among the single levels")
            self.check_row(end, timed[0], second, "aa_corridor")
            g.key("Escape", until=main_menu, what="the main menu")


if __name__ == "__main__":
    unittest.main()
