#pragma once
// Deleting records, once the user has answered the main window's questions: what the answers do
// (the files leave the database folder, one by one or together by a job), then the deletion's
// end (the records leave the index, prepared on a worker for a large index) handed to the record
// list. The questions are the window's. QtCore; main thread.

#include "session/backgroundtask.h"
#include "session/listmodel.h"
#include "session/threadrequests.h"
#include "store/fiche.h"
#include "store/suppfiche.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class App;
class DonneesSession;
struct SuppJobInput;
struct SuppJobResult;

class SuppressionSession
{
public:
    SuppressionSession(App &app, DonneesSession &donnees, RequestExecutor &exec);
    ~SuppressionSession();

    // The deletion walk over the records nos that stood at rows (ascending), asked about from
    // the bottom row up. demander(row, record) asks about one record and answers the button
    // chosen (1 "Supprimer", 2 "Ne pas supprimer", 3 "Supprimer tous", 0 the box closed) and
    // the keys held as it closed: ⌥ deletes for good, ⇧ with 2 keeps every record left. A
    // record confirmed alone leaves the folder at once (SortirFichiers; a folder out of reach
    // ends the walk); those of "Supprimer tous" leave after the last question (SortirLot, a job
    // above seuilEnFond: true, and its end comes back through FinDuDeplacement). partis gets the
    // records whose file left.
    struct ReponseSupp
    {
        int bouton = 0;
        Qt::KeyboardModifiers touches;
    };
    using DemandeSupp = std::function<ReponseSupp(int row, const Fiche &f)>;
    bool ParcourirSuppression(const QList<int> &rows, const QList<int> &nos,
                              const DemandeSupp &demander, int seuilEnFond, QList<int> &partis);
    // The files of record no leave the database folder (moved into "@@_FichsSupp", or deleted
    // for good); the record stays in the index until RetirerFiches.
    Store::SortieFichier SortirFichiers(int no, bool pourDeBon);
    // The files of the records confirmed together: moved here when they are at most
    // seuilEnFond, else by a job (true: the job runs, and its end comes back through
    // FinDuDeplacement). Without a job, the records whose file left are added to partis.
    bool SortirLot(SuppJobInput &lot, int seuilEnFond, QList<int> &partis);
    // The job of SortirLot ended: the records whose files left, those the walk had already
    // moved first.
    QList<int> FinDuDeplacement(const SuppJobResult &res);
    // Records done so far by the running job, and how many it has (0 when none runs).
    int DeplacementFaits() const;
    int DeplacementTotal() const { return m_suppTotal; }
    // What the end of a deletion hands the record list once the records are out of the index:
    // their renumbering and, when a worker prepared them, the rows it read and the rows that
    // stay, renumbered in the same order (FicheListView::followRemoval puts them in, or follows
    // the renumbering when the rows changed meanwhile); and the index check's messages when the
    // worker made them.
    struct FinSuppression
    {
        Store::Renumerotation ren;
        QList<ListRow> lignesLues;
        FicheListModel::RowsAfterRemoval lignes;
        std::optional<QStringList> ctrl;
    };
    // The end of a deletion: the records whose file left leave the index (RetirerFiches, or the
    // index a worker prepared, told the same way), then fin tells the record list, whose model
    // is rows. From seuilEnFond records in the index or
    // rows in the list, the new index and rows are prepared on a worker from shared copies
    // (Store::PreparerRetrait, FicheListModel::prepareRemoval, the index check), the commands
    // off meanwhile (the busy flag) and the requests that would change the list held (a walk,
    // until fin has returned), and put in place when ready: answers true. When the index changed
    // meanwhile, the records leave it as for a small deletion. Else all is done, fin included,
    // before this returns (false).
    bool FinirSuppression(const QList<int> &partis, const FicheListModel &rows, int seuilEnFond,
                          std::function<void(FinSuppression &)> fin);
    // The end being prepared is dropped, the commands given back (the window goes away). The
    // files have left: the records are simply not read at the next load.
    void AbandonnerFinSuppression();
    // The index check after a deletion: the worker's messages when it made them, else made here.
    void ControlerApresSuppression(const std::optional<QStringList> &ctrl);

private:
    App &m_app;
    DonneesSession &m_donnees;
    RequestExecutor &m_exec;
    // The deletion whose files a job moves: the records already gone before it started, and
    // its progress.
    QList<int> m_suppPartis;
    std::shared_ptr<std::atomic<int>> m_suppFaits;
    int m_suppTotal = 0;
    // The end of a deletion prepared on a worker , and the walk that holds the
    // list meanwhile. What the worker reads: shared copies of the index's lists and of the
    // list's rows (nothing writes those meanwhile: the commands are off, and requests that would
    // change the list wait for the walk), so its reads never make the main thread copy them.
    struct FinSuppLue
    {
        QList<int> partis;
        Store::ListesIndex index;
        QList<ListRow> lignes;
        // The index's check over the new records, against the birth-date store as it was.
        qsizetype nbSlots = 0;
        int nbDateNaissSupp = 0;
    };

    // What it makes: the kept records, the kept events with their links renumbered, the kept
    // rows renumbered in the same order, and the index check's messages.
    struct FinSuppPrete
    {
        Store::Renumerotation ren;
        Store::IndexRetire index;
        FicheListModel::RowsAfterRemoval lignes;
        QStringList ctrl;
    };
    BackgroundTask<FinSuppLue, FinSuppPrete> m_finSupp;
    std::unique_ptr<RequestExecutor::WalkGuard> m_finSuppWalk;
};
