// The record shown in the record window: filled from the record index, let go through the close
// question, stored back into the index and written to its file.
//
// The window only moves values between its controls and a Store::FormFiche: the cleaning, the
// storing and their decisions are the store's pure functions, and the file is written by the
// session. Main thread.
#include "recordwindow/winfiche.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "recordwindow/ficheeditvue.h"
#include "session/donneessession.h"
#include "store/dates.h"
#include "store/nomnumerote.h"
#include "store/rapports.h"
#include "ui/columnwidths.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/windowframe.h"
#include "windows/commandesprincipale.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

const QString kLf = QStringLiteral("\n");
const QString kCr = QStringLiteral("\r");

// What a text area holds, every line end a LF: the document's raw text keeps non-breaking
// spaces (its plain text would turn them into spaces and so change the record).
QString texteZone(const QPlainTextEdit *z)
{
    QString t = z->document()->toRawText();
    t.replace(QChar::ParagraphSeparator, u'\n');
    t.replace(QChar::LineSeparator, u'\n');
    return t;
}

void ecrireZone(QPlainTextEdit *z, const QString &texte)
{
    const QString t = Fncts::NormLineEnds(texte, kLf);
    if (texteZone(z) != t)
        z->setPlainText(t);
}

void ecrireChamp(QLineEdit *l, const QString &texte)
{
    if (l->text() != texte)
        l->setText(texte);
}

QString cellule(const QTableWidget *t, int row, int col)
{
    const QTableWidgetItem *it = t->item(row, col);
    return it ? it->text() : QString();
}

void ecrireCellule(QTableWidget *t, int row, int col, const QString &texte)
{
    if (QTableWidgetItem *it = t->item(row, col)) {
        if (it->text() != texte)
            it->setText(texte);
    } else {
        t->setItem(row, col, new QTableWidgetItem(texte));
    }
}

} // namespace

void WinFiche::FairePopType(const QString &type)
{
    const QStringList &types = theApp().DiffTypes;
    const QSignalBlocker bloque(PopMenuType);
    PopMenuType->clear();
    if (types.isEmpty()) {
        // The types are known once the load has ended: until then the popup says it waits.
        PopMenuType->addItem(Localisation::Txt_Attente());
        PopMenuType->setCurrentIndex(0);
        return;
    }
    PopMenuType->addItems(types);
    PopMenuType->setCurrentIndex(Store::FairePopType(types, type));
}

void WinFiche::InitFiche(bool clear, bool show)
{
    const BaseDonnees &bd = Bd();
    const App &app = theApp();

    if (!clear
        && (ListboxEts->rowCount() > 0 || ListboxPers->rowCount() > 0 || !RappVisDate.isEmpty()
            || !RappVisText.isEmpty() || !TpTabDateNaiss.isEmpty())) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, WinFichCtPt.InitFiche\n"
                                     "ListBoxs and Arrays not initialized !"));
    }
    // What the lists held belongs to the record let go: it is never mixed with this one.
    ListboxEts->setRowCount(0);
    ListboxPers->setRowCount(0);

    QStringList typeRows;
    typeRows.reserve(PopMenuType->count());
    for (int i = 0; i < PopMenuType->count(); ++i)
        typeRows.append(PopMenuType->itemText(i));
    const Store::ChargeFiche c =
        Store::InitFiche(bd, bd.NoFiche, typeRows, app.NoFormDate, DateHeure::Maintenant());
    NoFiche = c.nouvelle ? -1 : bd.NoFiche;
    ++m_remplissages;

    setWindowTitle(c.titre);
    TextFieldCodeClient->setPlaceholderText(c.phCodeClient);
    TextFieldSiteWeb->setPlaceholderText(c.phSiteWeb);
    TextFieldIdAcces->setPlaceholderText(c.phIdAcces);
    TextFieldCodeAcces->setPlaceholderText(c.phCodeAcces);
    {
        const QSignalBlocker b1(PopMenuType);
        const QSignalBlocker b2(PopMenuRang);
        if (c.rowType < PopMenuType->count())
            PopMenuType->setCurrentIndex(c.rowType);
        PopMenuRang->setCurrentIndex(c.rowRang);
    }
    AppliquerForm(c.form);
    RappVisDate = c.RappVisDate;
    RappVisText = c.RappVisText;
    NoRapp = c.NoRapp;
    QTextCursor curseur = TextAreaRappVis->textCursor();
    curseur.setPosition(0);
    TextAreaRappVis->setTextCursor(curseur);
    // Every way of showing a record ends here: what may be clicked follows the record now shown
    // (its persons and reports), not the one before.
    EtatChange();

    if (show)
        Ui::BringToFront(*this);
    if (c.nouvelle) {
        // The record name is typed first.
        LBetsLign = 0;
        LBetsCol = 0;
        QTimer::singleShot(0, this, [this] {
            if (NoFiche == -1 && ListboxEts->rowCount() > 0) {
                ListboxEts->setCurrentCell(0, 0);
                ListboxEts->editItem(ListboxEts->item(0, 0));
            }
        });
    } else {
        DemarrerTimerFocus();
    }
}

