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
# Two boxes in a row: the record window's question, then the deletion's; the keyboard handed back
# between them rings no bell (the deletion's question has its own).
#
# No box out of sight, by the user's own acts alone: the question up over the record window, each
# click of his in the main window rings one bell and brings the question in front again, active;
# a taskbar's activation of the main window, the record window minimised (the window manager
# minimises the question with it), "show desktop", or the pointer going over the main window where
# the keyboard follows it (E2E_FOCUS=pointer) rings nothing, and a minimised window stays so until
# his click. The bells are counted as the X server tells of them (XKB's BellNotify).
#
# Keys typed on behind a question (openbox): the deletion question up, the user minimises the main
# window (the question with it) and types "la poste" in the events window, which openbox gives the
# keyboard: one bell, the question back in front, and no key of his answers it.
#
# Then a new record named in the record window, and another record's row double-clicked, the
# second press once the first click has stored the new record and scrolled the list to its row: the
# record double-clicked is opened (scenarios_double.py).
#
# Each step is reported "ok:" or "FAILED:" (driving.Steps); exit 0 when all held. Run by
# gestionnaire.sh inside its X server and accessibility bus.
import faulthandler
import os
import re
import subprocess
import sys

import pyatspi

from driving import (DB, LIST_NAME_COL, WM, Bells, Session, Steps, WORK, active, cell, click,
                     double_click, find, focus_report, focused, frame_of, keys, minimize,
                     move_pointer, named, new_record, open_editor, open_record, record_frame,
                     show_desktop, show_row, stacking, type_in_cell, wait_editing, wait_for,
                     window, wm_states, x_window, xdo)
import scenarios_double

faulthandler.dump_traceback_later(int(os.environ.get("E2E_DRIVE_TIMEOUT", "360")), exit=True)

APP = sys.argv[1]
COUNT = len([n for n in os.listdir(DB) if n.lower().endswith(".txt")])
TAKEN = "Abeille Garage"    # a stored record's name: a new record named so asks the question
OTHERS = ["Bijouterie Durand 3", "Brasserie Clément 2", "Abri du Quai"]
CORRECTED = "Imprimerie Noël 1"  # a record whose dates the program corrects as it stores it: it says so
ROUNDS = 3                  # tries of each case of the hand-back
# The window manager gives the keyboard to the window the pointer goes into (gestionnaire.sh, with
# E2E_FOCUS=pointer): only the acts of the user ring and bring a box back there.
POINTER = os.environ.get("E2E_FOCUS") == "pointer"
SETTLE = 20                 # round trips through the X server and the program before bells count

S = Session()
S.process = None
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
    return new_record(S, TAKEN)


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


# How the user goes behind the record window's question, asked from the main list. An act of his
# on a window the question blocks (a click in the main list) is refused with one bell, each its own, and the question comes in front again, active, its
# record window back from minimised. A change of focus is no act: a taskbar's activation of the
# main window, the record window minimised with its question (openbox then hands the keyboard to
# the main window; xfwm4 minimises no window whose dialog is up), "show desktop", the pointer going
# over the main window where the keyboard follows it: no bell, and what the user hid stays hidden
# until he acts; then his click brings the question back. Each case: what it is, and the road. (A key is never typed in the main window here: Qt asks for the question's
# activation as soon as the main window gets the keyboard, and both window managers give it.)
ROADS = [
    ("a click in the main window's record list, three times", "click"),
    ("the main window activated as a taskbar does", "activate"),
    ("the record window minimised with its question", "minimise"),
    ("the desktop shown", "desktop"),
    ("the pointer gone over the main window", "pointer"),
]


def question_up():
    """The record window's question, asked over it as another row of the main list is clicked
    while a new record has a taken name; returns it, its record window's establishments list and
    X window."""
    fiche, ets = new_record_taken()
    box = ask_from_list(OTHERS[0], "click")
    return box, ets, x_window("^Fiche : ")


def shown(wid):
    return not {"iconic", "hidden"} & wm_states(wid)


def in_front(box, fw):
    """The question in front again: the window manager's active window and the program's, its
    record window shown."""
    wait_for(lambda: shown(fw) and box.getState().contains(pyatspi.STATE_SHOWING) and active(box)
             and frame_of(xdo("getactivewindow")) != frame_of(S.win) and not active(S.frame),
             what="the question in front again, active, its window shown")


