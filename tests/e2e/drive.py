#!/usr/bin/python3
# Drives the real program over the accessibility bus and X: waits for the record list to be filled,
# checks the menu bar, takes a screenshot of the main window, opens the about window (once it is
# closed, what is typed goes into the search field again), searches with every search box unchecked
# and checks that, once the message saying the text is not used is closed (by Return, then by
# Escape), what is typed goes into the search field again (there is no window manager: the program
# gives the keyboard back itself), then puts the search block back as it was; searches with a box
# checked and checks that what is typed once the list is built goes into the search field (a Space
# presses no button);
# opens, changes, creates, renames and deletes records in the record window (E2E_FICHE=1), opens the
# record, turnover and events windows by keys and checks that each has the keyboard and gives it back
# as Ctrl+W closes it (no window manager does it); behind the deletion question, checks that the
# space bar held in the main window presses none of its buttons and that the wheel turned there
# rings no bell (without a window manager); under a window manager, checks that windows
# minimised there come back as they were when the program asks for them; types two
# years of turnover for a record, runs the editing scenarios (scenarios_edition.py), works the
# record window's menus as a screen reader does (scenarios_menus.py) and quits with Ctrl+Q. Each
# step is reported as it ends (driving.Steps); after the first failure the later steps are
# reported "not checked" and the program is left for run.sh to end.
import faulthandler
import os
import re
import subprocess
import sys

import pyatspi

from driving import (DB, LIST_NAME_COL, WM, Bells, Session, Steps, WORK, above, cell, click,
                     close_record_window, key_repeat, move_pointer, server_time,
                     double_click, dump, editing, extents, find_where, focus_field, focus_report,
                     find, find_app, focus_window, focused, keyboard_back, keys, minimize, named,
                     open_editor, open_record, record_frame, row_of, screenshot, select_all,
                     selected_rows, set_maximized, show_row, stacking, text_of, type_keys,
                     type_in_cell, type_in_field, wait_closed, wait_editing, wait_for, wait_window,
                     window, window_titled, wm_states, x_window, xdo)
import scenarios_edition
import scenarios_menus
import scenarios_touches

# A call to the program that never returns would hang the whole test: show where and give up.
faulthandler.dump_traceback_later(int(os.environ.get("E2E_DRIVE_TIMEOUT", "270")), exit=True)

COUNT = int(os.environ["E2E_COUNT"])
CHIAFF = os.path.join(DB, "@@_ChiAff")

S = Session()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def on_failure():
    # What the screen and the accessibility tree showed when it went wrong.
    subprocess.run(["import", "-window", "root", os.path.join(WORK, "failure.png")], timeout=60)
    if S.app is not None:
        print("\n".join(dump(S.app) + focus_report(S.app)))


# ---- the main window --------------------------------------------------------------------------

def start():
    S.app = wait_for(lambda: find_app("Quellora"), 60, "the program on the accessibility bus")
    S.frame = wait_for(lambda: find(S.app, "frame", "Quellora"), what="the main window")
    if os.environ.get("E2E_DUMP"):
        print("\n".join(dump(S.app)))
    # The record list fills once the background load and the list build have run.
    S.table = wait_for(lambda: find(S.frame, "table"), what="the record list")
    wait_for(lambda: S.table.queryTable().nRows == COUNT, 60, "%d rows in the record list" % COUNT)
    S.win = x_window("^Quellora$")


def main_window():
    t = S.table.queryTable()
    names = [t.getAccessibleAt(r, LIST_NAME_COL).name for r in range(t.nRows)]
    print("rows:", t.nRows, names[:5], "...")
    assert all(names), "every listed record shows its name"
    # The name and town columns take the width the fixed columns leave ("3*" and "2*").
    name_w, town_w = extents(t.getColumnHeader(2)).width, extents(t.getColumnHeader(4)).width
    print("name and town column widths:", name_w, town_w)
    assert name_w > 100 and town_w > 60, "the shared columns have their share of the width"
    # The menu bar as the user sees it.
    bar = find(S.frame, "menu bar")
    menus = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
    print("menus:", menus)
    assert menus == ["Fichier", "Édition", "Fenêtre", "Aide"], menus
    quellora_item = find(S.frame, "menu item", "Quellora")
    assert quellora_item.getState().contains(pyatspi.STATE_CHECKED), "the Window menu marks the main window"
    screenshot(S.win, "winmain.png")


def about():
    # Opened from the menu with the mouse and left with Escape: the commands must come back, or
    # the quit at the end would be refused, and the keyboard to the search field that had it.
    focus_window(S.win, S.frame)
    field = named(S.frame, "Texte à rechercher", "text")
    focus_field(field, S.win)
    click(find(S.frame, "menu item", "Aide"), S.win)
    about_item = find(S.frame, "menu item", "À propos de Quellora")
    wait_for(lambda: about_item.getState().contains(pyatspi.STATE_SHOWING), what="the Help menu open")
    click(about_item)
    about = wait_for(lambda: find(S.app, "dialog", "À propos de Quellora"), what="the about window")
    assert find(about, "label", "Quellora") is not None
    dlg = x_window("^À propos de Quellora$")
    screenshot(dlg, "wininfos.png")
    focus_window(dlg, about)
    keys("Escape")
    wait_for(lambda: find(S.app, "dialog", "À propos de Quellora") is None, what="the about window closed")
    keyboard_back(field, "the about window")


# ---- the search block -----------------------------------------------------------------------------

SEARCH_BOXES = ["Établissmnt", "Code Postal", "Ville", "Pays", "Nom", "Prénom", "Notes", "Rapports",
                "Code Client", "Autres"]
NO_FIELD_MESSAGE = ("Le texte du champ de recherche ne sera pas utilisé car vous n'avez pas spécifié "
                    "dans quelles rubriques chercher (aucune case à cocher n'est cochée).")


def checked(acc):
    return acc.getState().contains(pyatspi.STATE_CHECKED)


def no_field_message():
    """The message box telling that the search text is not used: an alert named by its text (it
    has no title)."""
    return window(S.app, lambda w: w.getRoleName() in ("alert", "dialog") and w.name == NO_FIELD_MESSAGE)


def filter_idle():
    """The list build is over: the filter button says "Filtrer" again (a Return in the search
    field while it says "Arrêter" stops the build)."""
    wait_for(lambda: named(S.frame, "Filtrer", "push button") is not None,
             what="the list build over (the filter button named \"Filtrer\")")


def search_again(field, text):
    """The search field's text put back (none, as the run starts) and the list built again by
    Return over every record."""
    if text:
        type_in_field(field, text, S.win)
    else:
        focus_field(field, S.win)
        select_all(field)
        keys("BackSpace")
        wait_for(lambda: text_of(field) == "", what="the search field emptied")
    keys("Return")
    filter_idle()
    wait_for(lambda: S.table.queryTable().nRows == COUNT, what="%d rows in the record list" % COUNT)
    filter_idle()


