"""Two builds of the same source in two different directories (different lengths too, so that
no path can hide in a fixed-size field) install byte-identical files: no build date, no source
or build path in any binary, picture, sound or level."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from source_copy import checksums, copy_source, jobs  # noqa: E402


def build_and_install(top, src_name, build_name):
    src = copy_source(os.path.join(top, src_name))
    build = os.path.join(top, build_name)
    stage = os.path.join(top, "stage")
    log = os.path.join(top, "build.log")
    with open(log, "w") as out:
        for cmd in (["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     "-DVORLAN_TESTS=OFF", "-DCMAKE_INSTALL_PREFIX=/usr"],
                    ["cmake", "--build", build, "-j%d" % jobs()],
                    ["cmake", "--install", build]):
            env = dict(os.environ, DESTDIR=stage)
            env.pop("SOURCE_DATE_EPOCH", None)
            r = subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, env=env)
            if r.returncode != 0:
                with open(log) as f:
                    raise AssertionError("%s failed:\n%s" % (" ".join(cmd), f.read()[-3000:]))
    return stage


class Reproducible(unittest.TestCase):
    def test_two_directories_install_the_same_bytes(self):
        top = tempfile.mkdtemp(prefix="vorlan-repro-")
        try:
            a_top, b_top = os.path.join(top, "a"), os.path.join(top, "second-place")
            os.makedirs(a_top)
            os.makedirs(b_top)
            # One after the other: a build date or time in a file would differ between them.
            stage_a = build_and_install(a_top, "src", "build")
            stage_b = build_and_install(b_top, "vorlan-source-elsewhere", "out/of/tree")
            sums_a, sums_b = checksums(stage_a), checksums(stage_b)
            self.assertIn("usr/bin/vorlan", sums_a)
            self.assertIn("usr/share/vorlan/patches.dat", sums_a)
            self.assertEqual(sorted(sums_a), sorted(sums_b), "the two installs hold other files")
            differ = sorted(p for p in sums_a if sums_a[p] != sums_b[p])
            self.assertEqual(differ, [], "files that differ between the two builds")
            # Neither tree's path is in anything installed.
            for stage, where in ((stage_a, a_top), (stage_b, b_top)):
                r = subprocess.run(["grep", "-rlF", where, stage], capture_output=True, text=True)
                self.assertEqual(r.stdout, "", "installed files naming the build's directory")
            print("%d installed files, all identical" % len(sums_a))
        finally:
            shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
