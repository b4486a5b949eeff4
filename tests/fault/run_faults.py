"""Every save path under the fault shim: the Nth write, close, fsync and rename fails in turn,
for every N the save makes; each time the file is either the old one (and the failure was
reported) or the new one, and no temporary is left."""
import os
import re
import subprocess
import sys
import tempfile

DRIVER, SHIM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
CALLS = ("write", "close", "fsync", "rename")


def run(kind, call=None, at=0):
    with tempfile.TemporaryDirectory(prefix="vorlan-fault-") as tmp:
        env = dict(os.environ, LD_PRELOAD=SHIM, FAULT_DIR=os.path.realpath(tmp),
                   FAULT_CALL=call or "", FAULT_AT=str(at))
        r = subprocess.run([DRIVER, kind], cwd=tmp, env=env, capture_output=True, text=True,
                           timeout=60)
    counts = re.search(r"fault-shim: write=(\d+) close=(\d+) fsync=(\d+) rename=(\d+) struck=(\d)",
                       r.stderr)
    if not counts:
        raise SystemExit("%s: the shim did not report (is it preloaded?)\n%s" % (kind, r.stderr))
    return r, dict(zip(CALLS + ("struck",), (int(v) for v in counts.groups())))


failures = []
for kind in ("level", "record", "marker", "replay", "options", "log"):
    r, clean = run(kind)
    if r.returncode != 0 or "RESULT ok" not in r.stdout:
        failures.append("%s: the save without faults failed: %s" % (kind, r.stderr))
        continue
    reported = 0
    for call in CALLS:
        for at in range(1, clean[call] + 1):
            r, seen = run(kind, call, at)
            if r.returncode != 0:
                failures.append("%s, %s #%d: %s" % (kind, call, at, r.stderr.strip()))
            elif not seen["struck"]:
                failures.append("%s, %s #%d: the fault did not strike" % (kind, call, at))
            reported += "RESULT failed" in r.stdout
    print("%-6s %s: %d failures reported" % (
        kind, " ".join("%s=%d" % (c, clean[c]) for c in CALLS), reported))
    if clean["write"] == 0 or clean["rename"] == 0 or clean["fsync"] == 0:
        failures.append("%s: the save made no write, fsync or rename the shim saw" % kind)

if failures:
    print("\n".join(failures))
    sys.exit(1)