def search_message():
    # Every search box unchecked, a word in the search field and Return: the program says the text
    # is not used. Once the message is closed (Return on its Ok button, then Escape), what is typed
    # goes into the search field again, without anything given the keyboard from here: there is no
    # window manager to give it back, the program does. The boxes and the field are then put back
    # as they were, and the list shows every record again.
    focus_window(S.win, S.frame)
    field = named(S.frame, "Texte à rechercher", "text")
    assert field is not None, "the search field"
    boxes = [named(S.frame, n, "check box") for n in SEARCH_BOXES]
    assert all(boxes), "the ten search boxes: %r" % [n for n, b in zip(SEARCH_BOXES, boxes) if b is None]
    before = [checked(b) for b in boxes]
    text_before = text_of(field)
    print("search boxes checked before:", [n for n, c in zip(SEARCH_BOXES, before) if c])
    for name, box in zip(SEARCH_BOXES, boxes):
        if checked(box):
            click(box, S.win)
            wait_for(lambda: not checked(box), what="the search box %r unchecked" % name)
    for way in ("Return", "Escape"):
        filter_idle()
        type_in_field(field, "dupont", S.win)
        keys("Return")
        message = wait_for(no_field_message, what="the message that the search text is not used")
        # The program gives it the keyboard itself: nothing is done here to help it.
        wait_for(lambda: message.getState().contains(pyatspi.STATE_ACTIVE), what="the message active")
        ok = wait_for(lambda: named(message, "Ok", "push button"), what="the message's Ok button")
        wait_for(lambda: focused(ok), what="the keyboard on the message's Ok button")
        keys(way)
        wait_for(lambda: no_field_message() is None, what="the message closed by " + way)
        # The answer builds the list again, its controls off meanwhile: a key typed then would be
        # lost as it is for a user, so the letter is typed once the field has the keyboard back.
        try:
            wait_for(lambda: focused(field) and S.frame.getState().contains(pyatspi.STATE_ACTIVE),
                     what="the main window active, its search field focused after the message "
                          "(closed by %s)" % way)
            filter_idle()
            keys("z")
            wait_for(lambda: text_of(field) == "dupontz",
                     what="the letter typed after the message (closed by %s) in the search field" % way)
        except TimeoutError:
            print("\n".join(focus_report(S.app)))
            print("the search field shows %r" % text_of(field))
            raise
        print("closed by %s: the keyboard back in the search field" % way)
    # As it was: the boxes checked again, the field's text back (none, as the run starts), and the
    # list built again over every record.
    filter_idle()
    for name, box, was in zip(SEARCH_BOXES, boxes, before):
        if was:
            click(box, S.win)
            wait_for(lambda: checked(box), what="the search box %r checked again" % name)
    search_again(field, text_before)
    assert [checked(b) for b in boxes] == before, "the search boxes as they were"


def search_keyboard():
    # A box checked, a word typed in the search field and Return: the list is built, the window's
    # controls off meanwhile. Once it is built, what is typed goes into the search field again,
    # a Space included: it does not press the filter button. The search block is then put back as
    # it was, and the list shows every record again.
    focus_window(S.win, S.frame)
    field = named(S.frame, "Texte à rechercher", "text")
    assert field is not None, "the search field"
    box = named(S.frame, SEARCH_BOXES[0], "check box")
    assert box is not None, "the search box %r" % SEARCH_BOXES[0]
    was_checked, text_before = checked(box), text_of(field)
    filter_idle()
    if not was_checked:
        click(box, S.win)
        wait_for(lambda: checked(box), what="the search box %r checked" % SEARCH_BOXES[0])
    type_in_field(field, "abeille", S.win)
    keys("Return")
    wait_for(lambda: 0 < S.table.queryTable().nRows < COUNT, what="the list built on the word")
    filter_idle()
    try:
        wait_for(lambda: focused(field), what="the search field focused once the list is built")
        keys("space", "z")
        wait_for(lambda: text_of(field) == "abeille z",
                 what="a Space and a letter typed after the build in the search field")
    except TimeoutError:
        print("\n".join(focus_report(S.app)))
        print("the search field shows %r" % text_of(field))
        raise
    rows = S.table.queryTable().nRows
    assert named(S.frame, "Filtrer", "push button") is not None and rows < COUNT, \
        "the filter button not pressed: no build started again"
    print("the keyboard back in the search field after the build (%d rows listed)" % rows)
    # As it was.
    if not was_checked:
        click(box, S.win)
        wait_for(lambda: not checked(box), what="the search box %r unchecked again" % SEARCH_BOXES[0])
    search_again(field, text_before)


# ---- the record window -------------------------------------------------------------------------

def wait_file(path, pred, what):
    wait_for(lambda: os.path.exists(path) and pred(read(path)), what=what)
    return read(path)


def record_code():
    # Double-click a row: the record opens; a field changed through the keyboard; closed: the
    # file holds the new value and nothing else changed.
    path = os.path.join(DB, "Abeille Garage.txt")
    before = read(path)
    fiche, fw = open_record(S, "Abeille Garage")
    code = wait_for(lambda: named(fiche, "Code client"), what="the client code field")
    wait_for(lambda: text_of(code) == "C00003", what="the record shown")
    type_in_field(code, "E2E-42", fw)
    close_record_window(S)
    after = wait_file(path, lambda b: b != before, "the record file written")
    old_lines, new_lines = before.split(b"\r\n"), after.split(b"\r\n")
    assert new_lines[0] == b"Code Client : \t E2E-42", new_lines[0]
    assert old_lines[1:] == new_lines[1:], "only the client code line changed"
    print("record file written: client code changed, every other byte kept")


def record_new():
    # "+" makes a new record: its name typed into the name cell, then closed: "name.txt" and no
    # file named ".txt" or "_$.txt".
    click(named(S.frame, "Nouvelle fiche"), S.win)
    fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
    focus_window(x_window("^Fiche : "), fiche)
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    # The name cell is opened for typing once the window is shown.
    wait_editing(ets, 0, 0, "the new record's name cell being edited")
    type_in_cell(ets, 0, 0, "Abysse Nouvelle")
    close_record_window(S)
    created = os.path.join(DB, "Abysse Nouvelle.txt")
    wait_file(created, lambda b: b"\r\nAbysse Nouvelle\r\n" in b, "the new record's file")
    for stray in (os.path.join(DB, ".txt"), os.path.join(DB, "_$.txt"), os.path.join(CHIAFF, "_$.txt")):
        assert not os.path.exists(stray), stray
    wait_for(lambda: row_of(S.table, LIST_NAME_COL, "Abysse Nouvelle") >= 0, what="the new record's row")
    print("new record written as", os.path.basename(created))


def record_rename():
    # The record file takes the new name, and its turnover file follows.
    old_path = os.path.join(DB, "Abri du Quai.txt")
    old_ca = os.path.join(CHIAFF, "Abri du Quai_$.txt")
    before, ca_before = read(old_path), read(old_ca)
    fiche, fw = open_record(S, "Abri du Quai")
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    wait_for(lambda: cell(ets, 0, 0).name == "Abri du Quai", what="the record shown")
    open_editor(ets, 0, 0, fw)
    keys("ctrl+a")
    type_in_cell(ets, 0, 0, "Abri Renomme", within=fw)
    close_record_window(S)
    new_path = os.path.join(DB, "Abri Renomme.txt")
    new_ca = os.path.join(CHIAFF, "Abri Renomme_$.txt")
    after = wait_file(new_path, lambda b: True, "the renamed record file")
    assert not os.path.exists(old_path), "the old record file is gone"
    assert after == before.replace(b"\r\nAbri du Quai\r\n", b"\r\nAbri Renomme\r\n"), "only the name changed"
    assert os.path.exists(new_ca) and not os.path.exists(old_ca), "the turnover file followed"
    assert read(new_ca) == ca_before, "the turnover file kept its bytes"
    print("record renamed; its turnover file followed")