Store::FormFiche WinFiche::FormDepuisControles() const
{
    Store::FormFiche f;
    f.CodeClient = TextFieldCodeClient->text();
    f.Type = PopMenuType->currentText();
    f.Rang = PopMenuRang->currentText();
    f.SiteWeb = TextFieldSiteWeb->text();
    f.IdAcces = TextFieldIdAcces->text();
    f.CodeAcces = TextFieldCodeAcces->text();
    f.Marques = texteZone(TextAreaMarques);
    f.Notes = texteZone(TextAreaNotes);
    // The reports text is kept with CR line ends, as stored.
    f.RappVis = texteZone(TextAreaRappVis);
    f.RappVis.replace(u'\n', u'\r');
    const int nbEts = ListboxEts->rowCount();
    f.Ets.reserve(nbEts);
    for (int r = 0; r < nbEts; ++r) {
        Store::LigneEts l;
        for (int c = 0; c < 6; ++c)
            l.col[c] = cellule(ListboxEts, r, c);
        f.Ets.append(std::move(l));
    }
    const int nbPers = ListboxPers->rowCount();
    f.Pers.reserve(nbPers);
    for (int r = 0; r < nbPers; ++r) {
        Store::LignePers l;
        for (int c = 0; c < 6; ++c)
            l.col[c] = cellule(ListboxPers, r, c);
        l.dateNaiss = cellule(ListboxPers, r, 6);
        const QString id = cellule(ListboxPers, r, 7);
        l.dateId = id.isEmpty() ? QStringLiteral("-1") : id;
        bool ok = false;
        const int no = cellule(ListboxPers, r, 8).toInt(&ok);
        l.noTpDate = ok ? no : -1;
        f.Pers.append(std::move(l));
    }
    f.TpTabDateNaiss = TpTabDateNaiss;
    f.ListCorrigAuto = ListCorrigAuto;
    return f;
}

void WinFiche::AppliquerForm(const Store::FormFiche &f)
{
    ecrireChamp(TextFieldCodeClient, f.CodeClient);
    ecrireChamp(TextFieldSiteWeb, f.SiteWeb);
    ecrireChamp(TextFieldIdAcces, f.IdAcces);
    ecrireChamp(TextFieldCodeAcces, f.CodeAcces);
    ecrireZone(TextAreaMarques, f.Marques);
    ecrireZone(TextAreaNotes, f.Notes);
    ecrireZone(TextAreaRappVis, f.RappVis);
    m_texteRempli = {{TextFieldCodeClient, f.CodeClient},
                     {TextFieldSiteWeb, f.SiteWeb},
                     {TextFieldIdAcces, f.IdAcces},
                     {TextFieldCodeAcces, f.CodeAcces},
                     {TextAreaNotes, Fncts::NormLineEnds(f.Notes, kCr)}};
    {
        const QSignalBlocker b1(PopMenuType);
        const QSignalBlocker b2(PopMenuRang);
        if (PopMenuType->currentText() != f.Type) {
            const int i = PopMenuType->findText(f.Type, Qt::MatchFixedString);
            if (i >= 0)
                PopMenuType->setCurrentIndex(i);
        }
        if (PopMenuRang->currentText() != f.Rang) {
            const int i = PopMenuRang->findText(f.Rang, Qt::MatchFixedString);
            if (i >= 0)
                PopMenuRang->setCurrentIndex(i);
        }
    }
    {
        // Filling is not editing: the lists' edit handlers are not told.
        const QSignalBlocker b1(ListboxEts);
        const QSignalBlocker b2(ListboxPers);
        ListboxEts->setRowCount(int(f.Ets.size()));
        for (int r = 0; r < f.Ets.size(); ++r)
            for (int c = 0; c < 6; ++c)
                ecrireCellule(ListboxEts, r, c, f.Ets.at(r).col[c]);
        ListboxPers->setRowCount(int(f.Pers.size()));
        for (int r = 0; r < f.Pers.size(); ++r) {
            const Store::LignePers &l = f.Pers.at(r);
            for (int c = 0; c < 6; ++c)
                ecrireCellule(ListboxPers, r, c, l.col[c]);
            ecrireCellule(ListboxPers, r, 6, l.dateNaiss);
            ecrireCellule(ListboxPers, r, 7, l.dateId);
            ecrireCellule(ListboxPers, r, 8, QString::number(l.noTpDate));
        }
    }
    TpTabDateNaiss = f.TpTabDateNaiss;
    ListCorrigAuto = f.ListCorrigAuto;
}

