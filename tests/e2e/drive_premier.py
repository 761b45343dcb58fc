#!/usr/bin/python3
# The first run's database folder survives a kill. The real program is started with a home that
# has no preferences file: it shows its about window (closed with Escape), then asks for a
# database folder; the question is answered "Choisir dossier…" by keyboard, the prepared folder's
# path typed into the file dialog (checked) and Return pressed. Once the record list shows the
# folder's records the program is killed with SIGKILL, so it writes nothing at a quit. The
# preferences file must then name the folder and the records be byte for byte as they were; the
# next start must open that folder without asking anything, and Ctrl+Q end it with status 0.
# Each step is reported "ok:" or "FAILED:" (driving.Steps); exit 0 when all held. Run by
# premier.sh inside its X server and accessibility bus.
import faulthandler
import os
import signal
import subprocess
import sys

import pyatspi

from driving import (DB, Session, Steps, WORK, dump, find, focus_report, focus_window,
                     focused, keys, named, text_of, type_checked, wait_for, window, x_window)

faulthandler.dump_traceback_later(int(os.environ.get("E2E_DRIVE_TIMEOUT", "270")), exit=True)

APP = sys.argv[1]
HOME = os.environ["E2E_HOME"]
PREFS = os.path.join(HOME, ".config", "Quellora Prefs.txt")
QUESTION = "Vous devez tout d'abord créer ou sélectionner un dossier qui contiendra votre Base de données."
TITRE_DIALOGUE = "Sélectionner le dossier qui contiendra votre Base de données :"
A_PROPOS = "À propos de Quellora"


def lire_fiches():
    fiches = {}
    for nom in sorted(os.listdir(DB)):
        if nom.endswith(".txt"):
            with open(os.path.join(DB, nom), "rb") as f:
                fiches[nom] = f.read()
    return fiches


AVANT = lire_fiches()
COUNT = len(AVANT)
S = Session()
P = [None]      # the program running, if any


def lancer(n):
    journal = open(os.path.join(WORK, "app%d.log" % n), "ab")
    p = subprocess.Popen([APP], env=dict(os.environ, HOME=HOME), stdout=journal,
                         stderr=subprocess.STDOUT)
    P[0] = p
    os.environ["E2E_APP_PID"] = str(p.pid)
    S.app = wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0) if a is not None
                                   and a.name == "Quellora" and a.get_process_id() == p.pid), None),
                     60, "the program on the accessibility bus")
    return p


def question():
    """The question's box (named by its text, having no title), or None."""
    return window(S.app, lambda w: (w.name or "").startswith(QUESTION))


def liste_pleine():
    S.frame = wait_for(lambda: find(S.app, "frame", "Quellora"), what="the main window")
    S.table = wait_for(lambda: find(S.frame, "table"), what="the record list")
    wait_for(lambda: S.table.queryTable().nRows == COUNT, 60, "%d rows in the record list" % COUNT)
    S.win = x_window("^Quellora$")


def premier_lancement():
    assert not os.path.exists(PREFS), "no preferences file before the first run"
    lancer(1)
    # The about window comes first on a first run.
    infos = wait_for(lambda: find(S.app, "dialog", A_PROPOS), 60, "the first run's about window")
    focus_window(x_window("^" + A_PROPOS + "$"), infos)
    keys("Escape")
    wait_for(lambda: find(S.app, "dialog", A_PROPOS) is None, what="the about window closed")


def repondre_choisir():
    boite = wait_for(question, 60, "the first run's question")
    wait_for(lambda: boite.getState().contains(pyatspi.STATE_ACTIVE), what="the question active")
    # Tab through the buttons to "Choisir dossier…", each Tab's effect seen before the next one,
    # then Space.
    boutons = [named(boite, n, "push button") for n in ("Créer dossier…", "Continuer", "Choisir dossier…")]
    assert all(boutons), "the question's three buttons: %s" % "\n".join(dump(boite))
    choisir = boutons[-1]

    def au_clavier():
        return next((i + 1 for i, b in enumerate(boutons) if focused(b)), 0)
    for _ in range(len(boutons)):
        avant = wait_for(au_clavier, what="the keyboard on one of the question's buttons")
        if avant == len(boutons):
            break
        keys("Tab")
        wait_for(lambda: au_clavier() not in (0, avant), what="the keyboard moved on by Tab")
    wait_for(lambda: focused(choisir), what="the keyboard on “Choisir dossier…”")
    keys("space")
    wait_for(lambda: question() is None, what="the question closed")