def record_delete():
    # The shown record deleted with "-" right after an edit: the edit is stored and written
    # first, so the file moved into the trash holds it; the window then shows the record of the
    # row selected in its place.
    gone = os.path.join(DB, "Abbaye Supprimee.txt")
    neighbour = os.path.join(DB, "Abeille Garage.txt")
    neighbour_before = read(neighbour)
    fiche, fw = open_record(S, "Abbaye Supprimee")
    code = wait_for(lambda: named(fiche, "Code client"), what="the client code field")
    wait_for(lambda: text_of(code) == "C00099", what="the record shown")
    type_in_field(code, "E2E-99", fw)
    click(named(S.frame, "Supprimer les fiches"), S.win)
    question = wait_for(lambda: find(S.app, "push button", "Supprimer"), what="the deletion question")
    click(question)
    trash = os.path.join(DB, "@@_FichsSupp")
    moved = wait_for(lambda: [n for n in os.listdir(trash) if n.startswith("Abbaye Supprimee ")],
                     what="the deleted record's file in the trash")
    assert not os.path.exists(gone), "the deleted record's file left the folder"
    assert read(os.path.join(trash, moved[0])).startswith(b"Code Client : \t E2E-99\r\n"), "stored first"
    wait_for(lambda: record_frame(S.app).name == "Fiche : Abeille Garage", what="the record of the row selected")
    close_record_window(S)
    assert read(neighbour) == neighbour_before, "a record shown unchanged is not rewritten"
    print("shown record stored before its deletion:", moved[0])


# ---- the keyboard following the windows opened and closed by keys ----------------------------------

NEW_BY_KEYS = "Abysse Clavier"


def focused_in(w):
    """What has the keyboard in the window w over AT-SPI (role and name), or None."""
    f = find_where(w, focused)
    return None if f is None else (f.getRoleName(), f.name)


def windows_keyboard():
    # There is no window manager: a window opened by a key gets the keyboard from the program
    # alone (nothing is given it from here), and once closed by Ctrl+W the keyboard is back in the
    # main window, on the control that had it.
    focus_window(S.win, S.frame)
    field = named(S.frame, "Texte à rechercher", "text")
    focus_field(field, S.win)
    text_before = text_of(field)
    # Ctrl+N from the search field: the new record's name typed straight into its name cell.
    keys("ctrl+n")
    fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    try:
        wait_editing(ets, 0, 0, "the new record's window active, its name cell being edited")
    except TimeoutError:
        print("\n".join(focus_report(S.app)))
        raise
    type_in_cell(ets, 0, 0, NEW_BY_KEYS)
    assert text_of(field) == text_before, "the search field got %r" % text_of(field)
    keys("ctrl+w")
    wait_for(lambda: record_frame(S.app) is None, what="the record window closed by Ctrl+W")
    keyboard_back(field, "the record window (closed by Ctrl+W)")
    wait_file(os.path.join(DB, NEW_BY_KEYS + ".txt"), lambda b: b"\r\n%s\r\n" % NEW_BY_KEYS.encode() in b,
              "the new record's file")
    # From the record list, with a row selected: each window opened by its key comes with the
    # keyboard (a Tab moves the focus inside it), and Ctrl+W gives it back to the list.
    ca = lambda: window(S.app, lambda w: w.name.startswith("Chiffre d'affaires : "))
    def menu(item, letter):
        def open_it():
            keys("alt+n")
            wait_for(lambda: named(S.frame, item, "menu item").getState().contains(pyatspi.STATE_SHOWING),
                     what="the Window menu open")
            keys(letter)
        return open_it

    cases = [
        ("the record window (Return on the row)", lambda: keys("Return"), lambda: record_frame(S.app)),
        ("the turnover window (Fenêtre › Chiffre d'affaires)", menu("Chiffre d'affaires", "c"), ca),
        ("the events window (Fenêtre › Événements)", menu("Événements", "v"), lambda: window_titled(S.app, "Événements")),
    ]
    for i, (what, open_it, shown) in enumerate(cases):
        # Each case's click lies farther along the row than the one before: on a quiet machine a
        # case takes less than the double-click interval, and a click where the last one was
        # would open the record.
        click(show_row(S.table, LIST_NAME_COL, "Abeille Garage", S.win), S.win, dx=8 + 24 * i)
        wait_for(lambda: focused(S.table) and S.frame.getState().contains(pyatspi.STATE_ACTIVE),
                 what="the record list with the keyboard")
        open_it()
        w = wait_for(shown, what=what)
        try:
            wait_for(lambda: w.getState().contains(pyatspi.STATE_ACTIVE), what=what + " active")
            # The record window puts its focus off every field once its record is shown.
            wait_for(lambda: focused_in(w) is not None, what="the keyboard in " + what)
            if what.startswith("the record window"):
                wait_for(lambda: find_where(w, lambda a: focused(a) and not a.getState().contains(pyatspi.STATE_SHOWING)),
                         what="the record window's focus resting off every field")
            before = focused_in(w)
            keys("Tab")
            wait_for(lambda: focused_in(w) not in (None, before), what="a Tab taken by " + what)
        except TimeoutError:
            print("\n".join(focus_report(S.app)))
            raise
        keys("ctrl+w")
        wait_for(lambda: shown() is None, what=what + " closed by Ctrl+W")
        try:
            wait_for(lambda: focused(S.table) and S.frame.getState().contains(pyatspi.STATE_ACTIVE),
                     what="the record list with the keyboard again once %s closed" % what)
        except TimeoutError:
            print("\n".join(focus_report(S.app)))
            raise
        print("%s had the keyboard, and gave it back to the record list" % what)


# ---- the close question, answered ----------------------------------------------------------------

TAKEN = "Abeille Garage"        # another record's name: the close asks
STREET = "1 rue Sans Nom"       # typed in the street cell of a record whose name is left empty

# A new record's: each case says what it is, the name typed (empty: the street typed instead),
# how the question is asked (Ctrl+W in the record window; "row": a double click on another row of
# the record list, or "event": the events window's "Ouvrir la fiche liée" on an event linked to
# another record, either of which asks the record window to let its record go), the answers to the
# question in turn ("Revenir" by a click or by Return, then a second Ctrl+W, or "Ne pas
# enregistrer"), and the name typed at once after the last "Revenir" (None: closed without it).
CLOSE_QUESTION_CASES = [
    ("a taken name, Revenir clicked", TAKEN, "ctrl+w", ["click"], "Abysse Revenue Clic"),
    ("a taken name, Revenir by Return", TAKEN, "ctrl+w", ["Return"], "Abysse Revenue Retour"),
    ("an empty name, Revenir by Return", "", "ctrl+w", ["Return"], "Abysse Sans Nom"),
    ("a taken name, Ne pas enregistrer", TAKEN, "ctrl+w", ["ne pas"], None),
    ("an empty name, Ne pas enregistrer", "", "ctrl+w", ["ne pas"], None),
    ("a taken name, Revenir, Ctrl+W again, Ne pas enregistrer", TAKEN, "ctrl+w", ["click", "ne pas"],
     None),
    ("a taken name, another row double-clicked, Revenir clicked", TAKEN, "row", ["click"],
     "Abysse Depuis Liste"),
    ("a taken name, the linked record asked for in the events window, Revenir by Return", TAKEN,
     "event", ["Return"], "Abysse Depuis Evenements"),
]

