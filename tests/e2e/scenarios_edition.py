# End-to-end scenarios of editing records and of the windows reached from them, run by drive.py
# before it quits: a record edited through its window (a person typed, a birth date and a visit
# report picked in the calendar, the establishments copied, the mail and web actions), an event
# added from a record, a brand added and ticked on a record, and the date format changed in the
# preferences. Each scenario checks what it can while the program runs; the files the program
# writes only at quit (the event list, the brand list, the access file) are checked by run.sh
# from the expectations left in E2E_WORK.
import ctypes
import datetime
import difflib
import operator
import os
import re
import subprocess
import time

import pyatspi

WORK = os.environ["E2E_WORK"]
DB = os.environ["E2E_DB"]
# Where the xdg-open stand-in on the program's PATH writes the argument of each call.
OUVERTURES = os.path.join(WORK, "xdg-open.log")

FICHE_EDITION = "Acacia Edition"
FICHE_MARQUES = "Acajou Marques"
NOUVELLE_MARQUE = "Zèbre Neuf"
MARQUE_ACCES = "Accès E2E"
TEXTE_EVNT = "Rappeler Lucie à propos du devis"
TEXTE_RAPPORT = "Visite de contrôle, stock à revoir."


# ---- helpers ---------------------------------------------------------------------------------------

def wait_for(pred, timeout=20.0, what="condition"):
    end = time.time() + timeout
    while time.time() < end:
        try:
            r = pred()
        except Exception:          # the accessibility tree changes under us
            r = None
        if r:
            return r
        time.sleep(0.1)
    raise TimeoutError("timed out waiting for " + what)


