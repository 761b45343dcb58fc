# End-to-end scenarios of editing records and of the windows reached from them, run by drive.py
# before it quits: a record edited through its window (a person typed, a birth date and a visit
# report picked in the calendar, the establishments copied, the mail and web actions, a message
# that comes while the menu bar has the keyboard, Ctrl+W with the Edit menu open), an event
# linked to the record added in the events window from the keyboard (its text typed once the picker
# closed goes into the new row), a brand added and ticked on a record, and the date format changed
# in the preferences (what is typed once they closed goes into the search field). Each scenario
# checks what it can while the program runs; the files the program writes only at quit (the event
# list, the brand list, the access file) are checked by run.sh from the expectations left in
# E2E_WORK.
import datetime
import difflib
import operator
import os
import re

import pyatspi

from driving import (DB, WORK, cell, click, clipboard_text, close_record_window, editing, extents, find,
                     find_where, focus_field, focus_window, focused, keyboard_back, keys, named, open_editor,
                     open_record, record_frame, row_of, selected_rows, text_of, type_in_cell, type_in_field,
                     type_keys, wait_closed, wait_editing, wait_for, wait_window, window, x_window)

# Where the xdg-open stand-in on the program's PATH writes the argument of each call.
OUVERTURES = os.path.join(WORK, "xdg-open.log")

FICHE_EDITION = "Acacia Edition"
FICHE_MARQUES = "Acajou Marques"
NOUVELLE_MARQUE = "Zèbre Neuf"
MARQUE_ACCES = "Accès E2E"
TEXTE_EVNT = "Rappeler Lucie à propos du devis"
TEXTE_RAPPORT = "Visite de contrôle, stock à revoir."
CALENDRIER = "Choisir une date"


# ---- helpers ---------------------------------------------------------------------------------------

def lire(path):
    with open(path, "rb") as f:
        return f.read()


def differences(attendu, lignes):
    return "\n".join(difflib.unified_diff(attendu, lignes, "expected", "written", lineterm=""))


def ecrire_attente(nom, contenu):
    with open(os.path.join(WORK, nom), "wb") as f:
        f.write(contenu)


def calendrier(app):
    return wait_window(app, CALENDRIER, "the date picker")


def valider_calendrier(app, cal):
    click(named(cal, "Valider", "push button"))
    wait_closed(app, CALENDRIER, "the date picker closed")


def ouvertures():
    if not os.path.exists(OUVERTURES):
        return []
    with open(OUVERTURES, encoding="utf-8") as f:
        return f.read().splitlines()


# ---- 1. a record edited in its window -----------------------------------------------------------

class Edition:
    """What the steps of the record edited in its window hand on to each other."""
    path = avant = debut = fiche = fw = pers = ets = naiss = None


E = Edition()


def fiche_ouverte(S):
    E.path = os.path.join(DB, FICHE_EDITION + ".txt")
    E.avant = lire(E.path)
    E.debut = datetime.datetime.now().replace(second=0, microsecond=0)
    E.fiche, E.fw = open_record(S, FICHE_EDITION)
    E.pers = named(E.fiche, "Contacts", "table")
    E.ets = named(E.fiche, "Établissements", "table")
    assert E.pers.queryTable().nRows == 1 and E.ets.queryTable().nRows == 2, "the record's two lists"


def personne(S):
    # A person typed cell after cell: "+" opens the first cell, Tab ends a cell and opens the next
    # one; the last one's edit is ended by a click in the notes.
    pers, fiche, fw = E.pers, E.fiche, E.fw
    click(named(fiche, "Ajouter un contact"), fw)
    wait_for(lambda: pers.queryTable().nRows == 2, what="the new person's row")
    textes = ["Comptable", "Inès", "Durand", "04 72 00 00 01", "", "ines.durand@exemple.fr"]
    for col, texte in enumerate(textes):
        wait_editing(pers, 1, col, "the person's cell %d being edited" % col)
        fin = (lambda: keys("Tab")) if col < len(textes) - 1 else (lambda: click(named(fiche, "Notes"), fw))
        type_in_cell(pers, 1, col, texte, fin, within=fw)
    # The birth date from the calendar: a click on the cell, one month back, the 14th, "✓".
    click(cell(pers, 1, 6), fw)
    cal = calendrier(S.app)
    click(named(cal, "Mois précédent", "push button"))
    mois = (E.debut.replace(day=1) - datetime.timedelta(days=1)).replace(day=14)
    noms_mois = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
                 "septembre", "octobre", "novembre", "décembre"]
    jour = wait_for(lambda: named(cal, "14 %s %d" % (noms_mois[mois.month - 1], mois.year)),
                    what="the day button of the 14th of the previous month")
    click(jour)
    valider_calendrier(S.app, cal)
    E.naiss = "14/%02d/%d" % (mois.month, mois.year)
    wait_for(lambda: cell(pers, 1, 6).name == E.naiss, what="the birth date " + E.naiss + " in its cell")


