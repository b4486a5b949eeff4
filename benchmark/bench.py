#!/usr/bin/env python3
"""The game's benchmark: start-up, menu and level frames, logic steps and memory, in one run.

usage: bench.py [--quick] [--build DIR] [--out FILE] [--sizes WxH,...] [--seconds S]
                [--rounds N] [--runs N] [--shots DIR]

Runs under its own virtual X server (Mesa's software renderer) unless VORLAN_BENCH_DISPLAY
names a display to use. Prints a table and writes the figures to bench.json (or --out).
Only ratios within one run mean much: the machine may be shared.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def under_x(argv):
    """Re-runs this script under xvfb-run unless a display was chosen for it."""
    if os.environ.get("VORLAN_BENCH_INSIDE"):
        return
    env = dict(os.environ, VORLAN_BENCH_INSIDE="1")
    if os.environ.get("VORLAN_BENCH_DISPLAY"):
        env["DISPLAY"] = os.environ["VORLAN_BENCH_DISPLAY"]
        os.execvpe(sys.executable, [sys.executable] + argv, env)
    os.execvpe("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1400x1100x24",
                            sys.executable] + argv, env)


def scratch_game_dir(game):
    """A working directory that sees the game's data but keeps records and settings apart."""
    work = tempfile.mkdtemp(prefix="vorlan-bench-")
    for name in os.listdir(game):
        src = os.path.join(game, name)
        if name in ("recs", "skip_data", "replays"):
            os.mkdir(os.path.join(work, name))
        elif name.endswith(".ini"):
            shutil.copy(src, work)
        else:
            os.symlink(src, os.path.join(work, name))
    return work


def run_json(cmd, cwd, out=None, env=None):
    """Runs a program; returns the JSON it wrote to `out` or, without one, printed last."""
    proc = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=1800, env=env)
    if proc.returncode != 0:
        raise RuntimeError("%s failed (%d):\n%s%s" % (" ".join(cmd), proc.returncode,
                                                     proc.stdout[-2000:], proc.stderr[-2000:]))
    if out:
        with open(out) as f:
            return json.load(f)
    return json.loads(proc.stdout.strip().splitlines()[-1])


def startup(args, work, size, bench_dir):
    """Start-up of the game beside the bare program, measured twice over: as the very first
    run on a machine, when the renderer compiles every drawing program it uses, and as every
    later run, when it finds them in its cache on disk (here one of the benchmark's own,
    filled by a run of each program before the timed ones)."""
    tmp = os.path.join(work, "startup.json")
    game_cmd = ["./vorlan", "--benchmark", "--startup-only", "--size", size, "--out", tmp]
    bare_cmd = [os.path.join(bench_dir, "bench_bare"), "--size", size]
    cache = os.path.join(work, "shader-cache-" + size)
    warm_env = dict(os.environ, MESA_SHADER_CACHE_DISABLE="false", MESA_SHADER_CACHE_DIR=cache,
                    MESA_GLSL_CACHE_DISABLE="false", MESA_GLSL_CACHE_DIR=cache)
    run_json(game_cmd, work, tmp, warm_env)
    run_json(bare_cmd, work, None, warm_env)
    runs = {"first": ([], []), "later": ([], [])}
    for _ in range(args.runs):
        for kind, env in (("first", None), ("later", warm_env)):
            game, bare = runs[kind]
            game.append(run_json(game_cmd, work, tmp, env))
            bare.append(run_json(bare_cmd, work, None, env))
    med = lambda rows, key: statistics.median(r[key] for r in rows)
    game, bare = runs["first"]
    warm_game, warm_bare = runs["later"]
    return {
        "runs": args.runs,
        "bare_s": med(bare, "first_frame_s"),
        "bare_peak_memory_kb": med(bare, "peak_memory_kb"),
        "first_menu_frame_s": med(game, "startup_s"),
        "first_visible_s": med(game, "first_visible_s"),
        "peak_memory_kb": med(game, "startup_peak_memory_kb"),
        "later_runs": {
            "bare_s": med(warm_bare, "first_frame_s"),
            "first_menu_frame_s": med(warm_game, "startup_s"),
            "first_visible_s": med(warm_game, "first_visible_s"),
        },
    }


