#!/usr/bin/python3
# The real program under a window manager (E2E_WM), where the window manager decides which window
# is drawn active and holds the X focus, and the program keeps its own idea of the active window.
#
# One hand-back per answer: a new record named after another one (the question will ask), the main
# window activated as a taskbar does, then another row clicked or double-clicked in its list: the
# record window's question comes over it. Once answered, the window drawn active
# (_NET_ACTIVE_WINDOW), the X focus and the window the program takes for active are one and the
# same, and stay so: the main window after "Ne pas enregistrer" when the row was clicked (the
# record window then shows that row's record behind it), the record window when it was
# double-clicked (the record window brought forward with the record asked for), the record window
# after "Revenir", its name cell edited. Each case is driven several times: a window manager that
# keeps the first of two activation requests drops the second only now and then.
#
# No box out of sight: the question up over the record window, the user minimises that window
# through the window manager, which minimises the question with it; he then activates the main
# window as a taskbar does, or clicks in it: the question is in front again, active, its record
# window back from minimised. "Revenir" then edits the name cell again.
#
# Each step is reported "ok:" or "FAILED:" (driving.Steps); exit 0 when all held. Run by
# gestionnaire.sh inside its X server and accessibility bus.
import faulthandler
import os
import re
import subprocess
import sys

import pyatspi

from driving import (DB, LIST_NAME_COL, WM, Session, Steps, WORK, click, double_click, find,
                     find_app, focus_field, focus_report, focused, frame_of, keys, named,
                     record_frame, show_row, stacking, type_in_cell, wait_editing,
                     wait_for, window, wm_states, x_window, xdo)

faulthandler.dump_traceback_later(int(os.environ.get("E2E_DRIVE_TIMEOUT", "360")), exit=True)

APP = sys.argv[1]
COUNT = len([n for n in os.listdir(DB) if n.lower().endswith(".txt")])
TAKEN = "Abeille Garage"    # a stored record's name: a new record named so asks the question
OTHERS = ["Bijouterie Durand 3", "Brasserie Clément 2", "Abri du Quai"]
CORRECTED = "Imprimerie Noël 1"  # a record whose dates the program corrects as it stores it: it says so
ROUNDS = 3                  # tries of each case of the hand-back

S = Session()
S.process = None
active = lambda acc: acc is not None and acc.getState().contains(pyatspi.STATE_ACTIVE)


def start():
    log = open(os.path.join(WORK, "app.log"), "ab")
    S.process = subprocess.Popen([APP], env=dict(os.environ, HOME=os.environ["E2E_HOME"]),
                                 stdout=log, stderr=subprocess.STDOUT)
    os.environ["E2E_APP_PID"] = str(S.process.pid)
    S.app = wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0) if a is not None
                                   and a.name == "Quellora" and a.get_process_id() == S.process.pid),
                                  None), 60, "the program on the accessibility bus")
    S.frame = wait_for(lambda: find(S.app, "frame", "Quellora"), what="the main window")
    S.table = wait_for(lambda: find(S.frame, "table"), what="the record list")
    wait_for(lambda: S.table.queryTable().nRows == COUNT, 60, "%d rows in the record list" % COUNT)
    S.win = x_window("^Quellora$")


def box_with(button):
    return window(S.app, lambda w: w.getRoleName() in ("alert", "dialog")
                  and named(w, button, "push button") is not None
                  and w.getState().contains(pyatspi.STATE_SHOWING))


def question():
    return box_with("Ne pas enregistrer")


def who_is_active():
    """The three views of the active window: the window manager's (_NET_ACTIVE_WINDOW), the X
    focus (the window of the root's that holds it) and the program's (its windows active over
    AT-SPI, by name)."""
    try:
        drawn = frame_of(xdo("getactivewindow"))
    except Exception:
        drawn = None
    focus = frame_of(xdo("getwindowfocus", "-f"))
    program = [w.name for w in S.app if w is not None and active(w)]
    return drawn, focus, program


