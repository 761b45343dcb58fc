// The record window's visit reports: one report at a time is edited in the reports area, which
// otherwise shows the whole reports text, read-only.
#include "recordwindow/winfiche.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "recordwindow/ficheedit.h"
#include "recordwindow/ficheeditvue.h"
#include "store/rapports.h"
#include "windows/wincalend.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The area's selection as the reports text counts it: start and length, 0 and 0 without one.
std::pair<int, int> selectionZone(const QPlainTextEdit *zone)
{
    const QTextCursor c = zone->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void caretAuDebut(QPlainTextEdit *zone)
{
    QTextCursor c = zone->textCursor();
    c.setPosition(0);
    zone->setTextCursor(c);
}

} // namespace

void WinFiche::AfficherTexteRapports(const QString &texte)
{
    // The area turns every CR into a paragraph end, one character for one, so positions in it
    // are positions in the reports text.
    TextAreaRappVis->setPlainText(texte);
    caretAuDebut(TextAreaRappVis);
    m_texteRapports = texte;
    m_revRapports = TextAreaRappVis->document()->revision();
}

QString WinFiche::TexteRapports() const
{
    // What was shown comes back as it was set (its line ends included) while nobody changed it.
    if (!m_editRapp && TextAreaRappVis->document()->revision() == m_revRapports)
        return m_texteRapports;
    return RecordWindow::TexteZoneCR(TextAreaRappVis);
}

void WinFiche::ActEditRapp(bool arret)
{
    if (arret) {
        if (m_editRapp)
            EditRapp(false);
        return;
    }
    if (m_editRapp)
        return;
    const auto [debut, longueur] = selectionZone(TextAreaRappVis);
    Store::CreerTxtRapp(RappVisDate, RappVisText, longueur > 0 ? debut : 0,
                        int(RappVisDate.size()) - 1, theApp().NoFormDate, &NoRapp);
    EditRapp(true);
}

void WinFiche::EditRapp(bool ouvrir)
{
    if (!ouvrir) {
        if (m_editRapp)
            TermineEditionRapp();
        return;
    }
    const int dernier = int(RappVisDate.size()) - 1;
    if (NoRapp < 0 || NoRapp > dernier) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, BevButtEditRapp\n"
                                     "NoRapp is OutOfBound !"));
    } else if (RappVisText.size() != RappVisDate.size()) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, BevButtEditRapp\n"
                                     "They should be equal :\nUBound(RappVisText) = %1\n"
                                     "UBound(RappVisDate) = %2")
                          .arg(RappVisText.size() - 1)
                          .arg(dernier));
    } else {
        // Every field and cell edit ends before the rest of the window is disabled.
        FinirEdition();
        m_editRapp = true;
        BevButtEditRapp->setChecked(true);
        BevButtDateRapp->setText(
            Store::DateHeureToTxt(RappVisDate.at(NoRapp), theApp().NoFormDate, 2));
        BevButtDateRapp->show();
        TextAreaRappVis->setPlainText(RappVisText.at(NoRapp));
        TextAreaRappVis->setReadOnly(false);
        caretAuDebut(TextAreaRappVis);
        TextAreaRappVis->setFocus(Qt::OtherFocusReason);
    }
    EtatChange();
}

void WinFiche::TermineEditionRapp()
{
    m_editRapp = false;
    BevButtEditRapp->setChecked(false);
    TextAreaRappVis->setReadOnly(true);
    BevButtDateRapp->hide();
    const QString texte = Store::TexteRapportValide(RecordWindow::TexteZoneCR(TextAreaRappVis));
    if (NoRapp >= 0 && NoRapp < RappVisText.size())
        RappVisText[NoRapp] = texte;
    // The reports stand newest first after every committed edit.
    const int dernier = int(RappVisDate.size()) - 1;
    Store::TriRapDate(RappVisDate, RappVisText, dernier);
    AfficherTexteRapports(
        Store::CreerTxtRapp(RappVisDate, RappVisText, -1, dernier, theApp().NoFormDate, &NoRapp));
    EtatChange();
}

void WinFiche::BevButtEditRapp_Action(Qt::KeyboardModifiers)
{
    // Without a report there is nothing to edit: refused, as the disabled button would.
    if (!m_editRapp && RappVisDate.isEmpty()) {
        Fncts::Beep();
        return;
    }
    ActEditRapp(m_editRapp);
}

