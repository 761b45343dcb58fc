# End-to-end scenarios of the keys a press reads and of the menus behind a modal window, run by
# drive.py: a button pressed as a screen reader does acts with the modifier keys held at that moment,
# not with those the program last heard of (a key let go while another program had the keyboard
# never reaches it); and behind the preferences window the menus read as they do behind the about
# window, then as they were once it has closed.
import ctypes
import os

import pyatspi

from driving import (DB, LIST_NAME_COL, WM, active, click, find, focus_window, keys, minimize, named, row_of,
                     selected_rows, show_row, text_of, type_in_field, wait_for, window, wm_states,
                     x_window, xdo, xlib)

TRASH = os.path.join(DB, "@@_FichsSupp")
SEARCH_BOXES = ["Établissmnt", "Code Postal", "Ville", "Pays", "Nom", "Prénom", "Notes", "Rapports",
                "Code Client", "Autres"]


# ---- helpers -------------------------------------------------------------------------------------

def activate(acc, opens_box=False):
    """The control's accessible press done, as a screen reader does: no input event comes with it.
    Answers whether the program replied. A press that opens a box of the program gets no reply
    until the box closes: with opens_box the driver waits for none and goes on to look for the box."""
    action = acc.queryAction()
    i = next(i for i in range(action.nActions) if action.getName(i).lower() == "press")
    if opens_box:
        pyatspi.setTimeout(500, -1)
    try:
        action.doAction(i)
        return True
    except Exception as e:
        if not opens_box:
            print("the press of %r got no reply: %s" % (acc.name, e))
        return False
    finally:
        pyatspi.setTimeout(20000, -1)     # driving.py's, for every other call


def checked(acc):
    return acc.getState().contains(pyatspi.STATE_CHECKED)


class OtherClient:
    """A small window of another X client (this driver's own connection to the X server), given the
    keyboard so that the keys pressed or let go meanwhile never reach the program."""

    def __init__(self):
        self.x = xlib()
        self.x.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(None)
        if not self.d:
            raise RuntimeError("no X display for another client's window")
        # In the screen's bottom right corner, away from the program's windows.
        self.wid = self.x.XCreateSimpleWindow(self.d, self.x.XDefaultRootWindow(self.d),
                                              1200, 720, 60, 60, 0, 0, 0)
        self.x.XMapRaised(self.d, self.wid)
        self.x.XSync(self.d, 0)
        xdo("windowmap", "--sync", str(self.wid))

    def focus(self, frame):
        """This window given the keyboard, once the program has seen its main window lose it: every
        key event the program was sent before has been handled by then."""
        focus_window(str(self.wid))
        wait_for(lambda: not active(frame), what="the main window no longer active")

    def close(self):
        self.x.XDestroyWindow(self.d, self.wid)
        self.x.XCloseDisplay(self.d)


def stale_keys(S, other, held):
    """The keys `held` pressed while the main window has the keyboard, with Shift pressed and let go
    there (the program hears of the keys held then), and let go while the other client's window has
    the keyboard: the program never hears of it."""
    focus_window(S.win, S.frame)
    xdo("keydown", held)
    xdo("key", "shift")
    other.focus(S.frame)
    xdo("keyup", held)


def set_boxes(S, boxes, states):
    """The search boxes checked as states says, by clicks."""
    focus_window(S.win, S.frame)
    for name, box, on in zip(SEARCH_BOXES, boxes, states):
        if checked(box) != on:
            click(box, S.win)
            wait_for(lambda: checked(box) == on,
                     what="the search box %r %s" % (name, "checked" if on else "unchecked"))


def select_row(S, name):
    """The row of name selected alone by a click in the record list."""
    click(show_row(S.table, LIST_NAME_COL, name, S.win), S.win)
    wait_for(lambda: selected_rows(S.table) == [row_of(S.table, LIST_NAME_COL, name)],
             what="the row of %s selected alone" % name)


# ---- a press reads the keys held now -------------------------------------------------------------