def agree_on(wid, acc, what):
    """The window manager, the X focus and the program agree that wid (acc over AT-SPI) is the
    active window, and still do a moment later (a second activation request, taken or dropped,
    would show by then)."""
    want = frame_of(wid)
    agree = lambda: who_is_active()[:2] == (want, want) and who_is_active()[2] == [acc.name]
    try:
        wait_for(agree, what="%s active for the window manager, the X focus and the program" % what)
        # Read again after a round trip through the X server, the accessibility bus and the
        # program's event loop, twenty times over: what a dropped or late request leaves shows.
        for _ in range(20):
            xdo("getactivewindow")
            S.frame.getState()
            assert agree(), "they parted: %r" % (who_is_active(),)
    except (AssertionError, TimeoutError):
        print("wanted %s (%r); the window manager, the X focus, the program: %r"
              % (want, acc.name, who_is_active()))
        record = xdo("search", "--onlyvisible", "--name", "^Fiche : ").split()
        print("stacking %s; the main window %s (frame %s); the record window %s (frame %s)"
              % (stacking(), S.win, frame_of(S.win), record, [frame_of(w) for w in record]))
        print("\n".join(focus_report(S.app)))
        raise


def new_record_taken():
    """A new record opened by Ctrl+N from the search field, the taken name typed into its name
    cell; returns its window over AT-SPI and its establishments list."""
    xdo("windowactivate", "--sync", S.win)
    field = named(S.frame, "Texte à rechercher", "text")
    focus_field(field, S.win)
    keys("ctrl+n")
    fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    wait_editing(ets, 0, 0, "the new record's name cell being edited")
    type_in_cell(ets, 0, 0, TAKEN)
    return fiche, ets


def ask_from_list(other, how, button="Ne pas enregistrer"):
    """The main window activated as a taskbar does, then the row of `other` clicked ("click") or
    double-clicked ("double"), or a new record asked for there ("ctrl+n"): the record window asks
    over itself, in the box that has `button` (the question, else the message of the corrections
    made)."""
    xdo("windowactivate", "--sync", S.win)
    wait_for(lambda: active(S.frame), what="the main window active")
    if how == "ctrl+n":
        keys("ctrl+n")
    else:
        row = show_row(S.table, LIST_NAME_COL, other, S.win)
        (click if how == "click" else double_click)(row, S.win)
    box = wait_for(lambda: box_with(button), what="the box over the record window")
    wait_for(lambda: active(box), what="the box active")
    return box


def answer(box, button):
    click(named(box, button, "push button"))
    wait_for(lambda: box_with(button) is None, what="the box answered")


def close_record_unchanged():
    """The record window, showing a stored record nobody changed, closed by Ctrl+W."""
    fiche = record_frame(S.app)
    if fiche is None:
        return
    fw = x_window("^Fiche : ")
    xdo("windowactivate", "--sync", fw)
    wait_for(lambda: active(fiche), what="the record window active")
    keys("ctrl+w")
    wait_for(lambda: record_frame(S.app) is None or question() is not None,
             what="the record window closed")
    if question() is not None:
        answer(question(), "Ne pas enregistrer")
        wait_for(lambda: record_frame(S.app) is None, what="the record window closed")


# Each case: what it is, how another record is asked for in the main window, the answer, and the
# window that then has the keyboard: the main window, where the user acted, once the record is let
# go; the record window when it stays on it, or when it is brought forward with the new record
# asked for.
HAND_BACK = [
    ("another row clicked, Ne pas enregistrer", "click", "Ne pas enregistrer", "main"),
    ("another row double-clicked, Ne pas enregistrer", "double", "Ne pas enregistrer", "main"),
    ("Ctrl+N, Ne pas enregistrer", "ctrl+n", "Ne pas enregistrer", "record"),
    ("another row clicked, Revenir", "click", "Revenir", "record"),
]


