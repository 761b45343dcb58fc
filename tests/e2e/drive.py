#!/usr/bin/python3
# Drives the real program over the accessibility bus and X: waits for the record list to be
# filled, checks the menu bar, takes a screenshot of the main window, types two years of turnover
# for a record, opens, changes, creates and renames records in the record window (E2E_FICHE=1)
# and quits with Ctrl+Q.
import os
import subprocess
import sys
import time

import faulthandler
import pyatspi

# A call to the program that never returns would hang the whole test: show where and give up.
faulthandler.dump_traceback_later(int(os.environ.get("E2E_DRIVE_TIMEOUT", "200")), exit=True)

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
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=30).stdout.strip()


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


# ---- the record window -------------------------------------------------------------------------
DB = os.environ.get("E2E_DB", "")
CHIAFF = os.path.join(DB, "@@_ChiAff")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def double_click(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdo("mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height // 2))
    xdo("click", "--repeat", "2", "--delay", "80", "1")


def row_of(table, name):
    t = table.queryTable()
    return next((r for r in range(t.nRows) if t.getAccessibleAt(r, 2).name == name), -1)


def show_row(table, name):
    """The name cell of the record list's row `name`, scrolled into view with the mouse wheel."""
    row = wait_for(lambda: row_of(table, name) + 1, what="the row of " + name) - 1
    box = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    header = table.queryTable().getColumnHeader(2).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    top, bottom = header.y + header.height, box.y + box.height - 4   # the rows' part of the list
    for _ in range(100):
        cell = table.queryTable().getAccessibleAt(row, 2)
        e = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if e.height > 0 and e.y >= top and e.y + e.height <= bottom:
            return cell
        xdo("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2))
        xdo("click", "5" if e.y + e.height > bottom else "4")
        time.sleep(0.05)
    raise AssertionError("could not scroll to " + name)


def record_frame(app):
    # One of the program's windows, titled "Fiche : " and the record's name (a new record's
    # title starts the same way). Qt shows a plain QWidget window as a "filler", not a "frame".
    windows = (app.getChildAtIndex(i) for i in range(app.childCount))
    return next((w for w in windows if w is not None and w.name.startswith("Fiche : ")), None)


def record_window_id():
    # Not --sync: it would wait for ever on a window that never comes.
    return wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^Fiche : ").split()[0],
                    what="the record window on the X server")


def wait_closed(app, what):
    wait_for(lambda: record_frame(app) is None, what=what)


def close_record_window(app, frame, main_win):
    """Closes the record window with the main window's "✍" toggle, as a user does."""
    xdo("windowraise", main_win)          # no window manager: bring the main window up by hand
    time.sleep(0.3)
    click(named(frame, "Fenêtre Fiche"))     # a bevel button: shown as a check box
    wait_closed(app, "the record window closed")


def named(root, name):
    return pyatspi.findDescendant(root, lambda a: a is not None and a.name == name)


def wait_file(path, pred, what):
    wait_for(lambda: os.path.exists(path) and pred(read(path)), 15, what)
    return read(path)


def record_window_scenarios(app, frame, table, main_win):
    # 1. Double-click a row: the record opens; a field changed through the keyboard; closed: the
    #    file holds the new value and nothing else changed.
    path = os.path.join(DB, "Abeille Garage.txt")
    before = read(path)
    double_click(show_row(table, "Abeille Garage"))
    fiche = wait_for(lambda: record_frame(app), what="the record window")
    print("record window:", fiche.name)
    assert "Abeille Garage" in fiche.name, fiche.name
    code = wait_for(lambda: named(fiche, "Code client"), what="the client code field")
    wait_for(lambda: code.queryText().getText(0, -1) == "C00003", what="the record shown")
    time.sleep(0.3)                       # the focus leaves every field once the record is shown
    xdo("windowfocus", "--sync", record_window_id())
    click(code)
    xdo("key", "--clearmodifiers", "ctrl+a")
    xdo("type", "--delay", "20", "E2E-42")
    close_record_window(app, frame, main_win)
    after = wait_file(path, lambda b: b != before, "the record file written")
    old_lines, new_lines = before.split(b"\r\n"), after.split(b"\r\n")
    assert new_lines[0] == b"Code Client : \t E2E-42", new_lines[0]
    assert old_lines[1:] == new_lines[1:], "only the client code line changed"
    print("record file written: client code changed, every other byte kept")

    # 2. "+" makes a new record: its name typed into the name cell, then closed: "name.txt" and
    #    no file named ".txt" or "_$.txt".
    xdo("windowraise", main_win)
    time.sleep(0.3)
    click(named(frame, "Nouvelle fiche"))
    wait_for(lambda: record_frame(app), what="the record window on a new record")
    time.sleep(0.3)
    xdo("windowfocus", "--sync", record_window_id())
    xdo("type", "--delay", "20", "Abysse Nouvelle")
    xdo("key", "--clearmodifiers", "Return")
    close_record_window(app, frame, main_win)
    created = os.path.join(DB, "Abysse Nouvelle.txt")
    wait_file(created, lambda b: b"\r\nAbysse Nouvelle\r\n" in b, "the new record's file")
    for stray in (os.path.join(DB, ".txt"), os.path.join(DB, "_$.txt"), os.path.join(CHIAFF, "_$.txt")):
        assert not os.path.exists(stray), stray
    wait_for(lambda: row_of(table, "Abysse Nouvelle") >= 0, what="the new record's row")
    print("new record written as", os.path.basename(created))

    # 3. A rename: the record file takes the new name, and its turnover file follows.
    old_path = os.path.join(DB, "Abri du Quai.txt")
    old_ca = os.path.join(CHIAFF, "Abri du Quai_$.txt")
    before, ca_before = read(old_path), read(old_ca)
    double_click(show_row(table, "Abri du Quai"))
    fiche = wait_for(lambda: record_frame(app), what="the record window on the record to rename")
    ets = wait_for(lambda: named(fiche, "Établissements"), what="the establishments list")
    wait_for(lambda: ets.queryTable().getAccessibleAt(0, 0).name == "Abri du Quai", what="the record shown")
    time.sleep(0.3)
    xdo("windowfocus", "--sync", record_window_id())
    double_click(ets.queryTable().getAccessibleAt(0, 0))
    time.sleep(0.3)
    xdo("key", "--clearmodifiers", "ctrl+a")
    xdo("type", "--delay", "20", "Abri Renomme")
    xdo("key", "--clearmodifiers", "Return")
    close_record_window(app, frame, main_win)
    new_path = os.path.join(DB, "Abri Renomme.txt")
    new_ca = os.path.join(CHIAFF, "Abri Renomme_$.txt")
    after = wait_file(new_path, lambda b: True, "the renamed record file")
    assert not os.path.exists(old_path), "the old record file is gone"
    assert after == before.replace(b"\r\nAbri du Quai\r\n", b"\r\nAbri Renomme\r\n"), "only the name changed"
    assert os.path.exists(new_ca) and not os.path.exists(old_ca), "the turnover file followed"
    assert read(new_ca) == ca_before, "the turnover file kept its bytes"
    print("record renamed; its turnover file followed")

    # 4. The shown record deleted with "-" right after an edit: the edit is stored and written
    #    first, so the file moved into the trash holds it; the window then shows the record of
    #    the row selected in its place.
    gone = os.path.join(DB, "Abbaye Supprimee.txt")
    neighbour = os.path.join(DB, "Abeille Garage.txt")
    neighbour_before = read(neighbour)
    double_click(show_row(table, "Abbaye Supprimee"))
    fiche = wait_for(lambda: record_frame(app), what="the record window on the record to delete")
    code = wait_for(lambda: named(fiche, "Code client"), what="the client code field")
    wait_for(lambda: code.queryText().getText(0, -1) == "C00099", what="the record shown")
    time.sleep(0.3)
    xdo("windowfocus", "--sync", record_window_id())
    click(code)
    xdo("key", "--clearmodifiers", "ctrl+a")
    xdo("type", "--delay", "20", "E2E-99")
    xdo("windowraise", main_win)
    time.sleep(0.3)
    click(named(frame, "Supprimer les fiches"))
    click(wait_for(lambda: find(app, "push button", "Supprimer"), what="the deletion question"))
    trash = os.path.join(DB, "@@_FichsSupp")
    moved = wait_for(lambda: [n for n in os.listdir(trash) if n.startswith("Abbaye Supprimee ")], 15,
                     "the deleted record's file in the trash")
    assert not os.path.exists(gone), "the deleted record's file left the folder"
    assert read(os.path.join(trash, moved[0])).startswith(b"Code Client : \t E2E-99\r\n"), "stored first"
    wait_for(lambda: record_frame(app).name == "Fiche : Abeille Garage", what="the record of the row selected")
    close_record_window(app, frame, main_win)
    assert read(neighbour) == neighbour_before, "a record shown unchanged is not rewritten"
    print("shown record stored before its deletion:", moved[0])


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

if os.environ.get("E2E_FICHE", "0") == "1":
    try:
        record_window_scenarios(app, frame, table, win)
    except Exception:
        # What the screen and the accessibility tree showed when it went wrong.
        subprocess.run(["import", "-window", "root", os.path.join(WORK, "failure.png")])
        print("\n".join(dump(app)))
        raise

# The turnover window, on a record shown near the top that has no turnover table yet: one year
# column added, two years typed into the total row, closed by the main window's "€"; the record
# list then shows both totals, and run.sh checks the file.
CA_DIR = os.path.join(os.environ["E2E_DB"], "@@_ChiAff")
# The records whose names begin with "Ab" belong to the record-window scenarios above.
sans_table = [r for r, n in enumerate(names[:12])
              if not n.startswith("Ab") and not os.path.exists(os.path.join(CA_DIR, n + "_$.txt"))]
if not sans_table:
    print("turnover: every record near the top has a table, part skipped")
else:
    name = names[sans_table[0]]
    ligne_ca = lambda: [t.getAccessibleAt(r, 2).name for r in range(t.nRows)].index(name)
    xdo("windowfocus", "--sync", win)
    click(t.getAccessibleAt(ligne_ca(), 2))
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
    wait_for(lambda: (t.getAccessibleAt(ligne_ca(), 6).name, t.getAccessibleAt(ligne_ca(), 7).name) == ("1 200", "950"),
             what="the record list's two turnover columns")
    with open(os.path.join(WORK, "chiaff_name"), "w", encoding="utf-8") as f:
        f.write(name)
    print("turnover typed for", name)

__import__("scenarios_edition").run(app, frame, table, win)   # records edited, events, brands, preferences
xdo("windowfocus", "--sync", win)  # no window manager: focus the window before typing
xdo("key", "--clearmodifiers", "ctrl+q")
print("Ctrl+Q sent")
sys.exit(0)