bool WinFiche::FermFiche(bool shiftHeld, bool avantPlanEnsuite)
{
    const PlaceSaisie place = NoterPlace();
    // The boxes below are this window's own, asked over it whichever window the user acted in
    // (the main list or the events window asking for another record, the quit): he sees which
    // record they are about. Each answer gives the keyboard back once, to one window, which the
    // box activates as it is answered (Fncts::DialogRequest::keyboardTo): this one when the
    // record stays; once it is let go, the window the user acted in. Here the keyboard then only
    // moves within that window.
    const QPointer<QWidget> agi = isActiveWindow() ? nullptr : Ui::UserControl();
    const auto ailleurs = [this, &agi] {
        return agi && agi->window() != this && agi->window()->isVisible();
    };
    // The window to have the keyboard once the record is let go: none when the caller brings this
    // window forward next (which activates it), nor when the user acted here (the caller goes
    // on at once: this window closes and gives the keyboard back itself, or stays, below).
    const auto apresLacher = [&agi, &ailleurs, avantPlanEnsuite]() -> QObject * {
        return !avantPlanEnsuite && ailleurs() ? agi.data() : nullptr;
    };
    bool demande = false;
    const auto demander = [this, &demande](const QString &message, const QString &action,
                                           const QString &autre, int icone,
                                           std::function<QObject *(int)> clavier) {
        demande = true;
        Fncts::DialogRequest q{message, QString(), action, QString(), autre, icone};
        q.owner = this;
        q.keyboardTo = std::move(clavier);
        return Fncts::MyDialogBox(std::move(q));
    };
    // The window filled with another record while a box was up stays on it: the keyboard where
    // the user was in it.
    const auto rendreIci = [this, &place] { Ui::GiveKeyboard(this, place.controle); };
    // The record is let go: the keyboard back where the user acted, in the window the box
    // activated. Acted in here, it comes back here once the event loop turns, should the window
    // still be up.
    const auto rendreClavier = [this, &agi, &place, &demande, &ailleurs, avantPlanEnsuite] {
        if (!demande || avantPlanEnsuite)
            return;
        if (ailleurs()) {
            Ui::GiveKeyboard(agi->window(), agi);
            return;
        }
        QTimer::singleShot(0, this, [this, controle = place.controle] {
            if (isVisible() && !isMinimized())
                const Ui::KeyboardBack retour(this, controle);
        });
    };
    if (BevButtEditRapp->isChecked())
        EditRapp(false);
    // A field or a cell being edited is left: its own cleaning runs before anything is read.
    FinirEdition();

    const BaseDonnees &bd = Bd();
    const App &app = theApp();
    const Store::FormFiche form = FormDepuisControles();
    const bool sansQuestion = SansQuestion();
    Store::DecisionFermeture d =
        Store::DeciderFermeture(form, bd, bd.NoFiche, shiftHeld && !sansQuestion);

    // Nobody can be asked and the name typed cannot be used (empty, another record's, that of a
    // file the index does not know): a stored record is stored all the same under the name it has,
    // with everything else typed, and the standard error tells which name was not taken. A new
    // record has no name to fall back on: it is stored under the first free numbered name made
    // from the one typed ("Nouvelle Fiche" for a first line left empty), and the next start tells
    // the user which (App::FichesRenommees). True when the record is to be stored.
    QString nomRefuse;
    bool nouvelleRenommee = false;
    const auto garderSonNom = [&] {
        const bool stockee = bd.NoFiche >= 0 && bd.NoFiche < bd.Fiches.size();
        QString sonNom = stockee ? bd.Fiches.at(bd.NoFiche).CP_NomFich().toString() : QString();
        if (Store::NomFicheRefuse(sonNom)) {
            const QString base =
                Store::NomFicheRefuse(d.nom) ? Localisation::Txt_NouvFiche() : d.nom;
            sonNom = m_liens.donnees.NomLibre(bd.NoFiche, base);
            if (sonNom.isEmpty()) {
                Fncts::Console(Store::TexteNouvelleNonEnregistree(d.nom));
                return false;
            }
            nouvelleRenommee = true;
        }
        nomRefuse = d.nom;
        d.nom = sonNom;
        d.action = Store::ActionFermeture::Stocker;
        return true;
    };

    // The record the questions below are about. Should the window be filled with another record
    // while one is up (a record chosen behind the box), the answer does not act on that one: it is
    // neither let go, nor stored, nor given the name cell to edit; the window stays on it.
    const auto autreFiche = [this, remplissage = m_remplissages] {
        return m_remplissages != remplissage;
    };

    switch (d.action) {
    case Store::ActionFermeture::Abandonner:
        return false;
    case Store::ActionFermeture::Question: {
        if (sansQuestion) {
            if (!garderSonNom())
                return false;
            break;
        }
        Fncts::Beep();
        // "Ne pas enregistrer" is the only way to leave without storing: Escape and the close
        // box of the question go back to the record, as "Revenir" does.
        const int reponse = demander(
            d.message, Localisation::Btn_Revenir(), Localisation::Btn_NePasEnreg(), d.icon,
            [this, &apresLacher](int r) -> QObject * { return r == 3 ? apresLacher() : this; });
        if (autreFiche()) {
            rendreIci();
            return true;
        }
        if (reponse == 3) {
            rendreClavier();
            return false;
        }
        if (d.editerNom)
            RevenirAuNom();
        else
            RevenirA(place);
        return true;
    }
    case Store::ActionFermeture::Stocker:
        break;
    }

    // A file of that name the index does not know is never replaced: the user renames.
    if (const QString pris = m_liens.donnees.FichierNomPris(bd.NoFiche, d.nom); !pris.isEmpty()) {
        if (sansQuestion) {
            if (!garderSonNom())
                return false;
        } else {
            Fncts::Beep();
            demander(DonneesSession::TexteFichierNomPris(pris), Localisation::Btn_Ok(), QString(),
                     1, [this](int) -> QObject * { return this; });
            if (autreFiche())
                rendreIci();
            else
                RevenirAuNom();
            return true;
        }
    }

    // The record's row is selected in the list before the store's messages.
    CommandesPrincipale::Installee().SelectionnerLigne(bd.NoFiche);

    const Store::ResultatFinFiche r =
        Store::FinFiche(form, d.nom, bd, bd.NoFiche, app.NoFormDate, app.PasEspTel);
    AppliquerForm(r.form);
    if (!r.form.ListCorrigAuto.isEmpty() && !sansQuestion) {
        Fncts::Beep();
        demander(Store::MessageCorrections(r.form.ListCorrigAuto), Localisation::Btn_Ok(),
                 QString(), 0, [&apresLacher](int) { return apresLacher(); });
    }
    // The record the message was about is stored, as it said; a window filled meanwhile with
    // another one stays on that one, which stays the record shown (a new record stored becomes
    // the one shown otherwise).
    const bool autre = autreFiche();
    const int n = m_liens.donnees.StockerFiche(r);
    if (autre && bd.NoFiche != NoFiche)
        m_liens.donnees.ChoisirFicheMontree(NoFiche);
    if (autre)
        rendreIci();
    else
        rendreClavier();
    if (n < 0)
        return autre;
    if (!autre)
        NoFiche = n;

    // Unchanged, the record shows the same everywhere: only a stored change is told.
    if (r.mustWrite) {
        m_liens.donnees.EnregistrerFiche(n, d.nom, !sansQuestion);
    }
    if (nouvelleRenommee) {
        Fncts::Console(Store::TexteNouvelleRenommee(d.nom, nomRefuse));
        theApp().FichesRenommees.append(nomRefuse + u'\t' + d.nom);
    } else if (!nomRefuse.isNull()) {
        Fncts::Console(Store::TexteNomNonPris(d.nom, nomRefuse));
    }
    return autre;
}

