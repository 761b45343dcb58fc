#!/usr/bin/env python3
"""No window reaches the session through its global.

Each window is given, when it is made, the session's objects it uses (LiensSession,
src/session/lienssession.h): the notifier, the data, the request executor and the other windows'
interfaces. Session::Instance() and Session::Existing() stay for the session's own folder and for
the composition root, src/app, which makes the windows and hands them their links. Anywhere else
in src, code or comment, they are named here with their file and line.

Usage: session_global.py <source root>
"""

import os
import re
import sys

from report import report

ALLOWED = ("session", "app")
PATTERN = re.compile(r"\bSession::(Instance|Existing)\s*\(")


def main(root):
    src = os.path.join(root, "src")
    faults = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        rel = os.path.relpath(folder, src)
        if rel.split(os.sep)[0] in ALLOWED:
            continue
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                for no, line in enumerate(f, 1):
                    if PATTERN.search(line):
                        faults.append(f"{os.path.relpath(path, root)}:{no}: {line.strip()}")
    return report(faults,
                  "The session reached through its global outside src/session and src/app "
                  "(give the window the session's links when it is made):",
                  "No window reaches the session through its global")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
