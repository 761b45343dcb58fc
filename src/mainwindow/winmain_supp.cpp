// Deleting the records of the selected rows of the record list: one question per record, from
// the bottom row up, answered with the modifier keys held as the question is closed.
//
// Each record the user confirms one by one leaves the database folder at once (its files moved
// into "@@_FichsSupp" or, with ⌥, deleted); the records confirmed together by "Supprimer tous"
// leave after the last question, through a job when they are many (suppthread.h). The record
// index, the events' links and the list's rows are then renumbered once, so deleting many
// records costs one pass. A record whose file could not be moved or deleted stays in the index
// and in the list.

#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "mainwindow/listview.h"
#include "session/suppthread.h"
#include "session/winmain_textes.h"
#include "store/rows.h"
#include "store/suppfiche.h"

#include <QItemSelectionModel>
#include <QLabel>

#include <utility>

namespace {

QString QuestionSupp(const QString &nomFich)
{
    using namespace Localisation;
    const QString t = Txt_SurEffFich();
    const QString s = Txt_ShiftAnnul();
    return Fncts::FracTexte(t, 1) + nomFich + Fncts::FracTexte(t, 2) + DbNames::DossFichsSupp
           + Fncts::FracTexte(t, 3) + QStringLiteral("\n \n") + Fncts::FracTexte(s, 1) + Btn_NePasSupp()
           + Fncts::FracTexte(s, 2);
}

} // namespace

void WinMain::SuppLignCP()
{
    using namespace Localisation;
    App &app = theApp();
    // Requests of the workers that would change the list wait until the last question is
    // answered (and, for a job moving the files, until this function has returned).
    RequestExecutor::WalkGuard walk(*m_exec);
    FicheListModel *model = ListboxFichCP->ficheModel();
    const QList<int> lignes = ListboxFichCP->selectedRowNumbers();
    if (lignes.isEmpty()) {
        Fncts::Beep();
        return;
    }

    int reponse = 2;        // 1 delete, 2 keep, 3 delete all, 4 keep all (⇧), 0 closed otherwise
    bool pourDeBon = false; // ⌥ held when the last question was answered
    QList<int> partis;       // record numbers whose record file left the folder
    SuppJobInput lot;        // the records confirmed together by "Supprimer tous"
    for (qsizetype k = lignes.size() - 1; k >= 0; --k) {
        const int ligne = lignes.at(k);
        const int no = model->recordNumber(ligne);
        if (no < 0 || no >= m_bd.Fiches.size()) {
            Fncts::ErrorReport(QStringLiteral("SuppLignCP\nRow = %1\nNoFiche = %2\nFinFiches = %3")
                                   .arg(ligne).arg(no).arg(m_bd.FinFiches()));
            continue;
        }
        const Fiche &f = m_bd.Fiches.at(no);
        if (reponse == 1 || reponse == 2) {
            Fncts::Beep();
            const QString explication = model->cell(ligne, Store::ColNomEts) + QLatin1Char(' ')
                                        + model->cell(ligne, Store::ColCodePost) + QLatin1Char(' ')
                                        + model->cell(ligne, Store::ColVille);
            reponse = Fncts::MyDialogBox(QuestionSupp(f.CP_NomFich), explication, Btn_Supp(), Btn_NePasSupp(),
                                         Btn_SuppTous(), 0);
            const Qt::KeyboardModifiers mods = ModifiersAtDialogClose ? ModifiersAtDialogClose() : Qt::NoModifier;
            pourDeBon = mods & Qt::AltModifier;
            if (reponse == 2 && (mods & Qt::ShiftModifier))
                reponse = 4;
        }
        if (reponse == 3) {
            // No more questions: the files of every remaining record are moved together below.
            lot.nos.append(no);
            lot.fichiers.append(NomsFichiers(f));
            continue;
        }
        if (reponse != 1)
            continue;

        const Store::SortieFichier sortie = Store::SuppFichiersFiche(app, f, pourDeBon, DateHeure::Maintenant());
        if (sortie == Store::SortieFichier::DossierInaccessible)
            break; // told once; no further record can leave the folder
        if (sortie != Store::SortieFichier::Partie)
            continue; // the record stays, with its row
        partis.append(no);
        if (app.Sfx)
            Fncts::PlayT(QStringLiteral("Whit"), false);
    }
    lot.pourDeBon = pourDeBon;

    if (lot.nos.size() > SeuilSuppEnFond) {
        // Many files: a job moves them while the window stays responsive, with the commands off;
        // the records leave the index and the list when it is done (SuppFichiersFaits).
        lot.settings = app;
        if (m_exec->StartFileRemoval(lot)) {
            m_suppPartis = partis;
            m_suppFaits = lot.faits;
            m_suppTotal = int(lot.nos.size());
            LabelEtatListe->setText(WinMainTextes::SuppEnCours(0, m_suppTotal));
            m_suppProgres.start();
            EnableMenuBoutons(false);
            return;
        }
    }
    if (!lot.nos.isEmpty()) {
        const SuppJobResult r = DeplacerFichiers(app, lot);
        if (!r.partis.isEmpty() && app.Sfx)
            Fncts::PlayT(QStringLiteral("Whit"), false);
        partis += r.partis;
    }
    FinirSuppression(partis);
}

void WinMain::SuppFichiersFaits(const SuppJobResult &res)
{
    m_suppProgres.stop();
    m_suppFaits.reset();
    QList<int> partis = std::exchange(m_suppPartis, {});
    if (!res.partis.isEmpty() && theApp().Sfx)
        Fncts::PlayT(QStringLiteral("Whit"), false);
    partis += res.partis;
    FinirSuppression(partis);
    if (partis.isEmpty())
        AffNbFiches(ListboxFichCP->ficheModel()->rowCount()); // the progress text goes
}

void WinMain::FinirSuppression(const QList<int> &partis)
{
    FicheListModel *model = ListboxFichCP->ficheModel();
    const Store::Renumerotation ren(int(m_bd.Fiches.size()), partis);
    int derniere = -1; // the row that now stands where the lowest deleted row stood
    if (!partis.isEmpty()) {
        Store::RetirerFiches(m_bd, ren);
        derniere = int(ListboxFichCP->retirerFiches(ren).indexOf(-1));
        AffNbFiches(model->rowCount());
        if (EventsWindowOpen())
            FaireListeEvnts();
    }
    Store::CtrlNbFiches(m_bd, QStringLiteral("BevButtDelFichCP"), true);

    // That row (or the new last row) joins the selection; it becomes the shown record when the
    // shown one was deleted.
    derniere = std::min(derniere, model->rowCount() - 1);
    if (derniere >= 0) {
        ListboxFichCP->selectionModel()->select(model->index(derniere, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (m_bd.NoFiche == -2)
            m_bd.NoFiche = model->recordNumber(derniere);
    } else if (m_bd.NoFiche == -2) {
        m_bd.NoFiche = -1;
    }
    if (RecordWindowOpen() && Autres.rafraichirFiche)
        Autres.rafraichirFiche();
    if (TurnoverWindowOpen() && Autres.rafraichirChiAff)
        Autres.rafraichirChiAff();
    if (!partis.isEmpty())
        EnableMenuBoutons(false);
}
