# End-to-end scenario of the menu bar each window shows, run by drive.py: an item chosen in a
# window's own bar acts on that window, whichever window has the keyboard. The record window is
# opened by a double click on its row and a note typed in it; the main window is then given the
# keyboard (activated as a taskbar does, under a window manager); the record window's own
# "Fichier › Fermer" is pressed as a screen reader does, and, with no window manager, clicked (a
# click then activates no window). The record window closes, its note stored in its file; the main
# window and the program stay and take commands: the record opens again by a double click, its note
# shown (the old program closed the main window, and so quit, storing the note on its way out).
# The second scenario (own_items), run last before the quit, works the record window's menus as a
# screen reader does while the main window has the keyboard (below).
import os
import sys
import time
import traceback

import pyatspi

from driving import (DB, WM, clipboard_text, click, enabled, extents, find, focus_field, focus_window,
                     focused, hover, keys, move_pointer, named, open_record, program_gone, record_frame,
                     screen_size, select_all, showing, text_of, type_in_field, wait_for, window_titled, xdo)

FICHE = "Acanthe Menus"
# How the item is chosen; whether only with no window manager, where a click activates nothing.
CASES = [("pressed by a screen reader", False), ("clicked", True)]


def active(acc):
    return acc.getState().contains(pyatspi.STATE_ACTIVE)


def press(acc, name="press"):
    """acc's accessible action `name` (its press, or "showmenu" on a menu's title), as a screen
    reader does it: no input event comes with it. A press that ends the program (the fault looked
    for) gets no reply: its effects are waited for."""
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    i = next((i for i, n in enumerate(names) if n.lower() == name), None)
    assert i is not None, "%r offers no action %r, only %r" % (acc.name, name, names)
    try:
        action.doAction(i)
    except Exception as e:
        print("the press of %r got no reply: %s" % (acc.name, e))


def stored(path):
    with open(path, "rb") as f:
        return f.read()


def running(what):
    gone = program_gone()
    assert gone is None, "%s: %s" % (what, gone)


def reopen(S, note):
    """The record opened again by a double click on its row, which the program refuses once its
    quit has begun (the old program's, which then ended); its window and notes field, the notes
    showing note, stored, when one is given."""
    running("the program ended once the record window's own Fermer was chosen")
    try:
        fiche, fw = open_record(S, FICHE)
    except Exception as e:
        # The program ending under the driver shows as a failed call or a window that never came.
        try:
            gone = wait_for(program_gone, 15, "the program's end")
        except TimeoutError:
            raise e
        raise AssertionError("the program ended once the record window's own Fermer was chosen: "
                             + gone)
    notes = wait_for(lambda: named(fiche, "Notes"), what="the notes field")
    if note is not None:
        wait_for(lambda: text_of(notes) == note, what="the note %r shown again" % note)
    return fiche, fw, notes


def fermer_own_window(S):
    path = os.path.join(DB, FICHE + ".txt")
    note = None
    for n, (how, needs_no_wm) in enumerate(CASES, 1):
        if needs_no_wm and WM:
            print("case skipped under a window manager, where a click activates its window:", how)
            continue
        print("case: the record window's Fermer", how, flush=True)
        fiche, fw, notes = reopen(S, note)
        note = "Rappel de menu %d" % n
        type_in_field(notes, note, fw)
        assert note.encode() not in stored(path), "the note stored before the record window closed"
        # The main window given the keyboard, the record window left open behind or beside it.
        if WM:
            xdo("windowactivate", "--sync", S.win)
        focus_window(S.win, S.frame)
        wait_for(lambda: not active(fiche), what="the record window no longer active")
        # Reached through the record window's own frame: its menu bar, Fichier, Fermer.
        fichier = named(find(fiche, "menu bar"), "Fichier", "menu item")
        fermer = named(fichier, "Fermer", "menu item")
        if needs_no_wm:
            click(fichier, fw)
            wait_for(lambda: fermer.getState().contains(pyatspi.STATE_SHOWING),
                     what="the record window's Fichier menu open")
            click(fermer)
        else:
            press(fermer)
        wait_for(lambda: program_gone() or record_frame(S.app) is None, what="the record window closed")
        running("the record window's own Fermer %s ended the program" % how)
        wait_for(lambda: note.encode() in stored(path), what="the note stored in the record's file")
        print("the record window closed, its note stored")
    # The program goes on: the record opens again, its note shown, and closes by Ctrl+W.
    reopen(S, note)
    keys("ctrl+w")
    wait_for(lambda: record_frame(S.app) is None, what="the record window closed by Ctrl+W")
    print("the main window stays and takes commands")


