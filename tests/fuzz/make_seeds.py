"""Builds the seed corpus of every fuzz target from the game's generated data and the level
sources: one directory per target under OUT."""
import argparse
import glob
import os
import shutil
import subprocess

p = argparse.ArgumentParser()
p.add_argument("--game", required=True)
p.add_argument("--source", required=True)
p.add_argument("--tool", required=True)
p.add_argument("--out", required=True)
a = p.parse_args()


def target(name):
    d = os.path.join(a.out, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d


def copy(files, name):
    d = target(name)
    for f in sorted(files):
        shutil.copy(f, os.path.join(d, os.path.basename(f)))
    return d


levels = glob.glob(os.path.join(a.game, "levels", "*.lvl"))
copy(levels, "level_file")
streams = target("level_stream")
for f in levels:
    subprocess.run([a.tool, "unpack", f, os.path.join(streams, os.path.basename(f) + ".raw")],
                   check=True)
copy(glob.glob(os.path.join(a.source, "data", "levels", "*.txt")), "level_text")

records = target("record")
# Each seed: how the main file and its copy are put on the disk, where the main file's bytes
# end, then the bytes (see fuzz_record.cpp).
AS_GIVEN, PLAIN, PACKED, NONE, SAVE_AFTER = 0, 1, 2, 3, 16
new_rec, fast, short = b"\x63\0\0\0\x63\0\0\0---", b"\x07\0\0\0\x01\0\0\0ABC", b"\x07\0\0"
for name, main_form, bak_form, save, main, bak in (
        ("new", PACKED, NONE, 0, new_rec, b""),
        ("fast", PACKED, PACKED, SAVE_AFTER, fast, new_rec),
        ("plain", PLAIN, NONE, SAVE_AFTER, fast, b""),
        ("short", PACKED, PLAIN, 0, short, fast),
        ("damaged", AS_GIVEN, PACKED, SAVE_AFTER, b"garbage!", fast),
        ("missing", NONE, PACKED, SAVE_AFTER, b"", fast)):
    with open(os.path.join(records, name + ".rec"), "wb") as f:
        f.write(bytes([main_form | bak_form << 2 | save, len(main)]) + main + bak)

pictures = glob.glob(os.path.join(a.game, "graphics", "**", "*.tga"), recursive=True)
# The smallest few keep the runs quick; a large picture adds little the small ones lack.
copy(sorted(pictures, key=os.path.getsize)[:12], "tga")
bmps = glob.glob(os.path.join(a.game, "**", "*.bmp"), recursive=True)
copy(sorted(bmps, key=os.path.getsize)[:12], "bmp")
copy(glob.glob(os.path.join(a.game, "models", "*.mdl")), "model")
copy(glob.glob(os.path.join(a.game, "skyboxes", "*.ini")), "skybox_ini")
copy(glob.glob(os.path.join(a.game, "episodes", "**", "*.ini"), recursive=True), "episode_ini")
copy(glob.glob(os.path.join(a.game, "author_runs", "*.rpl")), "replay")