namespace {

// The selection (anchor, caret) put back in a text control, held within its text.
void placerCaret(QWidget *w, int ancre, int curseur)
{
    if (auto *l = qobject_cast<QLineEdit *>(w)) {
        const int n = int(l->text().size());
        ancre = std::clamp(ancre, 0, n);
        curseur = std::clamp(curseur, 0, n);
        if (ancre == curseur)
            l->setCursorPosition(curseur);
        else
            l->setSelection(ancre, curseur - ancre);
    } else if (auto *z = qobject_cast<QPlainTextEdit *>(w)) {
        QTextCursor c = z->textCursor();
        c.movePosition(QTextCursor::End);
        const int n = c.position();
        c.setPosition(std::clamp(ancre, 0, n));
        c.setPosition(std::clamp(curseur, 0, n), QTextCursor::KeepAnchor);
        z->setTextCursor(c);
    }
}

} // namespace

WinFiche::PlaceSaisie WinFiche::NoterPlace() const
{
    PlaceSaisie p;
    // The window the close came from may be another one: the control of this window that had
    // the keyboard last is the one that has it again when this window is active again.
    QWidget *c = isActiveWindow() ? Ui::UserControl() : focusWidget();
    if (c && c->window() == this && c != CanvFocus)
        p.controle = c;
    if (auto *l = qobject_cast<const QLineEdit *>(c)) {
        p.curseurNote = true;
        p.curseur = l->cursorPosition();
        p.ancre = !l->hasSelectedText()                        ? p.curseur
                  : l->selectionStart() == l->cursorPosition() ? l->selectionEnd()
                                                               : l->selectionStart();
    } else if (auto *z = qobject_cast<const QPlainTextEdit *>(c)) {
        p.curseurNote = true;
        p.ancre = z->textCursor().anchor();
        p.curseur = z->textCursor().position();
    }
    for (const bool pers : {false, true}) {
        const QWidget *e = (pers ? m_delegPers : m_delegEts)->EditeurOuvert();
        if (p.controle && e && (e == c || e->isAncestorOf(c))) {
            p.liste = pers ? ListboxPers : ListboxEts;
            p.ligne = pers ? LBpersLign : LBetsLign;
            p.col = pers ? LBpersCol : LBetsCol;
        }
    }
    if (m_editRapp && NoRapp >= 0 && NoRapp < RappVisDate.size()) {
        p.rapport = true;
        p.dateRapport = RappVisDate.at(NoRapp);
        p.texteRapport = Store::TexteRapportValide(RecordWindow::TexteZoneCR(TextAreaRappVis));
    }
    return p;
}

