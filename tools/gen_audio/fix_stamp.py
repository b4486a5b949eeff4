"""Replaces the build date pat2dat writes into patches.dat with a fixed one, so that two builds
of the same tree give the same file. The date keeps its length: the datafile is not packed and
its sizes stay right. SOURCE_DATE_EPOCH, when set, gives the date; otherwise the epoch."""
import os
import re
import sys
import time

path = sys.argv[1]
with open(path, "rb") as f:
    data = f.read()
stamp = re.compile(rb"# Date: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\n")
found = stamp.findall(data)
if len(found) != 1:
    sys.exit("%s: expected one date stamp, found %d" % (path, len(found)))
when = time.gmtime(int(os.environ.get("SOURCE_DATE_EPOCH", "0")))
fixed = b"# Date: " + time.strftime("%a %b %e %H:%M:%S %Y", when).encode() + b"\n"
if len(fixed) != len(found[0]):
    sys.exit("%s: the fixed date does not keep the stamp's length" % path)
with open(path + ".tmp", "wb") as f:
    f.write(stamp.sub(fixed, data))
os.replace(path + ".tmp", path)