void WinFiche::BevButtAddRapp_Action(Qt::KeyboardModifiers)
{
    // While a report is being edited the other report buttons are refused.
    if (m_editRapp) {
        Fncts::Beep();
        return;
    }
    const App &app = theApp();
    // Reports are written to the minute: a second kept here would be lost at the next reading.
    const DateHeure propose = Store::DateRapport(DateHeure::Maintenant());
    const QPoint coin = m_contenu->mapToGlobal(QPoint(0, 0));
    const std::optional<DateHeure> choisie = WinCalend::GetDate(
        propose, app.FermCalClic,
        QPoint(coin.x() + width() - 220, coin.y() + BevButtAddRapp->y() - 270), this);
    if (!choisie || choisie->isNull() || m_editRapp)
        return;
    RappVisDate.append(Store::DateRapport(*choisie));
    RappVisText.append(QString());
    NoRapp = int(RappVisDate.size()) - 1;
    EditRapp(true);
}

void WinFiche::BevButtDateRapp_Action(Qt::KeyboardModifiers)
{
    if (!m_editRapp) {
        Fncts::Beep();
        return;
    }
    if (NoRapp < 0 || NoRapp >= RappVisDate.size()) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, BevButtDateRapp\n"
                                     "NoRapp is OutOfBound !"));
        return;
    }
    if (RappVisDate.at(NoRapp).isNull()) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, BevButtDateRapp\n"
                                     "RappVisDate(%1) shouldn't be Nil !")
                          .arg(NoRapp));
        return;
    }
    const App &app = theApp();
    const QPoint coin = m_contenu->mapToGlobal(QPoint(0, 0));
    const int no = NoRapp;
    const std::optional<DateHeure> choisie = WinCalend::GetDate(
        RappVisDate.at(no), app.FermCalClic,
        QPoint(coin.x() + BevButtDateRapp->x() - 41, coin.y() + BevButtDateRapp->y() - 270), this);
    if (!choisie || choisie->isNull() || !m_editRapp || NoRapp != no)
        return;
    // Sorted into place when the edit is committed.
    RappVisDate[no] = Store::DateRapport(*choisie);
    BevButtDateRapp->setText(Store::DateHeureToTxt(RappVisDate.at(no), app.NoFormDate, 2));
}

void WinFiche::BevButtDelRapp_Action(Qt::KeyboardModifiers)
{
    if (m_editRapp) {
        Fncts::Beep();
        return;
    }
    const auto [debut, longueur] = selectionZone(TextAreaRappVis);
    if (longueur <= 0) {
        Fncts::Beep();
        return;
    }
    const App &app = theApp();
    const int n = int(RappVisDate.size()) - 1;
    int premier = -1;
    int dernier = -1;
    Store::CreerTxtRapp(RappVisDate, RappVisText, debut, n, app.NoFormDate, &premier);
    Store::CreerTxtRapp(RappVisDate, RappVisText, debut + longueur, n, app.NoFormDate, &dernier);
    if (premier < 0 || dernier > n || premier > dernier) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, BevButtDelRapp\n"
                                     "NoRapp is OutOfBound !"));
        return;
    }

    // The reports covered by the selection, asked for from the last up; removing one never
    // renumbers a report still to be asked for.
    QList<bool> couverts(n + 1, false);
    for (int i = premier; i <= dernier; ++i)
        couverts[i] = true;
    QList<bool> retire(n + 1, false);
    auto retirer = [&](int i) {
        RappVisDate.removeAt(i);
        RappVisText.removeAt(i);
        retire[i] = true;
    };
    const FicheEdit::ResultatSuppr res = FicheEdit::SerieSuppression(couverts, false, [&](int i) {
        Fncts::Beep();
        using namespace Localisation;
        int rep =
            Fncts::MyDialogBox(Txt_SurEffRapp() + u'\n' + Fncts::FracTexte(Txt_ShiftAnnul(), 1)
                                   + Btn_NePasSupp() + Fncts::FracTexte(Txt_ShiftAnnul(), 2),
                               Store::DateHeureToTxt(RappVisDate.at(i), app.NoFormDate, 2),
                               Btn_Supp(), Btn_NePasSupp(), Btn_SuppTous(), 0);
        if (rep == FicheEdit::RepGarder && (TouchesFinQuestion() & Qt::ShiftModifier))
            rep = FicheEdit::RepArret;
        if (rep == FicheEdit::RepSupprimer || rep == FicheEdit::RepSupprimerTous) {
            retirer(i);
            if (app.Sfx)
                Fncts::PlayT(QStringLiteral("Whit"), false);
        }
        return rep;
    });
    for (const int i : res.supprimees)
        if (!retire.at(i))
            retirer(i);
    if (res.supprimees.isEmpty())
        return; // nothing changes, the selection included
    const int reste = int(RappVisDate.size()) - 1;
    AfficherTexteRapports(reste < 0 ? QString()
                                    : Store::CreerTxtRapp(RappVisDate, RappVisText, -1, reste,
                                                          app.NoFormDate, &NoRapp));
    if (reste < 0)
        NoRapp = -1;
    EtatChange();
}
