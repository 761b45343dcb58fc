#!/usr/bin/env python3
"""Every test file's code is in a namespace named after the file.

A folder's test files make one program, compiled several files to a unit (tests/CMakeLists.txt):
a helper or a fixture left at file scope, or a file-scope using-directive, would meet the other
files' in that unit. After its #include lines, tests/<folder>/tst_x.cpp opens `namespace tst_x {`
and closes it at its end, before its own moc output where it has one. Found otherwise, the file is
named here.

Usage: test_namespaces.py <source root>
"""

import glob
import os
import re
import sys

from report import report

CODE = re.compile(r"^(?!#|//|\s*$|/\*|\s*\*)")


def fault(path):
    name = os.path.splitext(os.path.basename(path))[0]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    opening = f"namespace {name} {{"
    if opening not in lines:
        return f"no line `{opening}`"
    start = lines.index(opening)
    before = [l for l in lines[:start] if CODE.match(l)]
    # Only what a namespace cannot hold comes first: a printer found beside its type.
    if any(not (l.startswith("namespace ") or l.startswith("}") or l.startswith(" ")
                or l.startswith("void PrintTo") or l.startswith("{")) for l in before):
        return f"code before `{opening}`: {before[0].strip()}"
    closing = f"}} // namespace {name}"
    if closing not in lines:
        return f"no line `{closing}`"
    after = [l for l in lines[lines.index(closing) + 1:] if l.strip()]
    if after not in ([], [f'#include "{name}.moc"']):
        return f"code after `{closing}`: {after[0].strip()}"
    return None


def main(root):
    faults = []
    for path in sorted(glob.glob(os.path.join(root, "tests", "*", "tst_*.cpp"))):
        why = fault(path)
        if why:
            faults.append(f"{os.path.relpath(path, root)}: {why}")
    return report(faults, "Test files whose code is not all in the namespace named after the file:",
                  "Every test file's code is in the namespace named after it")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
