// The events window's buttons: today, the sort, the main window, the linked record, and the
// events added (with the date asked in the calendar) and deleted (each asked about).

#include "windows/winevnts.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/donneessession.h"
#include "session/threadrequests.h"
#include "system/disposal.h"
#include "ui/modifierbutton.h"
#include "ui/windowframe.h"
#include "windows/commandesprincipale.h"
#include "windows/wincalend.h"

#include <QPointer>

#include <optional>
#include <utility>

using namespace EventsWindow;

// ---- the buttons ----------------------------------------------------------------------------

void WinEvnts::BevButtAujDhui_Action(Qt::KeyboardModifiers)
{
    // While the rows are being built, they come scrolled to today.
    if (m_remplissage.EnCours())
        m_scrollApresReconstruction = true;
    else
        ScrollAujDhui(true);
}

void WinEvnts::PushButtTrier_Action()
{
    m_modele->sort(m_modele->sortColumn(), m_modele->sortOrder());
}

void WinEvnts::BevButtEvAfWM_Action(Qt::KeyboardModifiers)
{
    CommandesPrincipale::Installee().AvantPlan();
}

void WinEvnts::BevButtEvFichCP_Action(Qt::KeyboardModifiers)
{
    // The record window shows another record only while the commands are allowed: not behind its
    // own close question, nor while a job runs.
    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        return;
    }
    const int row = LigneSelectionnee();
    const int noFiche = row >= 0 ? m_modele->ligne(row).NoFiche : -1;
    if (noFiche < 0 || noFiche >= Bd().Fiches.size()) {
        Fncts::Beep();
        return;
    }
    CommandesPrincipale::Installee().OuvrirFiche(noFiche);
}

void WinEvnts::BevButtAddEvnt_Action(Qt::KeyboardModifiers)
{
    using namespace Localisation;
    // The record named in the question stays the same record until the event is added.
    RequestExecutor::WalkGuard walk(m_liens.executeur);
    const BaseDonnees &bd = Bd();
    int noFiche = bd.NoFiche;
    if (noFiche < 0)
        noFiche = CommandesPrincipale::Installee().FicheSelectionnee();
    // -2 during a deletion, or a number the index no longer holds: no record to link.
    if (noFiche < 0 || noFiche >= bd.Fiches.size())
        noFiche = -1;
    Fncts::Beep();
    if (noFiche < 0) {
        if (Fncts::MyDialogBox(Txt_EvntNonLieB(), QString(), Btn_Cont(), Btn_Annuler()) == 2)
            return;
        AjoutEvnt(-1, false);
        return;
    }
    const QString question = Fncts::FracTexte(Txt_EvntLieAfich(), 1)
                             + bd.Fiches[noFiche].CP_NomFich().toString()
                             + Fncts::FracTexte(Txt_EvntLieAfich(), 2);
    switch (Fncts::MyDialogBox(question, QString(), Btn_Cont(), Btn_Annuler(), Btn_NePasLier())) {
    case 2:
        return;
    case 3:
        AjoutEvnt(-1, false);
        return;
    default:
        break;
    }
    AjoutEvnt(noFiche, false);
}

void WinEvnts::AjoutEvnt(int noFiche, bool showFirst)
{
    if (showFirst)
        Ui::BringToFront(*this);
    // The record to link stays the same record until the event is added.
    RequestExecutor::WalkGuard walk(m_liens.executeur);
    const DateHeure propose = Store::DateProposeeEvnt(DateHeure::Maintenant());
    const QPoint position(x() + BevButtAddEvnt->x() - 170, y() + BevButtAddEvnt->y() - 260);
    const std::optional<DateHeure> choix =
        WinCalend::GetDate(propose, theApp().FermCalClic, position, this);
    if (!choix || choix->isNull())
        return;
    if (m_remplissage.EnCours()) {
        // The rows are still being built: the event goes in with its row once they are in.
        if (!m_gardeAjouts)
            m_gardeAjouts = std::make_unique<RequestExecutor::WalkGuard>(m_liens.executeur);
        m_ajoutsAttendus.append({*choix, noFiche});
        return;
    }
    AjouterLigne(*choix, noFiche);
}