void WinFiche::RevenirA(const PlaceSaisie &p)
{
    // The box activated this window as it was answered. The focus area's timer, still pending
    // from the record's opening, would take the keyboard.
    TimerFocus.stop();
    if (p.rapport) {
        // The report's edit ended and sorted the reports: the same report is edited again.
        for (int i = 0; i < RappVisDate.size() && i < RappVisText.size(); ++i) {
            if (RappVisDate.at(i) == p.dateRapport && RappVisText.at(i) == p.texteRapport) {
                NoRapp = i;
                EditRapp(true);
                break;
            }
        }
    }
    QWidget *c = p.controle ? p.controle.data() : m_editRapp ? TextAreaRappVis : nullptr;
    if (!c) {
        Ui::GiveKeyboard(this, nullptr);
        return;
    }
    if (!p.liste) {
        placerCaret(c, p.ancre, p.curseur);
        Ui::GiveKeyboard(this, c);
        return;
    }
    // The cell's editor opens again once the event loop has turned, in the list that has the
    // keyboard then: the question's own hand-back, as the loop turns, would end an edit opened
    // before (RevenirAuNom).
    EditerCelluleApresQuestion(p);
}

void WinFiche::EditerCelluleApresQuestion(const PlaceSaisie &p)
{
    p.liste->setCurrentCell(p.ligne, p.col);
    Ui::GiveKeyboard(this, p.liste);
    QTimer::singleShot(0, this, [this, p] {
        if (Existing() != this || p.ligne >= p.liste->rowCount())
            return;
        RecordWindow::CelluleDelegate *d = p.liste == ListboxPers ? m_delegPers : m_delegEts;
        // The caret where the user left it; a cell edited afresh (the name) keeps the editor's own.
        if (d->Editer(p.ligne, p.col) && p.curseurNote)
            placerCaret(d->EditeurOuvert(), p.ancre, p.curseur);
    });
}

void WinFiche::RevenirAuNom()
{
    // Back to the name cell, edited. The box activated this window as it was answered; the
    // activation gives the keyboard back to the control that had it before, as the event loop
    // turns, and an edit started now would be ended by it. The list is the control with the
    // keyboard now, and the edit starts once the event loop has turned, in the list, which keeps
    // it. Nor does the focus area take the keyboard then, its timer still pending from the
    // record's opening.
    LBetsLign = 0;
    LBetsCol = 0;
    if (ListboxEts->rowCount() == 0)
        return;
    TimerFocus.stop();
    PlaceSaisie nom;
    nom.liste = ListboxEts;
    EditerCelluleApresQuestion(nom);
}

void WinFiche::RetablirLargeursColonnes()
{
    ColumnWidths::Apply(ListboxEts->horizontalHeader(), m_defLargeColListEts);
    ColumnWidths::Apply(ListboxPers->horizontalHeader(), m_defLargeColListPers);
}
