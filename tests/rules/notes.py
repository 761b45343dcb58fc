#!/usr/bin/env python3
"""The notes under docs/ stay short enough to skim and name only what exists.

Fails, naming each place, on:
- a paragraph (a run of text lines, or one list item with its continuation lines) of over
  1,200 characters;
- a name in backticks that looks like a C++ name (`Session`, `Store::LireFiche`,
  `WinMain::EnableMenuBoutons()`) of which a part appears nowhere in the sources, scripts or
  build files: a note that names a function or class that was renamed or removed.
Usage: notes.py SOURCE_DIR
"""
import os
import re
import sys

MAX_PARAGRAPH = 1200

# Names the notes may use that are not the program's own words: system calls and library
# names that the code reaches through another spelling.
FOREIGN_NAMES = {
    "statx": "a system call, reached through Qt's file information",
    "io_uring_enter": "a system call, reached through liburing's wrappers",
}

# Qt's own classes (QSaveFile, QThreadPool): the notes may name one to say why it is not used.
QT_CLASS = re.compile(r"^Q[A-Z][A-Za-z]+$")
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*(\(.*\))?$")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
CODE_DIRS = ("src", "tests", "bench", "scripts", "cmake", "share", ".ci")
CODE_FILES = ("CMakeLists.txt",)


def code_words(root):
    words = set()
    paths = [os.path.join(root, f) for f in CODE_FILES]
    for d in CODE_DIRS:
        for dirpath, _, files in os.walk(os.path.join(root, d)):
            paths += [os.path.join(dirpath, f) for f in files if not f.endswith(".md")]
    for p in paths:
        try:
            with open(p, encoding="utf-8", errors="ignore") as fh:
                words.update(WORD.findall(fh.read()))
        except OSError:
            pass
    return words


def paragraphs(text):
    """(first line number, text) of each paragraph; fenced blocks and tables are left out."""
    cur, start, fenced = [], 0, False
    for no, line in enumerate(text.split("\n"), 1):
        s = line.strip()
        if s.startswith("```"):
            fenced = not fenced
        if fenced or not s or s.startswith("```"):
            if cur:
                yield start, " ".join(cur)
            cur = []
            continue
        if re.match(r"^\s*([-*] |\d+\. |#|\|)", line):
            if cur:
                yield start, " ".join(cur)
            cur, start = [s], no
        else:
            if not cur:
                start = no
            cur.append(s)
    if cur:
        yield start, " ".join(cur)


def main():
    root = sys.argv[1]
    words = code_words(root)
    faults = []
    docs = os.path.join(root, "docs")
    for dirpath, _, files in sorted(os.walk(docs)):
        for f in sorted(files):
            if not f.endswith(".md"):
                continue
            path = os.path.join(dirpath, f)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as fh:
                text = fh.read()
            for no, para in paragraphs(text):
                if len(para) > MAX_PARAGRAPH:
                    faults.append(f"{rel}:{no}: a paragraph of {len(para)} characters "
                                  f"(at most {MAX_PARAGRAPH}): split it, or make it a list")
            prose = re.sub(r"```.*?```", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
            for m in re.finditer(r"`([^`\n]+)`", prose):
                token = m.group(1)
                if not IDENT.match(token) or token.endswith("_"):
                    continue
                name = re.sub(r"\(.*\)$", "", token)
                for part in name.split("::"):
                    part = part.lstrip("~")
                    if part in words or part in FOREIGN_NAMES or QT_CLASS.match(part):
                        continue
                    no = prose.count("\n", 0, m.start()) + 1
                    faults.append(f"{rel}:{no}: `{token}` names nothing in the code ({part})")
                    break
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in the notes")
        return 1
    print("the notes are short and name what exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