# A stored record's, asked by Shift (Ctrl+Shift+W) while the user types: each case says what it
# is, where he types (the client code field, or the street cell's editor) and how "Revenir" is
# answered; a letter typed at once after it must go on there.
SHIFT_QUESTION_CASES = [
    ("the client code typed, Revenir clicked", "field", "click"),
    ("the street cell being edited, Revenir by Return", "cell", "Return"),
    ("the street cell being edited, Revenir by Escape", "cell", "Escape"),
]


def close_question():
    return window(S.app, lambda w: w.getRoleName() in ("alert", "dialog")
                  and named(w, "Ne pas enregistrer", "push button") is not None
                  and w.getState().contains(pyatspi.STATE_SHOWING))


def answer_close_question(what, answer):
    """Answers the close question, up: "click" or "Return" on Revenir, "Escape" (which goes back
    too), or "ne pas" (Ne pas enregistrer); waits until it has closed."""
    box = wait_for(close_question, what="the close question (%s)" % what)
    back = named(box, "Revenir", "push button")
    wait_for(lambda: box.getState().contains(pyatspi.STATE_ACTIVE) and focused(back),
             what="the close question active, the keyboard on Revenir")
    if answer in ("Return", "Escape"):
        keys(answer)
    else:
        click(back if answer == "click" else named(box, "Ne pas enregistrer", "push button"))
    wait_for(lambda: close_question() is None, what="the close question closed")


def other_row():
    """The name cell of a row of the record list in view (the record window may cover the list:
    nothing is scrolled) whose name does not begin with "A", as none of the names typed after
    "Revenir" does: the list's search by letters would select another row."""
    t = S.table.queryTable()
    box, header = extents(S.table), extents(t.getColumnHeader(LIST_NAME_COL))
    for r in range(t.nRows):
        c = t.getAccessibleAt(r, LIST_NAME_COL)
        e = extents(c)
        if e.y + e.height > box.y + box.height - 4:
            break
        if e.height > 0 and e.y >= header.y + header.height and not c.name.startswith("A"):
            return c
    raise AssertionError("no row in view whose name does not begin with \"A\"")


def shift_question():
    # A stored record edited, closed with Shift: after "Revenir" the user types on where he was,
    # in the field with its caret or in the cell's editor, opened again. It is then closed by
    # "Ne pas enregistrer": its file stays as it was.
    fiche, fw = open_record(S, TAKEN)
    code = wait_for(lambda: named(fiche, "Code client"), what="the client code field")
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    for what, where, answer in SHIFT_QUESTION_CASES:
        print("case:", what, flush=True)
        if where == "field":
            type_in_field(code, "E2E-R", fw)
            shown = lambda: text_of(code)
            there = lambda: focused(code) and fiche.getState().contains(pyatspi.STATE_ACTIVE)
        else:
            open_editor(ets, 0, 1, fw)
            keys("End")
            shown, there = lambda: cell(ets, 0, 1).name, lambda: editing(ets, 0, 1)
        before = shown()
        keys("ctrl+shift+w")
        answer_close_question(what, answer)
        try:
            wait_for(there, what="the keyboard back where the user typed (%s)" % what)
        except TimeoutError:
            print("\n".join(focus_report(S.app)))
            raise
        # Typed straight away, nothing clicked first.
        keys("z")
        if where == "cell":
            keys("Return")
        wait_for(lambda: shown() == before + "z", 15, "the letter typed after Revenir (%s)" % what)
    keys("ctrl+shift+w")
    answer_close_question("closed without storing", "ne pas")
    wait_for(lambda: record_frame(S.app) is None, what="the record window closed")


def close_question_answered():
    # A new record opened by Ctrl+N from the search field, a name typed that cannot be used, Ctrl+W,
    # a double click on another row of the record list or the events window's linked record: the
    # close question. After "Revenir" the record window is active and its name cell is being edited
    # again, and a name typed at once goes into it, not into the search by letters of the list the
    # question was asked from; a usable one then closes the window by Ctrl+W without a question.
    # Closed either way, the keyboard is back where the user was in the window the record window
    # came from last (the search field, the record list clicked, the events window): the program
    # gives it back itself. Then a stored record edited and closed with Shift (shift_question).
    taken_path = os.path.join(DB, TAKEN + ".txt")
    taken_before = read(taken_path)
    focus_window(S.win, S.frame)
    field = named(S.frame, "Texte à rechercher", "text")
    active = lambda acc: acc.getState().contains(pyatspi.STATE_ACTIVE)
    for what, name, ask, answers, then in CLOSE_QUESTION_CASES:
        print("case:", what, flush=True)
        focus_field(field, S.win)
        keys("ctrl+n")
        fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
        ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
        wait_editing(ets, 0, 0, "the new record's name cell being edited")
        if name:
            type_in_cell(ets, 0, 0, name)
        else:
            keys("Tab")
            wait_editing(ets, 0, 1, "the street cell being edited")
            type_in_cell(ets, 0, 1, STREET)
        listed = S.table        # the list whose search by letters must not get the name typed
        for i, answer in enumerate(answers):
            if ask == "row" and i == 0:
                # The user goes to the main window (a window manager would give it the keyboard
                # at the click), and double-clicks another record's row.
                focus_window(S.win, S.frame)
                double_click(other_row(), S.win)
            elif ask == "event" and i == 0:
                # The events window opened from the main window, the event linked to another
                # record selected, and its "Ouvrir la fiche liée" clicked.
                click(named(S.frame, "Fenêtre Événements"), S.win)
                evnts = wait_window(S.app, "Événements", "the events window")
                listed = wait_for(lambda: find(evnts, "table"), what="the events list")
                ew = x_window("^Événements$")
                focus_window(ew, evnts)
                row = wait_for(lambda: row_of(listed, 2, LINKED_EVENT) + 1,
                               what="the linked event's row") - 1
                listed.queryTable().addRowSelection(row)
                wait_for(lambda: selected_rows(listed) == [row], what="the linked event's row selected")
                where = focused_in(evnts)
                click(named(evnts, "Ouvrir la fiche liée", "push button"), ew)
            else:
                keys("ctrl+w")
            answer_close_question(what, answer)
            if answer == "ne pas":
                wait_for(lambda: record_frame(S.app) is None, what="the record window closed")
                break
            try:
                wait_editing(ets, 0, 0, "the record window active, its name cell being edited once "
                             "Revenir was answered by " + answer)
            except TimeoutError:
                print("\n".join(focus_report(S.app)))
                raise
        if then is not None:
            # Typed straight away, nothing clicked first (a click would give the cell the keyboard).
            shown = cell(ets, 0, 0).name
            rows = selected_rows(listed)
            type_keys(then)
            keys("Return")
            try:
                wait_for(lambda: cell(ets, 0, 0).name == then, 15, "the name typed after Revenir")
            except TimeoutError:
                if cell(ets, 0, 0).name == shown:
                    print("\n".join(focus_report(S.app)))
                    raise AssertionError("the name typed after Revenir did not go into the name cell")
                # Keys lost on a busy machine: typed again, as a person who sees a typo would.
                type_in_cell(ets, 0, 0, then, expected=then, within=x_window("^Fiche : "))
            assert selected_rows(listed) == rows, "the selection of %r moved: %r, was %r" \
                % (listed.name, selected_rows(listed), rows)
            keys("ctrl+w")
            wait_for(lambda: record_frame(S.app) is None or close_question() is not None,
                     what="the record window closed by Ctrl+W")
            assert close_question() is None, "the close question asked again after the name %r" % then
            wait_file(os.path.join(DB, then + ".txt"), lambda b: b"\r\n%s\r\n" % then.encode() in b,
                      "the record's file under the name typed after Revenir")
        # The window the record window was last brought forward from has the keyboard back where
        # it was: the record list clicked, the events window, else the search field.
        if ask == "ctrl+w":
            keyboard_back(field, "the record window (%s)" % what)
            continue
        back = ("the record list", lambda: focused(S.table) and active(S.frame)) if ask == "row" \
            else ("the events window", lambda: focused_in(evnts) == where and active(evnts))
        try:
            wait_for(back[1], what="%s with the keyboard again once the record window closed"
                     % back[0])
        except TimeoutError:
            print("\n".join(focus_report(S.app)))
            raise
        if ask == "event":
            click(named(S.frame, "Fenêtre Événements"), S.win)
            wait_closed(S.app, "Événements", "the events window closed")
    shift_question()
    assert read(taken_path) == taken_before, "the record whose name was taken is as it was"


