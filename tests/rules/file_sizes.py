#!/usr/bin/env python3
"""No source file of src/ is over 800 lines, and the main window stays small.

A file past 800 lines holds more than one thing to read at once: it is split along a seam of
its own. The main window (src/mainwindow/winmain.h and its winmain*.cpp files) stays under
1,600 lines together: what is not the window's own goes into small classes and functions beside
it. Fails naming each file, or the main window's files with their count.

Usage: file_sizes.py <source root>
"""

import glob
import os
import sys

from report import report

MAX_FILE = 800
MAX_WINMAIN = 1600


def count(path):
    with open(path, encoding="utf-8") as f:
        return sum(1 for _ in f)


def main(root):
    faults = []
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                n = count(path)
                if n > MAX_FILE:
                    faults.append(f"{os.path.relpath(path, root)}: {n} lines (at most {MAX_FILE})")
    mw = os.path.join(root, "src", "mainwindow")
    winmain = [os.path.join(mw, "winmain.h")] + sorted(glob.glob(os.path.join(mw, "winmain*.cpp")))
    sizes = {os.path.basename(p): count(p) for p in winmain}
    total = sum(sizes.values())
    if total >= MAX_WINMAIN:
        detail = ", ".join(f"{k} {v}" for k, v in sizes.items())
        faults.append(f"src/mainwindow: WinMain's files hold {total} lines (under {MAX_WINMAIN}): "
                      + detail)
    return report(faults, "Source files too long:",
                  f"Every source file at most {MAX_FILE} lines; WinMain's files {total} lines")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
