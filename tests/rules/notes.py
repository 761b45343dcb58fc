#!/usr/bin/env python3
"""The notes under docs/ stay short enough to skim and name only what exists.

Fails, naming each place, on:
- a paragraph (a run of text lines, or one list item with its continuation lines) of over
  1,200 characters;
- a name in backticks that looks like a C++ name (`Session`, `Store::LireFiche`,
  `WinMain::EnableMenuBoutons()`) of which a part appears nowhere in the sources, scripts or
  build files: a note that names a function or class that was renamed or removed;
- such a name `A::B` where A is a class, struct, enum or namespace of the C++ sources and B is no
  member of it: B is not declared in A's body (nor in the bodies of its bases), and `A::B` is
  written nowhere in the code outside comments. A note that names a method moved to another
  class.
Before reading the notes, the check is run on a sample of its own (pairs_read_their_sample): a
reading that lost its way would let every pair pass.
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
# The C++ sources, whose classes, enums and namespaces give the pairs their members.
CPP_DIRS = ("src", "tests", "bench")
CPP_EXT = (".h", ".cpp")

# Comments (kept as their line ends) and literals (emptied), so that no brace or name of theirs
# counts; a quote after a digit is a digit separator (1'000).
NOT_CODE = re.compile(r"//[^\n]*|/\*.*?\*/|R\"([^(\s]*)\(.*?\)\1\"|\"(?:\\.|[^\"\\\n])*\"|"
                      r"(?<![0-9])'(?:\\.|[^'\\\n])'", re.S)
# The head of a body whose names are its members: a class, struct or union (with its bases), an
# enum, a namespace (A::B too).
SCOPE_HEAD = re.compile(
    r"\b(?:(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?P<cls>[A-Za-z_]\w*)(?:\s+final)?"
    r"\s*(?::(?P<bases>[^;{}()]*))?"
    r"|enum(?:\s+class|\s+struct)?\s+(?P<enum>[A-Za-z_]\w*)\s*(?::\s*[\w:]+\s*)?"
    r"|namespace\s+(?P<ns>[A-Za-z_][\w:]*)\s*)\{")
QUALIFIED = re.compile(r"\b([A-Za-z_]\w*)\s*::\s*~?([A-Za-z_]\w*)")
ACCESS = {"public", "protected", "private", "virtual"}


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


def code_only(text):
    return NOT_CODE.sub(lambda m: "\n" * m.group(0).count("\n") if m.group(0)[0] == "/" else '""',
                        text)


class Scopes:
    """The members of the classes, enums and namespaces of some C++ texts: the names in their
    bodies, their bases, and every pair `A::B` the code writes."""

    def __init__(self, texts):
        self.members, self.bases, self.pairs = {}, {}, set()
        for text in texts:
            code = code_only(text)
            self.pairs.update(QUALIFIED.findall(code))
            for m in SCOPE_HEAD.finditer(code):
                names = (m.group("cls") or m.group("enum") or m.group("ns")).split("::")
                for outer, inner in zip(names, names[1:]):
                    self.members.setdefault(outer, set()).add(inner)
                body = self.members.setdefault(names[-1], set())
                body.update(WORD.findall(code[m.end():self._end(code, m.end())]))
                if m.group("bases"):
                    b = m.group("bases")
                    while re.search(r"<[^<>]*>", b):
                        b = re.sub(r"<[^<>]*>", "", b)
                    self.bases.setdefault(names[-1], set()).update(
                        w for w in WORD.findall(b) if w not in ACCESS)

    @staticmethod
    def _end(code, start):
        depth = 1
        for m in re.compile(r"[{}]").finditer(code, start):
            depth += 1 if m.group(0) == "{" else -1
            if depth == 0:
                return m.start()
        return len(code)

    def known(self, scope):
        return scope in self.members

    def has(self, scope, name, seen=None):
        """Whether name is a member of scope, its bases' included, or written as scope::name."""
        if (scope, name) in self.pairs or name in self.members.get(scope, ()):
            return True
        seen = seen or set()
        seen.add(scope)
        return any(self.has(b, name, seen) for b in self.bases.get(scope, ()) if b not in seen)


def token_fault(token, words, scopes):
    """Why a backticked name names nothing, or None."""
    name = re.sub(r"\(.*\)$", "", token)
    parts = [p.lstrip("~") for p in name.split("::")]
    for part in parts:
        if not (part in words or part in FOREIGN_NAMES or QT_CLASS.match(part)):
            return f"names nothing in the code ({part})"
    for outer, inner in zip(parts, parts[1:]):
        if scopes.known(outer) and not scopes.has(outer, inner):
            return f"names no member of {outer} ({inner})"
    return None


def pairs_read_their_sample():
    """The pairs' check on a sample of each kind: a method moved to another class is caught, the
    members of a class, of its base, of a namespace and of an enum are not."""
    sources = [
        "// Liste::Deplacer is gone\nclass Liste : public Base<Vue> { void Trier(); "
        "const char *t = \"Liste::Deplacer {\"; };\n"
        "struct Base { void Vider(); };\nclass Vue final { void Afficher(); };\n"
        "namespace Outils::Texte { int Mesurer(); }\nenum class Sens : int { Haut, Bas };\n"
        "int n = 1'000; void Vue::Afficher() { Sens::Bas; }\n",
    ]
    scopes = Scopes(sources)
    words = set(WORD.findall(sources[0]))
    cases = {"Liste::Trier()": None, "Liste::Vider": None, "Vue::Afficher": None,
             "Outils::Texte::Mesurer": None, "Sens::Haut": None,
             "Vue::Trier()": "names no member of Vue (Trier)",
             "Liste::Afficher": "names no member of Liste (Afficher)",
             "Liste::Deplacer": "names no member of Liste (Deplacer)",
             "Outils::Mesurer": "names no member of Outils (Mesurer)",
             "Sens::Gauche": "names nothing in the code (Gauche)"}
    found = {t: token_fault(t, words, scopes) for t in cases}
    if found != cases:
        print(f"The pairs' check finds {found} in its sample instead of {cases}")
        return False
    return True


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


def cpp_texts(root):
    for d in CPP_DIRS:
        for dirpath, _, files in os.walk(os.path.join(root, d)):
            for f in sorted(files):
                if f.endswith(CPP_EXT):
                    with open(os.path.join(dirpath, f), encoding="utf-8", errors="ignore") as fh:
                        yield fh.read()


def main():
    if not pairs_read_their_sample():
        return 1
    root = sys.argv[1]
    words = code_words(root)
    scopes = Scopes(cpp_texts(root))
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
                why = token_fault(token, words, scopes)
                if why:
                    no = prose.count("\n", 0, m.start()) + 1
                    faults.append(f"{rel}:{no}: `{token}` {why}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in the notes")
        return 1
    print("the notes are short and name what exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