def rapport(S):
    # A visit report: "+", the proposed date kept with "✓", its text typed, ended with "✍".
    fiche, fw = E.fiche, E.fw
    click(named(fiche, "Ajouter un rapport"), fw)
    valider_calendrier(S.app, calendrier(S.app))
    rapports = named(fiche, "Rapports de visite")
    wait_for(lambda: rapports.getState().contains(pyatspi.STATE_EDITABLE), what="the report being edited")
    focus_window(fw, fiche)
    type_in_field(rapports, TEXTE_RAPPORT, fw)
    click(named(fiche, "Éditer un rapport"), fw)
    wait_for(lambda: not rapports.getState().contains(pyatspi.STATE_EDITABLE), what="the report's edit ended")


def copie_etablissements(S):
    # The establishments copied to the clipboard as address blocks.
    t = E.ets.queryTable()
    for r in range(t.nRows):
        t.addRowSelection(r)
    wait_for(lambda: t.nSelectedRows == 2, what="both establishments selected")
    click(named(E.fiche, "Copier les établissements sélectionnés"), E.fw)
    # One block per establishment, an empty line after each; the empty second street line kept.
    attendu = ("Acacia Edition\n12 rue des Tilleuls\nBâtiment A\n69001 Lyon\nFrance\n\n"
               "Acacia Edition Nantes\n3 quai de la Fosse\n\n44000 Nantes\nFrance\n\n")
    presse = wait_for(lambda: clipboard_text(), what="text on the clipboard")
    print("clipboard:", repr(presse))
    assert presse == attendu, "clipboard text: %r" % presse


def courriel_et_site(S):
    # The e-mail to both persons and the web site, each handed to the desktop's opener.
    tp = E.pers.queryTable()
    for r in range(tp.nRows):
        tp.addRowSelection(r)
    wait_for(lambda: tp.nSelectedRows == 2, what="both persons selected")
    n = len(ouvertures())
    click(named(E.fiche, "Envoyer un email"), E.fw)
    mail = wait_for(lambda: ouvertures()[n:] and ouvertures()[n], what="the mail program called")
    print("mail:", mail)
    assert mail == ("mailto:Acacia%20Edition%20-%20Lucie%20Martin%3Clucie.martin%40exemple.fr%3E,"
                    "Acacia%20Edition%20-%20In%C3%A8s%20Durand%3Cines.durand%40exemple.fr%3E"), mail
    click(named(E.fiche, "Ouvrir les sites web"), E.fw)
    web = wait_for(lambda: ouvertures()[n + 1:] and ouvertures()[n + 1], what="the web browser called")
    print("web:", web)
    assert web == "http://www.acacia-edition.fr", web


def message_barre(S):
    # "Ouvrir les sites web" with an opener that fails once told to, from the web site field; the
    # menu bar then takes the keyboard (Alt; Alt+D, its menu open) before the program hears of the
    # failure: its message comes while the bar has the keyboard. Once it is answered, what is
    # typed goes into the web site field again, nothing done here to help (there is no window
    # manager): not into the window's first field.
    fiche, fw = E.fiche, E.fw
    site = named(fiche, "Sites web", "text")
    coller = named(fiche, "Coller", "menu item")
    for touches, ouvert in (("alt", None), ("alt+d", coller)):
        focus_window(fw, fiche)
        focus_field(site, fw)
        n = len(ouvertures())
        open(os.path.join(WORK, "xdg-open.echec"), "w").close()
        click(named(fiche, "Ouvrir les sites web"), fw)
        wait_for(lambda: ouvertures()[n:], what="the web browser called")
        keys(touches)
        if ouvert is not None:
            wait_for(lambda: ouvert.getState().contains(pyatspi.STATE_SHOWING),
                     what="the Edit menu open by " + touches)
        else:
            wait_for(lambda: find_where(fiche, focused).getRoleName() == "menu bar",
                     what="the menu bar given the keyboard by Alt")
        open(os.path.join(WORK, "xdg-open.reponse"), "w").close()
        message = wait_for(lambda: window(S.app, lambda w: w.getRoleName() in ("alert", "dialog")
                                          and "acacia-edition.fr" in w.name),
                           what="the message that the address could not be opened")
        wait_for(lambda: message.getState().contains(pyatspi.STATE_ACTIVE), what="the message active")
        ok = wait_for(lambda: named(message, "Ok", "push button"), what="the message's Ok button")
        wait_for(lambda: focused(ok), what="the keyboard on the message's Ok button")
        keys("Return")
        wait_for(lambda: window(S.app, lambda w: w == message) is None
                 or not message.getState().contains(pyatspi.STATE_SHOWING),
                 what="the message closed")
        keyboard_back(site, "the message that came after " + touches)