def over_list():
    """A point of the main window's record list, below its rows."""
    e = S.table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height - 8


def click_in_list():
    move_pointer(*over_list())
    xdo("click", "1")


def box_in_sight():
    for what, road in ROADS:
        if (road == "minimise" and WM == "xfwm4") or (road == "pointer" and not POINTER):
            print("case left to another setting:", what, flush=True)
            continue
        print("case:", what, flush=True)
        box, ets, fw = question_up()
        before = BELLS.settled(SETTLE, S.frame)
        heard = lambda: BELLS.settled(SETTLE, S.frame) - before
        try:
            if road == "click":
                for n in (1, 2, 3):
                    click_in_list()
                    wait_for(lambda: BELLS.count() - before >= n, what="bell %d" % n)
                    in_front(box, fw)
                assert heard() == 3, "three clicks, three bells: %d" % heard()
            else:
                if road == "activate":
                    xdo("windowactivate", S.win)
                elif road == "minimise":
                    minimize(fw)
                elif road == "desktop":
                    show_desktop(True)
                else:
                    move_pointer(*over_list())
                    wait_for(lambda: frame_of(xdo("getwindowfocus", "-f")) == frame_of(S.win)
                             or active(box), what="the keyboard after the pointer")
                assert heard() == 0, "no act, no bell: %d" % heard()
                if road == "minimise":
                    assert not shown(fw), "the record window minimised by the user stays so"
                if road == "desktop":
                    # Both window managers end "show desktop" as Qt asks for the question's
                    # activation: whether the windows came back is told, not checked.
                    print("the record window %s with the desktop shown"
                          % ("hidden" if not shown(fw) else "shown"))
                    show_desktop(False)
                    wait_for(lambda: shown(fw), what="the record window back with the desktop")
                    assert heard() == 0, "the desktop covered again: no bell: %d" % heard()
                # Then the user's click brings the question back, with one bell.
                click_in_list()
                wait_for(lambda: BELLS.count() > before, what="the bell of the click")
                in_front(box, fw)
                assert heard() == 1, "one click, one bell: %d" % heard()
            print("%s: the bells %d, the question in front" % (what, heard()))
        except (AssertionError, TimeoutError):
            print("the record window: %s; the main window: %s; stacking %s; active %r"
                  % (sorted(wm_states(fw)), sorted(wm_states(S.win)), stacking(), who_is_active()))
            print("\n".join(focus_report(S.app)))
            raise
        answer(box, "Revenir")
        wait_editing(ets, 0, 0, "the name cell edited once Revenir was answered")
        close_record_unchanged()


def two_boxes():
    """The record window's question, then the deletion's: "Supprimer les fiches" pressed in the
    main window while the record shown has a taken name. "Ne pas enregistrer" hands the keyboard
    back to the main window as the deletion's question comes: one bell, the one the deletion's
    question comes with, and the deletion's question active. "Ne pas supprimer" deletes nothing."""
    name = OTHERS[2]
    files = {n: open(os.path.join(DB, n + ".txt"), "rb").read() for n in (name, TAKEN)}
    fiche, fw = open_record(S, name)
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    wait_for(lambda: cell(ets, 0, 0).name == name, what="the record shown")
    open_editor(ets, 0, 0, fw)
    keys("ctrl+a")
    type_in_cell(ets, 0, 0, TAKEN, within=fw)
    xdo("windowactivate", "--sync", S.win)
    wait_for(lambda: active(S.frame), what="the main window active")
    click(named(S.frame, "Supprimer les fiches"), S.win)
    box = wait_for(question, what="the record window's question")
    wait_for(lambda: active(box), what="the question active")
    before = BELLS.settled(SETTLE, S.frame)
    answer(box, "Ne pas enregistrer")
    deletion = wait_for(lambda: box_with("Supprimer"), what="the deletion's question")
    wait_for(lambda: active(deletion), what="the deletion's question active")
    rung = BELLS.settled(SETTLE, S.frame) - before
    assert rung == 1, "the deletion's question and the hand-back before it rang %d bells" % rung
    assert active(deletion), "the deletion's question kept the keyboard"
    answer(deletion, "Ne pas supprimer")
    for n, b in files.items():
        assert open(os.path.join(DB, n + ".txt"), "rb").read() == b, "%s is as it was" % n
    close_record_unchanged()
    print("two boxes in a row: the second one's bell alone")