# (what, the record, how the keys are left, the key, whether its file goes for good)
DELETIONS = [
    ("Alt let go in another program's window before the presses", "Acier Touches", "stale", "alt", False),
    ("Ctrl held in another program's window as the question is answered", "Aconit Touches", "held", "ctrl",
     True),
]
# (what, how the keys are left, the key, whether the search boxes are unchecked)
RESETS = [
    ("Alt let go in another program's window before the press", "stale", "alt", False),
    ("Shift held in another program's window as it is pressed", "held", "shift", True),
]


def keys_held_now(S):
    # "Effacer la recherche" and "Supprimer les fiches", then the question's "Supprimer", pressed as a
    # screen reader does: they act with the keys held at that moment. A key let go while another
    # program's window had the keyboard is not held any more, though the program heard it pressed
    # (the plain reset empties the search field alone; the record's file goes to the trash), and a
    # key held down there is held (the Shift reset unchecks the search boxes too; Ctrl on the
    # answer deletes the file for good).
    other = OtherClient()
    try:
        field = named(S.frame, "Texte à rechercher", "text")
        boxes = [named(S.frame, n, "check box") for n in SEARCH_BOXES]
        first = [checked(b) for b in boxes]
        # A box checked, for the Shift reset to uncheck.
        ville = boxes[SEARCH_BOXES.index("Ville")]
        set_boxes(S, boxes, [c or b is ville for c, b in zip(first, boxes)])
        before = [checked(b) for b in boxes]
        reset = named(S.frame, "Effacer la recherche")
        for what, how, key, unchecked in RESETS:
            type_in_field(field, "touches", S.win)
            if how == "stale":
                stale_keys(S, other, key)
            else:
                other.focus(S.frame)
                xdo("keydown", key)
            try:
                assert activate(reset), "\"Effacer la recherche\" pressed got no reply"
                wait_for(lambda: text_of(field) == "", what="the search field emptied")
                # The press is handled whole: the boxes are read once the field is empty.
                expected = [False] * len(boxes) if unchecked else before
                assert [checked(b) for b in boxes] == expected, (
                    "%s: the search boxes checked %r, expected %r"
                    % (what, [n for n, b in zip(SEARCH_BOXES, boxes) if checked(b)],
                       [n for n, c in zip(SEARCH_BOXES, expected) if c]))
            finally:
                if how == "held":
                    xdo("keyup", key)
            print("\"Effacer la recherche\",", what + ":", "boxes unchecked" if unchecked else "boxes kept")
            set_boxes(S, boxes, before)
        set_boxes(S, boxes, first)

        for what, name, how, key, for_good in DELETIONS:
            path = os.path.join(DB, name + ".txt")
            assert os.path.exists(path), path
            focus_window(S.win, S.frame)
            select_row(S, name)
            if how == "stale":
                stale_keys(S, other, key)
            activate(named(S.frame, "Supprimer les fiches"), opens_box=True)
            answer = wait_for(lambda: find(S.app, "push button", "Supprimer"), what="the deletion question")
            if how == "held":
                other.focus(S.frame)
                xdo("keydown", key)
            try:
                activate(answer)
                wait_for(lambda: not os.path.exists(path), what="the record's file out of the folder")
                wait_for(lambda: find(S.app, "push button", "Supprimer") is None, what="the question closed")
            finally:
                if how == "held":
                    xdo("keyup", key)
            trashed = [n for n in (os.listdir(TRASH) if os.path.isdir(TRASH) else [])
                       if n.startswith(name + " ")]
            if for_good:
                assert not trashed, "%s: the file went to the trash: %r" % (what, trashed)
            else:
                assert trashed, "%s: the file was deleted for good, not moved to the trash" % what
            print(name + ",", what + ":", "deleted for good" if for_good else "moved to the trash as " + trashed[0])
    finally:
        other.close()
    focus_window(S.win, S.frame)


