#!/usr/bin/python3
# For each of SIGTERM, SIGHUP and SIGINT, for two signals in the same instant (a logout's SIGTERM
# and SIGHUP, 0 and 1 ms apart; a closed terminal's two SIGHUPs), for SIGHUP 40 ms after SIGTERM
# (a service manager's stop), and for a signal sent again and again from the first one until the
# process has ended (so that some come during its last moments, once everything is saved): the
# real program started on a copy of a record folder, a record opened and notes typed into it but
# not stored; then the signals. The program must end by itself with status 0, the record's file
# holding the notes.
# Then a new record whose first line is another record's name, notes typed, and SIGTERM: it is
# stored under a free numbered name, and the next start tells which in a message, once. Then a
# record whose file cannot be replaced, and SIGTERM: no message waits for an answer, the program
# ends with status 0 and keeps a copy in the user's data folder (its folders readable by the user
# only), named at the next start; a start whose message a signal closes before it was answered
# keeps the note for the next one. The same with the data folder another user's and the
# program's own folders open to all: they are made the user's alone; the other user's folder put
# at the path of the copies is not named, the next start says the folder was not found. Then a
# record whose file cannot be replaced while the copies' folder cannot be made either, and
# Ctrl+Q: quitting all the same tells that the copy failed, the user stays, and a later quit
# stores it. Then three records the folder does not take, one of them larger than the program may
# write, so that two copies are kept and the third fails: Annuler on the question that follows
# removes only the copy still as the quit made it, not what the user put beside it while the
# question was up, nor the other copy, which he wrote over and grew (sparse) past the memory. Then ~/.local/share/Quellora
# the user's link to a folder shared with his group (2770): no copy goes there, the question says
# why, and the folder keeps its mode.
# Last, the same failed write with the events window open, Ctrl+Q from the search field and
# "Annuler": the events window comes back, and a letter typed at once lands in the search field.
# Each case is reported "ok:" or "FAILED:"; exit 0 when all held. Run by signal.sh inside its X
# server and accessibility bus.
import faulthandler
import os
import resource
import shutil
import signal
import subprocess
import sys
import time
import traceback

import pyatspi

from driving import (Session, WORK, click, find, find_where, focus_field, focus_window,
                     keyboard_back, keys, named, open_record, record_frame, text_of, top_level,
                     type_in_cell, type_in_field, wait_editing, wait_for, window, window_titled,
                     x_window)

faulthandler.dump_traceback_later(int(os.environ.get("E2E_DRIVE_TIMEOUT", "540")), exit=True)

APP = sys.argv[1]
MODELE = os.path.join(WORK, "modele")   # the records each case starts from
FICHE = "Abeille Garage"
SIGNAUX = [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP), ("SIGINT", signal.SIGINT)]
# Each case: its name, the signals sent, the time between two of them (seconds), and a signal
# sent again and again after them until the process has ended (None: none).
CAS = [(nom, [sig], 0, None) for nom, sig in SIGNAUX] + [
    ("SIGTERM+SIGHUP-0ms", [signal.SIGTERM, signal.SIGHUP], 0, None),
    ("SIGTERM+SIGHUP-1ms", [signal.SIGTERM, signal.SIGHUP], 0.001, None),
    # The same signal twice merges into one while the first is still pending: 1 and 10 ms apart,
    # the second comes after the first was taken.
    ("SIGHUP+SIGHUP-1ms", [signal.SIGHUP, signal.SIGHUP], 0.001, None),
    ("SIGHUP+SIGHUP-10ms", [signal.SIGHUP, signal.SIGHUP], 0.01, None),
    ("SIGTERM+SIGHUP-40ms", [signal.SIGTERM, signal.SIGHUP], 0.04, None),
    # The quit's every moment, to the process's end, takes a signal: none may end it.
    ("SIGTERM+SIGHUP-until-the-end", [signal.SIGTERM], 0, signal.SIGHUP),
    ("SIGINT+SIGINT-until-the-end", [signal.SIGINT], 0, signal.SIGINT),
]
# Between two of the signals sent until the end (seconds).
PAS_ENCORE = 0.002