def dialogue_dossier():
    dlg = wait_for(lambda: find(S.app, "dialog", TITRE_DIALOGUE), what="the folder dialog")
    focus_window(x_window("^" + TITRE_DIALOGUE + "$"), dlg)
    if os.environ.get("E2E_DUMP"):
        print("\n".join(dump(dlg)))
    # Qt's own dialog (no desktop's dialog under Xvfb): its field "Dossier :" has the keyboard
    # when it opens, and "Choisir" takes what it holds.
    champ = wait_for(lambda: named(dlg, "Dossier :", "text"), what="the dialog's field “Dossier :”")
    assert named(dlg, "Choisir", "push button"), "Qt's folder dialog: %s" % "\n".join(dump(dlg))
    wait_for(lambda: focused(champ), what="the keyboard in the field “Dossier :”")

    def refaire():
        focus_window(x_window("^" + TITRE_DIALOGUE + "$"), dlg)
        keys("ctrl+a", "BackSpace")
        wait_for(lambda: text_of(champ) == "", what="the file name field emptied")
    type_checked(DB, lambda: text_of(champ), "the folder dialog's file name field", refaire)
    keys("Return")
    wait_for(lambda: find(S.app, "dialog", TITRE_DIALOGUE) is None, what="the folder dialog closed")


def tuer():
    P[0].send_signal(signal.SIGKILL)
    statut = P[0].wait(timeout=60)
    assert statut == -signal.SIGKILL, "the program ended by SIGKILL (status %r)" % statut
    P[0] = None


def fichiers_apres_kill():
    assert os.path.exists(PREFS), "a preferences file after the kill"
    with open(PREFS, encoding="utf-8") as f:
        lignes = f.read().splitlines()
    attendu = "Chemin DossBdD :@: %s/" % DB
    dossier = [l for l in lignes if l.startswith("Chemin DossBdD :@: ")]
    assert dossier == [attendu], "the preferences name the folder: %r, not %r" % (dossier, attendu)
    assert lire_fiches() == AVANT, "the record files are as they were"


def second_lancement():
    lancer(2)
    liste_pleine()
    assert question() is None, "no first-run question at the second start"
    dialogues = [S.app.getChildAtIndex(i).name for i in range(S.app.childCount)
                 if S.app.getChildAtIndex(i) is not None
                 and S.app.getChildAtIndex(i).getRoleName() in ("dialog", "alert")]
    assert not dialogues, "no dialog at the second start: %r" % dialogues


def quitter():
    focus_window(S.win, S.frame)
    keys("ctrl+q")
    try:
        statut = P[0].wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still ran 60 s after Ctrl+Q")
    P[0] = None
    assert statut == 0, "the program ended with status %d" % statut


def sur_echec():
    if S.app is not None:
        print("\n".join(focus_report(S.app)))
        print("\n".join(dump(S.app)))


steps = Steps(sur_echec)
try:
    steps.run("premier", "a first run: the about window, closed with Escape", premier_lancement)
    steps.run("question", "the first-run question answered “Choisir dossier…” by keyboard",
              repondre_choisir)
    steps.run("dialogue", "the folder typed into the file dialog and Return", dialogue_dossier)
    steps.run("liste", "the record list shows the folder's %d records" % COUNT, liste_pleine)
    steps.run("kill", "the program killed with SIGKILL", tuer)
    steps.run("prefs", "the preferences name the folder, the records unchanged", fichiers_apres_kill)
    steps.run("second", "the next start opens the folder without asking", second_lancement)
    steps.run("ctrl-q", "Ctrl+Q ends the program with status 0", quitter)
finally:
    if P[0] is not None and P[0].poll() is None:
        P[0].kill()
        P[0].wait()
    if steps.failed:
        for n in (1, 2):
            journal = os.path.join(WORK, "app%d.log" % n)
            if os.path.exists(journal):
                with open(journal, errors="replace") as f:
                    print("--- app%d.log\n%s" % (n, f.read()))
sys.exit(1 if steps.failed else 0)
