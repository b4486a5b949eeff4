"""The menus as a player meets them: mouse clicks and key presses on the real binary."""
import configparser
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import (LIT, Game, ask_to_quit, banner_text, black_margin, chosen_row,  # noqa: E402
                     compile_level, editor_menu, file_list, hud, log_lines, type_initials)
from test_play import LEVEL_TEXT as CORRIDOR_LEVEL  # noqa: E402

W, H = 640, 480
# 640 x 480 window: W/2 = 320, H/2 = 240; items are 256 x 64, clicked at their centres.
MAIN_START = (320, 240 - 150 + 32)
MAIN_SINGLE = (320, 240 - 74 + 32)
MAIN_EDITOR = (320, 240 + 32)
MAIN_EXIT = (320, 240 + 74 + 32)
MAIN_ITEMS = [MAIN_START, MAIN_SINGLE, MAIN_EDITOR, MAIN_EXIT]
PLAY_EPISODE_1 = (320, 240 - 150 + 32)
PLAY_EXTERNAL = (320, 240 + 32)
FREE_PLAY_BOX = (320 - 94, 240 - 200)  # top-left corner, 32 x 32
LIST_OK = (320 + 10 + 128, 240 - 74 + 32)
EDITOR_NEW = (320 - 256 + 128, 240 - 138 + 32)
EDITOR_SAVE = (320 + 10 + 128, 240 - 138 + 32)
EDITOR_LOAD = (320, 240 - 74 + 32)
EDITOR_BACK = (320, 240 + 32)
EDITOR_EXIT = (320, 240 + 74 + 32)
LIST_X, LIST_Y, ROW = 320 - 280, 15, 18
# The editor's cursor cell, in the middle of its top view.
CELL = (280, 200, 80, 80)
AWAY = (600, 460)  # empty ground, off every item
# The HUD's hearts: the k-th spare life at x W-90-20k .. W-5-20k, y H-70 .. H-5.
HEARTS = (W - 90 - 20 * 4, H - 70, 85 + 20 * 4, 65)


def item_box(centre):
    """The left half of a menu item, which the pointer at its centre leaves uncovered."""
    return (centre[0] - 124, centre[1] - 28, 116, 56)


def red(p):
    return p[0] - p[1] > 76 and p[0] - p[2] > 76


def hearts(f):
    return f.count(*HEARTS, red)


def box_pixels(f):
    """Inside the free-play box: its dark teal ground and the green of the tick."""
    x, y = FREE_PLAY_BOX
    area = (x + 6, y + 6, 20, 20)
    teal = f.count(*area, lambda p: p[0] < 45 and 40 < p[1] < 110 and 55 < p[2] < 125)
    green = f.count(*area, lambda p: p[1] > 140 and p[1] > p[0] + 50 and p[1] > p[2] + 50)
    return teal, green


def play_menu(f):
    teal, green = box_pixels(f)
    return teal + green > 250


def ticked(f):
    return play_menu(f) and box_pixels(f)[1] > 25


def wait_level(g, name):
    """A level run has started once it has read (and so created) the level's record file; it
    then waits for Enter behind its get-ready banner, whose instruction line is white text."""
    g.wait_file("recs", name + ".rec")
    return g.wait_frame(lambda f: banner_text(f) > 1000, what="the get-ready banner of " + name)


def episode_levels(g, name):
    """Level names (without directory and extension) of a built-in episode, in order."""
    ini = configparser.ConfigParser()
    ini.read(g.path("episodes", "default_episodes", name))
    levels, n = [], 1
    while ini.has_option("levels", "level_%d" % n):
        levels.append(os.path.splitext(os.path.basename(ini.get("levels", "level_%d" % n)))[0])
        n += 1
    return levels


def listed(g, directory, suffix):
    """The list rows of a directory: its matching regular files in case-blind name order."""
    return sorted((f for f in os.listdir(g.path(directory))
                   if f.lower().endswith(suffix) and os.path.isfile(g.path(directory, f))),
                  key=lambda f: (f.lower(), f))


def external_episode(name, lives, level="levels/e1_01_drive.lvl"):
    """A prepare step writing an episode of one level into the episodes directory."""
    def prepare(d):
        with open(os.path.join(d, "episodes", name), "w") as f:
            f.write("[global]\nlifes = %d\n[levels]\nlevel_1 = %s\n" % (lives, level))
    return prepare