def lancer(nom, encore=False, preparer=None, taille_max=None):
    """The program on its own copy of the folder, with a home whose preferences name it; encore:
    started again on the folder and home of an earlier start. preparer(base) changes the copy
    before the start; taille_max: the largest file the program may write (RLIMIT_FSIZE), past
    which a write fails with EFBIG."""
    base = os.path.join(WORK, nom, "Base de clients")
    home = os.path.join(WORK, nom, "home")
    if not encore:
        shutil.copytree(MODELE, base)
        if preparer:
            preparer(base)
        os.makedirs(os.path.join(home, ".config"))
        with open(os.path.join(home, ".config", "Quellora Prefs.txt"), "w", encoding="utf-8") as f:
            f.write("Chemin DossBdD :@: %s/\nEffets sonores :@: False\n"
                    "Auto Check Update :@: False\nAff F Evenements :@: False\n" % base)
    journal = open(os.path.join(WORK, nom, "app.log"), "ab")
    # The signals as a user's session gives them, whatever the shell that started this did.
    def actions_usuelles():
        for _, s in SIGNAUX:
            signal.signal(s, signal.SIG_DFL)
        if taille_max is not None:
            # A write past the limit fails (EFBIG) rather than ending the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (taille_max, taille_max))
    p = subprocess.Popen([APP], env=dict(os.environ, HOME=home), stdout=journal,
                         stderr=subprocess.STDOUT, preexec_fn=actions_usuelles)
    return p, base


def son_application(pid):
    return next((a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.name == "Quellora" and a.get_process_id() == pid), None)


def fin_dite(statut):
    """How a process ended, from its Popen return code (a signal's is negative)."""
    if statut < 0:
        return "killed by %s (its default action)" % signal.Signals(-statut).name
    return "with status %d" % statut


def encore_et_encore(p, sig, nom):
    """Sends sig to p again and again until it has ended; the number sent. p is reaped by poll()
    only once it has ended, so no signal can reach another process given its number."""
    envoyes = 0
    fin = time.monotonic() + 60
    while p.poll() is None:
        if time.monotonic() > fin:
            raise AssertionError("the program still ran 60 s after %s" % nom)
        os.kill(p.pid, sig)
        envoyes += 1
        time.sleep(PAS_ENCORE)
    return envoyes


def taper_notes(S, nom):
    """Opens the record FICHE and types a note naming the case in its notes, not yet stored:
    the record window, its X window and the text typed."""
    fiche, fw = open_record(S, FICHE)
    notes = wait_for(lambda: named(fiche, "Notes"), what="the notes field")
    texte = "Rappeler après %s" % nom
    type_in_field(notes, texte, fw)
    return fiche, fw, texte


def cas(nom, signaux, ecart, encore):
    p, base = lancer(nom)
    try:
        S = Session()
        S.app = wait_for(lambda: son_application(p.pid), 60, "the program on the accessibility bus")
        S.frame = wait_for(lambda: find(S.app, "frame", "Quellora"), what="the main window")
        S.table = wait_for(lambda: find(S.frame, "table"), what="the record list")
        S.win = x_window("^Quellora$")
        fiche, fw, texte = taper_notes(S, nom)
        chemin = os.path.join(base, FICHE + ".txt")
        with open(chemin, "rb") as f:
            assert texte.encode() not in f.read(), "the notes are not stored before the signal"

        for i, sig in enumerate(signaux):
            if i and ecart:
                time.sleep(ecart)
            os.kill(p.pid, sig)
        if encore:
            envoyes = encore_et_encore(p, encore, nom)
            print("  %s: %d signals after the first" % (nom, envoyes), flush=True)
        try:
            statut = p.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program still ran 60 s after %s" % nom)
        assert statut == 0, "the program ended %s" % fin_dite(statut)
        with open(chemin, "rb") as f:
            contenu = f.read()
        assert texte.encode() in contenu, "the record file holds the notes typed:\n%r" % contenu
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()


def lire(chemin):
    with open(chemin, encoding="utf-8") as f:
        return f.read()


def attendre_fin(p, nom):
    try:
        statut = p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still ran 60 s after %s" % nom)
    assert statut == 0, "the program ended %s" % fin_dite(statut)


def demarre(p):
    S = Session()
    S.app = wait_for(lambda: son_application(p.pid), 60, "the program on the accessibility bus")
    S.frame = wait_for(lambda: find(S.app, "frame", "Quellora"), what="the main window")
    S.table = wait_for(lambda: find(S.frame, "table"), what="the record list")
    S.win = x_window("^Quellora$")
    return S