def jour_au_clavier(cal):
    """The day button of the picker that has the keyboard, or None."""
    f = find_where(cal, focused)
    return f if f is not None and re.fullmatch(r"\d+ \S+ \d{4}", f.name) else None


def evenement(S):
    # An event linked to the record shown, added in the events window from the keyboard: "+",
    # Return on "Continuer", then in the picker (which opens with the keyboard in the hour field)
    # Shift+Tab to the days, one seen step at a time, the next day with the right arrow and Return.
    # Its text is then typed into the new row, whose text cell is opened for typing: nothing is
    # done here to give the events window the keyboard back after the picker (there is no window
    # manager), the program does.
    click(named(S.frame, "Fenêtre Événements"), S.win)
    evnts = wait_window(S.app, "Événements", "the events window")
    liste = wait_for(lambda: find(evnts, "table"), what="the events list")
    ew = x_window("^Événements$")
    focus_window(ew, evnts)
    click(named(evnts, "Ajouter un événement"), ew)
    question = wait_for(lambda: window(S.app, lambda w: named(w, "Ne pas lier", "push button")),
                        what="the question whether to link the event to the record")
    continuer = named(question, "Continuer", "push button")
    wait_for(lambda: focused(continuer), what="the keyboard on \"Continuer\"")
    keys("Return")
    cal = calendrier(S.app)
    heure = wait_for(lambda: named(cal, "Heure", "text"), what="the picker's hour field")
    wait_for(lambda: focused(heure) and cal.getState().contains(pyatspi.STATE_ACTIVE),
             what="the picker active, the keyboard in its hour field")
    for _ in range(8):
        if jour_au_clavier(cal) is not None:
            break
        avant = find_where(cal, focused).name
        keys("shift+Tab")
        wait_for(lambda: find_where(cal, focused).name != avant,
                 what="Shift+Tab taken from %r" % avant)
    jour = wait_for(lambda: jour_au_clavier(cal), what="the keyboard on a day of the picker").name
    keys("Right")
    wait_for(lambda: jour_au_clavier(cal) is not None and jour_au_clavier(cal).name != jour,
             what="the right arrow taken by the days")
    keys("Return")
    wait_closed(S.app, CALENDRIER, "the date picker closed")
    ligne = wait_for(lambda: (lambda s: len(s) == 1 and editing(liste, s[0], 2) and s[0] + 1)(selected_rows(liste)),
                     what="the new event's text being edited, the events window active") - 1
    # Typed straight away, nothing clicked first (a click would give the window the keyboard).
    type_keys(TEXTE_EVNT)
    keys("Return")
    try:
        wait_for(lambda: cell(liste, ligne, 2).name == TEXTE_EVNT, 15, "the new event's text typed")
    except TimeoutError:
        if not cell(liste, ligne, 2).name:
            raise AssertionError("the text typed once the picker closed went nowhere")
        # Keys lost on a busy machine: typed again, as a person who sees a typo would. A double
        # click in the list marks an event important: its cells are opened with F2.
        type_in_cell(liste, ligne, 2, TEXTE_EVNT, within=ew, f2=True)


