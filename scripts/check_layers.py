#!/usr/bin/env python3
"""Prints which library uses which, and fails when one uses or includes a library it may not.

usage: check_layers.py --root SOURCE_DIR [--sources FILE] [--source LIB=FILE ...]
                       LIB=ARCHIVE ... [--no-gl TOOL ...] [--readme README.md]
       check_layers.py --write-readme README.md

The table below is the one place that says which library may use which. The check reads two
things against it:
- symbols: a symbol counts as used from the library that defines it strongly (nm); weak
  definitions (inline functions and templates) belong to nobody. A library given twice
  (LIB=A.a LIB=B.a) is the union of both archives.
- includes: every `#include "dir/file.h"` of a library's sources (the --sources file, one
  LIB=PATH a line, as CMake builds them; --source adds one) and of the headers in its folder,
  and of the level tools' folders. A quoted include names a file from the source root and
  belongs to the library of the folder it sits in; the drawing system's headers (<GL/...>,
  <alleggl.h>, X) only libraries that may use lumenta may include.
Tools named after --no-gl must not need the GL, GLU, AllegroGL or X libraries at run time.
With --readme the library diagram in the README must be the one the table gives;
--write-readme writes it there.
"""
import os
import re
import subprocess
import sys

# Each library, bottom first: its folder, the libraries it may use (every one, not only the
# next: a header it includes from the library below includes that library's own), and what it
# holds, for the README's diagram.
LIBRARIES = [
    ("lumenta_core", "lumenta", [],
     ["engine without drawing: math, platform and press latch, console and log,",
      "shared state (ticks, clock, fonts), little-endian bytes"]),
    ("lumenta", "lumenta", ["lumenta_core"],
     ["engine drawing: textures, fonts, renderer, models, the console's picture"]),
    ("world", "world", ["lumenta_core"],
     ["world/: level tables, level file, player, enemies, goodies, effects,",
      "kinds, camera state, sound, jukebox (no GL, no lumenta)"]),
    ("world_draw", "world/draw", ["world", "lumenta", "lumenta_core"],
     ["world/draw/: drawing the world, the camera projection, loading assets"]),
    ("play", "play", ["world_draw", "world", "lumenta", "lumenta_core"],
     ["a level run: its step and loop, frame and HUD, records, replays, screenshots"]),
    ("menus", "menus", ["play", "world_draw", "world", "lumenta", "lumenta_core"],
     ["widgets, menu screens, the file picker, episodes"]),
    ("editor", "editor", ["menus", "play", "world_draw", "world", "lumenta", "lumenta_core"],
     ["the level editor's step, frame and panels"]),
    ("shell", "shell", ["menus", "play", "world_draw", "world", "lumenta", "lumenta_core"],
     ["start-up and shutdown, command line, console commands"]),
    ("benchmark", "benchmark",
     ["shell", "menus", "play", "world_draw", "world", "lumenta", "lumenta_core"],
     ["the benchmark (`vorlan --benchmark`, `./bench`)"]),
]

# The headers of lumenta/ that belong to lumenta_core; every other one there is the GL engine's.
CORE_HEADERS = {
    "config_file.h", "game_state.h", "lum_bytes.h", "lum_console.h", "lum_keys.h", "lum_math.h",
    "lum_notice.h", "lum_pace.h", "lum_paths.h", "lum_platform.h", "lum_quit.h", "safe_write.h",
}

# Tools that only read and write levels: their folder and what they may include.
LEVEL_TOOLS = [
    ("levelc", "tools/levelc", ["levelcheck", "world", "lumenta_core"]),
    ("levelcheck", "tools/levelcheck", ["world", "lumenta_core"]),
]

# What links the libraries into programs, for the diagram.
PROGRAMS = ["vorlan (shell/main.cpp) links benchmark and editor; levelc and levelcheck link world"]