def frames(args, work, size, bench_dir):
    out = os.path.join(work, "frames.json")
    cmd = ["./vorlan", "--benchmark", "--size", size, "--seconds", str(args.seconds),
           "--rounds", str(args.rounds), "--worst", os.path.join(bench_dir, "worst_case.lvl"),
           "--out", out]
    if args.quick:
        cmd += ["--quick", "--only", "citadel,e2_08_gauntlet"]
    if args.shots:
        shots = os.path.join(os.path.abspath(args.shots), size)
        os.makedirs(shots, exist_ok=True)
        cmd += ["--shots", shots]
    result = run_json(cmd, work, out)
    # Effects appearing for the first time mid-run, in a process where nothing drew one before.
    effect = run_json(["./vorlan", "--benchmark", "--size", size, "--effects-mid-run",
                       "--out", out], work, out)
    result["scenes"] += effect["scenes"]
    return result


KEY_SCENES = ["clear and flip", "bare grid", "main menu", "citadel", "e2_08_gauntlet", "worst case"]


def frame_instructions(work, size, bench_dir, frames=10):
    """Instructions per frame of the key scenes with the renderer on one thread, counted by
    callgrind over the measured frames only: steady where seconds on a shared machine are not."""
    out_dir = tempfile.mkdtemp(prefix="bench-cg-")
    cmd = ["valgrind", "--tool=callgrind", "--instr-atstart=no",
           "--callgrind-out-file=" + os.path.join(out_dir, "cg"), "./vorlan", "--benchmark",
           "--size", size, "--frames", str(frames), "--scenes", ",".join(KEY_SCENES),
           "--only", "citadel,e2_08_gauntlet", "--worst", os.path.join(bench_dir, "worst_case.lvl"),
           "--out", os.path.join(out_dir, "frames.json")]
    env = dict(os.environ, LP_NUM_THREADS="0")
    subprocess.run(cmd, cwd=work, env=env, capture_output=True, text=True, check=True, timeout=3600)
    per_frame = {}
    for name in os.listdir(out_dir):
        scene, total = None, None
        with open(os.path.join(out_dir, name)) as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request: "):
                    scene = line.split(": ", 3)[3].strip()
                elif line.startswith("totals:"):
                    total = int(line.split()[1])
        if scene and total is not None:
            per_frame[scene] = total / frames
    shutil.rmtree(out_dir, ignore_errors=True)
    return per_frame


def gl_counts(work, bench_dir):
    """GL calls per frame of the key scenes, through the preloaded counter."""
    out = os.path.join(work, "counts.json")
    env = dict(os.environ, LD_PRELOAD=os.path.join(bench_dir, "libbench_gl_count.so"))
    cmd = ["./vorlan", "--benchmark", "--quick", "--scenes", ",".join(KEY_SCENES), "--only",
           "citadel,e2_08_gauntlet", "--worst", os.path.join(bench_dir, "worst_case.lvl"),
           "--out", out]
    subprocess.run(cmd, cwd=work, env=env, capture_output=True, text=True, check=True, timeout=600)
    with open(out) as f:
        return {s["name"]: s.get("gl_per_frame", {}) for s in json.load(f)["scenes"]}


def callgrind_per_step(program, level, steps, extra):
    out = tempfile.mktemp(prefix="bench-callgrind-")
    cmd = ["valgrind", "--tool=callgrind", "--toggle-collect=bench_logic_step",
           "--callgrind-out-file=" + out, program, level, str(steps)] + extra
    subprocess.run(cmd, capture_output=True, text=True, check=True, timeout=1800)
    total = None
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    os.unlink(out)
    return total / steps if total is not None else None


