# End-to-end scenario of the menu bar each window shows, run by drive.py: an item chosen in a
# window's own bar acts on that window, whichever window has the keyboard. The record window is
# opened by a double click on its row and a note typed in it; the main window is then given the
# keyboard (activated as a taskbar does, under a window manager); the record window's own
# "Fichier › Fermer" is pressed as a screen reader does, and, with no window manager, clicked (a
# click then activates no window). The record window closes, its note stored in its file; the main
# window and the program stay and take commands: the record opens again by a double click, its note
# shown (the old program closed the main window, and so quit, storing the note on its way out).
import os

import pyatspi

from driving import (DB, WM, click, find, focus_window, keys, named, open_record, program_gone,
                     record_frame, text_of, type_in_field, wait_for, xdo)

FICHE = "Acanthe Menus"
# How the item is chosen; whether only with no window manager, where a click activates nothing.
CASES = [("pressed by a screen reader", False), ("clicked", True)]


def active(acc):
    return acc.getState().contains(pyatspi.STATE_ACTIVE)


def press(acc):
    """acc's accessible press, as a screen reader does it: no input event comes with it. A press
    that ends the program (the fault looked for) gets no reply: its effects are waited for."""
    action = acc.queryAction()
    i = next(i for i in range(action.nActions) if action.getName(i).lower() == "press")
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


def run(steps, S):
    """The scenario as a step of drive.py's (driving.Steps)."""
    steps.run("menus-own-window",
              "the record window's own Fermer, chosen while the main window has the keyboard, "
              "closes it alone and stores its note", fermer_own_window, S)