# ---- each window's menus its own ------------------------------------------------------------------
# A screen reader works the record window's menu bar while the main window has the keyboard, the
# record window open beside it with a note in its notes field, and the main window's search field
# holding a text of its own. What the record window's menus show and do is the record window's:
# an item chosen there by keys acts on it even while the pointer rests on the main window's bar
# and highlights the same menu's title there; an item pressed once its menu has been opened and
# closed again acts on it too; its editing items read as the record window's notes field lets
# them act, the main window's as its search field does; and its menus, first met closed, give
# their place on screen once open. Each case is reported on its own and the next one is run all
# the same; the one that may end the program comes last.

SEARCH_TEXT = "principal"       # the main window's search field's own text
SELECTION_ITEMS = ("Couper", "Copier", "Effacer")


class Road:
    """The record window and the two fields the cases use."""
    fiche = fw = notes = search = None


def title(frame, menu):
    """The title `menu` on the bar of the window `frame`."""
    return named(find(frame, "menu bar"), menu, "menu item")


def items(popup):
    return [c for c in (popup.getChildAtIndex(i) for i in range(popup.childCount))
            if c is not None and c.getRoleName() == "menu item"]


def has_selection(field):
    t = field.queryText()
    return t.getNSelections() > 0 and t.getSelection(0)[0] != t.getSelection(0)[1]


def pointer_away():
    """The pointer off every window of the program: in the screen's bottom corner."""
    w, h = screen_size()
    move_pointer(w - 1, h - 1)


def select(field, within, on):
    """The field's whole text selected (on), or none of it, the keyboard in the field."""
    focus_window(within, field)
    focus_field(field, within)
    if on:
        select_all(field)
    else:
        keys("End")
        wait_for(lambda: not has_selection(field), what="nothing selected in %r" % field.name)


def prepare(R, S, note=None, note_selected=False, search_selected=False):
    """The record window open (again, when a case closed it), `note` in its notes field, its whole
    text selected or none of it; then the main window in front with the keyboard, SEARCH_TEXT in its
    search field, selected or not; the pointer off the program's windows."""
    if record_frame(S.app) is None:
        R.fiche, R.fw = open_record(S, FICHE)
        R.notes = wait_for(lambda: named(R.fiche, "Notes"), what="the notes field")
    if note is not None and text_of(R.notes) != note:
        type_in_field(R.notes, note, R.fw)
    select(R.notes, R.fw, note_selected)
    if WM:
        xdo("windowactivate", "--sync", S.win)
    if text_of(R.search) != SEARCH_TEXT:
        type_in_field(R.search, SEARCH_TEXT, S.win)
    select(R.search, S.win, search_selected)
    pointer_away()
    assert has_selection(R.notes) == note_selected, \
        "the notes field's selection lost once the main window had the keyboard"


def open_on_record_bar(R, menu):
    """The record window's menu opened as a screen reader does (ShowMenu on its title); its items,
    once it is open under the record window's title."""
    t = title(R.fiche, menu)
    popup = t.getChildAtIndex(0)
    press(t, "showmenu")
    its = items(popup)
    wait_for(lambda: all(showing(i) for i in its), what="the record window's %s open" % menu)
    te, fe = extents(t), extents(its[0])
    assert abs(fe.x - te.x) <= 8 and abs(fe.y - (te.y + te.height)) <= 8, \
        "the menu opened at %s, not under the record window's %s title at %s" % (
            (fe.x, fe.y), menu, (te.x, te.y, te.width, te.height))
    return popup, its


def highlighted(popup):
    return next((i.name for i in items(popup) if focused(i)), None)


def copied(note, before, how):
    """The clipboard, which held `before`, holds the record window's selected note."""
    try:
        now = wait_for(lambda: (lambda c: c != before and c)(clipboard_text()),
                       what="text copied to the clipboard")
    except TimeoutError:
        raise AssertionError("%s copied nothing: the clipboard still holds %r" % (how, before))
    assert now == note, "%s copied %r%s, not the record window's selected note %r" % (
        how, now, " (the main window's selection)" if now == SEARCH_TEXT else "", note)