# ---- the menus behind a modal window -------------------------------------------------------------

# The Edit menu's items that follow the control with the keyboard in the window in front.
FOLLOW_FOCUS = {"Annuler", "Couper", "Copier", "Coller", "Effacer", "Tout sélectionner"}


def menu_states(S):
    """Every item of the main window's menus, in order, with whether it is offered: what a screen
    reader reads of them, the menus closed. The items that follow the control with the keyboard
    are left out."""
    bar = find(S.frame, "menu bar")
    items = []

    def walk(acc):
        for i in range(acc.childCount):
            c = acc.getChildAtIndex(i)
            if c is None:
                continue
            if c.getRoleName() == "menu item" and c.name and c.name not in FOLLOW_FOCUS:
                items.append((c.name, c.getState().contains(pyatspi.STATE_ENABLED)))
            walk(c)
    walk(bar)
    return items


def open_by_menu(S, menu, item):
    """The main window's menu clicked open, then its item clicked."""
    focus_window(S.win, S.frame)
    click(named(S.frame, menu, "menu item"), S.win)
    it = named(S.frame, item, "menu item")
    wait_for(lambda: it.getState().contains(pyatspi.STATE_SHOWING), what="the menu %r open" % menu)
    click(it)


def greyed(states):
    return [n for n, on in states if not on]


def menus_behind_prefs(S):
    # The menus' items read the same behind the about and the preferences windows (each refuses the
    # commands while it is up, with a beep), minimised too under a window manager, and as they were
    # once the window has closed.
    shown = lambda wid: not {"iconic", "hidden"} & wm_states(wid)
    first = menu_states(S)
    about = lambda: window(S.app, lambda w: w.getRoleName() == "dialog"
                           and named(w, "Quellora", "label") is not None)
    open_by_menu(S, "Aide", "À propos de Quellora")
    box = wait_for(about, what="the about window")
    behind_about = wait_for(lambda: (lambda states: greyed(states) and states)(menu_states(S)),
                            what="the menus greyed behind the about window")
    focus_window(x_window("^À propos de Quellora$"), box)
    keys("Escape")
    wait_for(lambda: about() is None, what="the about window closed")
    wait_for(lambda: menu_states(S) == first, what="the menus as they were once the about window closed")
    print("greyed behind the about window:", greyed(behind_about))

    open_by_menu(S, "Édition", "Préférences…")
    prefs = wait_for(lambda: window(S.app, lambda w: w.name == "Préférences"), what="the preferences window")
    pw = x_window("^Préférences$")
    try:
        wait_for(lambda: menu_states(S) == behind_about,
                 what="the menus behind the preferences window read as behind the about window")
    except TimeoutError:
        now = menu_states(S)
        raise AssertionError("behind the preferences window, offered: %r; greyed: %r"
                             % ([n for (n, on), (_, was) in zip(now, behind_about) if on and not was],
                                [n for (n, on), (_, was) in zip(now, behind_about) if was and not on]))
    if WM:
        minimize(pw)
        assert menu_states(S) == behind_about, "the menus behind the minimised preferences window"
        xdo("windowactivate", "--sync", pw)
        wait_for(lambda: shown(pw), what="the preferences window back")
    # Closed by its "Annuler". Back from minimised on a busy machine, the window can still be
    # settling where the click lands: the click is then lost, and made again, as a person who sees
    # the window still up would.
    closed = lambda: window(S.app, lambda w: w.name == "Préférences") is None
    for attempt in range(3):
        focus_window(pw, prefs)
        click(named(prefs, "Annuler", "push button"), pw)
        try:
            wait_for(closed, 10 if attempt < 2 else 30, "the preferences window closed")
            break
        except TimeoutError:
            if attempt == 2:
                raise
            print("the click on \"Annuler\" was lost; clicked again")
    wait_for(lambda: menu_states(S) == first, what="the menus as they were once the preferences window closed")
    print("the menus read alike behind the preferences window, and as they were once it closed")