def one_hand_back():
    taken_before = open(os.path.join(DB, TAKEN + ".txt"), "rb").read()
    for what, how, button, then in HAND_BACK:
        for i in range(ROUNDS):
            other = OTHERS[i % len(OTHERS)]
            print("case: %s (%s), try %d" % (what, other, i + 1), flush=True)
            fiche, ets = new_record_taken()
            box = ask_from_list(other, how)
            answer(box, button)
            if button == "Revenir":
                wait_editing(ets, 0, 0, "the name cell edited once Revenir was answered")
                agree_on(x_window("^Fiche : "), fiche, "the record window")
                close_record_unchanged()
                continue
            title = "Fiche : " + (other if how != "ctrl+n" else "\\Nouvelle Fiche\\")
            wait_for(lambda: record_frame(S.app) is not None and record_frame(S.app).name == title,
                     what="the record window showing %r" % title)
            if then == "main":
                agree_on(S.win, S.frame, "the main window")
                wait_for(lambda: focused(S.table), what="the record list with the keyboard")
            else:
                agree_on(x_window("^" + re.escape(title) + "$"), record_frame(S.app), "the record window")
            close_record_unchanged()
    # The corrections' message, asked the same way: the record shown is stored as it is let go,
    # corrected (once: stored so, it has nothing more to correct).
    for other in OTHERS[:1]:
        print("case: the corrections' message, another row clicked (%s)" % other, flush=True)
        # Opened by a double click on its row (a window manager's activation, not a focus given
        # behind its back, as open_record does where there is none).
        xdo("windowactivate", "--sync", S.win)
        double_click(show_row(S.table, LIST_NAME_COL, CORRECTED, S.win), S.win)
        wait_for(lambda: record_frame(S.app) is not None
                 and record_frame(S.app).name == "Fiche : " + CORRECTED,
                 what="the record window showing %s" % CORRECTED)
        box = ask_from_list(other, "click", "Ok")
        answer(box, "Ok")
        wait_for(lambda: record_frame(S.app) is not None
                 and record_frame(S.app).name == "Fiche : " + other,
                 what="the record window showing %s" % other)
        agree_on(S.win, S.frame, "the main window")
        close_record_unchanged()
    assert open(os.path.join(DB, TAKEN + ".txt"), "rb").read() == taken_before, \
        "the record whose name was taken is as it was"


# Each case: what it is, and how the user goes behind the question: the main window activated as a
# taskbar does, a click in the main window's record list, or the record window minimised (the window
# manager minimises the question with it and hands the keyboard to the main window, a window the
# question blocks). Xfwm4 minimises no window whose dialog is up: that case is left to window
# managers that do (openbox).
OUT_OF_SIGHT = [
    ("the main window activated as a taskbar does", "activate"),
    ("a click in the main window's record list", "click"),
    ("the record window minimised", "minimise"),
]


def box_in_sight():
    shown = lambda wid: not {"iconic", "hidden"} & wm_states(wid)
    for what, road in OUT_OF_SIGHT:
        if road == "minimise" and WM == "xfwm4":
            print("case left to another window manager:", what, flush=True)
            continue
        print("case:", what, flush=True)
        fiche, ets = new_record_taken()
        box = ask_from_list(OTHERS[0], "click")
        fw = x_window("^Fiche : ")
        try:
            if road == "activate":
                xdo("windowactivate", S.win)
            elif road == "click":
                e = S.table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                xdo("mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height - 8))
                xdo("click", "1")
            else:
                xdo("windowminimize", fw)
            # In front: the window manager's active window and the program's, the record window
            # shown.
            wait_for(lambda: shown(fw) and box.getState().contains(pyatspi.STATE_SHOWING)
                     and active(box) and frame_of(xdo("getactivewindow")) != frame_of(S.win)
                     and not active(S.frame),
                     what="the question in front again, active, its window shown")
            print("the question back in front once %s" % what)
        except (AssertionError, TimeoutError):
            print("the record window: %s; the main window: %s; stacking %s; active %r"
                  % (sorted(wm_states(fw)), sorted(wm_states(S.win)), stacking(), who_is_active()))
            print("\n".join(focus_report(S.app)))
            raise
        answer(box, "Revenir")
        wait_editing(ets, 0, 0, "the name cell edited once Revenir was answered")
        close_record_unchanged()


def quit_program():
    xdo("windowactivate", "--sync", S.win)
    wait_for(lambda: active(S.frame), what="the main window active")
    keys("ctrl+q")
    status = S.process.wait(60)
    assert status == 0, "the program ended with status %d" % status


def on_failure():
    subprocess.run(["import", "-window", "root", os.path.join(WORK, "failure.png")], timeout=60)


steps = Steps(on_failure)
steps.run("start", "the program shows its record list", start)
if not WM:
    print("no window manager: nothing here to drive")
else:
    steps.run("one-hand-back", "after each answer the window drawn active, the X focus and the "
              "program's active window are one", one_hand_back)
    steps.run("box-in-sight", "a question hidden or minimised with its window comes in front again "
              "when the user goes to a window it blocks", box_in_sight)
steps.run("quit", "Ctrl+Q: the program ends with status 0", quit_program)
if S.process is not None and S.process.poll() is None:
    S.process.kill()
sys.exit(1 if steps.failed else 0)