def cas_nouvelle(nom):
    """A new record whose first line is another record's name, notes typed, then SIGTERM: the
    record is stored under a free numbered name, and the next start tells which, once."""
    p, base = lancer(nom)
    prefs = os.path.join(WORK, nom, "home", ".config", "Quellora Prefs.txt")
    autre = os.path.join(base, FICHE + ".txt")
    with open(autre, "rb") as f:
        autre_avant = f.read()
    try:
        S = demarre(p)
        click(named(S.frame, "Nouvelle fiche"), S.win)
        fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
        fw = x_window("^Fiche : ")
        focus_window(fw, fiche)
        ets = wait_for(lambda: named(fiche, "Établissements", "table"),
                       what="the establishments list")
        wait_editing(ets, 0, 0, "the new record's name cell being edited")
        type_in_cell(ets, 0, 0, FICHE)
        notes = wait_for(lambda: named(fiche, "Notes"), what="the notes field")
        texte = "Premier contact, %s" % nom
        type_in_field(notes, texte, fw)
        os.kill(p.pid, signal.SIGTERM)
        attendre_fin(p, "SIGTERM")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    stockee = os.path.join(base, FICHE + " ~1.txt")
    assert os.path.exists(stockee), "the new record stored as %r: %r" % (
        stockee, sorted(os.listdir(base)))
    with open(stockee, "rb") as f:
        contenu = f.read()
    assert texte.encode() in contenu, "the new record's file holds the notes:\n%r" % contenu
    with open(autre, "rb") as f:
        assert f.read() == autre_avant, "the other record's file is as it was"
    with open(prefs, encoding="utf-8") as f:
        note = "Fiches Renommees :@: %s\t%s ~1\n" % (FICHE, FICHE)
        assert note in f.read(), "the preferences keep the note for the next start"

    # The next start: one message names the record and the name it was stored under.
    dit_au_demarrage(nom, prefs, ["“%s” enregistrée sous “%s ~1”" % (FICHE, FICHE)],
                     "Fiches Renommees",
                     "the message naming the record stored under another name")


def dit_au_demarrage(nom, prefs, lignes, cle, quoi):
    """Starts the program again on the folder and home of case nom: a message holding every one
    of lignes is shown; SIGTERM while it is up ends the program with the note cle still in the
    preferences. Started once more, the message is shown again, closed by its Ok button; the note
    then leaves the preferences and does not come back at the quit (SIGTERM)."""
    def le_message(a):
        return all(l in (a.name or "") for l in lignes)
    p, _ = lancer(nom, encore=True)
    try:
        S = demarre(p)
        wait_for(lambda: find_where(S.app, le_message), what=quoi)
        os.kill(p.pid, signal.SIGTERM)
        attendre_fin(p, "SIGTERM with the message up")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    assert cle in lire(prefs), "a message closed by a signal, unanswered, is told again"
    p, _ = lancer(nom, encore=True)
    try:
        S = demarre(p)
        texte_boite = wait_for(lambda: find_where(S.app, le_message), what=quoi)
        boite = top_level(texte_boite)
        ok = wait_for(lambda: find(boite, "push button", "Ok"), what="the message's Ok button")
        ok.queryAction().doAction(0)
        wait_for(lambda: find_where(S.app, le_message) is None, what="the message closed")
        wait_for(lambda: cle not in lire(prefs),
                 what="the note gone from the preferences once told")
        os.kill(p.pid, signal.SIGTERM)
        attendre_fin(p, "SIGTERM")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    assert cle not in lire(prefs), "told once: the note does not come back"


def chattr(attr, *chemins):
    """Sets or clears a file attribute; False where the file system or the user cannot."""
    return subprocess.call(["chattr", attr, *chemins], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL) == 0


SANS_CHATTR = "skipped: chattr +i is refused here (needs root on a file system with it)"


def finir(p, chemin):
    """The end of a case that made chemin immutable: the file as any other again, the program
    killed if it still runs."""
    chattr("-i", chemin)
    if p.poll() is None:
        p.kill()
        p.wait()


def fige_puis_sigterm(p, nom, chemin):
    """Types notes into FICHE, makes its file chemin immutable and sends SIGTERM: the program must
    end by itself with status 0. The notes typed; None where chattr +i is refused."""
    try:
        S = demarre(p)
        fiche, fw, texte = taper_notes(S, nom)
        if not chattr("+i", chemin):
            return None
        os.kill(p.pid, signal.SIGTERM)
        attendre_fin(p, "SIGTERM")
        return texte
    finally:
        finir(p, chemin)


