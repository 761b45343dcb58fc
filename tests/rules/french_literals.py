#!/usr/bin/env python3
"""Every text the user sees comes from the catalogue (src/common/localisation.*).

Reads every .cpp and .h file under src/ except the catalogue, drops the comments and fails,
naming file and line, on each string literal that reads as French: a letter with a French
diacritic, French guillemets, or one of a short list of common French words standing alone; or
that is a menu caption with its letter marked ("&Quitter"), which is shown as it stands.
The literals below are the exceptions, each with its reason.

Usage: french_literals.py <source root>
"""

import os
import re
import sys

CATALOGUE = ("src/common/localisation.h", "src/common/localisation.cpp")

FRENCH_LETTERS = re.compile("[àâäçéèêëîïôöùûüÿœæÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸŒÆ«»]")
FRENCH_WORDS = re.compile(
    r"(?<![\w])(?:de|du|des|le|la|les|un|une|et|est|pas|pour|dans|au|aux|sur|avec|ne|"
    r"Le|La|Les|Un|Une|Impossible|Erreur|Veuillez|Aucun|Aucune)(?![\w])")
# Words and blanks with one letter marked by "&" ("&&" is a plain ampersand); an address's query
# ("?a=1&b=2") is none.
CAPTION = re.compile(r"^[\w '’.…-]*(?<!&)&[^\W\d_][\w '’.…-]*$")

# (file, literal, reason): literals that read as French but are never shown as they stand.
EXCEPTIONS = [
    ("src/common/prefs.cpp", "Tri Liste FichCP Col et Dir",
     "a key of the preferences file, never shown; renaming it would lose the saved setting"),
    ("src/windows/winprefs.cpp", "1ère ligne\\r\\n2ème ligne\\r\\n3ème ligne",
     "the folder label's designed text, replaced by the folder's path before the window shows"),
    ("src/windows/winchiaff.cpp", "… TitreFenetr et Nom Fiche …",
     "the window's designed title, replaced by the record's name before the window shows"),
]


def literals(text):
    """Yields (line, body) for every string literal of a C++ text, comments skipped."""
    i, n, line = 0, len(text), 1
    ident = re.compile(r"[A-Za-z0-9_]")
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == '"' or c == "'":
            # A prefix (u8, u, U, L) belongs to the literal; any other letter or digit before a
            # quote makes it a digit separator (1'000) or part of a raw string's prefix (R").
            before = text[max(0, i - 3):i]
            prefixed = re.search(r"(?<![A-Za-z0-9_])(?:u8|u|U|L)$", before)
            if c == "'" and i > 0 and ident.match(text[i - 1]) and not prefixed:
                i += 1
                continue
            if c == '"' and text[max(0, i - 1):i] == "R":
                m = re.match(r'"([^()\\ ]{0,16})\(', text[i:])
                end = text.find(")" + m.group(1) + '"', i)
                body = text[i + m.end():end]
                yield line, body
                line += body.count("\n")
                i = end + len(m.group(1)) + 2
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                yield line, text[i + 1:j]
            i = j + 1
        else:
            i += 1


def lexer_reads_its_sample():
    """The reading of literals on a sample of each kind: a lexer that lost its way would find
    no literal at all and let every file pass."""
    sample = ('// "Erreur de lecture"\n/* "été" */ auto s = u"Fichier créé"; char c = \'"\';\n'
              'int n = 1\'000; auto r = R"x(la "fiche")x"; auto e = "\\"dé\\"";')
    found = [body for _, body in literals(sample)]
    expected = ["Fichier créé", 'la "fiche"', '\\"dé\\"']
    if found != expected:
        print(f"The lexer reads {found} in its sample instead of {expected}")
        return False
    return True


def main(root):
    if not lexer_reads_its_sample():
        return 1
    exceptions = {(f, s) for f, s, _ in EXCEPTIONS}
    used = set()
    faults = []
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in CATALOGUE:
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for line, body in literals(text):
                if not (FRENCH_LETTERS.search(body) or FRENCH_WORDS.search(body)
                        or CAPTION.match(body)):
                    continue
                if (rel, body) in exceptions:
                    used.add((rel, body))
                    continue
                faults.append(f"{rel}:{line}: \"{body}\"")
    for f, s in sorted(exceptions - used):
        faults.append(f"{f}: the exception \"{s}\" is no longer found; remove it from the list")
    if faults:
        print("French literals outside the catalogue (src/common/localisation.*):")
        for f in faults:
            print("  " + f)
        print(f"{len(faults)} fault(s)")
        return 1
    print("No French literal outside the catalogue")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
