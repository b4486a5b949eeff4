"""Runs every fuzz target in parallel for the given time each, over its seed corpus and what
earlier runs found; a target that fails has its input minimised and shown.

    run_fuzz.py FUZZ_DIR SECONDS DICT_DIR
"""
import glob
import os
import subprocess
import sys

fuzz_dir, seconds, dict_dir = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
targets = sorted(os.path.basename(p)[5:] for p in glob.glob(os.path.join(fuzz_dir, "fuzz_*"))
                 if os.access(p, os.X_OK))
env = dict(os.environ,
           # Refusals end in a thrown fatal error, as the game ends there; what they leave
           # allocated is not a leak of a running game.
           ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:handle_abort=1",
           UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1",
           LIBGL_ALWAYS_SOFTWARE="1",
           # one drawing thread per target: the targets run side by side
           LP_NUM_THREADS="1")

runs = {}
for t in targets:
    corpus = os.path.join(fuzz_dir, "corpus", t)
    crashes = os.path.join(fuzz_dir, "crashes", t)
    for d in (corpus, crashes, os.path.join(fuzz_dir, "logs")):
        os.makedirs(d, exist_ok=True)
    cmd = [os.path.join(fuzz_dir, "fuzz_" + t), "-max_total_time=%d" % seconds, "-timeout=10",
           "-rss_limit_mb=2048", "-artifact_prefix=" + crashes + "/", corpus,
           os.path.join(fuzz_dir, "seeds", t)]
    d = os.path.join(dict_dir, t + ".dict")
    if os.path.exists(d):
        cmd.insert(1, "-dict=" + d)
    log = open(os.path.join(fuzz_dir, "logs", t + ".log"), "w")
    runs[t] = (subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT, env=env), log, crashes)

failed = []
for t, (proc, log, crashes) in runs.items():
    code = proc.wait()
    log.close()
    with open(log.name) as f:
        text = f.read()
    # The coverage a target reached as its corpus was read, and at the end: a target whose
    # figure never rises learns nothing from its runs.
    def cov(line):
        return int(line.split("cov:")[1].split()[0]) if "cov:" in line else None
    progress = [l for l in text.split("\n") if l.startswith("#") and "cov:" in l]
    inited = [l for l in progress if "INITED" in l]
    execs = [l for l in progress if "exec/s" in l]
    if progress:
        first = cov((inited or progress)[0])
        last = cov(progress[-1])
        runs_done = progress[-1].split()[0]
        print("%-13s cov %d at start, %d at the end (+%d) after %s runs" % (
            t, first, last, last - first, runs_done.lstrip("#")))
    else:
        print("%-13s (no progress line)" % t)
    if code == 0:
        continue
    failed.append(t)
    print("== %s failed (exit %d); the end of %s:" % (t, code, log.name))
    print("\n".join(text.rstrip().split("\n")[-30:]))
    for art in sorted(glob.glob(os.path.join(crashes, "*"))):
        if art.endswith(".min"):
            continue
        small = art + ".min"
        if os.path.basename(art).startswith("crash-"):
            subprocess.run([os.path.join(fuzz_dir, "fuzz_" + t), "-minimize_crash=1",
                            "-max_total_time=30", "-exact_artifact_path=" + small, art],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        shown = small if os.path.exists(small) else art
        print("-- input %s (%d bytes):" % (shown, os.path.getsize(shown)))
        subprocess.run(["xxd", "-l", "256", shown])

if failed:
    print("fuzz targets that failed: " + " ".join(failed))
    sys.exit(1)
print("all %d fuzz targets ran %d s each without a fault" % (len(targets), seconds))