void WinEvnts::AjouterLigne(const DateHeure &jour, int noFiche)
{
    // An edit still open in another row goes in first: the rows are replaced below.
    ListboxEvnt->TerminerEdition();
    const Store::LignEvnt nouvelle =
        m_liens.donnees.AjouterEvnt(jour, noFiche, theApp().NoFormDate);
    const int haut = ListboxEvnt->ScrollPosition();
    // The new row goes to its place by the list's sort. Rows already in that order (the usual
    // case) take it where the sort would put it, without sorting them all again; otherwise the
    // rows are put in again, sorted, and its event number finds it.
    const int colonne = m_modele->sortColumn();
    const bool croissant = m_modele->sortOrder() == Qt::AscendingOrder;
    int row = int(Store::PlaceLigneEvnt(m_modele->lignes(), nouvelle, colonne, croissant));
    if (row >= 0) {
        // As after the rows are put in again: nothing selected, no current row.
        ListboxEvnt->selectionModel()->clear();
        m_modele->insererLigne(row, nouvelle);
    } else {
        QList<Store::LignEvnt> lignes = m_modele->lignes();
        lignes.append(nouvelle);
        Disposal::Later(m_modele->echangerLignes(std::move(lignes)));
        m_modele->sort(m_modele->sortColumn(), m_modele->sortOrder());
        for (int r = 0; r < ListCount(); ++r)
            if (m_modele->ligne(r).NoEvnt == nouvelle.NoEvnt) {
                row = r;
                break;
            }
    }
    ListboxEvnt->SetScrollPosition(haut);
    if (row >= 0) {
        const QModelIndex ix = m_modele->index(row, EvntListModel::ColTexte);
        ListboxEvnt->selectRow(row);
        ListboxEvnt->setCurrentIndex(ix);
        ListboxEvnt->scrollTo(ix);
        ListboxEvnt->edit(ix);
    }
    EtatChange();
}

void WinEvnts::BevButtDelEvnt_Action(Qt::KeyboardModifiers mods)
{
    ListboxEvnt->TerminerEdition();
    const bool alt = mods & Qt::AltModifier;
    const bool ctrl = alt && (mods & Qt::ControlModifier);
    const bool sfx = theApp().Sfx;
    const QString message = QuestionSuppEvnt();
    QPointer<WinEvnts> moi(this);

    // Each question beeps first; the deletion sound follows each "Supprimer", and the one
    // "Supprimer tous" (the events it removes without asking play nothing).
    auto question = [&](const Store::LignEvnt &l) {
        Fncts::Beep();
        Store::ReponseSupp rep;
        rep.Bouton =
            Fncts::MyDialogBox(message, ExplicationSuppEvnt(l), Localisation::Btn_Supp(),
                               Localisation::Btn_NePasSupp(), Localisation::Btn_SuppTous());
        if (rep.Bouton == 2) {
            const Qt::KeyboardModifiers m = TouchesFinQuestion();
            rep.Shift = m & Qt::ShiftModifier;
        }
        if ((rep.Bouton == 1 || rep.Bouton == 3) && sfx)
            Fncts::PlayT(QStringLiteral("Whit"), false);
        return rep;
    };

    // Nothing may rebuild the rows or renumber the index while the questions are up.
    RequestExecutor::WalkGuard walk(m_liens.executeur);
    // The questions read a shared copy of the rows; the rows chosen then leave the model's own
    // list in place when it is still the one asked about (no copy of 320,000 rows), else the
    // copy, which replaces it.
    QList<Store::LignEvnt> lignes = m_modele->lignes();
    QList<bool> sel = Selection();
    const int haut = ListboxEvnt->ScrollPosition();
    const Store::ChoixSuppEvnts choix =
        Store::ChoisirSuppEvnts(Bd(), std::as_const(lignes), sel, alt, ctrl, question);
    if (!moi) {
        m_liens.donnees.SupprimerEvnts(lignes, sel, choix);
        return;
    }
    Store::ResultatSuppEvnts res;
    const bool surPlace = choix.res.NbSupprimes > 0 && lignes.isSharedWith(m_modele->lignes());
    if (surPlace) {
        lignes = {};
        m_modele->modifierLignes([&](QList<Store::LignEvnt> &siennes) {
            res = m_liens.donnees.SupprimerEvnts(siennes, sel, choix);
        });
    } else {
        res = m_liens.donnees.SupprimerEvnts(lignes, sel, choix);
    }
    for (int k = 0; k < res.NbBips; ++k)
        Fncts::Beep();
    if (res.NbSupprimes > 0 || alt) {
        // The rows keep their places; those removed go, the selection follows.
        if (res.NbSupprimes > 0 && !surPlace)
            m_modele->setLignesTelles(std::move(lignes));
        SetSelection(sel);
        ListboxEvnt->SetScrollPosition(Store::PositionGardee(haut, ListCount()));
    } else {
        SetSelection(sel);
    }
    if (res.NbSupprimes > 0)
        EtatChange();
}