def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=30).stdout.strip()


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def click(acc, dx=None):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = e.x + (e.width // 2 if dx is None else dx)
    xdo("mousemove", "--sync", str(x), str(e.y + e.height // 2), "click", "1")


def double_click(acc):
    x, y = centre(acc)
    xdo("mousemove", "--sync", str(x), str(y))
    xdo("click", "--repeat", "2", "--delay", "80", "1")


def named(root, name, role=None):
    return pyatspi.findDescendant(root, lambda a: a is not None and a.name == name
                                  and (role is None or a.getRoleName() == role))


def fenetre(app, pred):
    """One of the program's top-level windows, whatever its role."""
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and pred(w):
            return w
    return None


def fenetre_titre(app, titre):
    return fenetre(app, lambda w: w.name == titre)


def x_window(regex):
    # Not --sync: it would wait for ever on a window that never comes.
    return wait_for(lambda: xdo("search", "--onlyvisible", "--name", regex).split()[0],
                    what="the X window " + regex)


def taper(texte):
    xdo("type", "--delay", "20", texte)


def touche(*keys):
    for k in keys:
        xdo("key", "--clearmodifiers", k)


def lire(path):
    with open(path, "rb") as f:
        return f.read()


def differences(attendu, lignes):
    return "\n".join(difflib.unified_diff(attendu, lignes, "expected", "written", lineterm=""))


def ecrire_attente(nom, contenu):
    with open(os.path.join(WORK, nom), "wb") as f:
        f.write(contenu)


def cellule(table, row, col):
    return table.queryTable().getAccessibleAt(row, col)


def ligne_de(table, col, texte):
    t = table.queryTable()
    return next((r for r in range(t.nRows) if t.getAccessibleAt(r, col).name == texte), -1)


def montrer_ligne(table, name):
    """The name cell of the record list's row `name`, scrolled into view with the mouse wheel."""
    row = wait_for(lambda: ligne_de(table, 2, name) + 1, what="the row of " + name) - 1
    box = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    header = table.queryTable().getColumnHeader(2).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    top, bottom = header.y + header.height, box.y + box.height - 4
    for _ in range(100):
        c = cellule(table, row, 2)
        e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if e.height > 0 and e.y >= top and e.y + e.height <= bottom:
            return c
        xdo("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2))
        xdo("click", "5" if e.y + e.height > bottom else "4")
        time.sleep(0.05)
    raise AssertionError("could not scroll to " + name)


def ouvrir_fiche(app, table, main_win, name):
    xdo("windowraise", main_win)
    time.sleep(0.2)
    double_click(montrer_ligne(table, name))
    fiche = wait_for(lambda: fenetre_titre(app, "Fiche : " + name), what="the record window of " + name)
    code = wait_for(lambda: named(fiche, "Code client"), what="the client code field")
    wait_for(lambda: code.getState().contains(pyatspi.STATE_SHOWING), what="the record shown")
    time.sleep(0.3)                   # the focus leaves every field once the record is shown
    return fiche, x_window("^Fiche : " + re.escape(name) + "$")


def fermer_fiche(app, frame, main_win):
    """Closes the record window with the main window's "✍" toggle, as a user does."""
    xdo("windowraise", main_win)
    time.sleep(0.3)
    click(named(frame, "Fenêtre Fiche"))
    wait_for(lambda: fenetre(app, lambda w: w.name.startswith("Fiche : ")) is None,
             what="the record window closed")


def calendrier(app):
    """The date picker: the window holding the "Valider" button."""
    return wait_for(lambda: fenetre(app, lambda w: named(w, "Valider", "push button") is not None),
                    what="the date picker")


def valider_calendrier(app, cal):
    click(named(cal, "Valider", "push button"))
    wait_for(lambda: fenetre(app, lambda w: named(w, "Valider", "push button") is not None) is None,
             what="the date picker closed")


def lire_presse_papiers(timeout=5.0):
    """The clipboard's text, asked of its owner through the X server (UTF8_STRING)."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + \
        [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XConvertSelection.argtypes = [ctypes.c_void_p] + [ctypes.c_ulong] * 5
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                     ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class SelectionEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong),
                    ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                    ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]

    SELECTION_NOTIFY = 31
    d = x.XOpenDisplay(None)
    if not d:
        raise RuntimeError("no X display for the clipboard")
    try:
        w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
        clipboard = x.XInternAtom(d, b"CLIPBOARD", 0)
        utf8 = x.XInternAtom(d, b"UTF8_STRING", 0)
        prop = x.XInternAtom(d, b"QUELLORA_E2E_CLIP", 0)
        x.XConvertSelection(d, clipboard, utf8, prop, w, 0)
        buf = ctypes.create_string_buffer(256)      # an XEvent is 192 bytes
        end = time.time() + timeout
        while True:
            if time.time() > end:
                raise TimeoutError("timed out waiting for the clipboard owner's answer")
            if x.XPending(d) == 0:
                time.sleep(0.02)
                continue
            x.XNextEvent(d, buf)
            ev = SelectionEvent.from_buffer_copy(buf.raw[:ctypes.sizeof(SelectionEvent)])
            if ev.type == SELECTION_NOTIFY:
                break
        if ev.property == 0:
            return None                              # no owner, or no text
        typ, fmt = ctypes.c_ulong(), ctypes.c_int()
        n, reste, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x.XGetWindowProperty(d, w, prop, 0, 1 << 20, 1, 0, ctypes.byref(typ), ctypes.byref(fmt),
                             ctypes.byref(n), ctypes.byref(reste), ctypes.byref(data))
        octets = ctypes.string_at(data, n.value) if data else b""
        if data:
            x.XFree(data)
        return octets.decode("utf-8")
    finally:
        x.XCloseDisplay(d)


def ouvertures():
    if not os.path.exists(OUVERTURES):
        return []
    with open(OUVERTURES, encoding="utf-8") as f:
        return f.read().splitlines()


# ---- 1. a record edited in its window -----------------------------------------------------------

def scenario_fiche(app, frame, table, main_win):
    path = os.path.join(DB, FICHE_EDITION + ".txt")
    avant = lire(path)
    debut = datetime.datetime.now().replace(second=0, microsecond=0)
    fiche, fw = ouvrir_fiche(app, table, main_win, FICHE_EDITION)
    pers = named(fiche, "Contacts", "table")
    ets = named(fiche, "Établissements", "table")
    assert pers.queryTable().nRows == 1 and ets.queryTable().nRows == 2, "the record's two lists"

    # A person typed cell after cell: "+" opens the first cell, Tab goes to the next one.
    xdo("windowfocus", "--sync", fw)
    click(named(fiche, "Ajouter un contact"))
    wait_for(lambda: pers.queryTable().nRows == 2, what="the new person's row")
    for i, texte in enumerate(["Comptable", "Inès", "Durand", "04 72 00 00 01", "", "ines.durand@exemple.fr"]):
        if i:
            touche("Tab")
        if texte:
            taper(texte)
    # The birth date from the calendar: the e-mail's edit ended by a click in the notes, a
    # click on the cell, one month back, the 14th, "✓".
    click(named(fiche, "Notes"))
    wait_for(lambda: cellule(pers, 1, 5).name == "ines.durand@exemple.fr", what="the typed e-mail in its cell")
    click(cellule(pers, 1, 6))
    cal = calendrier(app)
    click(named(cal, "Mois précédent", "push button"))
    mois = (debut.replace(day=1) - datetime.timedelta(days=1)).replace(day=14)
    noms_mois = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
                 "septembre", "octobre", "novembre", "décembre"]
    jour = wait_for(lambda: named(cal, "14 %s %d" % (noms_mois[mois.month - 1], mois.year)),
                    what="the day button of the 14th of the previous month")
    click(jour)
    valider_calendrier(app, cal)
    naiss = "14/%02d/%d" % (mois.month, mois.year)
    wait_for(lambda: cellule(pers, 1, 6).name == naiss, what="the birth date " + naiss + " in its cell")

    # A visit report: "+", the proposed date kept with "✓", its text typed, ended with "✍".
    click(named(fiche, "Ajouter un rapport"))
    cal = calendrier(app)
    valider_calendrier(app, cal)
    rapports = named(fiche, "Rapports de visite")
    wait_for(lambda: rapports.getState().contains(pyatspi.STATE_EDITABLE), what="the report being edited")
    xdo("windowfocus", "--sync", fw)
    click(rapports)
    taper(TEXTE_RAPPORT)
    click(named(fiche, "Éditer un rapport"))
    wait_for(lambda: not rapports.getState().contains(pyatspi.STATE_EDITABLE), what="the report's edit ended")

    # The establishments copied to the clipboard as address blocks.
    t = ets.queryTable()
    for r in range(t.nRows):
        t.addRowSelection(r)
    wait_for(lambda: t.nSelectedRows == 2, what="both establishments selected")
    click(named(fiche, "Copier les établissements sélectionnés"))
    # One block per establishment, an empty line after each; the empty second street line kept.
    attendu = ("Acacia Edition\n12 rue des Tilleuls\nBâtiment A\n69001 Lyon\nFrance\n\n"
               "Acacia Edition Nantes\n3 quai de la Fosse\n\n44000 Nantes\nFrance\n\n")
    presse = wait_for(lambda: lire_presse_papiers(), 10, "text on the clipboard")
    print("clipboard:", repr(presse))
    assert presse == attendu, "clipboard text: %r" % presse

    # The e-mail to both persons and the web site, each handed to the desktop's opener.
    tp = pers.queryTable()
    for r in range(tp.nRows):
        tp.addRowSelection(r)
    wait_for(lambda: tp.nSelectedRows == 2, what="both persons selected")
    n = len(ouvertures())
    click(named(fiche, "Envoyer un email"))
    mail = wait_for(lambda: ouvertures()[n:] and ouvertures()[n], 10, "the mail program called")
    print("mail:", mail)
    assert mail == ("mailto:Acacia%20Edition%20-%20Lucie%20Martin%3Clucie.martin%40exemple.fr%3E,"
                    "Acacia%20Edition%20-%20In%C3%A8s%20Durand%3Cines.durand%40exemple.fr%3E"), mail
    click(named(fiche, "Ouvrir les sites web"))
    web = wait_for(lambda: ouvertures()[n + 1:] and ouvertures()[n + 1], 10, "the web browser called")
    print("web:", web)
    assert web == "http://www.acacia-edition.fr", web

    # An event linked to this record: "⧲", the proposed date kept, its text typed.
    click(named(fiche, "Ajouter un événement"))
    cal = calendrier(app)
    valider_calendrier(app, cal)
    evnts = wait_for(lambda: fenetre_titre(app, "Événements"), what="the events window")
    liste = wait_for(lambda: pyatspi.findDescendant(evnts, lambda a: a is not None and a.getRoleName() == "table"),
                     what="the events list")
    time.sleep(0.3)                   # the new row's text opens for editing once the picker is gone
    ew = x_window("^Événements$")
    xdo("windowfocus", "--sync", ew)
    taper(TEXTE_EVNT)
    touche("Return")
    wait_for(lambda: ligne_de(liste, 2, TEXTE_EVNT) >= 0, what="the event's text in the events list")
    fin = datetime.datetime.now()

    fermer_fiche(app, frame, main_win)
    # Every line kept, the new person after the first, the new report before the old one (the
    # newest report comes first); its date is the time it was added, to the minute.
    entete_rapports = "============== Rapports :========================="

    def compare():
        lignes = lire(path).decode("utf-8").split("\r\n")
        attendu = avant.decode("utf-8").split("\r\n")
        i = attendu.index("12/05/1970") + 1
        attendu[i:i] = ["-" * 50, "Comptable", "Inès \t Durand", "04 72 00 00 01", "",
                        "ines.durand@exemple.fr", naiss]
        m = re.fullmatch(r"\t(\d+)/(\d\d)/(\d{4}) (\d\d):(\d\d)",
                         lignes[lignes.index(entete_rapports) + 1] if entete_rapports in lignes else "")
        if m and debut <= datetime.datetime(int(m[3]), int(m[2]), int(m[1]), int(m[4]), int(m[5])) <= fin:
            i = attendu.index(entete_rapports) + 1
            attendu[i:i] = [m[0], TEXTE_RAPPORT, "-" * 50]
        return lignes, attendu

    try:
        wait_for(lambda: operator.eq(*compare()), 15, "the record file written as edited")
    except TimeoutError:
        raise AssertionError("record file:\n" + differences(*reversed(compare())))
    print("record file: the person, the birth date and the report written, every other byte kept")
    ecrire_attente("evnt_attendu", ("%s\t%s" % (TEXTE_EVNT, FICHE_EDITION)).encode("utf-8"))


# ---- 3. a brand added and ticked on a record ----------------------------------------------------

def scenario_marques(app, frame, table, main_win):
    path = os.path.join(DB, FICHE_MARQUES + ".txt")
    avant = lire(path)
    fiche, fw = ouvrir_fiche(app, table, main_win, FICHE_MARQUES)
    click(named(fiche, "Marques"))
    dlg = wait_for(lambda: fenetre_titre(app, "Marques"), what="the brands window")
    liste = wait_for(lambda: named(dlg, "Liste des marques"), what="the brands list")
    n = liste.queryTable().nRows
    mw = x_window("^Marques$")
    xdo("windowfocus", "--sync", mw)
    click(named(dlg, "Ajouter une marque"))
    wait_for(lambda: liste.queryTable().nRows == n + 1, what="the new brand's row")
    taper(NOUVELLE_MARQUE)
    touche("Return")
    wait_for(lambda: ligne_de(liste, 1, NOUVELLE_MARQUE) >= 0, what="the new brand's name")
    r = ligne_de(liste, 1, MARQUE_ACCES)
    assert r >= 0, "the prepared brand is listed"
    click(cellule(liste, r, 0))
    wait_for(lambda: cellule(liste, r, 0).getState().contains(pyatspi.STATE_CHECKED),
             what="the prepared brand ticked")
    click(named(dlg, "Ok", "push button"))
    wait_for(lambda: fenetre_titre(app, "Marques") is None, what="the brands window closed")
    zone = named(fiche, "Marques")
    texte = wait_for(lambda: zone.queryText().getText(0, -1), what="the record's brands shown")
    print("brands:", repr(texte))
    fermer_fiche(app, frame, main_win)
    attendu = avant.decode("utf-8").split("\r\n")
    i = attendu.index("============== Marques :==========================") + 1
    attendu[i:i] = [texte]
    lignes = lambda: lire(path).decode("utf-8").split("\r\n")
    try:
        wait_for(lambda: lignes() == attendu, 15, "the record file written with its brands")
    except TimeoutError:
        raise AssertionError("record file:\n" + differences(attendu, lignes()))
    print("record file: the brands written")


# ---- 4. the date format changed in the preferences ----------------------------------------------

def scenario_preferences(app, frame, table, main_win):
    path = os.path.join(DB, FICHE_MARQUES + ".txt")
    avant = lire(path)
    xdo("windowraise", main_win)
    xdo("windowfocus", "--sync", main_win)
    click(named(frame, "Édition", "menu item"))
    item = named(frame, "Préférences…", "menu item")
    wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), what="the Edit menu open")
    click(item)
    prefs = wait_for(lambda: fenetre_titre(app, "Préférences"), what="the preferences window")
    # The date format's list is the one offering "Année/Mois/Jour".
    combo = wait_for(lambda: pyatspi.findDescendant(
        prefs, lambda a: a is not None and a.getRoleName() == "combo box"
        and named(a, "Année/Mois/Jour", "list item") is not None), what="the date format list")
    pw = x_window("^Préférences$")
    xdo("windowfocus", "--sync", pw)
    click(combo)
    choix = wait_for(lambda: named(combo, "Année/Mois/Jour"), what="the date format choices")
    wait_for(lambda: choix.getState().contains(pyatspi.STATE_SHOWING), what="the date format list open")
    click(choix)
    # The list keeps its own name: its choices close, and the choice shows in the file below.
    wait_for(lambda: not combo.getChildAtIndex(0).getState().contains(pyatspi.STATE_SHOWING),
             what="the format chosen")
    click(named(prefs, "Ok", "push button"))
    wait_for(lambda: fenetre_titre(app, "Préférences") is None, what="the preferences window closed")
    apres = wait_for(lambda: lire(path) != avant and b"Format date : \t 2\r\n" in lire(path) and lire(path),
                     60, "the record rewritten with the new date format")
    attendu = avant.replace(b"Format date : \t 1\r\n", b"Format date : \t 2\r\n") \
        .replace(b"3/02/1965", b"1965/02/3").replace(b"\t4/08/2019 13:14", b"\t2019/08/4 13:14")
    assert apres == attendu, "record file after the date format change:\n%r" % apres
    print("record file: rewritten with the new date format")


def run(app, frame, table, main_win):
    try:
        scenario_fiche(app, frame, table, main_win)
        scenario_marques(app, frame, table, main_win)
        scenario_preferences(app, frame, table, main_win)
    except Exception:
        # What the screen showed when a step failed, for the one who reads the kept files.
        subprocess.run(["import", "-window", "root", os.path.join(WORK, "echec_edition.png")])
        raise