def place(acc):
    """acc's place on screen as a screen reader asks for it, or why it gives none."""
    try:
        e = extents(acc)
        return e.x, e.y, e.width, e.height
    except Exception as e:
        return "none (%s)" % (str(e) or type(e).__name__)


def menu_place(R, S):
    # The record window's Édition, its menu and items met closed while walking its bar as a screen
    # reader does (title, popup menu child, items: their role, states and place), then opened: the
    # very objects give their place on screen, the menu under its title, the items inside it.
    prepare(R, S)
    t = title(R.fiche, "Édition")
    popup = t.getChildAtIndex(0)
    assert popup.getRoleName() == "popup menu" and not showing(popup), "the Édition menu met closed"
    its = items(popup)
    print("met closed, the menu's place:", place(popup), "its first item's:", place(its[0]))
    open_on_record_bar(R, "Édition")
    width, height = screen_size()
    try:
        m = extents(popup)
    except Exception as e:
        raise AssertionError("the open menu gives no place on screen: %s" % (str(e) or type(e).__name__))
    te = extents(t)
    places = [(i.name, extents(i)) for i in its]
    assert m.width > 0 and m.height > 0 and m.x >= 0 and m.y >= 0 and m.x + m.width <= width \
        and m.y + m.height <= height, "the open menu at %s, off the screen" % ((m.x, m.y, m.width, m.height),)
    assert m.y >= te.y + te.height - 2 and m.x < te.x + te.width and te.x < m.x + m.width, \
        "the open menu at %s, not under its title at %s" % ((m.x, m.y), (te.x, te.y, te.width, te.height))
    outside = [(n, (e.x, e.y, e.width, e.height)) for n, e in places
               if e.width <= 0 or e.height <= 0 or e.x < m.x or e.y < m.y
               or e.x + e.width > m.x + m.width or e.y + e.height > m.y + m.height]
    assert not outside, "items placed outside their open menu at %s: %s" % ((m.x, m.y, m.width, m.height), outside)
    print("the open menu at %s, under its title, its items inside it" % ((m.x, m.y, m.width, m.height),))


def selection_states(R, S, note_selected):
    # The menus closed, the record window's Couper, Copier and Effacer read as its notes field lets
    # them act (offered on a selection), the main window's as its search field does.
    prepare(R, S, "Note lue par les menus", note_selected, not note_selected)
    read = lambda frame: {n: enabled(named(title(frame, "Édition"), n, "menu item")) for n in SELECTION_ITEMS}
    wait_for(lambda: set(read(S.frame).values()) == {not note_selected},
             what="the main window's items %s, as its search field lets them act"
                  % ("greyed" if note_selected else "offered"))
    # Read once the main window's items follow its search field: the notes field's selection was
    # made before, and its window's items followed it then.
    record = read(R.fiche)
    assert set(record.values()) == {note_selected}, \
        "the record window's items read %s (the main window's %s), its notes field %s" % (
            record, read(S.frame), "selected" if note_selected else "with nothing selected")


def copy_after_escape(R, S):
    # The record window's Édition opened and closed by Escape, then its Copier pressed as a screen
    # reader does, the menu closed.
    note = "Copie après Échap"
    prepare(R, S, note, True, True)
    before = clipboard_text()
    popup, its = open_on_record_bar(R, "Édition")
    keys("Escape")
    wait_for(lambda: not showing(its[0]), what="the record window's Édition closed by Escape")
    press(named(popup, "Copier", "menu item"))
    copied(note, before, "Copier pressed once the menu was closed")


