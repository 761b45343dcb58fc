#!/usr/bin/python3
# Drives the real program over the accessibility bus and X: waits for the record list to be
# filled, checks the menu bar, takes a screenshot of the main window, types two years of turnover
# for a record and quits with Ctrl+Q.
import os
import subprocess
import sys
import time

import pyatspi

WORK = os.environ["E2E_WORK"]
COUNT = int(os.environ["E2E_COUNT"])


def wait_for(pred, timeout=20.0, what="condition"):
    end = time.time() + timeout
    while time.time() < end:
        try:
            r = pred()
        except Exception:          # the tree changes under us while the program starts
            r = None
        if r:
            return r
        time.sleep(0.1)
    raise TimeoutError("timed out waiting for " + what)


def find_app(name):
    return next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == name), None)


def find(root, role, name=None):
    return pyatspi.findDescendant(root, lambda a: a is not None and a.getRoleName() == role
                                  and (name is None or a.name == name))


def find_all(root, role):
    return pyatspi.findAllDescendants(root, lambda a: a is not None and a.getRoleName() == role)


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout.strip()


def click(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdo("mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1")


def dump(acc, depth=0, out=None):
    out = [] if out is None else out
    if acc is None or depth > 6:
        return out
    out.append("  " * depth + "[%s] %r" % (acc.getRoleName(), acc.name))
    for i in range(min(acc.childCount, 40)):
        dump(acc.getChildAtIndex(i), depth + 1, out)
    return out


app = wait_for(lambda: find_app("Quellora"), 30, "the program on the accessibility bus")
frame = wait_for(lambda: find(app, "frame", "Quellora"), what="the main window")
if os.environ.get("E2E_DUMP"):
    print("\n".join(dump(app)))

# The record list fills once the background load and the list build have run.
table = wait_for(lambda: find(frame, "table"), what="the record list")
wait_for(lambda: table.queryTable().nRows == COUNT, 30, "%d rows in the record list" % COUNT)
t = table.queryTable()
names = [t.getAccessibleAt(r, 2).name for r in range(t.nRows)]
print("rows:", t.nRows, names[:5], "...")
assert all(names), "every listed record shows its name"
# The name and town columns take the width the fixed columns leave ("3*" and "2*").
name_w = t.getColumnHeader(2).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width
town_w = t.getColumnHeader(4).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width
print("name and town column widths:", name_w, town_w)
assert name_w > 100 and town_w > 60, "the shared columns have their share of the width"

# The menu bar as the user sees it.
bar = find(frame, "menu bar")
menus = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
print("menus:", menus)
assert menus == ["Fichier", "Édition", "Fenêtre", "Aide"], menus

quellora_item = find(frame, "menu item", "Quellora")
assert quellora_item.getState().contains(pyatspi.STATE_CHECKED), "the Window menu marks the main window"

win = xdo("search", "--sync", "--onlyvisible", "--name", "^Quellora$").split()[0]
time.sleep(0.5)                    # let the last paint land
subprocess.run(["import", "-window", win, os.path.join(WORK, "winmain.png")], check=True)

# The about window, opened from the menu with the mouse and left with Escape: the commands
# must come back, or the quit below would be refused.
click(find(frame, "menu item", "Édition"))
about_item = find(frame, "menu item", "À propos de Quellora")
wait_for(lambda: about_item.getState().contains(pyatspi.STATE_SHOWING), what="the Edit menu open")
click(about_item)
about = wait_for(lambda: find(app, "dialog", "À propos de Quellora"), what="the about window")
assert find(about, "label", "Quellora") is not None
dlg = xdo("search", "--sync", "--onlyvisible", "--name", "^À propos de Quellora$").split()[0]
subprocess.run(["import", "-window", dlg, os.path.join(WORK, "wininfos.png")], check=True)
xdo("windowfocus", "--sync", dlg)
xdo("key", "--clearmodifiers", "Escape")
wait_for(lambda: find(app, "dialog", "À propos de Quellora") is None, what="the about window closed")

# The turnover window, on a record shown near the top that has no turnover table yet: one year
# column added, two years typed into the total row, closed by the main window's "€"; the record
# list then shows both totals, and run.sh checks the file.
CA_DIR = os.path.join(os.environ["E2E_DB"], "@@_ChiAff")
sans_table = [r for r, n in enumerate(names[:8]) if not os.path.exists(os.path.join(CA_DIR, n + "_$.txt"))]
if not sans_table:
    print("turnover: every record near the top has a table, part skipped")
else:
    name = names[sans_table[0]]
    row_of = lambda: [t.getAccessibleAt(r, 2).name for r in range(t.nRows)].index(name)
    xdo("windowfocus", "--sync", win)
    click(t.getAccessibleAt(row_of(), 2))
    # A checkable button: its role is not "push button".
    euro = pyatspi.findDescendant(frame, lambda a: a is not None and a.name == "Fenêtre Chiffre d'affaires")
    click(euro)
    titre = "Chiffre d'affaires : " + name
    # A window of its own: a child of the application, whatever its role.
    fenetre = lambda: next((app.getChildAtIndex(i) for i in range(app.childCount)
                            if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i).name == titre), None)
    ca = wait_for(fenetre, what="the turnover window")
    grille = wait_for(lambda: find(ca, "table"), what="the turnover table")
    if grille.queryTable().nRows != 1:
        sys.exit("the turnover table of %r should hold its total row alone" % name)
    click(pyatspi.findDescendant(ca, lambda a: a is not None and a.name == "Ajouter une année"))
    cw = xdo("search", "--sync", "--onlyvisible", "--name", "^Chiffre d'affaires : ").split()[0]
    xdo("windowfocus", "--sync", cw)
    xdo("key", "--clearmodifiers", "Return")
    xdo("type", "--delay", "20", "1200")
    xdo("key", "--clearmodifiers", "Tab")
    xdo("type", "--delay", "20", "950")
    xdo("key", "--clearmodifiers", "Tab")
    subprocess.run(["import", "-window", cw, os.path.join(WORK, "winchiaff.png")], check=True)
    click(euro)
    wait_for(lambda: fenetre() is None, what="the turnover window closed")
    wait_for(lambda: (t.getAccessibleAt(row_of(), 6).name, t.getAccessibleAt(row_of(), 7).name) == ("1 200", "950"),
             what="the record list's two turnover columns")
    with open(os.path.join(WORK, "chiaff_name"), "w", encoding="utf-8") as f:
        f.write(name)
    print("turnover typed for", name)

__import__("scenarios_edition").run(app, frame, table, win)   # records edited, events, brands, preferences
xdo("windowfocus", "--sync", win)  # no window manager: focus the window before typing
xdo("key", "--clearmodifiers", "ctrl+q")
print("Ctrl+Q sent")
sys.exit(0)