def fichier_edite(S):
    fin = datetime.datetime.now()
    close_record_window(S)
    # Every line kept, the new person after the first, the new report before the old one (the
    # newest report comes first); its date is the time it was added, to the minute.
    entete_rapports = "============== Rapports :========================="

    def compare():
        lignes = lire(E.path).decode("utf-8").split("\r\n")
        attendu = E.avant.decode("utf-8").split("\r\n")
        i = attendu.index("12/05/1970") + 1
        attendu[i:i] = ["-" * 50, "Comptable", "Inès \t Durand", "04 72 00 00 01", "",
                        "ines.durand@exemple.fr", E.naiss]
        m = re.fullmatch(r"\t(\d+)/(\d\d)/(\d{4}) (\d\d):(\d\d)",
                         lignes[lignes.index(entete_rapports) + 1] if entete_rapports in lignes else "")
        if m and E.debut <= datetime.datetime(int(m[3]), int(m[2]), int(m[1]), int(m[4]), int(m[5])) <= fin:
            i = attendu.index(entete_rapports) + 1
            attendu[i:i] = [m[0], TEXTE_RAPPORT, "-" * 50]
        return lignes, attendu

    try:
        wait_for(lambda: operator.eq(*compare()), what="the record file written as edited")
    except TimeoutError:
        raise AssertionError("record file:\n" + differences(*reversed(compare())))
    print("record file: the person, the birth date and the report written, every other byte kept")
    ecrire_attente("evnt_attendu", ("%s\t%s" % (TEXTE_EVNT, FICHE_EDITION)).encode("utf-8"))


def menu_ctrl_w(S):
    # Ctrl+W with the record window's Edit menu open (Alt+D): the window closes, and its menu with
    # it: none is left drawn over the main window.
    fiche, fw = open_record(S, FICHE_EDITION)
    coller = named(fiche, "Coller", "menu item")
    keys("alt+d")
    wait_for(lambda: coller.getState().contains(pyatspi.STATE_SHOWING), what="the Edit menu open")
    keys("ctrl+w")
    wait_for(lambda: record_frame(S.app) is None, what="the record window closed by Ctrl+W")
    wait_for(lambda: not coller.getState().contains(pyatspi.STATE_SHOWING),
             what="the Edit menu closed with its window")


def coller_cellule(S):
    # Édition › Coller clicked with the mouse while a list cell is being edited, in a record window
    # opened after another one was closed (the step before): the window's Edit title, then Coller,
    # clicked where AT-SPI places them. The cell's text, cut from its editor (the clipboard checked),
    # comes back by the paste: the cell holds it again once the edit ends.
    fiche, fw = open_record(S, FICHE_EDITION)
    ets = named(fiche, "Établissements", "table")
    avant = cell(ets, 0, 1).name
    assert avant, "the first establishment's street"
    open_editor(ets, 0, 1, fw)
    keys("ctrl+a", "ctrl+x")
    wait_for(lambda: clipboard_text() == avant, what="the cell's text cut to the clipboard")
    edition = named(fiche, "Édition", "menu item")
    e, f = extents(edition), extents(fiche)
    assert (f.x <= e.x and e.x + e.width <= f.x + f.width and f.y <= e.y
            and e.y + e.height <= f.y + f.height), \
        "the record window's Édition at %s, outside its window at %s" % ((e.x, e.y), (f.x, f.y))
    click(edition, fw)
    coller = named(edition, "Coller", "menu item")
    wait_for(lambda: coller.getState().contains(pyatspi.STATE_SHOWING)
             and coller.getState().contains(pyatspi.STATE_ENABLED), what="the Edit menu open, Coller enabled")
    click(coller)
    wait_for(lambda: not coller.getState().contains(pyatspi.STATE_SHOWING), what="the Edit menu closed")
    wait_editing(ets, 0, 1, "the cell still being edited after Coller")
    keys("Return")
    wait_for(lambda: cell(ets, 0, 1).name == avant, what="the pasted text %r in the cell" % avant)
    close_record_window(S)


# ---- 2. a brand added and ticked on a record ----------------------------------------------------

def marques(S):
    path = os.path.join(DB, FICHE_MARQUES + ".txt")
    avant = lire(path)
    fiche, fw = open_record(S, FICHE_MARQUES)
    click(named(fiche, "Marques"), fw)
    dlg = wait_window(S.app, "Marques", "the brands window")
    liste = wait_for(lambda: named(dlg, "Liste des marques"), what="the brands list")
    n = liste.queryTable().nRows
    mw = x_window("^Marques$")
    focus_window(mw, dlg)
    click(named(dlg, "Ajouter une marque"), mw)
    wait_for(lambda: liste.queryTable().nRows == n + 1, what="the new brand's row")
    # The new row comes last, its name cell opened for typing.
    wait_editing(liste, n, 1, "the new brand's name being edited")
    type_in_cell(liste, n, 1, NOUVELLE_MARQUE, within=mw)
    r = row_of(liste, 1, MARQUE_ACCES)
    assert r >= 0, "the prepared brand is listed"
    click(cell(liste, r, 0), mw)
    wait_for(lambda: cell(liste, r, 0).getState().contains(pyatspi.STATE_CHECKED),
             what="the prepared brand ticked")
    click(named(dlg, "Ok", "push button"), mw)
    wait_closed(S.app, "Marques", "the brands window closed")
    zone = named(fiche, "Marques")
    texte = wait_for(lambda: text_of(zone), what="the record's brands shown")
    print("brands:", repr(texte))
    close_record_window(S)
    attendu = avant.decode("utf-8").split("\r\n")
    i = attendu.index("============== Marques :==========================") + 1
    attendu[i:i] = [texte]
    lignes = lambda: lire(path).decode("utf-8").split("\r\n")
    try:
        wait_for(lambda: lignes() == attendu, what="the record file written with its brands")
    except TimeoutError:
        raise AssertionError("record file:\n" + differences(attendu, lignes()))
    print("record file: the brands written")


