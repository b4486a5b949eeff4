#!/usr/bin/env python3
"""Prints which library uses which, and fails when one uses a library above it in the stack.

usage: check_layers.py NAME=LIBRARY.a ... [--no-gl TOOL ...]

The libraries are given bottom first. A symbol counts as used from the library that defines it
strongly; weak definitions (inline functions and templates) belong to nobody. Tools named after
--no-gl must not need the GL, GLU, AllegroGL or X libraries at run time.
"""
import subprocess
import sys

GL_LIBRARIES = ("libGL.", "libGLU.", "liballeggl", "libX11.", "libGLX.", "libOpenGL.")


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


def main(argv):
    libs, tools = [], []
    target = libs
    for arg in argv:
        if arg == "--no-gl":
            target = tools
        elif target is libs:
            name, _, path = arg.partition("=")
            libs.append((name, path))
        else:
            tools.append(arg)

    owner = {}
    tables = []
    for rank, (name, path) in enumerate(libs):
        defined, undefined = symbols(path)
        tables.append((rank, name, undefined))
        for s in defined:
            owner.setdefault(s, (rank, name))

    failed = False
    print("Library graph (bottom first; a library may use only those before it):")
    for rank, name, undefined in tables:
        uses = {}
        for s in undefined:
            if s in owner and owner[s][1] != name:
                uses.setdefault(owner[s], []).append(s)
        below = sorted(n for (r, n) in uses if r < rank)
        print("  %-13s -> %s" % (name, ", ".join(below) if below else "(Allegro and the system only)"))
        for (r, n), syms in sorted(uses.items()):
            if r > rank:
                failed = True
                shown = ", ".join(sorted(syms)[:5])
                print("  ERROR: %s uses %s, which sits above it (%d symbols: %s%s)" %
                      (name, n, len(syms), shown, ", ..." if len(syms) > 5 else ""))

    for tool in tools:
        out = subprocess.run(["readelf", "-d", tool], capture_output=True, text=True,
                             check=True).stdout
        needed = [l.split("[")[1].rstrip("]") for l in out.splitlines() if "(NEEDED)" in l]
        bad = [n for n in needed if n.startswith(GL_LIBRARIES)]
        print("  %-13s needs %s" % (tool.rsplit("/", 1)[-1], ", ".join(needed)))
        if bad:
            failed = True
            print("  ERROR: %s needs drawing libraries: %s" % (tool, ", ".join(bad)))

    if failed:
        print("The layers are not one-way.")
        return 1
    print("The layers are one-way.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