def typed_on():
    """The deletion question up over the main window (a row selected, "Supprimer les fiches"
    clicked), the events window open: the user minimises the main window (openbox minimises the
    question with it and gives the keyboard to the events window) and types "la poste" there.
    The first key rings one bell and brings the question back; the keys typed on answer nothing,
    the space included: the record stays. "Ne pas supprimer" answers the question."""
    path = os.path.join(DB, TAKEN + ".txt")
    trash = os.path.join(DB, "@@_FichsSupp")
    in_trash = lambda: sorted(os.listdir(trash)) if os.path.isdir(trash) else []
    trash_before = in_trash()
    xdo("windowactivate", "--sync", S.win)
    wait_for(lambda: active(S.frame), what="the main window active")
    click(named(S.frame, "Fenêtre Événements"), S.win)
    wait_for(lambda: window(S.app, lambda w: w.name == "Événements"), what="the events window")
    ew = x_window("^Événements$")
    xdo("windowactivate", "--sync", S.win)
    wait_for(lambda: active(S.frame), what="the main window active")
    click(show_row(S.table, LIST_NAME_COL, TAKEN, S.win), S.win)
    click(named(S.frame, "Supprimer les fiches"), S.win)
    box = wait_for(lambda: box_with("Ne pas supprimer"), what="the deletion question")
    wait_for(lambda: active(box), what="the deletion question active")
    dw = xdo("getwindowfocus", "-f")
    asked = lambda: box_with("Ne pas supprimer") is not None
    try:
        minimize(S.win)
        wait_for(lambda: frame_of(xdo("getwindowfocus", "-f")) == frame_of(ew) and not shown(dw),
                 what="the question minimised with the main window, the keyboard in the events window")
        before = BELLS.settled(SETTLE, S.frame)
        xdo("type", "--delay", "80", "la poste")
        wait_for(lambda: BELLS.count() > before, what="the bell of the first key")
        # (Its X window is read only while it is there: a window gone is an error that ends
        # the driver.)
        wait_for(lambda: not asked() or (active(box) and shown(dw)),
                 what="the question in front again, active")
        rung = BELLS.settled(SETTLE, S.frame) - before
        assert asked(), "the keys typed on answered the question"
        assert os.path.exists(path) and in_trash() == trash_before, "the record deleted: %r" % in_trash()
        assert rung == 1, "\"la poste\" typed behind the question rang %d bells" % rung
    except (AssertionError, TimeoutError):
        print("the question: %s; the main window: %s; stacking %s; active %r"
              % (sorted(wm_states(dw)) if asked() else "answered", sorted(wm_states(S.win)),
                 stacking(), who_is_active()))
        print("\n".join(focus_report(S.app)))
        raise
    answer(box, "Ne pas supprimer")
    assert os.path.exists(path) and in_trash() == trash_before, "the record deleted: %r" % in_trash()
    xdo("windowactivate", "--sync", S.win)
    wait_for(lambda: active(S.frame), what="the main window active")
    click(named(S.frame, "Fenêtre Événements"), S.win)
    wait_for(lambda: window(S.app, lambda w: w.name == "Événements") is None, what="the events window closed")
    print("\"la poste\" typed behind the minimised question: one bell, nothing answered")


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
BELLS = Bells()
if not WM:
    print("no window manager: nothing here to drive")
else:
    if not POINTER:
        steps.run("one-hand-back", "after each answer the window drawn active, the X focus and "
                  "the program's active window are one", one_hand_back)
        steps.run("two-boxes", "no bell as the keyboard goes back between two boxes", two_boxes)
    steps.run("box-in-sight", "each act of the user on a window a question blocks brings it in "
              "front with one bell; a change of focus brings nothing", box_in_sight)
    if WM == "openbox" and not POINTER:
        steps.run("typed-on", "keys typed on after one refused behind a minimised question answer "
                  "nothing", typed_on)
    if not POINTER:
        steps.run("double-after-store", "a double click whose first click stored a new record and "
                  "moved the rows opens the record double-clicked",
                  scenarios_double.double_click_after_store, S, OTHERS[1])
steps.run("quit", "Ctrl+Q: the program ends with status 0", quit_program)
if S.process is not None and S.process.poll() is None:
    S.process.kill()
sys.exit(1 if steps.failed else 0)
