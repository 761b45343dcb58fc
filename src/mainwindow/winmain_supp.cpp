// Deleting the records of the selected rows of the record list: one question per record, from
// the bottom row up, answered with the modifier keys held as the question is closed. The
// questions are the window's; what the answers do to the files and the index is the session's
// deletion service (SuppressionSession::ParcourirSuppression, FinDuDeplacement, FinirSuppression).
//
// Each record the user confirms one by one leaves the database folder at once (its files moved
// into "@@_FichsSupp" or, with ⌥, deleted); the records confirmed together by "Supprimer tous"
// leave after the last question, through a job when they are many (suppthread.h). The record
// index, the events' links and the list's rows are then renumbered once, so deleting many
// records costs one pass; with a large index, the session prepares that pass on a worker from
// shared copies and the list only puts its rows in place. A record whose file could not be moved or
// deleted stays in the index and in the list.

#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "mainwindow/listview.h"
#include "session/winmain_textes.h"
#include "store/rows.h"
#include "ui/fenetre.h"

#include <QLabel>

#include <utility>

void WinMain::SuppLignCP()
{
    // Requests of the workers that would change the list wait until the last question is
    // answered (and, for a job moving the files, until this function has returned).
    RequestExecutor::WalkGuard walk(Executor());
    QList<int> lignes = ListboxFichCP->selectedRowNumbers();
    if (lignes.isEmpty()) {
        Fncts::Beep();
        return;
    }
    // The record and turnover windows are filled again from the index once the walk is over:
    // what they show goes into the index (and to disk) first, or the user's edits would be lost.
    if (!StockerFenetresAvantSupp(lignes))
        return;
    const FicheListModel *model = ListboxFichCP->ficheModel();
    auto demander = [this, model](int ligne, const Fiche &f) {
        using namespace Localisation;
        Fncts::Beep();
        const QString explication = model->cell(ligne, Store::ColNomEts) + QLatin1Char(' ')
                                    + model->cell(ligne, Store::ColCodePost) + QLatin1Char(' ')
                                    + model->cell(ligne, Store::ColVille);
        SuppressionSession::ReponseSupp r;
        r.bouton = Fncts::MyDialogBox(WinMainTextes::QuestionSupp(f.CP_NomFich().toString()),
                                      explication, Btn_Supp(), Btn_NePasSupp(), Btn_SuppTous(), 0);
        r.touches = Ui::FenetreBase::TouchesFinQuestion();
        return r;
    };
    QList<int> partis; // record numbers whose record file left the folder
    const QList<int> nos = ListboxFichCP->recordsOfRows(lignes);
    // Many files: a job moves them while the window stays responsive, with the commands off;
    // the records leave the index and the list when it is done (SuppFichiersFaits).
    if (m_session->Suppression().ParcourirSuppression(lignes, nos, demander, SeuilSuppEnFond,
                                                      partis)) {
        // The list, greyed while the job runs, shows no selection: Qt would test every cell it
        // paints against every selected range. The rows chosen are noted with their records,
        // and those that stay are selected again at the end.
        m_suppChoisies = {lignes, nos};
        ListboxFichCP->clearSelectionAtOnce();
        LabelEtatListe->setText(
            WinMainTextes::SuppEnCours(0, m_session->Suppression().DeplacementTotal()));
        m_suppProgres.start();
        EnableMenuBoutons(false);
        return;
    }
    FinirSuppression(partis);
}

bool WinMain::StockerFenetresAvantSupp(QList<int> &lignes)
{
    const bool fiche = m_session->Fenetres.fiche->Ouverte();
    const bool chiAff = m_session->Fenetres.chiAff->Ouverte();
    if (!fiche && !chiAff)
        return true;
    // Storing the record selects its row alone (and a new record's new row): the rows the user
    // chose to delete are noted with their record numbers and selected again afterwards.
    const QList<int> nos = ListboxFichCP->recordsOfRows(lignes);

    // A new record (-1) is stored too: the refill would otherwise empty what the user typed. A
    // blank one is dropped without a question. The turnover window, open alone or beside the
    // record window, is refilled as well and stores its table likewise (it writes nothing for
    // a record not yet saved).
    if (fiche && m_session->Fenetres.fiche->Stocker())
        return false; // the user went back to the record: nothing is deleted
    if (chiAff)
        m_session->Fenetres.chiAff->Stocker();
    ListboxFichCP->selectAgain(lignes, nos);
    lignes = ListboxFichCP->selectedRowNumbers();
    return true;
}

void WinMain::SuppFichiersFaits(const SuppJobResult &res)
{
    m_suppProgres.stop();
    const QList<int> partis = m_session->Suppression().FinDuDeplacement(res);
    // The rows chosen whose records stay (kept by an answer, or their file could not be moved)
    // are selected again, as they were before the job.
    const auto [lignes, nos] = std::exchange(m_suppChoisies, {});
    ListboxFichCP->selectAgain(lignes, nos, partis);
    FinirSuppression(partis);
    if (partis.isEmpty())
        AffNbFiches(ListboxFichCP->ficheModel()->rowCount()); // the progress text goes
}

void WinMain::FinirSuppression(const QList<int> &partis)
{
    // The session takes the records out of the index (with a large index on a worker, the
    // commands off meanwhile); the list follows, then the window shows the end.
    const bool retirees = !partis.isEmpty();
    ListboxFichCP->deselectRecords(partis);
    const bool enFond = m_session->Suppression().FinirSuppression(
        partis, *ListboxFichCP->ficheModel(), SeuilFinSuppEnFond,
        [this, retirees](SuppressionSession::FinSuppression &f) {
            ApresRetrait(retirees ? ListboxFichCP->followRemoval(f.ren, f.lignesLues, f.lignes)
                                  : -1,
                         retirees, f.ctrl);
        });
    if (enFond)
        EnableMenuBoutons(false);
}

void WinMain::ApresRetrait(int derniere, bool retirees, const std::optional<QStringList> &ctrl)
{
    if (retirees)
        AffNbFiches(ListboxFichCP->ficheModel()->rowCount());
    m_session->Suppression().ControlerApresSuppression(ctrl);
    // That row (or the new last row) joins the selection; it becomes the shown record when the
    // shown one was deleted.
    const int no = ListboxFichCP->selectAfterRemoval(derniere);
    // The record window shows its record again, the turnover window its table.
    m_session->Donnees().MontrerApresRetrait(no);
    if (retirees)
        EnableMenuBoutons(false);
}