def fige_puis_ctrl_q(p, nom, chemin):
    """Types notes into FICHE, makes its file chemin immutable and presses Ctrl+Q in the record
    window: the program then tells of the failed write. The session and the notes typed; (None,
    None) where chattr +i is refused."""
    S = demarre(p)
    fiche, fw, texte = taper_notes(S, nom)
    if not chattr("+i", chemin):
        return None, None
    focus_window(fw, fiche)
    keys("ctrl+q")
    return S, texte


def cas_fige(nom):
    """A record whose file cannot be replaced (immutable), notes typed, then SIGTERM: nothing
    may wait for an answer; the program ends by itself with status 0, the file as it was, and
    a copy holding the notes in the user's data folder, which the next start names, once."""
    p, base = lancer(nom)
    home = os.path.join(WORK, nom, "home")
    prefs = os.path.join(home, ".config", "Quellora Prefs.txt")
    chemin = os.path.join(base, FICHE + ".txt")
    with open(chemin, "rb") as f:
        avant = f.read()
    texte = fige_puis_sigterm(p, nom, chemin)
    if texte is None:
        return SANS_CHATTR
    with open(chemin, "rb") as f:
        assert f.read() == avant, "the immutable file is as it was"
    gardees = os.path.join(home, ".local", "share", "Quellora", "Données non enregistrées")
    dossiers = os.listdir(gardees) if os.path.isdir(gardees) else []
    assert len(dossiers) == 1, "one folder of copies in %s: %r" % (gardees, dossiers)
    dossier = os.path.join(gardees, dossiers[0])
    with open(os.path.join(dossier, FICHE + ".txt"), "rb") as f:
        assert texte.encode() in f.read(), "the copy holds the notes typed"
    # The user's alone: every folder made on the way readable by the user only, the copy no more
    # open than the record's file.
    for d in (".local", ".local/share", ".local/share/Quellora", os.path.relpath(gardees, home),
              os.path.relpath(dossier, home)):
        mode = os.stat(os.path.join(home, d)).st_mode & 0o7777
        assert mode == 0o700, "%s made with mode %o" % (d, mode)
    mode = os.stat(os.path.join(dossier, FICHE + ".txt")).st_mode & 0o7777
    assert mode & ~(os.stat(chemin).st_mode & 0o7777) == 0, "the copy's mode %o" % mode
    note = "Copies Gardees :@: %s/\n" % dossier
    assert note in lire(prefs), "the preferences keep the note for the next start"

    # The next start names the folder of the copies and the file, once.
    dit_au_demarrage(nom, prefs, ["“%s/”" % dossier, "• %s.txt" % FICHE], "Copies Gardees",
                     "the message naming the folder of the copies")
    return None


AUTRUI = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]  # nobody


def cas_autrui(nom):
    """The user's data folder another user's and open to all, the program's own folders in it
    open to all (as an earlier version left them under umask 000): a record whose file cannot be
    replaced, then SIGTERM. The copy is kept, the program's folders made the user's alone on the
    way, so that no one else can put his own folder where the copy goes. The other user then
    moves the user's Quellora aside and puts a folder of his own at the path the note names: the
    next start does not name it as the user's copies, and says the folder was not found."""
    if os.geteuid() != 0:
        return "skipped: only root gives a folder to another user"
    p, base = lancer(nom)
    home = os.path.join(WORK, nom, "home")
    prefs = os.path.join(home, ".config", "Quellora Prefs.txt")
    chemin = os.path.join(base, FICHE + ".txt")
    share = os.path.join(home, ".local", "share")
    quellora = os.path.join(share, "Quellora")
    gardees = os.path.join(quellora, "Données non enregistrées")
    os.makedirs(gardees)
    for d in (quellora, gardees):
        os.chmod(d, 0o777)
    os.chown(share, 65534, 65534)
    os.chmod(share, 0o777)
    for d in (WORK, os.path.join(WORK, nom), home, os.path.dirname(share)):
        os.chmod(d, 0o711)  # the other user reaches the data folder
    texte = fige_puis_sigterm(p, nom, chemin)
    if texte is None:
        return SANS_CHATTR
    for d in (quellora, gardees):
        mode = os.stat(d).st_mode & 0o7777
        assert mode == 0o700, "%s left with mode %o" % (d, mode)
    dossiers = os.listdir(gardees)
    assert len(dossiers) == 1, "one folder of copies in %s: %r" % (gardees, dossiers)
    dossier = os.path.join(gardees, dossiers[0])
    with open(os.path.join(dossier, FICHE + ".txt"), "rb") as f:
        assert texte.encode() in f.read(), "the copy holds the notes typed"
    assert "Copies Gardees :@: %s/\n" % dossier in lire(prefs), "the note for the next start"

    # The other user, as he may in a folder of his own: the user's Quellora aside, his own in
    # its place, down to a folder bearing the name the note gives.
    subprocess.run(AUTRUI + ["mv", quellora, quellora + ".pris"], check=True)
    subprocess.run(AUTRUI + ["mkdir", "-p", dossier], check=True)
    subprocess.run(AUTRUI + ["sh", "-c", 'echo pris > "$1"', "sh",
                             os.path.join(dossier, FICHE + ".txt")], check=True)

    dit_au_demarrage(nom, prefs, ["“%s/”" % dossier, "n'a pas été retrouvé"], "Copies Gardees",
                     "the message telling the folder of the copies was not found")
    return None


