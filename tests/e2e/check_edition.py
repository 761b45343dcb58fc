#!/usr/bin/python3
# check_edition.py BEFORE AFTER WORK — after the run, compares the database folder with its copy
# taken before the program started, for what the editing scenarios (scenarios_edition.py) leave
# behind: the records rewritten by the date format change and no other record touched, the event
# list with the added event, the brand list with the added brand, the brand's access file.
# Prints one "ok:" or "FAILED:" line per check, or "not checked: an earlier step failed" for a
# check whose driven step (WORK/steps_passed, "quit": the program ended by itself after Ctrl+Q)
# did not pass; exits 1 when a check did not pass.
import os
import re
import sys

AVANT, APRES, WORK = sys.argv[1:4]
PARAM = "@@_Parametres"
echecs = 0


def passes():
    try:
        with open(os.path.join(WORK, "steps_passed"), encoding="utf-8") as f:
            return set(f.read().split())
    except OSError:
        return set()


PASSES = passes()


def check(what, needs, test):
    """test() gives (ok, detail); it is run only once the driven step `needs` has passed."""
    global echecs
    if needs is not None and needs not in PASSES:
        print("not checked: an earlier step failed: " + what)
        echecs += 1
        return
    ok, detail = test()
    print(("ok: " if ok else "FAILED: ") + what + ("" if ok or not detail else "\n" + detail))
    echecs += 0 if ok else 1


def lire(*parts):
    with open(os.path.join(*parts), "rb") as f:
        return f.read()


# Records: those written in the old date format (Jour/Mois/Année) now in Année/Mois/Jour, with
# nothing else changed; those in another format untouched. The scenarios' own records ("Ab…",
# "Ac…") are checked by the driver.
def converti(texte):
    lignes = texte.split(b"\r\n")
    for i, l in enumerate(lignes):
        if l == b"Format date : \t 1":
            lignes[i] = b"Format date : \t 2"
        elif m := re.fullmatch(rb"(\t?)(\d{1,2})/(\d\d)/(\d{4})( \d\d:\d\d)?", l):
            lignes[i] = m[1] + m[4] + b"/" + m[3] + b"/" + m[2] + (m[5] or b"")
    return b"\r\n".join(lignes)


def noms(d):
    return sorted(n for n in os.listdir(d) if n.endswith(".txt") and not n.startswith(("Ab", "Ac")))


def memes_fichiers():
    return noms(AVANT) == noms(APRES), " ".join(set(noms(AVANT)) ^ set(noms(APRES)))


def convertis():
    fautes = []
    nb = 0
    for nom in noms(AVANT):
        avant = lire(AVANT, nom)
        apres = lire(APRES, nom) if os.path.exists(os.path.join(APRES, nom)) else None
        attendu = converti(avant) if b"\r\nFormat date : \t 1\r\n" in avant else avant
        nb += attendu != avant
        if apres != attendu:
            fautes.append(nom)
    return not fautes and nb > 0, "%d converted; not as expected:\n%s" % (nb, "\n".join(fautes))


# The event list: the line that reading mended is written mended (noon, its TAB a blank, the link
# to a record that is gone dropped), the added event comes last, linked to its record.
def evenements():
    avant = lire(AVANT, PARAM, "ListeEvenmts.txt").decode("utf-8")
    apres = lire(APRES, PARAM, "ListeEvenmts.txt").decode("utf-8")
    attendu = avant.replace(" \t 2024-03-05 09:30:00 \t Relancer\tvite \t Fiche disparue\r\n",
                            " \t 2024-03-05 12:00:00 \t Relancer vite \t \r\n")
    texte, fiche = lire(WORK, "evnt_attendu").decode("utf-8").split("\t")
    nouvelle = apres[len(attendu):] if apres.startswith(attendu) else ""
    return (re.fullmatch(r" \t \d{4}-\d\d-\d\d 12:00:00 \t %s \t %s\r\n" % (re.escape(texte), re.escape(fiche)),
                         nouvelle) is not None, repr(apres[-400:]))


# The brand list: the new brand added last, without access file; every other line as it was.
def marques():
    avant = lire(AVANT, PARAM, "ListeMarques.txt")
    apres = lire(APRES, PARAM, "ListeMarques.txt")
    return apres == avant + "Zèbre Neuf \t \r\n".encode("utf-8"), repr(apres[-200:])


# The access file of the brand ticked on a record: its three header lines kept, the entry no
# record carries gone, the record's id and code listed.
def acces():
    a = lire(APRES, PARAM, "acces_e2e", ".htaccess")
    return a == b'AuthType Basic\r\nAuthName "E2E"\r\nRequire valid-user\r\nacajou:424242\r\n', repr(a)


check("no record file added or removed", None, memes_fichiers)
check("records in the old date format converted, every other record untouched", "quit", convertis)
check("event list: its lines kept, the new event added last", "quit", evenements)
check("brand list: the new brand added last", "quit", marques)
check("access file lists the record that carries its brand", "quit", acces)

sys.exit(1 if echecs else 0)
