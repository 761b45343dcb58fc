#!/usr/bin/env python3
"""Every test file's code is in a namespace named after the file.

A folder's test files make one program, compiled several files to a unit (tests/CMakeLists.txt):
a helper or a fixture left at file scope, or a file-scope using-directive, would meet the other
files' in that unit. After its #include lines, tests/<folder>/tst_x.cpp opens `namespace tst_x {`
and closes it at its end, before its own moc output where it has one. Found otherwise, the file is
named here.

Being one program, a folder's files share GoogleTest's suite names too, and GoogleTest fails a
suite whose tests come from two fixture classes when it runs them. Two files' TEST_F(Suite, ...)
each over its own class Suite (one in each file's namespace) are two fixtures, and so are
TEST(Suite, ...) in one file and TEST_F(Suite, ...) in another: each suite name of a folder is
named here with its files when it has more than one fixture. A fixture defined in a shared header
is one class for every file that uses it.

Usage: test_namespaces.py <source root>
"""

import glob
import os
import re
import sys

from report import report

CODE = re.compile(r"^(?!#|//|\s*$|/\*|\s*\*)")
TEST_MACRO = re.compile(r"^\s*(TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,", re.M)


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


def fixtures(name, text):
    """(suite, fixture) of each test of a test file: the fixture is the file's own class (named
    after the file too), what an alias of the file names, or a class of a shared header."""
    found = []
    for macro, suite in TEST_MACRO.findall(text):
        if macro == "TEST":
            found.append((suite, "::testing::Test (TEST)"))
            continue
        alias = re.search(rf"^\s*using\s+{suite}\s*=\s*([^;]+);", text, re.M)
        if alias:
            found.append((suite, " ".join(alias.group(1).split()).lstrip(":")))
        elif re.search(rf"^\s*(?:class|struct)\s+{suite}\b(?!\s*;)", text, re.M):
            found.append((suite, f"{name}::{suite} (its own)"))
        else:
            found.append((suite, suite))
    return found


def suite_faults(folder, files):
    """Each suite name of a folder's files ({file name: text}) with more than one fixture."""
    suites = {}
    for file, text in files.items():
        for suite, fixture in fixtures(os.path.splitext(file)[0], text):
            suites.setdefault(suite, {}).setdefault(fixture, set()).add(file)
    faults = []
    for suite, by_fixture in sorted(suites.items()):
        if len(by_fixture) > 1:
            uses = "; ".join(f"{', '.join(sorted(names))}: {fixture}"
                             for fixture, names in sorted(by_fixture.items()))
            faults.append(f"{folder}: the suite `{suite}` has {len(by_fixture)} fixtures ({uses})")
    return faults


def suites_read_their_sample():
    """The suites' check on a sample of each kind: a suite over a class of each file's own, or over
    TEST in one file and a fixture in another, is found; a shared fixture, the same alias in two
    files and TEST in two files are not."""
    own = "namespace tst_{0} {{\nclass Liste : public ::testing::Test\n{{\n}};\n"
    files = {
        "tst_a.cpp": own.format("a") + "TEST_F(Liste, Trie) {}\nTEST_F(FicheTest, Ouvre) {}\n"
                     "using Vue = support::VueTest;\nTEST_F(Vue, Montre) {}\nTEST(Texte, Coupe) {}\n"
                     "TEST(Date, Lit) {}\n",
        "tst_b.cpp": own.format("b") + "TEST_F(Liste, Vide) {}\nTEST_F(FicheTest, Ferme) {}\n"
                     "using Vue = ::support::VueTest;\nTEST_F(Vue, Cache) {}\nTEST(Texte, Colle) {}\n"
                     "struct Date : ::testing::Test {};\nTEST_F(Date, Ecrit) {}\n",
    }
    found = suite_faults("sample", files)
    expected = [
        "sample: the suite `Date` has 2 fixtures (tst_a.cpp: ::testing::Test (TEST); "
        "tst_b.cpp: tst_b::Date (its own))",
        "sample: the suite `Liste` has 2 fixtures (tst_a.cpp: tst_a::Liste (its own); "
        "tst_b.cpp: tst_b::Liste (its own))",
    ]
    if found != expected:
        print(f"The suites' check finds {found} in its sample instead of {expected}")
        return False
    return True


def main(root):
    if not suites_read_their_sample():
        return 1
    faults = []
    for path in sorted(glob.glob(os.path.join(root, "tests", "*", "tst_*.cpp"))):
        why = fault(path)
        if why:
            faults.append(f"{os.path.relpath(path, root)}: {why}")
    for folder in sorted(glob.glob(os.path.join(root, "tests", "*", ""))):
        files = {}
        for path in sorted(glob.glob(os.path.join(folder, "tst_*.cpp"))):
            with open(path, encoding="utf-8") as f:
                files[os.path.basename(path)] = f.read()
        faults += suite_faults(os.path.relpath(folder, root), files)
    return report(faults, "Test files whose code is not all in the namespace named after the file, "
                  "or suites of a folder with two fixtures:",
                  "Every test file's code is in the namespace named after it, and every suite "
                  "of a folder has one fixture")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
