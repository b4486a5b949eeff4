"""The menus as a player meets them: mouse clicks and key presses on the real binary."""
import configparser
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, log_lines, mean_brightness  # noqa: E402

# 640 x 480 window: W/2 = 320, H/2 = 240; items are 256 x 64, clicked at their centres.
MAIN_START = (320, 240 - 150 + 32)
MAIN_SINGLE = (320, 240 - 74 + 32)
MAIN_EXIT = (320, 240 + 74 + 32)
PLAY_EPISODE_1 = (320, 240 - 150 + 32)
PLAY_EXTERNAL = (320, 240 + 32)
PLAY_FREE_PLAY_BOX = (320 - 94 + 16, 240 - 200 + 16)
LIST_OK = (320 + 10 + 128, 240 - 74 + 32)
MAIN_EDITOR = (320, 240 + 32)
EDITOR_SAVE = (320 + 10 + 128, 240 - 138 + 32)
EDITOR_LOAD = (320, 240 - 74 + 32)
EDITOR_EXIT = (320, 240 + 74 + 32)
AWAY = (600, 460)  # empty ground, off every item


def settle(seconds=0.6):
    time.sleep(seconds)


def wait_level(g, name):
    """A level run has started once it has read (and so created) the level's record file."""
    g.wait_for(lambda: g.exists("recs", name + ".rec"), 30, "the level " + name)
    settle(0.8)


def episode_levels(g, name):
    """Level names (without directory and extension) of a built-in episode, in order."""
    ini = configparser.ConfigParser()
    ini.read(g.path("episodes", "default_episodes", name))
    levels, n = [], 1
    while ini.has_option("levels", "level_%d" % n):
        levels.append(os.path.splitext(os.path.basename(ini.get("levels", "level_%d" % n)))[0])
        n += 1
    return levels


