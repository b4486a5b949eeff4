#!/usr/bin/env python3
"""The editor's help has one source, editor_help.md beside this script. It becomes EDITOR.TXT in
the game's directory, and the README's editor section holds it word for word.

    editor_help.py txt SOURCE OUT        write the plain-text help file
    editor_help.py check SOURCE README   fail when the README's editor section differs
    editor_help.py update SOURCE README  put the source into the README's editor section
"""
import re
import sys

BEGIN = "<!-- The editor's help: tools/editor_help/editor_help.md, also shipped as EDITOR.TXT -->"
END = "<!-- End of the editor's help -->"


def plain_text(source):
    """Markdown marks the file does not need: headings underlined, code marks dropped."""
    out = ["VORLAN LEVEL EDITOR", "===================", ""]
    for line in source.splitlines():
        m = re.match(r"^#+\s+(.*)$", line)
        if m:
            out += [m.group(1), "-" * len(m.group(1))]
        else:
            out.append(line.replace("`", ""))
    return "\n".join(out).rstrip() + "\n"


def readme_section(readme):
    start, end = readme.find(BEGIN), readme.find(END)
    if start < 0 or end < start:
        return None, None
    return start + len(BEGIN), end


def main(argv):
    if len(argv) != 4 or argv[1] not in ("txt", "check", "update"):
        sys.stderr.write(__doc__)
        return 2
    mode, source_path, target = argv[1:]
    with open(source_path, encoding="utf-8") as f:
        source = f.read().strip() + "\n"
    if mode == "txt":
        with open(target, "w", encoding="utf-8") as f:
            f.write(plain_text(source))
        return 0
    with open(target, encoding="utf-8") as f:
        readme = f.read()
    a, b = readme_section(readme)
    if a is None:
        print("%s: no editor section between the markers" % target)
        return 1
    if mode == "check":
        if readme[a:b].strip() != source.strip():
            print("%s: the editor section differs from %s; run: %s update %s %s"
                  % (target, source_path, argv[0], source_path, target))
            return 1
        print("the README's editor section matches %s" % source_path)
        return 0
    with open(target, "w", encoding="utf-8") as f:
        f.write(readme[:a] + "\n\n" + source + "\n" + readme[b:])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