# ---- after "Revenir", the user goes elsewhere himself ----------------------------------------------

# Each case: what it is, the question ("taken": a new record under a taken name closed by Ctrl+W;
# "shift": a stored record typed into, closed by Ctrl+Shift+W), how the user leaves the record
# window once "Revenir" has brought it back ("activate": the main window activated as a taskbar
# does; "click": a click in the main window's search field; "minimize": the record window
# minimised), and whether it needs a window manager.
USER_MOVES = [
    ("a taken name, then the main window activated from a taskbar", "taken", "activate", True),
    ("a taken name, then a click in the main window's search field", "taken", "click", False),
    ("a taken name, then the record window minimised", "taken", "minimize", True),
    ("the Shift question, then a click in the main window's search field", "shift", "click", False),
]


def user_moves_after_revenir():
    # "Revenir" brings the record window forward, its name cell (or the field typed into) with the
    # keyboard; the user then goes to the main window himself, or minimises the record window: the
    # window he goes to keeps the keyboard, and the letter he types lands in its search field; the
    # record window stays behind, or minimised, and is not brought forward again. It is then
    # closed without storing.
    taken_before = read(os.path.join(DB, TAKEN + ".txt"))
    field = named(S.frame, "Texte à rechercher", "text")
    active = lambda acc: acc.getState().contains(pyatspi.STATE_ACTIVE)
    for what, question, move, needs_wm in USER_MOVES:
        if needs_wm and not WM:
            print("case skipped without a window manager:", what, flush=True)
            continue
        print("case:", what, flush=True)
        focus_window(S.win, S.frame)
        focus_field(field, S.win)
        if question == "taken":
            keys("ctrl+n")
            fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
            ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
            wait_editing(ets, 0, 0, "the new record's name cell being edited")
            type_in_cell(ets, 0, 0, TAKEN)
            fw = x_window("^Fiche : ")
            keys("ctrl+w")
            answer_close_question(what, "Return")
            wait_editing(ets, 0, 0, "the name cell being edited once Revenir was answered")
        else:
            fiche, fw = open_record(S, TAKEN)
            code = wait_for(lambda: named(fiche, "Code client"), what="the client code field")
            type_in_field(code, "E2E-M", fw)
            keys("ctrl+shift+w")
            answer_close_question(what, "Return")
            wait_for(lambda: focused(code) and active(fiche),
                     what="the keyboard back in the client code field once Revenir was answered")
        try:
            if move == "activate":
                xdo("windowactivate", "--sync", S.win)
            elif move == "click":
                if not WM:
                    focus_window(S.win, S.frame)
                focus_field(field, S.win)
            else:
                minimize(fw)
            keyboard_back(field, "the record window", letter="k", ended="was left after Revenir (%s)" % what)
            assert not active(fiche), "the record window brought forward again"
            if move == "minimize":
                assert {"iconic", "hidden"} <= wm_states(fw), \
                    "the record window minimised by the user came back: %s" % sorted(wm_states(fw))
        except (AssertionError, TimeoutError):
            print("the record window: %s; the main window: %s; stacking %s"
                  % (sorted(wm_states(fw)), sorted(wm_states(S.win)), stacking()))
            print("\n".join(focus_report(S.app)))
            raise
        # Closed without storing, from the record window brought back by the user.
        xdo("windowactivate", "--sync", fw) if WM else focus_window(fw)
        wait_for(lambda: active(fiche), what="the record window active again")
        keys("ctrl+shift+w" if question == "shift" else "ctrl+w")
        answer_close_question(what + ", closed", "ne pas")
        wait_for(lambda: record_frame(S.app) is None, what="the record window closed")
    assert read(os.path.join(DB, TAKEN + ".txt")) == taken_before, "the record whose name was taken is as it was"


# ---- a question up stops every other action --------------------------------------------------------

LINKED = "Acacia Edition"       # the record of the event run.sh links to it
LINKED_EVENT = "Rappeler Acacia"


def in_trash():
    """The files in the database folder's trash of deleted records, sorted."""
    trash = os.path.join(DB, "@@_FichsSupp")
    return sorted(os.listdir(trash)) if os.path.isdir(trash) else []


def select_taken_row():
    """The row of TAKEN in the record list selected alone, as the deletion reads it."""
    row = wait_for(lambda: row_of(S.table, LIST_NAME_COL, TAKEN) + 1, what="the row of " + TAKEN) - 1
    S.table.queryTable().addRowSelection(row)
    wait_for(lambda: selected_rows(S.table) == [row], what="the row of %s selected alone" % TAKEN)


def press(acc, names=("press", "click")):
    """Presses a control as a screen reader's "activate" does: its accessible press action (or the
    first of names it has: ("toggle",) for a check box), which the mouse and the keys blocked by a
    box do not stop. Answers whether the program replied."""
    action = acc.queryAction()
    i = next(i for i in range(action.nActions) if action.getName(i).lower() in names)
    try:
        action.doAction(i)
        return True
    except Exception as e:          # no reply: the press opened a box of its own and waits in it
        print("the press of %r got no reply: %s" % (acc.name, e))
        return False


def close_questions():
    return [w for w in (S.app.getChildAtIndex(i) for i in range(S.app.childCount))
            if w is not None and w.getRoleName() in ("alert", "dialog")
            and named(w, "Ne pas enregistrer", "push button") is not None
            and w.getState().contains(pyatspi.STATE_SHOWING)]


