"""A clean copy of the source tree: the files git knows (committed or not, never what a build
or a package build left), or, outside a git checkout, the tree without its build folders."""
import os
import shutil
import subprocess

SOURCE_DIR = os.environ.get("VORLAN_SOURCE_DIR", "")


def copy_source(dest):
    r = subprocess.run(["git", "-C", SOURCE_DIR, "ls-files", "-z", "--cached", "--others",
                        "--exclude-standard"], capture_output=True)
    if r.returncode == 0:
        os.makedirs(dest)
        for name in r.stdout.decode().split("\0"):
            if not name or not os.path.lexists(os.path.join(SOURCE_DIR, name)):
                continue  # deleted in the working tree, not yet in the index
            target = os.path.join(dest, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE_DIR, name), target, follow_symlinks=False)
    else:
        shutil.copytree(SOURCE_DIR, dest, symlinks=True, ignore=shutil.ignore_patterns(
            "build", "build-*", "obj-*", ".git", "__pycache__"))
    return dest


def checksums(root):
    """sha256 of every file under root, by its path below root (links by their target)."""
    import hashlib
    out = {}
    for d, dirs, files in os.walk(root):
        for n in files:
            p = os.path.join(d, n)
            rel = os.path.relpath(p, root)
            if os.path.islink(p):
                out[rel] = "-> " + os.readlink(p)
            else:
                with open(p, "rb") as f:
                    out[rel] = hashlib.sha256(f.read()).hexdigest()
    return out


def jobs():
    """Make jobs for one build: the machine's cores, at most 8 (the test runs alone)."""
    return max(1, min(8, len(os.sched_getaffinity(0))))