def logic(args, work, bench_dir):
    program = os.path.join(bench_dir, "bench_logic")
    cases = [("worst case, full pools", os.path.join(bench_dir, "worst_case.lvl"), []),
             ("worst case, as loaded", os.path.join(bench_dir, "worst_case.lvl"), ["--as-loaded"]),
             ("citadel", os.path.join(work, "levels", "citadel.lvl"), ["--as-loaded"]),
             ("e2_08_gauntlet", os.path.join(work, "levels", "e2_08_gauntlet.lvl"),
              ["--as-loaded"])]
    have_callgrind = shutil.which("valgrind") is not None
    rows = []
    for name, level, extra in cases:
        timed = run_json([program, level, str(1000 if args.quick else 10000)] + extra, work)
        row = {"name": name, "seconds_per_step": timed["seconds_per_step"],
               "checksum": timed["checksum"]}
        if have_callgrind:
            row["instructions_per_step"] = callgrind_per_step(
                program, level, 200 if args.quick else 2000, extra)
        rows.append(row)
    return rows


def renderer_threads():
    """The software renderer fills on one thread a core (at most 16) unless told otherwise; the
    frame ratios depend on it, as the game's own thread does not share out."""
    if os.environ.get("LP_NUM_THREADS"):
        return int(os.environ["LP_NUM_THREADS"])
    return min(len(os.sched_getaffinity(0)), 16)


def ratio(a, b):
    return a / b if a and b else 0.0