def question_stops_actions():
    # While the close question of a new record is up, the events window's "Ouvrir la fiche liée"
    # (an event linked to another record selected) and the main window's "Nouvelle fiche" are
    # pressed as a screen reader does, and the Fichier menu's "Supprimer Fiche…" chosen so (a row
    # of the record list selected): none acts (the program beeps), no second question opens under
    # the first, no record file goes to the trash, the record window keeps its new record, and
    # once "Ne pas enregistrer" is answered the linked record's file is as it was. The search box
    # "Ville" and the window button "Fenêtre Événements" toggled so keep their states, then too.
    # Before each press another program raises the main window over the question: each press
    # rings one bell and brings the question over it again.
    linked_path, taken_path = (os.path.join(DB, n + ".txt") for n in (LINKED, TAKEN))
    linked_before, taken_before = read(linked_path), read(taken_path)
    trash_before = in_trash()
    focus_window(S.win, S.frame)
    click(named(S.frame, "Fenêtre Événements"), S.win)
    evnts = wait_window(S.app, "Événements", "the events window")
    liste = wait_for(lambda: find(evnts, "table"), what="the events list")
    row = wait_for(lambda: row_of(liste, 2, LINKED_EVENT) + 1, what="the linked event's row") - 1
    liste.queryTable().addRowSelection(row)
    wait_for(lambda: selected_rows(liste) == [row], what="the linked event's row selected")
    link = named(evnts, "Ouvrir la fiche liée", "push button")
    new_record = named(S.frame, "Nouvelle fiche", "push button")
    select_taken_row()
    delete_item = named(S.frame, "Supprimer Fiche…", "menu item")
    toggled = [named(S.frame, "Ville", "check box"), named(S.frame, "Fenêtre Événements", "check box")]
    states = [checked(c) for c in toggled]

    focus_window(S.win, S.frame)
    field = named(S.frame, "Texte à rechercher", "text")
    focus_field(field, S.win)
    keys("ctrl+n")
    fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
    title = fiche.name
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    wait_editing(ets, 0, 0, "the new record's name cell being edited")
    type_in_cell(ets, 0, 0, TAKEN)
    keys("ctrl+w")
    box = wait_for(close_question, what="the close question")
    wait_for(lambda: box.getState().contains(pyatspi.STATE_ACTIVE), what="the close question active")
    box_x = xdo("getwindowfocus", "-f")
    bells = Bells()
    # Qt passes over a greyed item: the choice below must be one the menu offers.
    assert delete_item.getState().contains(pyatspi.STATE_ENABLED), "\"Supprimer Fiche…\" offered"
    for what, control, names in (("the events window's \"Ouvrir la fiche liée\"", link, ("press",)),
                                 ("the main window's \"Nouvelle fiche\"", new_record, ("press",)),
                                 ("the Fichier menu's \"Supprimer Fiche…\"", delete_item, ("press",)),
                                 ("the search box \"Ville\"", toggled[0], ("toggle",)),
                                 ("the window button \"Fenêtre Événements\"", toggled[1], ("toggle",))):
        xdo("windowraise", S.win)
        wait_for(lambda: above(S.win, box_x), what="the main window raised over the question")
        before = bells.settled(1, S.frame)
        replied = press(control, names)
        # The program answers the next calls only once it has handled the press.
        box.getState()
        wait_for(lambda: above(box_x, S.win), what="the question over the main window again")
        wait_for(lambda: bells.count() > before, what="the bell of the press refused")
        assert bells.settled(3, S.frame) == before + 1, "%s pressed: one bell" % what
        shown = [w.name for w in close_questions()]
        assert len(shown) == 1, "%s pressed behind the question opened another: %r" % (what, shown)
        assert replied, "%s pressed behind the question got no reply" % what
        assert find(S.app, "push button", "Ne pas supprimer") is None, "%s asked for a deletion" % what
        assert in_trash() == trash_before, "%s moved a record file to the trash: %r" % (what, in_trash())
        assert record_frame(S.app).name == title, "the record window shows %r" % record_frame(S.app).name
        assert [checked(c) for c in toggled] == states, "%s changed a state: %r, were %r" % (
            what, [checked(c) for c in toggled], states)
        print(what, "toggled" if names == ("toggle",) else "pressed", "behind the question: nothing done")
    bells.close()
    click(named(box, "Ne pas enregistrer", "push button"))
    wait_for(lambda: not close_questions() and record_frame(S.app) is None,
             what="the question answered and the record window closed")
    assert read(linked_path) == linked_before, "the linked record's file is as it was"
    assert read(taken_path) == taken_before, "the record whose name was taken is as it was"
    assert in_trash() == trash_before, "no record file in the trash: %r" % in_trash()
    assert [checked(c) for c in toggled] == states, "the toggled controls as they were"
    click(named(S.frame, "Fenêtre Événements"), S.win)
    wait_closed(S.app, "Événements", "the events window closed")


# ---- a key held and the wheel turned behind a question -------------------------------------------

def held_key_and_wheel():
    # Without a window manager: the deletion question up (a record's row selected, Delete typed in
    # the record list), another program gives the main window the keyboard, and the user holds the
    # space bar down there, the X server repeating it: one bell, the question in front again with
    # the keyboard, and the space, repeated there and let go, presses none of its buttons: the
    # record stays. The pointer over the main window, the wheel turned five notches: no bell; a
    # click there then rings its own. "Ne pas supprimer" answers the question.
    if WM:
        print("a window manager moves the keyboard itself: the step is left to the runs without one")
        return
    path = os.path.join(DB, TAKEN + ".txt")
    trash_before = in_trash()
    focus_window(S.win, S.frame)
    click(show_row(S.table, LIST_NAME_COL, TAKEN, S.win), S.win)
    wait_for(lambda: selected_rows(S.table) == [row_of(S.table, LIST_NAME_COL, TAKEN)],
             what="the row of %s selected" % TAKEN)
    keys("Delete")
    box = wait_for(lambda: window(S.app, lambda w: w.getRoleName() in ("alert", "dialog")
                                  and named(w, "Ne pas supprimer", "push button") is not None),
                   what="the deletion question")
    wait_for(lambda: box.getState().contains(pyatspi.STATE_ACTIVE), what="the deletion question active")
    box_x = xdo("getwindowfocus", "-f")
    bells = Bells()
    repeat = key_repeat(250, 30)
    try:
        before = bells.settled(1, S.frame)
        xdo("windowfocus", "--sync", S.win)
        xdo("keydown", "space")
        try:
            # Held for 1.2 s of the X server's clock: repeated some thirty times.
            held = server_time()
            wait_for(lambda: server_time() - held >= 1200, what="the space bar held for 1.2 s")
            wait_for(lambda: xdo("getwindowfocus", "-f") == box_x
                     or not box.getState().contains(pyatspi.STATE_SHOWING),
                     what="the question with the keyboard again")
        finally:
            xdo("keyup", "space")
        rung = bells.settled(3, S.frame) - before
        assert box.getState().contains(pyatspi.STATE_SHOWING), "the space held answered the question"
        assert os.path.exists(path) and in_trash() == trash_before, "the record deleted: %r" % in_trash()
        assert rung == 1, "the space held behind the question rang %d bells" % rung
        print("the space held behind the deletion question: one bell, nothing pressed")

        e = extents(S.table)
        move_pointer(e.x + 20, e.y + e.height - 8)
        under = xdo("getmouselocation", "--shell").splitlines()
        assert "WINDOW=%s" % S.win in under, "the pointer over the main window: %r" % under
        xdo("click", "--repeat", "3", "--delay", "20", "4")
        xdo("click", "--repeat", "2", "--delay", "20", "5")
        rung = bells.settled(3, S.frame) - before
        assert rung == 1, "the wheel turned behind the question rang %d bells" % (rung - 1)
        xdo("click", "1")
        wait_for(lambda: bells.count() > before + 1, what="the bell of the click")
        rung = bells.settled(3, S.frame) - before
        assert rung == 2, "a click behind the question rang %d bells" % (rung - 1)
        print("the wheel turned behind the deletion question: no bell; a click: one")
    finally:
        key_repeat(*repeat)
        bells.close()
    click(named(box, "Ne pas supprimer", "push button"))
    wait_for(lambda: not box.getState().contains(pyatspi.STATE_SHOWING), what="the question answered")
    assert os.path.exists(path) and in_trash() == trash_before, "the record deleted: %r" % in_trash()