GL_LIBRARIES = ("libGL.", "libGLU.", "liballeggl", "libX11.", "libGLX.", "libOpenGL.")
GL_HEADERS = re.compile(r"^(GL/|X11/|alleggl\.h$|allegrogl|xalleg\.h$)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
README_BEGIN = "<!-- The library diagram: written by scripts/check_layers.py --write-readme -->"
README_END = "<!-- End of the library diagram -->"

ORDER = [name for name, _, _, _ in LIBRARIES]
ALLOWED = {name: set(uses) for name, _, uses, _ in LIBRARIES}
ALLOWED.update({name: set(uses) for name, _, uses in LEVEL_TOOLS})
FOLDERS = {folder: name for name, folder, _, _ in LIBRARIES if name != "lumenta_core"}
FOLDERS.update({folder: name for name, folder, _ in LEVEL_TOOLS})


def may_use_gl(name):
    return name == "lumenta" or "lumenta" in ALLOWED[name]


def table_errors():
    """A library may use only ones below it, and all that those may use."""
    errors = []
    for name, _, uses, _ in LIBRARIES:
        for used in uses:
            if used not in ORDER[:ORDER.index(name)]:
                errors.append("the table lets %s use %s, which is not below it" % (name, used))
            elif not ALLOWED[used] <= ALLOWED[name]:
                errors.append("the table lets %s use %s but not %s, which %s uses" % (
                    name, used, ", ".join(sorted(ALLOWED[used] - ALLOWED[name])), used))
    return errors


def direct_uses(name):
    """The libraries a library sits on: its allowed ones that no other allowed one covers."""
    allowed = ALLOWED[name]
    return [u for u in ORDER if u in allowed and not any(u in ALLOWED[o] for o in allowed)]


def diagram():
    """The README's library diagram, top first, as the table gives it."""
    lines = ["      " + p for p in PROGRAMS] + [""]
    for name in reversed(ORDER):
        _, _, _, what = LIBRARIES[ORDER.index(name)]
        on = direct_uses(name)
        for i, text in enumerate(what):
            head = "%-13s" % name if i == 0 else " " * 13
            lines.append(("      %s %s" % (head, text)).rstrip())
        if on:
            lines.append("      %13s on %s" % ("", ", ".join(on)))
    return lines


def readme_block(text):
    """The diagram's lines between the README's markers (None when the markers are missing)."""
    lines = text.split("\n")
    try:
        begin = next(i for i, l in enumerate(lines) if l.strip() == README_BEGIN)
        end = next(i for i in range(begin, len(lines)) if lines[i].strip() == README_END)
    except StopIteration:
        return None, lines, 0, 0
    block = lines[begin + 1:end]
    while block and not block[0].strip():
        block = block[1:]
    while block and not block[-1].strip():
        block = block[:-1]
    return block, lines, begin, end


def check_readme(path):
    with open(path, encoding="utf-8") as f:
        block, _, _, _ = readme_block(f.read())
    if block is None:
        return ["%s: no library diagram between %s and %s" % (path, README_BEGIN, README_END)]
    if block != diagram():
        return ["%s: the library diagram is not the table's (scripts/check_layers.py "
                "--write-readme %s writes it)" % (path, path)]
    return []


def write_readme(path):
    with open(path, encoding="utf-8") as f:
        block, lines, begin, end = readme_block(f.read())
    if block is None:
        print("%s: no markers %s ... %s" % (path, README_BEGIN, README_END))
        return 1
    lines[begin + 1:end] = [""] + diagram() + [""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return 0


def header_owner(path):
    """The library or level tool a header named from the source root belongs to, or None."""
    folder, _, base = path.rpartition("/")
    if folder == "lumenta":
        return "lumenta_core" if base in CORE_HEADERS else "lumenta"
    return FOLDERS.get(folder)


def includes(path):
    """(line number, '<' or '"', name) of every include of a file."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                found.append((number, m.group(1), m.group(2)))
    return found


def include_errors(root, files):
    """Forbidden, upward and unplaced includes of (library, path) pairs."""
    errors = []
    for name, path in files:
        shown = os.path.relpath(path, root) if path.startswith(root + os.sep) else path
        for number, quote, header in includes(path):
            where = "%s:%d: %sincludes %s%s%s" % (shown, number, name + " " if name else "",
                                                 quote, header, ">" if quote == "<" else '"')
            if quote == "<":
                if name is None:
                    continue
                if GL_HEADERS.match(header) and not may_use_gl(name):
                    errors.append(where + ", a drawing header, and %s has no GL" % name)
                continue
            if not os.path.isfile(os.path.join(root, header)):
                errors.append(where + ", which is no file under the source root "
                              "(includes are written from the root)")
                continue
            if name is None:
                continue
            owner = header_owner(header)
            if owner == name:
                continue
            if owner is None:
                errors.append(where + ", which belongs to no library it may use")
            elif owner not in ALLOWED[name]:
                upward = (name in ORDER and owner in ORDER
                          and ORDER.index(owner) > ORDER.index(name))
                errors.append(where + ", a header of %s, %s" % (
                    owner, "which sits above it" if upward else "which it may not use"))
    return errors


# Folders whose files are no library's but whose quoted includes are written from the root too.
ROOTED_FOLDERS = ["tools", "tests"] + [folder + "/tests" for _, folder, _, _ in LIBRARIES]


def checked_files(root, sources):
    """(library, path) of every library source given and every header of the libraries' and
    level tools' folders (their tests aside); (None, path) of the other files of the tools and
    the tests, whose includes need only be written from the root."""
    files = list(sources)
    for folder in ROOTED_FOLDERS:
        for directory, _, bases in os.walk(os.path.join(root, folder)):
            for base in sorted(bases):
                if base.endswith((".h", ".cpp")):
                    files.append((None, os.path.join(directory, base)))
    for name, folder, _, _ in LIBRARIES:
        if name == "lumenta_core":
            continue
        directory = os.path.join(root, folder)
        for base in sorted(os.listdir(directory)):
            if base.endswith(".h"):
                files.append((header_owner(folder + "/" + base), os.path.join(directory, base)))
    for name, folder, _ in LEVEL_TOOLS:
        directory = os.path.join(root, folder)
        for base in sorted(os.listdir(directory)):
            if base.endswith((".h", ".cpp")):
                files.append((name, os.path.join(directory, base)))
    owned = {path for name, path in files if name is not None}
    return [(name, path) for name, path in files if name is not None or path not in owned]


def symbols(archive):
    """Strong definitions and undefined references of every object in a static library."""
    out = subprocess.run(["nm", "-g", "--format=posix", archive], capture_output=True,
                         text=True, check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or parts[0].endswith(":") or parts[0].endswith("]:"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind in "TDBRCG":
            defined.add(name)
    return defined, undefined


def symbol_errors(archives):
    """Prints the graph the archives show; returns the uses the table forbids."""
    errors = []
    tables = {}
    owner = {}
    for name in ORDER:
        defined, undefined = set(), set()
        for path in archives.get(name, []):
            d, u = symbols(path)
            defined |= d
            undefined |= u
        tables[name] = undefined
        for s in defined:
            owner.setdefault(s, name)
    print("Library graph (what each library uses / what the table lets it use):")
    for name in ORDER:
        uses = {}
        for s in tables[name]:
            if s in owner and owner[s] != name:
                uses.setdefault(owner[s], []).append(s)
        used = [n for n in ORDER if n in uses]
        print("  %-13s -> %s" % (name, ", ".join(used) if used else "(Allegro and the system only)"))
        for n in used:
            if n not in ALLOWED[name]:
                syms = sorted(uses[n])
                upward = ORDER.index(n) > ORDER.index(name)
                errors.append("%s uses %s, %s (%d symbols: %s%s)" % (
                    name, n, "which sits above it" if upward else "which it may not use",
                    len(syms), ", ".join(syms[:5]), ", ..." if len(syms) > 5 else ""))
    return errors


def tool_errors(tools):
    errors = []
    for tool in tools:
        out = subprocess.run(["readelf", "-d", tool], capture_output=True, text=True,
                             check=True).stdout
        needed = [l.split("[")[1].rstrip("]") for l in out.splitlines() if "(NEEDED)" in l]
        bad = [n for n in needed if n.startswith(GL_LIBRARIES)]
        print("  %-13s needs %s" % (tool.rsplit("/", 1)[-1], ", ".join(needed)))
        if bad:
            errors.append("%s needs drawing libraries: %s" % (tool, ", ".join(bad)))
    return errors


def read_sources(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, _, source = line.strip().partition("=")
            if source:
                pairs.append((name, source))
    return pairs


def main(argv):
    if len(argv) == 2 and argv[0] == "--write-readme":
        return write_readme(argv[1])
    root, readme = None, None
    archives, sources, tools = {}, [], []
    positional_tools = False
    args = iter(argv)
    for arg in args:
        if arg == "--root":
            root = os.path.abspath(next(args))
        elif arg == "--sources":
            sources += read_sources(next(args))
        elif arg == "--source":
            name, _, path = next(args).partition("=")
            sources.append((name, path))
        elif arg == "--readme":
            readme = next(args)
        elif arg == "--no-gl":
            positional_tools = True
        elif positional_tools:
            tools.append(arg)
        else:
            name, _, path = arg.partition("=")
            archives.setdefault(name, []).append(path)

    errors = table_errors()
    for name in archives:
        if name not in ORDER:
            errors.append("%s is no library of the table" % name)
    for name, _ in sources:
        if name not in ALLOWED:
            errors.append("%s is no library or level tool of the table" % name)
    errors += [("%s has no archive" % n) for n in ORDER if archives and n not in archives]
    if errors:
        for e in errors:
            print("ERROR: " + e)
        return 2

    errors += symbol_errors(archives)
    errors += tool_errors(tools)
    if root:
        errors += include_errors(root, checked_files(root, sources))
    if readme:
        errors += check_readme(readme)
    for e in errors:
        print("ERROR: " + e)
    if errors:
        print("The layers are not as the table in scripts/check_layers.py says.")
        return 1
    print("The layers are as the table in scripts/check_layers.py says.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