def chosen_by_keys(R, S, menu, item, letter, note):
    # The pointer resting on the main window's bar highlights its `menu` title; the record window's
    # `menu` opened as a screen reader does; `item` chosen by its letter, or by Down to it and
    # Return.
    prepare(R, S, note, True, True)
    before = clipboard_text() if item == "Copier" else None
    main_title = title(S.frame, menu)
    hover(main_title, S.win)
    wait_for(lambda: focused(main_title), what="the main window's %s highlighted under the pointer" % menu)
    popup, its = open_on_record_bar(R, menu)
    if letter:
        keys(letter)
    else:
        for _ in its:
            now = highlighted(popup)
            if now == item:
                break
            keys("Down")
            wait_for(lambda: highlighted(popup) not in (None, now), what="Down taken by the open menu")
        assert highlighted(popup) == item, "%r highlighted, not %r" % (highlighted(popup), item)
        keys("Return")
    if item == "Copier":
        copied(note, before, "Copier chosen by keys")
        return
    path = os.path.join(DB, FICHE + ".txt")
    main_gone = lambda: program_gone() or window_titled(S.app, "Quellora") is None
    wait_for(lambda: main_gone() or record_frame(S.app) is None, what="a window closed")
    assert not main_gone(), "the main window closed instead of the record window, and the program ended"
    wait_for(lambda: note.encode() in stored(path), what="the note stored in the record's file")
    print("the record window closed, its note stored")


# The cases, in order: what is driven, the function that drives it and checks it, its arguments.
ITEM_CASES = [
    ("the record window's Édition met closed, then opened: its place on screen", menu_place, ()),
    ("the record window's editing items read with its notes field selected", selection_states, (True,)),
    ("the record window's editing items read with nothing selected in its notes field",
     selection_states, (False,)),
    ("the record window's Édition opened and closed by Escape, then its Copier pressed",
     copy_after_escape, ()),
    ("the record window's Édition › Copier chosen by its letter, the pointer on the main window's Édition",
     chosen_by_keys, ("Édition", "Copier", "c", "Copie au clavier")),
    ("the record window's Fichier › Fermer chosen by Down and Return, the pointer on the main window's "
     "Fichier", chosen_by_keys, ("Fichier", "Fermer", None, "Note gardée en fermant")),
]


def close_menus(R, S):
    """Every menu of the program closed (by Escape) and the pointer off its windows."""
    frames = [f for f in (S.frame, record_frame(S.app)) if f is not None]
    for _ in range(3):
        opened = [p for f in frames for p in (t.getChildAtIndex(0) for t in
                                              (title(f, m) for m in ("Fichier", "Édition", "Fenêtre", "Aide")))
                  if any(showing(i) for i in items(p))]
        if not opened:
            break
        keys("Escape")
        wait_for(lambda: not any(showing(i) for i in items(opened[0])), what="an open menu closed by Escape")
    pointer_away()


def going(S):
    """Whether the program runs still, its main window there."""
    try:
        return program_gone() is None and window_titled(S.app, "Quellora") is not None
    except Exception:
        return False


def own_items(S):
    R = Road()
    R.search = named(S.frame, "Texte à rechercher", "text")
    failed = []
    for what, fn, args in ITEM_CASES:
        print("case:", what, flush=True)
        start = time.monotonic()
        try:
            gone = program_gone()
            assert gone is None, "not run: " + str(gone)
            fn(R, S, *args)
            print("case ok (%.1f s): %s" % (time.monotonic() - start, what), flush=True)
        except Exception as e:
            failed.append("%s: %s" % (what, str(e) or type(e).__name__))
            print("case FAILED: " + failed[-1], flush=True)
            traceback.print_exc(limit=-2, file=sys.stdout)
        if going(S):
            close_menus(R, S)
    # As the steps after this one expect it: the record window closed, the search field empty.
    if going(S):
        if record_frame(S.app) is not None:
            focus_window(R.fw, R.fiche)
            keys("ctrl+w")
            wait_for(lambda: record_frame(S.app) is None, what="the record window closed by Ctrl+W")
        if WM:
            xdo("windowactivate", "--sync", S.win)
        select(R.search, S.win, True)
        keys("BackSpace")
        wait_for(lambda: text_of(R.search) == "", what="the search field emptied")
    assert not failed, "%d case(s) of %d failed:\n  %s" % (len(failed), len(ITEM_CASES), "\n  ".join(failed))


def run(steps, S):
    """The scenario as a step of drive.py's (driving.Steps)."""
    steps.run("menus-own-window",
              "the record window's own Fermer, chosen while the main window has the keyboard, "
              "closes it alone and stores its note", fermer_own_window, S)


def run_own_items(steps, S):
    """The cases of each window's own menus, as a step of drive.py's, the last before the quit: a
    choice that reaches the wrong window may close the main window, and the program with it."""
    steps.run("menus-own-items",
              "the record window's menus, worked by a screen reader while the main window has the "
              "keyboard, act on the record window, read its state and give their place", own_items, S)