# ---- minimised windows asked for again -----------------------------------------------------------

def window_menu(item, letter):
    """The main window's Window menu opened by Alt+N, then its item chosen by its letter."""
    keys("alt+n")
    wait_for(lambda: named(S.frame, item, "menu item").getState().contains(pyatspi.STATE_SHOWING),
             what="the Window menu open")
    keys(letter)


def minimized_windows():
    # A window minimised through the window manager and asked for by the program comes back as it
    # was before (maximised still), in front, active, the keyboard where it was in it: the events
    # window by Fenêtre › Événements from the main window; the main window, maximised, by the
    # events window's "Afficher la fenêtre principale"; the events window, maximised, by "Tout
    # ramener au premier plan", behind the main window that was in front of it and keeps the
    # keyboard; the main window, minimised and alone, by a second start. Nothing can minimise a
    # window without a window manager.
    if not WM:
        print("no window manager: nothing minimises a window, the step is skipped")
        return
    active = lambda acc: acc.getState().contains(pyatspi.STATE_ACTIVE)
    shown = lambda wid: not {"iconic", "hidden"} & wm_states(wid)
    maximized = lambda wid: {"maximized_vert", "maximized_horz"} <= wm_states(wid)
    focus_window(S.win, S.frame)
    field = named(S.frame, "Texte à rechercher", "text")
    focus_field(field, S.win)
    window_menu("Événements", "v")
    evnts = wait_window(S.app, "Événements", "the events window")
    ew = x_window("^Événements$")
    wait_for(lambda: active(evnts) and focused_in(evnts) is not None,
             what="the events window active, a control of it with the keyboard")
    # The keyboard moved on from where the window put it, to be found there again.
    first = focused_in(evnts)
    keys("Tab")
    wait_for(lambda: focused_in(evnts) not in (None, first), what="a Tab taken by the events window")
    where = focused_in(evnts)
    try:
        minimize(ew)
        focus_window(S.win, S.frame)
        window_menu("Événements", "v")
        wait_for(lambda: shown(ew) and active(evnts) and focused_in(evnts) == where,
                 what="the minimised events window back by Fenêtre › Événements, active, the keyboard "
                      "on %r again" % (where,))
        print("the events window back from minimised, the keyboard on", where)

        set_maximized(S.win, True)
        focus_window(ew, evnts)
        minimize(S.win)
        focus_window(ew, evnts)
        click(named(evnts, "Afficher la fenêtre principale"), ew)
        keyboard_back(field, "the main window (maximised, then minimised)",
                      ended="came back by \"Afficher la fenêtre principale\"")
        assert maximized(S.win), "the main window maximised still: %s" % sorted(wm_states(S.win))
        set_maximized(S.win, False)

        set_maximized(ew, True)
        minimize(ew)
        focus_window(S.win, S.frame)
        window_menu("Tout ramener au premier plan", "t")
        wait_for(lambda: shown(ew) and maximized(ew),
                 what="the minimised events window back by Tout ramener au premier plan, maximised")
        keyboard_back(field, "the events window (maximised, then minimised)",
                      ended="came back by Tout ramener au premier plan")
        order = stacking()
        assert order.index(ew) < order.index(S.win), "the events window behind the main window: %s" % order
        set_maximized(ew, False)
    except (AssertionError, TimeoutError):
        print("the events window: %s; the main window: %s; stacking %s (events %s, main %s)"
              % (sorted(wm_states(ew)), sorted(wm_states(S.win)), stacking(), ew, S.win))
        print("\n".join(focus_report(S.app)))
        raise
    # Closed by the main window's "⧲", as the steps after this one expect it.
    click(named(S.frame, "Fenêtre Événements"), S.win)
    wait_for(lambda: window_titled(S.app, "Événements") is None, what="the events window closed")

    # The main window minimised, its program's only window: a second start, as a click on the
    # desktop's entry makes it, ends by itself and brings it back with the keyboard where it was.
    # (Left at its size: the turnover step next clicks where the window shows its rows.)
    focus_window(S.win, S.frame)
    focus_field(field, S.win)
    try:
        minimize(S.win)
        with open(os.path.join(WORK, "second_start.log"), "w") as log:
            second = subprocess.run([os.environ["E2E_APP"]], env=dict(os.environ, HOME=os.environ["E2E_HOME"]),
                                    stdout=log, stderr=subprocess.STDOUT, timeout=120)
        assert second.returncode == 0, "the second start ended with status %d" % second.returncode
        keyboard_back(field, "the main window (minimised)", ended="came back by a second start")
        assert shown(S.win), "the main window shown: %s" % sorted(wm_states(S.win))
    except (AssertionError, TimeoutError):
        print("the main window: %s; stacking %s" % (sorted(wm_states(S.win)), stacking()))
        print("\n".join(focus_report(S.app)))
        raise


def about_box():
    # Behind the about window, the Fichier menu's "Supprimer Fiche…" and "Ouvrir Fiche" chosen as a
    # screen reader does (a row of the record list selected) do nothing: no deletion question, no
    # record file in the trash, no record window (the old program asked the deletion under the
    # about window, and brought the record window over it). Minimised through the window manager,
    # the about window still waits: the main window's "Nouvelle fiche" pressed so opens no record
    # window (the old program dropped the commands' refusal with the minimise). Once it is closed
    # by Escape the commands are back: the same press opens a new record, closed at once by Ctrl+W
    # without storing it. Nothing minimises a window without a window manager: that part is then
    # skipped.
    shown = lambda wid: not {"iconic", "hidden"} & wm_states(wid)
    # Found by what it shows: a minimised window is named by its icon's text, which it has not.
    about_dialog = lambda: window(S.app, lambda w: w.getRoleName() == "dialog"
                                  and named(w, "Quellora", "label") is not None)
    trash_before = in_trash()
    new_record = named(S.frame, "Nouvelle fiche", "push button")
    select_taken_row()
    focus_window(S.win, S.frame)
    click(find(S.frame, "menu item", "Aide"), S.win)
    about_item = find(S.frame, "menu item", "À propos de Quellora")
    wait_for(lambda: about_item.getState().contains(pyatspi.STATE_SHOWING), what="the Help menu open")
    click(about_item)
    about = wait_for(about_dialog, what="the about window")
    dlg = x_window("^À propos de Quellora$")

    def nothing_done(what):
        # The program answers the next calls only once it has handled the press.
        about.getState()
        assert find(S.app, "push button", "Ne pas supprimer") is None, "%s asked for a deletion" % what
        assert in_trash() == trash_before, "%s moved a record file to the trash: %r" % (what, in_trash())
        assert record_frame(S.app) is None, "%s opened a record window" % what
        assert about_dialog() is not None, "the about window still waits"
        print(what, "behind the about window: nothing done")

    for name in ("Supprimer Fiche…", "Ouvrir Fiche"):
        item = named(S.frame, name, "menu item")
        # Qt passes over a greyed item: the choice must be one the menu offers.
        assert item.getState().contains(pyatspi.STATE_ENABLED), "%r offered" % name
        assert press(item), "%r chosen behind the about window got no reply" % name
        nothing_done("the Fichier menu's %r" % name)
    if WM:
        try:
            minimize(dlg)
            assert press(new_record), "\"Nouvelle fiche\" pressed behind the minimised about window got no reply"
            nothing_done("\"Nouvelle fiche\" pressed, the about window minimised,")
            # The commands stay refused while it waits: an item that needs them stays greyed (the
            # old program offered them again, as if the about window had closed).
            offered = named(S.frame, "Tout ramener au premier plan", "menu item").getState().contains(
                pyatspi.STATE_ENABLED)
            assert not offered, "\"Tout ramener au premier plan\" offered behind the minimised about window"
            # Openbox minimises a dialog with the window it belongs to: both come back.
            xdo("windowactivate", "--sync", dlg)
            wait_for(lambda: shown(dlg) and shown(S.win), what="the about window and the main window back")
        except (AssertionError, TimeoutError):
            print("the about window: %s; the main window: %s; stacking %s"
                  % (sorted(wm_states(dlg)), sorted(wm_states(S.win)), stacking()))
            raise
    else:
        print("no window manager: nothing minimises a window, that part is skipped")
    focus_window(dlg, about)
    keys("Escape")
    wait_for(lambda: about_dialog() is None, what="the about window closed")
    press(new_record)
    fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
    focus_window(x_window("^" + re.escape(fiche.name) + "$"), fiche)
    keys("ctrl+w")
    wait_for(lambda: record_frame(S.app) is None or close_question(), what="the new record closed or asked about")
    if close_question():
        click(named(close_question(), "Ne pas enregistrer", "push button"))
    wait_for(lambda: record_frame(S.app) is None, what="the new record's window closed")
    assert in_trash() == trash_before, "no record file in the trash: %r" % in_trash()


