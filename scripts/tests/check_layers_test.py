#!/usr/bin/env python3
"""The layer check passes on the tree as it is and fails on each kind of use the table forbids,
shown by probes beside the real libraries: an object given as part of a library's archive, or a
source given as one of its files. The tree itself is never changed.

usage: check_layers_test.py CXX AR -- PYTHON check_layers.py ARGUMENTS...
(the arguments the `layers` target runs the check with)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CXX, AR, COMMAND = None, None, None


def root():
    return COMMAND[COMMAND.index("--root") + 1]


def run_check(extra, readme=None):
    """The check's exit status and output with extra arguments before the level tools (and
    another README in place of the tree's)."""
    command = COMMAND[:2] + extra + COMMAND[2:]
    if readme:
        command[command.index("--readme") + 1] = readme
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="layers_probe_")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_the_tree_passes(self):
        status, out = run_check([])
        self.assertEqual(status, 0, out)
        self.assertIn("world         -> lumenta_core\n", out)

    def test_a_world_object_calling_the_gl_engine_fails(self):
        source = self.write("jukebox_probe.cpp",
                            '#include "lumenta/lum_texture.h"\n'
                            'unsigned jukebox_probe() { return lum_load_texture("x.bmp"); }\n')
        obj, archive = os.path.join(self.dir, "probe.o"), os.path.join(self.dir, "libprobe.a")
        subprocess.run([CXX, "-c", "-I", root(), source, "-o", obj], check=True)
        subprocess.run([AR, "rcs", archive, obj], check=True)
        status, out = run_check(["world=" + archive])
        self.assertEqual(status, 1, out)
        self.assertRegex(out, r"ERROR: world uses lumenta, which it may not use \(1 symbols: "
                              r"_Z16lum_load_texturePKc\)")

    def test_forbidden_and_upward_includes_fail_with_file_and_line(self):
        cases = [
            # library, line, what the check says
            ("world", '#include "play/replay.h"\nint n = REPLAY_MAX_FRUIT;\n',
             'world includes "play/replay.h", a header of play, which sits above it'),
            ("play", '#include "menus/episode.h"\n',
             'play includes "menus/episode.h", a header of menus, which sits above it'),
            ("world", '#include "lumenta/lum_texture.h"\n',
             'world includes "lumenta/lum_texture.h", a header of lumenta, which it may not use'),
            ("shell", '#include "editor/editor.h"\n',
             'shell includes "editor/editor.h", a header of editor, which it may not use'),
            ("world", "#include <GL/gl.h>\n",
             "world includes <GL/gl.h>, a drawing header, and world has no GL"),
            ("lumenta_core", "#include <alleggl.h>\n",
             "lumenta_core includes <alleggl.h>, a drawing header, and lumenta_core has no GL"),
            ("levelcheck", '#include "play/play_level.h"\n',
             'levelcheck includes "play/play_level.h", a header of play, which it may not use'),
            ("levelc", '#include "world/draw/level_draw.h"\n',
             'levelc includes "world/draw/level_draw.h", a header of world_draw, which it may '
             'not use'),
            ("play", '#include "replay.h"\n',
             'play includes "replay.h", which is no file under the source root'),
        ]
        for library, text, message in cases:
            with self.subTest(library=library, include=text.split("\n")[0]):
                probe = self.write("probe.cpp", "// a probe\n" + text)
                status, out = run_check(["--source", library + "=" + probe])
                self.assertEqual(status, 1, out)
                self.assertIn("ERROR: %s:2: %s" % (probe, message), out)
                self.assertEqual(out.count("ERROR:"), 1, out)

    def test_allowed_includes_pass(self):
        probe = self.write("probe.cpp", '#include "world/level.h"\n#include "lumenta/lum_math.h"\n'
                                        "#include <allegro.h>\n")
        for library in ("world", "world_draw", "levelcheck"):
            with self.subTest(library=library):
                status, out = run_check(["--source", library + "=" + probe])
                self.assertEqual(status, 0, out)

    def test_a_readme_diagram_other_than_the_tables_fails(self):
        with open(os.path.join(root(), "README.md")) as f:
            text = f.read()
        moved = text.replace("      editor        ", "      editor_x      ", 1)
        self.assertNotEqual(moved, text)
        readme = self.write("README.md", moved)
        status, out = run_check([], readme=readme)
        self.assertEqual(status, 1, out)
        self.assertIn("the library diagram is not the table's", out)


if __name__ == "__main__":
    split = sys.argv.index("--")
    CXX, AR = sys.argv[1:split]
    COMMAND = sys.argv[split + 1:]
    unittest.main(argv=sys.argv[:1])
