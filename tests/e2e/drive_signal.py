#!/usr/bin/python3
# For each of SIGTERM, SIGHUP and SIGINT, and for two signals in the same instant (a logout's
# SIGTERM and SIGHUP, 0 and 1 ms apart; a closed terminal's two SIGHUPs): the real program started
# on a copy of a record folder, a record opened and notes typed into it but not stored; then the
# signals. The program must end by itself with status 0, the record's file holding the notes.
# Each case is reported "ok:" or "FAILED:"; exit 0 when all held. Run by signal.sh inside its X
# server and accessibility bus.
import faulthandler
import os
import shutil
import signal
import subprocess
import sys
import time
import traceback

import pyatspi

from driving import (Session, WORK, find, named, open_record, text_of, type_in_field, wait_for,
                     x_window)

faulthandler.dump_traceback_later(int(os.environ.get("E2E_DRIVE_TIMEOUT", "540")), exit=True)

APP = sys.argv[1]
MODELE = os.path.join(WORK, "modele")   # the records each case starts from
FICHE = "Abeille Garage"
SIGNAUX = [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP), ("SIGINT", signal.SIGINT)]
# Each case: its name, the signals sent, the time between two of them (seconds).
CAS = [(nom, [sig], 0) for nom, sig in SIGNAUX] + [
    ("SIGTERM+SIGHUP-0ms", [signal.SIGTERM, signal.SIGHUP], 0),
    ("SIGTERM+SIGHUP-1ms", [signal.SIGTERM, signal.SIGHUP], 0.001),
    # The same signal twice merges into one while the first is still pending: 1 and 10 ms apart,
    # the second comes after the first was taken.
    ("SIGHUP+SIGHUP-1ms", [signal.SIGHUP, signal.SIGHUP], 0.001),
    ("SIGHUP+SIGHUP-10ms", [signal.SIGHUP, signal.SIGHUP], 0.01),
]


def lancer(nom):
    """The program on its own copy of the folder, with a home whose preferences name it."""
    base = os.path.join(WORK, nom, "Base de clients")
    home = os.path.join(WORK, nom, "home")
    shutil.copytree(MODELE, base)
    os.makedirs(os.path.join(home, ".config"))
    with open(os.path.join(home, ".config", "Quellora Prefs.txt"), "w", encoding="utf-8") as f:
        f.write("Chemin DossBdD :@: %s/\nEffets sonores :@: False\nAuto Check Update :@: False\n"
                "Aff F Evenements :@: False\n" % base)
    journal = open(os.path.join(WORK, nom, "app.log"), "wb")
    # The signals as a user's session gives them, whatever the shell that started this did.
    def actions_usuelles():
        for _, s in SIGNAUX:
            signal.signal(s, signal.SIG_DFL)
    p = subprocess.Popen([APP], env=dict(os.environ, HOME=home), stdout=journal,
                         stderr=subprocess.STDOUT, preexec_fn=actions_usuelles)
    return p, base


def son_application(pid):
    return next((a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.name == "Quellora" and a.get_process_id() == pid), None)


def cas(nom, signaux, ecart):
    p, base = lancer(nom)
    try:
        S = Session()
        S.app = wait_for(lambda: son_application(p.pid), 60, "the program on the accessibility bus")
        S.frame = wait_for(lambda: find(S.app, "frame", "Quellora"), what="the main window")
        S.table = wait_for(lambda: find(S.frame, "table"), what="the record list")
        S.win = x_window("^Quellora$")
        fiche, fw = open_record(S, FICHE)
        notes = wait_for(lambda: named(fiche, "Notes"), what="the notes field")
        texte = "Rappeler après %s" % nom
        type_in_field(notes, texte, fw)
        chemin = os.path.join(base, FICHE + ".txt")
        with open(chemin, "rb") as f:
            assert texte.encode() not in f.read(), "the notes are not stored before the signal"

        for i, sig in enumerate(signaux):
            if i and ecart:
                time.sleep(ecart)
            os.kill(p.pid, sig)
        try:
            statut = p.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program still ran 60 s after %s" % nom)
        assert statut == 0, "the program ended with status %d" % statut
        with open(chemin, "rb") as f:
            contenu = f.read()
        assert texte.encode() in contenu, "the record file holds the notes typed:\n%r" % contenu
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()


def main():
    echecs = 0
    for nom, signaux, ecart in CAS:
        try:
            cas(nom, signaux, ecart)
            print("ok: %s with notes typed: the notes stored, status 0" % nom, flush=True)
        except Exception as e:
            echecs += 1
            print("FAILED: %s with notes typed: %s" % (nom, e), flush=True)
            traceback.print_exc(file=sys.stdout)
            journal = os.path.join(WORK, nom, "app.log")
            if os.path.exists(journal):
                with open(journal, errors="replace") as f:
                    print("--- %s app.log\n%s" % (nom, f.read()))
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