def boite_ouverte(S):
    """The message box or question shown, if any."""
    return window(S.app, lambda w: w.getRoleName() == "alert" and not fermee(w))


def fermee(boite):
    """Whether a message box is closed (gone, or no longer shown)."""
    try:
        etat = boite.getState()
        return etat.contains(pyatspi.STATE_DEFUNCT) or not etat.contains(pyatspi.STATE_SHOWING)
    except Exception:
        return True


def presser(boite, nom):
    """Presses the button nom of a message box, then waits until the box is closed: the next box
    may open where it was."""
    bouton = wait_for(lambda: find(boite, "push button", nom), what="the button " + nom)
    bouton.queryAction().doAction(0)
    wait_for(lambda: fermee(boite), what="the box closed by " + nom)


def copie_non_gardee(boite):
    """Whether boite is the question telling that a copy could not be kept."""
    return boite.name.startswith("Une copie de ces données n'a pas pu être gardée")


def repondre_jusqua(S, vues, fin):
    """Answers each box the program shows, "Quitter quand même" or "Ok", until fin(box) names
    the one awaited, which is returned; vues notes the boxes answered."""
    def suivante():
        b = boite_ouverte(S)
        if b is None:
            return None
        if fin(b):
            return b
        if not vues or vues[-1] != b.name:
            vues.append(b.name)
        quitter = find(b, "push button", "Quitter quand même") is not None
        presser(b, "Quitter quand même" if quitter else "Ok")
        return None
    return suivante


def cas_sans_copie(nom):
    """A record whose file cannot be replaced, notes typed, and a file where the copies' folder
    would be made; then Ctrl+Q and "Quitter quand même": the program tells that the copy could
    not be kept, naming the folder; Annuler keeps it running with the notes. Once the folder takes
    the file again, the next Ctrl+Q stores it and the program ends with status 0."""
    p, base = lancer(nom)
    home = os.path.join(WORK, nom, "home")
    prefs = os.path.join(home, ".config", "Quellora Prefs.txt")
    chemin = os.path.join(base, FICHE + ".txt")
    copies = os.path.join(home, ".local", "share", "Quellora", "Données non enregistrées")
    os.makedirs(os.path.dirname(copies))
    with open(copies, "w") as f:
        f.write("pas un dossier")
    with open(chemin, "rb") as f:
        avant = f.read()
    try:
        S, texte = fige_puis_ctrl_q(p, nom, chemin)
        if S is None:
            return SANS_CHATTR
        # The failed write is told (Ok), then the question; then the copy that failed.
        vues = []
        try:
            echec = wait_for(repondre_jusqua(S, vues, copie_non_gardee), 60,
                             "the message telling the copy failed")
        except TimeoutError:
            raise AssertionError("no message telling the copy failed; boxes seen: %r" % vues)
        assert "“%s”" % copies in echec.name, "the message names the folder: %r" % echec.name
        assert p.poll() is None, "the program still runs while it asks"
        presser(echec, "Annuler")
        wait_for(lambda: boite_ouverte(S) is None, what="no message left")
        assert p.poll() is None, "the program still runs after Annuler"
        assert find(S.app, "frame", "Quellora") is not None, "the main window is still there"
        assert "Copies Gardees" not in lire(prefs), "no copy is named as kept"

        # The folder takes the file again: the next quit stores it, asking nothing.
        chattr("-i", chemin)
        os.remove(copies)
        focus_window(S.win, S.frame)
        keys("ctrl+q")
        attendre_fin(p, "Ctrl+Q")
    finally:
        finir(p, chemin)
    with open(chemin, "rb") as f:
        contenu = f.read()
    assert contenu != avant and texte.encode() in contenu, "the record file holds the notes"
    return None