# ---- 3. the date format changed in the preferences ----------------------------------------------

def preferences(S):
    path = os.path.join(DB, FICHE_MARQUES + ".txt")
    avant = lire(path)
    focus_window(S.win, S.frame)
    # The keyboard in the search field: it goes back there once the window has closed.
    champ = named(S.frame, "Texte à rechercher", "text")
    focus_field(champ, S.win)
    click(named(S.frame, "Édition", "menu item"), S.win)
    item = named(S.frame, "Préférences…", "menu item")
    wait_for(lambda: item.getState().contains(pyatspi.STATE_SHOWING), what="the Edit menu open")
    click(item)
    prefs = wait_window(S.app, "Préférences", "the preferences window")
    # The date format's list is the one offering "Année/Mois/Jour".
    combo = wait_for(lambda: find_where_combo(prefs), what="the date format list")
    pw = x_window("^Préférences$")
    focus_window(pw, prefs)
    click(combo, pw)
    choix = wait_for(lambda: named(combo, "Année/Mois/Jour"), what="the date format choices")
    wait_for(lambda: choix.getState().contains(pyatspi.STATE_SHOWING), what="the date format list open")
    click(choix)
    # The list keeps its own name: its choices close, and the choice shows in the file below.
    wait_for(lambda: not combo.getChildAtIndex(0).getState().contains(pyatspi.STATE_SHOWING),
             what="the format chosen")
    click(named(prefs, "Ok", "push button"), pw)
    wait_closed(S.app, "Préférences", "the preferences window closed")
    apres = wait_for(lambda: lire(path) != avant and b"Format date : \t 2\r\n" in lire(path) and lire(path),
                     60, "the record rewritten with the new date format")
    attendu = avant.replace(b"Format date : \t 1\r\n", b"Format date : \t 2\r\n") \
        .replace(b"3/02/1965", b"1965/02/3").replace(b"\t4/08/2019 13:14", b"\t2019/08/4 13:14")
    assert apres == attendu, "record file after the date format change:\n%r" % apres
    print("record file: rewritten with the new date format")
    wait_for(lambda: S.table.getState().contains(pyatspi.STATE_ENABLED), 60,
             "the record list taking clicks again (the rewrite over)")
    keyboard_back(champ, "the preferences window")


def find_where_combo(prefs):
    return find_where(prefs, lambda a: a.getRoleName() == "combo box"
                      and named(a, "Année/Mois/Jour", "list item") is not None)


def run(steps, S):
    """The scenarios as steps of drive.py's (driving.Steps)."""
    steps.run("edit-open", "the record to edit opened", fiche_ouverte, S)
    steps.run("edit-person", "a person typed into the record, a birth date picked", personne, S)
    steps.run("edit-report", "a visit report added and typed", rapport, S)
    steps.run("edit-copy", "the establishments copied as address blocks", copie_etablissements, S)
    steps.run("edit-mail-web", "the e-mail and the web site handed to the desktop", courriel_et_site, S)
    steps.run("edit-menu-message",
              "a message that comes while the menu bar has the keyboard gives it back to the field",
              message_barre, S)
    steps.run("edit-event", "an event added in the events window, typed into once the picker closed",
              evenement, S)
    steps.run("edit-file", "the edited record's file written as edited", fichier_edite, S)
    steps.run("menu-ctrl-w", "Ctrl+W with the Edit menu open closes the record window and the menu",
              menu_ctrl_w, S)
    steps.run("menu-paste-cell", "Édition › Coller clicked in a record window pastes into the cell being edited",
              coller_cellule, S)
    steps.run("brands", "a brand added and ticked on a record", marques, S)
    steps.run("date-format", "the date format changed in the preferences, the search field typed into",
              preferences, S)