def print_table(result):
    sizes = result["sizes"]
    print("\n=== Start-up (median of %d runs; first run: nothing cached) ===" % result["startup"][sizes[0]]["runs"])
    for size in sizes:
        s = result["startup"][size]
        print("%-10s bare AllegroGL %.3f s; game: first menu frame %.3f s (%.2f x bare), "
              "something on screen %.3f s; peak memory %.0f MB (%.2f x bare %.0f MB)" % (
                  size, s["bare_s"], s["first_menu_frame_s"],
                  ratio(s["first_menu_frame_s"], s["bare_s"]), s["first_visible_s"],
                  s["peak_memory_kb"] / 1024, ratio(s["peak_memory_kb"], s["bare_peak_memory_kb"]),
                  s["bare_peak_memory_kb"] / 1024))
        w = s.get("later_runs")
        if w:
            print("%-10s later runs (drawing programs cached): bare %.3f s; first menu frame %.3f s "
                  "(%.2f x bare), something on screen %.3f s (%.2f x bare)" % (
                      "", w["bare_s"], w["first_menu_frame_s"],
                      ratio(w["first_menu_frame_s"], w["bare_s"]), w["first_visible_s"],
                      ratio(w["first_visible_s"], w["bare_s"])))
    print("\n=== Frames (median fps of the rounds; the ratio to the bare grid measured beside it, "
          "median [lowest-highest round]; 99th-percentile and longest frame over the median frame) ===")
    print("%d cores; the renderer fills on %d threads" % (result["cores"], result["renderer_threads"]))
    header = "%-22s" % "scene"
    for size in sizes:
        header += " | %-9s %2s %-19s %5s %5s" % (size, "n", "/bare [spread]", "p99x", "maxx")
    print(header)
    names = [s["name"] for s in result["frames"][sizes[0]]["scenes"]]
    for name in names:
        line = "%-22s" % name
        for size in sizes:
            row = next((s for s in result["frames"][size]["scenes"] if s["name"] == name), None)
            if row:
                spread = ("%.3f [%.3f-%.3f]" % (row["to_bare_grid"], row["to_bare_grid_min"],
                                                row["to_bare_grid_max"])
                          if "to_bare_grid" in row else "-")
                line += " | %9.1f %2d %-19s %5.2f %5.2f" % (row["fps"], row["rounds"], spread,
                                                          row["p99_to_median"],
                                                          row["max_to_median"])
        print(line)
    if result.get("frame_instructions"):
        print("\n=== Instructions per frame, renderer on one thread (callgrind; ratio to clear, to bare grid) ===")
        for name in KEY_SCENES:
            line = "%-22s" % name
            for size in sizes:
                cg = result["frame_instructions"][size]
                ins = cg.get(name)
                if ins:
                    line += " | %-9s %8.1f M %6.3f %6.3f" % (
                        size, ins / 1e6, ratio(cg.get("clear and flip"), ins),
                        ratio(cg.get("bare grid"), ins))
            print(line)
    print("\n=== GL calls per frame, immediate (calls replayed from display lists not seen) ===")
    print("%-22s %8s %8s %8s %8s %8s %8s %8s" % ("scene", "calls", "states", "binds", "lists",
                                                 "prims", "verts", "matrix"))
    for name, c in result["gl_per_frame"].items():
        if c:
            print("%-22s %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f" % (
                name, c["calls"], c["state_changes"], c["binds"], c["list_calls"],
                c["primitives"], c["vertices"], c["matrix_ops"]))
    print()
    for size in sizes:
        f = result["frames"][size]
        print("%-10s main menu as run: %.0f %% of a core as opened, %.0f %% idle; `citadel` as run "
              "at the default frame cap: %.0f %% of a core, %.1f fps; peak memory of the frame run "
              "%.0f MB" % (size, f["menu_loop_cpu_share"] * 100,
                           f.get("menu_idle_cpu_share", 0) * 100,
                           f.get("level_loop_cpu_share", 0) * 100, f.get("level_loop_fps", 0),
                           f["peak_memory_kb"] / 1024))
    print("\n=== Logic, one step ===")
    for row in result["logic"]:
        ins = row.get("instructions_per_step")
        print("%-24s %10s instructions   %7.2f us" % (
            row["name"], "{:,.0f}".format(ins) if ins else "-", row["seconds_per_step"] * 1e6))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="a short run to see that it works")
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--out", default="bench.json")
    parser.add_argument("--sizes", default="640x480,1280x1024")
    parser.add_argument("--seconds", type=float, default=1.5, help="per measurement")
    parser.add_argument("--rounds", type=int, default=3,
                        help="rounds of the key scenes, each beside the references")
    parser.add_argument("--runs", type=int, default=0, help="start-up runs (default 5, quick 1)")
    parser.add_argument("--shots", default="", help="save pictures of every level scene here")
    parser.add_argument("--renderer-threads", type=int, default=0,
                        help="threads the software renderer fills with (default: one a core)")
    args = parser.parse_args(argv[1:])
    if not args.runs:
        args.runs = 1 if args.quick else 5
    if args.quick:
        args.seconds = 0.4
    out = os.path.abspath(args.out)
    if os.path.exists(out) and not os.environ.get("VORLAN_BENCH_INSIDE"):
        os.unlink(out) # a file left by an earlier run must not pass for this one's
    if args.renderer_threads:
        os.environ["LP_NUM_THREADS"] = str(args.renderer_threads)
    # The renderer's programs are compiled afresh in every process, as on a player's first run:
    # a drawing state used for the first time in the middle of a level costs what it costs then.
    os.environ.setdefault("MESA_SHADER_CACHE_DISABLE", "true")
    under_x([os.path.abspath(argv[0])] + argv[1:])

    build = os.path.abspath(args.build)
    bench_dir = os.path.join(build, "bench")
    work = scratch_game_dir(os.path.join(build, "game"))
    # The player's own settings, records and replays are neither read nor written.
    for variable, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data")):
        os.makedirs(os.path.join(work, "home", folder))
        os.environ[variable] = os.path.join(work, "home", folder)
    try:
        sizes = args.sizes.split(",")
        result = {"sizes": sizes, "quick": args.quick, "startup": {}, "frames": {},
                  "cores": len(os.sched_getaffinity(0)),
                  "renderer_threads": renderer_threads()}
        counting = shutil.which("valgrind") is not None and not args.quick
        for size in sizes:
            print("measuring %s ..." % size, flush=True)
            result["startup"][size] = startup(args, work, size, bench_dir)
            result["frames"][size] = frames(args, work, size, bench_dir)
            if counting:
                print("counting instructions per frame at %s ..." % size, flush=True)
                result.setdefault("frame_instructions", {})[size] = frame_instructions(
                    work, size, bench_dir)
        print("counting GL calls ...", flush=True)
        result["gl_per_frame"] = gl_counts(work, bench_dir)
        print("measuring the logic ...", flush=True)
        result["logic"] = logic(args, work, bench_dir)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for size in sizes:
        if not all(s["fps"] > 0 for s in result["frames"][size]["scenes"]):
            raise RuntimeError("a scene drew no frames at " + size)
    with open(out, "w") as f:
        json.dump(result, f, indent=2)
    print_table(result)
    print("\nwritten to %s" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