class MenuRounds(unittest.TestCase):
    def shot(self, g, name):
        f = g.grab()
        f.save("menus_" + name)
        self.assertGreater(f.brightness(0, 0, W, H), 5, name + " is black")
        return f

    def main_menu(self, g):
        """Waits for the main menu: the pointer drawn, no box, list or credits."""
        return g.wait_frame(lambda f: not (play_menu(f) or file_list(f) or black_margin(f) or hud(f)),
                            what="the main menu")

    def leave_level(self, g):
        """Starts a level waiting in get-ready and quits it through its prompt."""
        g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
        ask_to_quit(g)
        g.key("y")

    def finish_straight_level(self, g, marker):
        """The first built-in level lies in a straight line ahead: hold Up until it is done."""
        g.keydown("Up")
        try:
            g.wait_file("skip_data", marker)
        finally:
            g.keyup("Up")
        return g.wait_frame(lambda f: banner_text(f) > 1000, what="the level-finished banner")

    def test_episode_single_level_and_exit(self):
        with Game(["-debugmode"], name="menus", width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            g.park()
            rest = self.shot(g, "main")
            # Each item lights up under the pointer at its own place, and only that one.
            for i, centre in enumerate(MAIN_ITEMS[:2]):
                g.park()
                g.hover((centre[0] - 128, centre[1] - 32, 256, 64))
                f = self.shot(g, "main_hover_%d" % i)
                for j, other in enumerate(MAIN_ITEMS):
                    lit = f.diff(rest, *item_box(other)) > LIT
                    self.assertEqual(lit, i == j, "item %d lit with the pointer on item %d" % (j, i))

            # Esc does nothing in the main menu.
            g.key("Escape")
            g.frames_pass(5)
            self.assertTrue(g.running())
            self.assertFalse(play_menu(g.grab()))

            # Play menu: tick free play, then the first episode.
            g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
            g.move(*AWAY)
            unticked = self.shot(g, "play")
            self.assertFalse(ticked(unticked))
            g.click(FREE_PLAY_BOX[0] + 16, FREE_PLAY_BOX[1] + 16, until=lambda: ticked(g.grab()),
                    what="the free-play tick")
            g.move(*AWAY)
            g.frames_pass(3)
            tick = self.shot(g, "play_free_play")
            self.assertTrue(ticked(tick))
            self.assertGreater(tick.diff(unticked, FREE_PLAY_BOX[0] + 6, FREE_PLAY_BOX[1] + 6, 20, 20),
                               20)
            # The episode's first level is laid out so that holding Up collects every fruit.
            first_level, second_level = episode_levels(g, "default.ini")[:2]
            g.click_item(*PLAY_EPISODE_1, until=lambda: g.exists("recs", first_level + ".rec"),
                         what="the first level")
            ready = wait_level(g, first_level)
            ready.save("menus_episode_get_ready")
            # Free play: the episode's three lives are not shown.
            self.assertEqual(hearts(ready), 0)

            g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
            self.finish_straight_level(g, first_level + ".lvl.skip")
            self.shot(g, "episode_level_finished")
            type_initials(g, "abc")  # initials of the new record
            # Esc, Y on the finished level goes on with the episode.
            ask_to_quit(g)
            g.key("y")
            second = wait_level(g, second_level)
            second.save("menus_episode_second_level")
            self.assertEqual(hearts(second), 0)
            self.leave_level(g)
            self.main_menu(g)
            self.shot(g, "back_in_main")

            # Single-level menu: OK without touching the list plays the first listed level.
            g.click_item(*MAIN_SINGLE, until=lambda: file_list(g.grab()), what="the level list")
            self.shot(g, "single_level")
            first = listed(g, "levels", ".lvl")[0]
            record = g.path("recs", first[:-4] + ".rec")
            if os.path.exists(record):
                os.remove(record)
            g.click_item(*LIST_OK, until=lambda: os.path.exists(record), what="the level " + first)
            wait_level(g, first[:-4])
            self.shot(g, "single_level_playing")
            self.leave_level(g)
            self.main_menu(g)

            # Exit: the credits until Space, then the process ends cleanly.
            g.click_item(*MAIN_EXIT, until=lambda: black_margin(g.grab()), what="the credits")
            self.shot(g, "credits")
            self.assertTrue(g.running())
            g.key("space")
            self.assertEqual(g.wait_exit(), 0)
            self.assertIsNone(g.message())

            lines = log_lines(g)
            self.assertIn("Starting episode default.ini...", lines)
            loaded = [l for l in lines if l.startswith("Loading level from ")]
            self.assertEqual(loaded[:2], ['Loading level from "%s.lvl"' % first_level,
                                          'Loading level from "%s.lvl"' % second_level])
            # The single level played is the first one the directory lists.
            self.assertEqual(loaded[2], 'Loading level from "%s"' % first)
            self.assertEqual(len(loaded), 3)

    def test_free_play_spares_lives(self):
        """Reversing off the end of a corridor ends a one-life episode; with free play ticked
        the same drive costs nothing, no hearts are shown and the level can still be won."""
        level = "e2e_corridor"

        def prepare(d):
            # The straight corridor of the play test: Up collects its three fruits, Down backs
            # off its near end.
            compile_level(d, CORRIDOR_LEVEL, "levels/%s.lvl" % level)
            external_episode("Edge.INI", 1, "levels/%s.lvl" % level)(d)
        with Game(name="menus-free-play", prepare=prepare, width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)

            def start_episode():
                g.click_item(*PLAY_EXTERNAL, until=lambda: file_list(g.grab()),
                             what="the episode list")
                g.click_item(*LIST_OK, until=lambda: g.exists("recs", level + ".rec"),
                             what="the episode's level")
                ready = wait_level(g, level)
                return ready, g.key("Return", until=lambda f: banner_text(f) < 300,
                                    what="play to begin")

            # Without free play: one heart for the spare life, and two falls are the end.
            g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
            ready, playing = start_episode()
            playing.save("menus_one_life")
            self.assertGreater(hearts(playing), 30)  # one small heart at the right of its icon
            t0 = time.time()
            g.keydown("Down")
            try:
                over = g.wait_frame(lambda f: banner_text(f) > 1000, what="the game over")
            finally:
                g.keyup("Down")
            to_game_over = time.time() - t0
            over.save("menus_game_over")
            ask_to_quit(g)
            g.key("y")
            self.main_menu(g)
            os.remove(g.path("recs", level + ".rec"))

            # With free play: no hearts, and a longer drive off the edge leaves the run going.
            g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
            g.click(FREE_PLAY_BOX[0] + 16, FREE_PLAY_BOX[1] + 16, until=lambda: ticked(g.grab()),
                    what="the free-play tick")
            ready, playing = start_episode()
            playing.save("menus_free_play")
            self.assertEqual(hearts(ready), 0)
            self.assertEqual(hearts(playing), 0)
            g.hold("Down", to_game_over + 3.0)
            # A death's white blast may still be fading over the corner; the game-over banner
            # would stay there for good.
            after = g.wait_frame(lambda f: banner_text(f) < 300, timeout=20,
                                 what="no game over in free play")
            after.save("menus_free_play_after_falls")
            self.assertTrue(g.running())
            finished = self.finish_straight_level(g, level + ".lvl.skip")
            finished.save("menus_free_play_finished")

    def test_external_episode_ends_with_its_end_screen(self):
        level = []

        def prepare(d):
            # One level only, the straight first level of the built-in episode; the upper-case
            # name of the file is listed like any other.
            ini = configparser.ConfigParser()
            ini.read(os.path.join(d, "episodes", "default_episodes", "default.ini"))
            path = ini.get("levels", "level_1")
            level.append(os.path.splitext(os.path.basename(path))[0])
            os.remove(os.path.join(d, "episodes", "sampler.ini"))  # the list holds only this one
            external_episode("Short.INI", 1, path)(d)
        with Game(name="menus-external", prepare=prepare, width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            g.click_item(*MAIN_START, until=lambda: play_menu(g.grab()), what="the play menu")
            g.click_item(*PLAY_EXTERNAL, until=lambda: file_list(g.grab()), what="the episode list")
            self.shot(g, "external_episodes")
            g.click_item(*LIST_OK, until=lambda: g.exists("recs", level[0] + ".rec"),
                         what="the episode's level")
            wait_level(g, level[0])
            g.key("Return", until=lambda f: banner_text(f) < 300, what="play to begin")
            self.finish_straight_level(g, level[0] + ".lvl.skip")
            type_initials(g, "xyz")
            end = g.key("Return", until=lambda f: banner_text(f) < 300 and not play_menu(f),
                               what="the episode's end screen")
            end.save("menus_episode_end")
            # The end screen ignores the mouse: a click where the exit item would be does nothing.
            g.click(*MAIN_EXIT)
            g.frames_pass(5)
            self.assertTrue(g.running(), "the end screen was not shown")
            g.key("Return")
            self.main_menu(g)
            self.assertTrue(g.running(), "the end screen was not shown")
            self.shot(g, "after_episode_end")
            g.click_item(*MAIN_EXIT, until=lambda: black_margin(g.grab()), what="the credits")
            g.key("Escape")
            self.assertEqual(g.wait_exit(), 0)
            self.assertIsNone(g.message())
            self.assertFalse(g.exists("lum_console.log"))

    def test_editor_menu_saves_only_into_levels_and_loads_back(self):
        with Game(name="menus-editor", width=W, height=H) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            main = g.grab()
            g.click_item(*MAIN_EDITOR, what="the editor",
                         until=lambda: g.grab().changed(main, 0, 0, W, H) > 0.5)
            # One block in the cell right of the player's start, where the view centres on the
            # cursor: the level saved below is not the empty new one.
            g.key("Right")
            empty = g.grab()
            block = g.key("space", until=lambda f: f.diff(empty, *CELL) > 20,
                          what="the placed block")
            block.save("menus_editor_block")
            editor_menu(g)
            menu = self.shot(g, "editor_menu")
            g.click_item(*EDITOR_SAVE, until=lambda: g.grab().diff(menu, 40, 15, 270, 100) > 10,
                         what="the save screen")
            g.key(*["BackSpace"] * 22, frames=1)
            g.type("../evil")
            g.frames_pass(5)
            self.shot(g, "save_level")
            g.click_item(*LIST_OK, until=lambda: g.exists("levels", "evil.LVL"),
                         what="the saved level")
            self.assertFalse(os.path.exists(os.path.join(g.dir, "evil.LVL")))
            self.assertFalse(os.path.exists(os.path.join(g.tmp, "evil.LVL")))

            # A new level empties the map; loading the saved one brings the block back.
            g.wait_frame(lambda f: not file_list(f), what="the editor after the save")
            editor_menu(g)
            g.click_item(*EDITOR_NEW)
            cleared = g.wait_frame(lambda f: f.diff(block, *CELL) > 20, what="the new, empty level")
            editor_menu(g)
            # The saved level is listed (its upper-case extension too): choose its row.
            rows = listed(g, "levels", ".lvl")
            row = rows.index("evil.LVL")
            g.click_item(*EDITOR_LOAD, until=lambda: file_list(g.grab()), what="the load list")
            before = g.grab()
            # Right of the names, left of the scroll buttons: only the row's tints show there.
            row_box = (LIST_X + 150, LIST_Y + ROW * row, 80, 14)
            g.click(LIST_X + 60, LIST_Y + ROW * row + 8,
                    until=lambda: chosen_row(g.grab(), row_box),
                    what="the row of evil.LVL to be chosen")
            chosen = self.shot(g, "load_level")
            # The chosen row is tinted red, the first row (chosen when the list opens) no longer.
            self.assertTrue(chosen_row(chosen, row_box))
            first_box = (LIST_X + 150, LIST_Y, 80, 14)
            self.assertTrue(chosen_row(before, first_box))
            if row != 0:
                self.assertFalse(chosen_row(before, row_box))
                self.assertFalse(chosen_row(chosen, first_box))
            g.click_item(*LIST_OK, until=lambda: not file_list(g.grab()), what="the editor")
            loaded = g.wait_frame(lambda f: f.diff(cleared, *CELL) > 20, what="the loaded level")
            loaded.save("menus_editor_loaded")
            self.assertLess(loaded.diff(block, *CELL), 8)

            editor_menu(g)
            g.click_item(*EDITOR_EXIT)
            self.main_menu(g)
            g.click_item(*MAIN_EXIT, until=lambda: black_margin(g.grab()), what="the credits")
            g.key("space")
            self.assertEqual(g.wait_exit(), 0)
            self.assertIsNone(g.message())
            self.assertFalse(g.exists("lum_console.log"))


if __name__ == "__main__":
    unittest.main()