# ---- the turnover window -------------------------------------------------------------------------

def turnover():
    # On a record shown near the top that has no turnover table yet: one year column added, two
    # years typed into the total row, closed by the main window's "€"; the record list then shows
    # both totals, and run.sh checks the file. The records whose names begin with "Ab" belong to
    # the record-window scenarios.
    t = S.table.queryTable()
    names = [t.getAccessibleAt(r, LIST_NAME_COL).name for r in range(min(t.nRows, 12))]
    sans_table = [n for n in names
                  if not n.startswith("Ab") and not os.path.exists(os.path.join(CHIAFF, n + "_$.txt"))]
    if not sans_table:
        print("turnover: every record near the top has a table, part skipped")
        return
    name = sans_table[0]
    row = lambda: row_of(S.table, LIST_NAME_COL, name)
    focus_window(S.win, S.frame)
    click(show_row(S.table, LIST_NAME_COL, name, S.win), S.win)
    wait_for(lambda: selected_rows(S.table) == [row()], what="the row of %s selected alone" % name)
    # A checkable button: its role is not "push button".
    euro = named(S.frame, "Fenêtre Chiffre d'affaires")
    click(euro, S.win)
    ca = wait_for(lambda: window(S.app, lambda w: w.name == "Chiffre d'affaires : " + name),
                  what="the turnover window")
    grille = wait_for(lambda: find(ca, "table"), what="the turnover table")
    g = grille.queryTable()
    if g.nRows != 1:
        raise AssertionError("the turnover table of %r should hold its total row alone" % name)
    columns = g.nColumns
    cw = x_window("^Chiffre d'affaires : ")
    click(named(ca, "Ajouter une année"), cw)
    wait_for(lambda: grille.queryTable().nColumns == columns + 1, what="the new year's column")
    focus_window(cw, ca)
    # From the total row's heading, Return opens the first year's cell; Tab ends an edit and
    # opens the next year's.
    click(cell(grille, 0, 0), cw)
    wait_for(lambda: focused(cell(grille, 0, 0)), what="the focus on the total row's heading")
    keys("Return")
    wait_editing(grille, 0, 1, "the first year's cell being edited")
    type_in_cell(grille, 0, 1, "1200", lambda: keys("Tab"), "1 200", cw)
    wait_editing(grille, 0, 2, "the second year's cell being edited")
    type_in_cell(grille, 0, 2, "950", lambda: keys("Tab"), within=cw)
    screenshot(cw, "winchiaff.png")
    click(euro, S.win)
    wait_for(lambda: window(S.app, lambda w: w.name == "Chiffre d'affaires : " + name) is None,
             what="the turnover window closed")
    wait_for(lambda: (cell(S.table, row(), 6).name, cell(S.table, row(), 7).name) == ("1 200", "950"),
             what="the record list's two turnover columns")
    with open(os.path.join(WORK, "chiaff_name"), "w", encoding="utf-8") as f:
        f.write(name)
    print("turnover typed for", name)


def quit_program():
    focus_window(S.win, S.frame)
    keys("ctrl+q")


steps = Steps(on_failure)
steps.run("start", "the program shows its record list", start)
steps.run("main-window", "the main window: columns, menus, screenshot", main_window)
steps.run("about",
          "the about window opened from the menu and closed with Escape, the search field typed into",
          about)
steps.run("search-message",
          "the keyboard back in the search field after the message that its text is not used",
          search_message)
steps.run("search-keyboard", "the keyboard back in the search field once the list is built",
          search_keyboard)
if os.environ.get("E2E_FICHE", "0") == "1":
    steps.run("record-code", "a record's client code changed in its window", record_code)
    steps.run("record-new", "a new record named in its window", record_new)
    steps.run("record-rename", "a record renamed, its turnover file following", record_rename)
    steps.run("record-delete", "the shown record stored before its deletion", record_delete)
    steps.run("keyboard-windows",
              "the windows opened by keys have the keyboard, and give it back as Ctrl+W closes them",
              windows_keyboard)
    steps.run("close-question",
              "the close question: Revenir brings the record back with the keyboard where it was, "
              "a close gives the keyboard back", close_question_answered)
    steps.run("revenir-user-moves",
              "after Revenir, a window the user goes to himself keeps the keyboard, a record window he "
              "minimises stays so", user_moves_after_revenir)
    steps.run("question-stops",
              "behind the close question, buttons, a menu item and check boxes pressed or toggled as a "
              "screen reader does do nothing",
              question_stops_actions)
    steps.run("question-held-key",
              "behind the deletion question, a key held in the main window presses nothing, the "
              "wheel turned there rings no bell", held_key_and_wheel)
steps.run("minimized-windows",
          "minimised windows asked for again come back as they were, active, with the keyboard",
          minimized_windows)
steps.run("about-box",
          "behind the about window, minimised too, items and buttons chosen as a screen reader does do "
          "nothing; its close gives the commands back", about_box)
steps.run("keys-held-now", "buttons pressed as a screen reader does act with the keys held at that moment",
          scenarios_touches.keys_held_now, S)
steps.run("menus-behind-prefs", "behind the preferences window the menus read as behind the about window, "
          "then as they were once it closed", scenarios_touches.menus_behind_prefs, S)
scenarios_menus.run(steps, S)
steps.run("turnover", "two years of turnover typed for a record", turnover)
scenarios_edition.run(steps, S)
scenarios_menus.run_own_items(steps, S)
steps.run("ctrl-q", "Ctrl+Q sent to the main window", quit_program)
sys.exit(1 if steps.failed else 0)