GRANDE = "Abri du Quai"  # a record made larger than the program may write
TAILLE_MAX = 64 * 1024


def grossir(base):
    """Makes GRANDE's file larger than TAILLE_MAX: a long visit report (the notes are typed
    over)."""
    chemin = os.path.join(base, GRANDE + ".txt")
    with open(chemin, "rb") as f:
        octets = f.read()
    # After the first report's date line.
    debut = octets.index("============== Rapports :".encode())
    fin = octets.index(b"\r\n", octets.index(b"\r\n", debut) + 2) + 2
    ligne = ("Rapport ancien, " * 8 + "\r\n").encode()
    with open(chemin, "wb") as f:
        f.write(octets[:fin] + ligne * (2 * TAILLE_MAX // len(ligne)) + octets[fin:])


AUTRE = "Brasserie Clément 2"  # a second record whose file cannot be replaced
ENORME = 1 << 40  # what the user's file written over a copy grows to (sparse): more than memory


def cas_annuler_copie(nom):
    """Three records the folder does not take: two whose file cannot be replaced, closed first,
    and one larger than the program may write, open; Ctrl+Q and "Quitter quand même": the first
    two's copies are kept, the third one's fails, and the program asks again. While it asks, the
    user puts a file of his own and a link into the folder of the copies, and writes over the
    second copy in place, growing it (sparse) past the memory. Annuler then removes only the copy
    the quit made as it made it: the program goes on, the user's file, the grown one, the link
    and its target stay, and so does the folder that holds them; no copy is named as kept."""
    p, base = lancer(nom, preparer=grossir, taille_max=TAILLE_MAX)
    home = os.path.join(WORK, nom, "home")
    prefs = os.path.join(home, ".config", "Quellora Prefs.txt")
    chemin = os.path.join(base, FICHE + ".txt")
    chemin_autre = os.path.join(base, AUTRE + ".txt")
    copies = os.path.join(home, ".local", "share", "Quellora", "Données non enregistrées")
    cible = os.path.join(WORK, nom, "cible.txt")
    with open(cible, "w") as f:
        f.write("la cible du lien")
    grossie = None
    try:
        S = demarre(p)
        vues = []

        def fermer_fige(fiche, fw, chemin):
            """Its file made immutable, the record window closed: the write fails, is told, and
            the record is kept to be written again."""
            if not chattr("+i", chemin):
                return False
            focus_window(fw, fiche)
            keys("ctrl+w")
            wait_for(lambda: repondre_jusqua(S, vues, lambda b: False)() is None
                     and record_frame(S.app) is None, 60, "the record window closed")
            return True

        fiche, fw, texte = taper_notes(S, nom)
        if not fermer_fige(fiche, fw, chemin):
            return SANS_CHATTR
        autre, aw = open_record(S, AUTRE)
        notes = wait_for(lambda: named(autre, "Notes"), what="the notes field")
        type_in_field(notes, "Relancer après " + nom, aw)
        assert fermer_fige(autre, aw, chemin_autre), "chattr +i on " + AUTRE
        grande, gw = open_record(S, GRANDE)
        notes = wait_for(lambda: named(grande, "Notes"), what="the notes field")
        type_in_field(notes, "Rappeler après " + nom, gw)
        focus_window(gw, grande)
        keys("ctrl+q")
        try:
            echec = wait_for(repondre_jusqua(S, vues, copie_non_gardee), 60,
                             "the question telling a copy failed")
        except TimeoutError:
            raise AssertionError("no question telling a copy failed; boxes seen: %r" % vues)
        dossiers = os.listdir(copies)
        assert len(dossiers) == 1, "one folder of copies in %s: %r" % (copies, dossiers)
        dossier = os.path.join(copies, dossiers[0])
        copie = os.path.join(dossier, FICHE + ".txt")
        with open(copie, "rb") as f:
            assert texte.encode() in f.read(), "the kept copy holds the notes typed"
        assert not os.path.exists(os.path.join(dossier, GRANDE + ".txt")), "no copy of " + GRANDE
        # The user's own, while the question is up.
        mien = os.path.join(dossier, "Mes notes.txt")
        with open(mien, "w") as f:
            f.write("à garder")
        lien = os.path.join(dossier, "lien")
        os.symlink(cible, lien)
        grossie = os.path.join(dossier, AUTRE + ".txt")
        assert os.path.isfile(grossie), "a copy of %s: %r" % (AUTRE, os.listdir(dossier))
        with open(grossie, "r+b") as f:
            f.write(b"Mes chiffres")
            f.truncate(ENORME)

        presser(echec, "Annuler")
        wait_for(lambda: p.poll() is not None or boite_ouverte(S) is None,
                 what="no message left")
        assert p.poll() is None, "the program still runs after Annuler (it ended %s)" % (
            fin_dite(p.returncode))
        assert not os.path.exists(copie), "the copy the quit made is removed"
        with open(mien) as f:
            assert f.read() == "à garder", "the user's file is as he left it"
        assert os.path.getsize(grossie) == ENORME, "the copy the user wrote over is kept"
        with open(grossie, "rb") as f:
            assert f.read(12) == b"Mes chiffres", "the copy the user wrote over is his"
        assert os.path.islink(lien) and os.readlink(lien) == cible, "the user's link is there"
        with open(cible) as f:
            assert f.read() == "la cible du lien", "the link's target is as it was"
        assert "Copies Gardees" not in lire(prefs), "no copy is named as kept"
    finally:
        chattr("-i", chemin_autre)
        finir(p, chemin)
        if grossie and os.path.exists(grossie):
            os.truncate(grossie, 0)  # nothing that large left behind, even sparse
    return None


def cas_lien_groupe(nom):
    """~/.local/share/Quellora the user's link to a folder he shares with his group (2770, the
    group's file in it); a record whose file cannot be replaced, notes typed, Ctrl+Q and "Quitter
    quand même": the copy cannot go there, and the question says why, naming the link; the folder
    is left as it was, its mode, its set-group-ID bit and its files. "Quitter quand même" on that
    question ends the program with status 0."""
    p, base = lancer(nom)
    home = os.path.join(WORK, nom, "home")
    chemin = os.path.join(base, FICHE + ".txt")
    groupe = os.path.join(WORK, nom, "groupe")
    os.mkdir(groupe)
    os.chmod(groupe, 0o2770)
    with open(os.path.join(groupe, "commun.txt"), "w") as f:
        f.write("du groupe")
    lien = os.path.join(home, ".local", "share", "Quellora")
    os.makedirs(os.path.dirname(lien))
    os.symlink(groupe, lien)

    def tel_quel(quand):
        mode = os.stat(groupe).st_mode & 0o7777
        assert mode == 0o2770, "the shared folder's mode %o %s" % (mode, quand)
        assert os.listdir(groupe) == ["commun.txt"], "the shared folder holds %r %s" % (
            os.listdir(groupe), quand)
    try:
        S, texte = fige_puis_ctrl_q(p, nom, chemin)
        if S is None:
            return SANS_CHATTR
        vues = []
        suivante = repondre_jusqua(S, vues, copie_non_gardee)
        try:
            echec = wait_for(lambda: "fin" if p.poll() is not None else suivante(), 60,
                             "the question telling the copy failed")
        except TimeoutError:
            raise AssertionError("no question telling the copy failed; boxes seen: %r" % vues)
        if echec == "fin":
            tel_quel("after the quit")
            raise AssertionError("the program ended %s with no question telling the copy failed; "
                                 "boxes seen: %r" % (fin_dite(p.returncode), vues))
        raison = "“%s” est un lien vers un dossier où d'autres utilisateurs peuvent écrire." % lien
        assert raison in echec.name, "the question says why: %r" % echec.name
        tel_quel("while the question is up")
        presser(echec, "Quitter quand même")
        attendre_fin(p, "Quitter quand même")
    finally:
        finir(p, chemin)
    tel_quel("after the quit")
    return None


def cas_quit_annule(nom):
    """The events window open, a record whose file cannot be replaced, notes typed; then Ctrl+Q
    from the main window's search field and "Annuler" on the question after the failed write: the
    program stays, the events window shown again as it was, and a letter typed at once goes into
    the search field, nothing done here to help (there is no window manager: the program puts the
    keyboard back where the user was). A later quit stores the record."""
    p, base = lancer(nom)
    chemin = os.path.join(base, FICHE + ".txt")
    try:
        S = demarre(p)
        click(named(S.frame, "Fenêtre Événements"), S.win)
        wait_for(lambda: window_titled(S.app, "Événements"), what="the events window")
        fiche, fw, texte = taper_notes(S, nom)
        if not chattr("+i", chemin):
            return SANS_CHATTR
        focus_window(S.win, S.frame)
        champ = named(S.frame, "Texte à rechercher", "text")
        focus_field(champ, S.win)
        keys("ctrl+q")
        # The failed write is told (Ok), then the question: Annuler.
        vues = []
        quitter = lambda b: find(b, "push button", "Quitter quand même") is not None
        try:
            question = wait_for(repondre_jusqua(S, vues, quitter), 60,
                                "the question whether to quit all the same")
        except TimeoutError:
            raise AssertionError("no question whether to quit all the same; boxes seen: %r" % vues)
        presser(question, "Annuler")
        wait_for(lambda: boite_ouverte(S) is None, what="no message left")
        assert p.poll() is None, "the program still runs after Annuler"
        evnts = wait_for(lambda: window_titled(S.app, "Événements"), what="the events window again")
        try:
            keyboard_back(champ, "the quit cancelled")
        except TimeoutError:
            actif = evnts.getState().contains(pyatspi.STATE_ACTIVE)
            raise AssertionError("the keyboard not back in the search field once the quit was "
                                 "cancelled%s" % (" (the events window active)" if actif else ""))

        chattr("-i", chemin)
        focus_window(S.win, S.frame)
        keys("ctrl+q")
        attendre_fin(p, "Ctrl+Q")
    finally:
        finir(p, chemin)
    with open(chemin, "rb") as f:
        assert texte.encode() in f.read(), "the record file holds the notes"
    return None


def main():
    echecs = 0
    essais = [(nom + " with notes typed",
               lambda n=nom, s=signaux, e=ecart, r=encore: cas(n, s, e, r),
               "the notes stored, status 0", nom) for nom, signaux, ecart, encore in CAS]
    essais.append(("SIGTERM on a new record under another record's name",
                   lambda: cas_nouvelle("nouvelle-SIGTERM"),
                   "stored under a free numbered name, told once at the next start",
                   "nouvelle-SIGTERM"))
    essais.append(("SIGTERM on a record whose file cannot be replaced",
                   lambda: cas_fige("fige-SIGTERM"),
                   "status 0, a copy kept and named once at the next start", "fige-SIGTERM"))
    essais.append(("SIGTERM on a record whose file cannot be replaced, another user's data "
                   "folder and own folders open to all",
                   lambda: cas_autrui("autrui-SIGTERM"),
                   "the copy kept in folders made the user's alone; his folder in their place "
                   "not named at the next start, which says the folder was not found",
                   "autrui-SIGTERM"))
    essais.append(("Ctrl+Q on a record whose file cannot be replaced, no copy possible",
                   lambda: cas_sans_copie("sans-copie"),
                   "the failed copy told, the program kept running, the notes stored later",
                   "sans-copie"))
    essais.append(("Ctrl+Q on three records the folder does not take, one copy failing, then "
                   "Annuler with the user's own files in the folder of the copies, one copy "
                   "written over and grown past the memory",
                   lambda: cas_annuler_copie("annuler-copie"),
                   "only the copy the quit made removed, the user's file, link and grown copy "
                   "kept, the program running",
                   "annuler-copie"))
    essais.append(("Ctrl+Q on a record whose file cannot be replaced, ~/.local/share/Quellora a "
                   "link to a folder shared with the group",
                   lambda: cas_lien_groupe("lien-groupe"),
                   "no copy kept there, the reason told, the folder's mode 2770 kept",
                   "lien-groupe"))
    essais.append(("Ctrl+Q from the search field, the events window open, a failed write, Annuler",
                   lambda: cas_quit_annule("quit-annule"),
                   "the events window shown again, the keyboard back in the search field",
                   "quit-annule"))
    # E2E_CAS=name,name runs only those cases (by their folder's name), when one is worked on.
    seuls = [c for c in os.environ.get("E2E_CAS", "").split(",") if c]
    for quoi, faire, attendu, dossier in essais:
        if seuls and dossier not in seuls:
            continue
        try:
            saute = faire()
            if saute:
                print("%s: %s" % (saute, quoi), flush=True)
                continue
            print("ok: %s: %s" % (quoi, attendu), flush=True)
        except Exception as e:
            echecs += 1
            print("FAILED: %s: %s" % (quoi, e), flush=True)
            traceback.print_exc(file=sys.stdout)
            journal = os.path.join(WORK, dossier, "app.log")
            if os.path.exists(journal):
                with open(journal, errors="replace") as f:
                    print("--- %s app.log\n%s" % (dossier, f.read()))
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