class MenuRounds(unittest.TestCase):
    def shot(self, g, name):
        path = g.capture("menus_" + name)
        self.assertGreater(mean_brightness(path), 0.02, name + " is black")
        return path

    def leave_level(self, g):
        """Starts a level waiting in get-ready and quits it through its prompt."""
        g.key("Return")
        settle(0.5)
        g.key("Escape")
        settle(0.4)
        g.key("y")
        settle(1.0)

    def test_episode_single_level_and_exit(self):
        with Game(["-debugmode"], name="menus") as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            settle(1.0)
            g.move(*AWAY)
            self.shot(g, "main")
            g.move(*MAIN_SINGLE)
            settle(0.3)
            self.shot(g, "main_hover_a")
            settle(0.5)
            self.shot(g, "main_hover_b")

            # Esc does nothing in the main menu.
            g.key("Escape")
            settle(0.5)
            self.assertTrue(g.running())

            # Play menu: tick free play, then the first episode.
            g.click(*MAIN_START)
            settle()
            self.shot(g, "play")
            g.click(*PLAY_FREE_PLAY_BOX)
            g.move(*AWAY)
            settle(0.3)
            self.shot(g, "play_free_play")
            # The episode's first level is laid out so that holding Up collects every fruit.
            first_level, second_level = episode_levels(g, "default.ini")[:2]
            g.click(*PLAY_EPISODE_1)
            wait_level(g, first_level)
            self.shot(g, "episode_get_ready")

            # The first level lies in a straight line ahead: hold Up until it is finished.
            g.key("Return")
            settle(0.3)
            g.keydown("Up")
            try:
                g.wait_for(lambda: g.exists("skip_data", first_level + ".lvl.skip"), 20,
                           "the first level to be finished")
            finally:
                g.keyup("Up")
            settle(0.5)
            self.shot(g, "episode_level_finished")
            g.key("a", "b", "c")  # initials of the new record
            settle(0.3)
            # Esc, Y on the finished level goes on with the episode.
            g.key("Escape")
            settle(0.3)
            g.key("y")
            wait_level(g, second_level)
            self.shot(g, "episode_second_level")
            self.leave_level(g)
            self.shot(g, "back_in_main")

            # Single-level menu: OK without touching the list plays the first listed level.
            g.click(*MAIN_SINGLE)
            settle()
            self.shot(g, "single_level")
            with os.scandir(g.path("levels")) as entries:
                first = next(e.name for e in entries
                             if e.is_file() and e.name.lower().endswith(".lvl"))
            record = g.path("recs", first[:-4] + ".rec")
            if os.path.exists(record):
                os.remove(record)
            g.click(*LIST_OK)
            wait_level(g, first[:-4])
            self.shot(g, "single_level_playing")
            self.leave_level(g)

            # Exit: the credits until Space, then the process ends cleanly.
            g.click(*MAIN_EXIT)
            settle(1.0)
            self.shot(g, "credits")
            self.assertTrue(g.running())
            g.key("space")
            self.assertEqual(g.wait_exit(30), 0)
            self.assertIsNone(g.message())

            lines = log_lines(g)
            self.assertIn("Starting episode default.ini...", lines)
            loaded = [l for l in lines if l.startswith("Loading level from ")]
            self.assertEqual(loaded[:2], ['Loading level from "%s.lvl"' % first_level,
                                          'Loading level from "%s.lvl"' % second_level])
            # The single level played is the first one the directory lists.
            self.assertEqual(loaded[2], 'Loading level from "%s"' % first)
            self.assertEqual(len(loaded), 3)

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
            with open(os.path.join(d, "episodes", "Short.INI"), "w") as f:
                f.write("[global]\nlifes = 1\n[levels]\nlevel_1 = %s\n" % path)
        with Game(name="menus-external", prepare=prepare) as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            settle(1.0)
            g.click(*MAIN_START)
            settle()
            g.click(*PLAY_EXTERNAL)
            settle()
            self.shot(g, "external_episodes")
            g.click(*LIST_OK)
            wait_level(g, level[0])
            g.key("Return")
            settle(0.3)
            g.keydown("Up")
            try:
                g.wait_for(lambda: g.exists("skip_data", level[0] + ".lvl.skip"), 20,
                           "the level to be finished")
            finally:
                g.keyup("Up")
            settle(0.5)
            g.key("x", "y", "z")
            settle(0.3)
            g.key("Return")
            settle(1.0)
            self.shot(g, "episode_end")
            # The end screen ignores the mouse: a click where the exit item would be does nothing.
            g.click(*MAIN_EXIT)
            settle(0.5)
            g.key("Return")
            settle(1.0)
            self.assertTrue(g.running(), "the end screen was not shown")
            self.shot(g, "after_episode_end")
            g.click(*MAIN_EXIT)
            settle(1.0)
            g.key("Escape")
            self.assertEqual(g.wait_exit(30), 0)
            self.assertIsNone(g.message())
            self.assertFalse(g.exists("lum_console.log"))
    def test_editor_menu_saves_only_into_levels(self):
        with Game(name="menus-editor") as g:
            g.start()
            g.wait_title("Vorlan v1.5", 90)
            settle(1.0)
            g.click(*MAIN_EDITOR)
            settle(1.5)
            g.key("Escape")
            settle(0.8)
            self.shot(g, "editor_menu")
            g.click(*EDITOR_SAVE)
            settle(0.8)
            g.key(*["BackSpace"] * 22)
            g.type("../evil")
            settle(0.5)
            self.shot(g, "save_level")
            g.click(*LIST_OK)
            settle(1.0)
            self.assertTrue(g.exists("levels", "evil.LVL"))
            self.assertFalse(os.path.exists(os.path.join(g.dir, "evil.LVL")))
            self.assertFalse(os.path.exists(os.path.join(g.tmp, "evil.LVL")))

            # The saved level is listed (its upper-case extension too) and loads again.
            g.key("Escape")
            settle(0.8)
            g.click(*EDITOR_LOAD)
            settle(0.8)
            self.shot(g, "load_level")
            g.click(*LIST_OK)
            settle(1.0)
            g.key("Escape")
            settle(0.8)
            g.click(*EDITOR_EXIT)
            settle(1.0)
            g.click(*MAIN_EXIT)
            settle(1.0)
            g.key("space")
            self.assertEqual(g.wait_exit(30), 0)
            self.assertIsNone(g.message())
            self.assertFalse(g.exists("lum_console.log"))


if __name__ == "__main__":
    unittest.main()
