#include "session/threadrequests.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "session/autresfenetres.h"
#include "session/donneessession.h"
#include "session/winmain_textes.h"
#include "store/fiche.h"

#include <algorithm>

// ---- the core's road -----------------------------------------------------------------------

namespace {

// The channel of the job that runs on this thread (set for the job's whole run), and the channel
// of the program's executor, for any other thread of the program.
thread_local RequestChannel *t_jobChannel = nullptr;
std::mutex g_programChannelMutex;
std::weak_ptr<RequestChannel> g_programChannel;

std::optional<int> AskThroughChannel(Fncts::MainThreadAsk ask)
{
    std::shared_ptr<RequestChannel> program;
    RequestChannel *ch = t_jobChannel;
    if (!ch) {
        std::lock_guard lock(g_programChannelMutex);
        program = g_programChannel.lock();
        ch = program.get();
    }
    if (!ch)
        return std::nullopt;
    const bool answered = Fncts::IsAnswered(ask);
    ThrRequest req;
    req.ThrNo = ThrCode::CoreAsk;
    req.payload = std::move(ask);
    if (answered)
        return ch->PostAndWait(std::move(req));
    ch->Post(std::move(req));
    return 0;
}

} // namespace

// ---- RequestExecutor -----------------------------------------------------------------------

namespace {

// The view while no window is attached: nothing is shown, the executor's checks of the busy
// state rest on the jobs' holders alone.
class NoView final : public RequestView
{
public:
    void SetFilterButtonIdle() override {}
    bool ProgressShown() const override { return false; }
    void EnableMenuBoutons(bool) override {}
    void RemplirListe(ListBuildResult &) override {}
    void SortList() override {}
    void SelectRowOfRecord(int) override {}
    void InitButtFiltr(bool, bool) override {}
    Recherche::Params InitRecherche() override { return {}; }
    void FairePopMarques(const QString &) override {}
    void ShowEventsWindow() override {}
};

} // namespace

RequestExecutor::RequestExecutor(RequestTarget &target, App &app, QObject *parent)
    : QObject(parent),
      target_(target),
      app_(app),
      channel_(new RequestChannel(this))
{
    // Set before any job starts; a job's thread reads it when the core asks something.
    Fncts::SetWorkerRoad(&AskThroughChannel);
    std::lock_guard lock(g_programChannelMutex);
    g_programChannel = channel_;
}

RequestExecutor::RequestExecutor(RequestTarget &target, RequestView &view, App &app,
                                 QObject *parent)
    : RequestExecutor(target, app, parent)
{
    view_ = &view;
}

BaseDonnees &RequestExecutor::Base()
{
    return target_.Donnees().Base();
}

RequestView &RequestExecutor::View()
{
    if (view_)
        return *view_;
    if (!noView_)
        noView_ = std::make_unique<NoView>();
    return *noView_;
}

RequestExecutor::~RequestExecutor()
{
    {
        std::lock_guard lock(g_programChannelMutex);
        if (g_programChannel.lock() == channel_)
            g_programChannel.reset();
    }
    // Every wait of a job is answered now and every later one at once, so the jobs only have to
    // notice that they are abandoned: joining them never waits for the main thread.
    channel_->Close();
    for (const std::weak_ptr<ThrCompletion> &pending : pendingAsks_)
        if (std::shared_ptr<ThrCompletion> c = pending.lock())
            c->Complete(0);
    for (Worker &w : workers_)
        w.thread.join();
}

bool RequestExecutor::Idle()
{
    ReapFinished();
    return workers_.empty() && channel_->Waiting() == 0 && !executing_;
}

void RequestExecutor::BeginWalk()
{
    ++walkDepth_;
}

void RequestExecutor::EndWalk()
{
    if (walkDepth_ > 0 && --walkDepth_ == 0)
        channel_->ScheduleDrain();
}

void RequestExecutor::BeginHold()
{
    ++holdDepth_;
}

void RequestExecutor::EndHold()
{
    if (holdDepth_ > 0 && --holdDepth_ == 0)
        channel_->ScheduleDrain();
}

void RequestExecutor::Drain()
{
    // Not re-entered: a dialog shown by a request runs a nested event loop, and a drain asked
    // for meanwhile leaves the queue to this loop, which goes on once the dialog has closed.
    if (executing_)
        return;
    // A walk's own dialog (or local wait) is up when the modal depth is raised during a walk.
    while (std::optional<ThrRequest> req =
               channel_->TakeNext(holdDepth_ > 0, InWalk(), InWalk() && Fncts::ModalDepth() > 0)) {
        executing_ = true;
        Execute(*req);
        executing_ = false;
    }
}

void RequestExecutor::Execute(ThrRequest &req)
{
    switch (req.ThrNo) {
    case ThrCode::Message:
        ExecMessage(req);
        break;
    case ThrCode::Question:
        ExecQuestion(req);
        break;
    case ThrCode::RowsReady:
        ExecRowsReady(req);
        break;
    case ThrCode::SelectShownRow:
        View().SelectRowOfRecord(Base().NoFiche);
        break;
    case ThrCode::CommandWord:
        ExecCommandWord(req);
        break;
    case ThrCode::LoadFinished:
        ExecLoadFinished(req);
        break;
    case ThrCode::FolderChange:
        ExecFolderChange(req);
        break;
    case ThrCode::FilesRemoved:
        ExecFilesRemoved(req);
        break;
    case ThrCode::CoreAsk:
        ExecCoreAsk(req);
        return; // answered by the ask itself, maybe later
    case ThrCode::Unused2:
    case ThrCode::Unused6:
        // Codes that nothing posts: reaching one does nothing and is no fault.
        break;
    default:
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, TimerThr\nThrNo ")
                      + QString::number(int(req.ThrNo)) + QStringLiteral("\nThrPn1 = ")
                      + QString::number(req.ThrPn1) + QStringLiteral("\n'") + req.ThrPt1
                      + QStringLiteral("'\nWhich Case ?"));
        break;
    }
    // The poster that waits for this request, and only it, goes on.
    if (req.completion)
        req.completion->Complete(req.ThrPn1);
}

void RequestExecutor::ExecCoreAsk(ThrRequest &req)
{
    std::shared_ptr<ThrCompletion> completion = std::move(req.completion);
    const auto *ask = std::get_if<Fncts::MainThreadAsk>(&req.payload);
    if (!ask) {
        if (completion)
            completion->Complete(0);
        return;
    }
    if (completion) {
        std::erase_if(pendingAsks_,
                      [](const std::weak_ptr<ThrCompletion> &p) { return p.expired(); });
        pendingAsks_.push_back(completion);
    }
    // Answered once the ask is done: at once for a dialog or a message, when it has ended for a
    // sound the job waits for (the main thread goes on meanwhile).
    Fncts::PerformAsk(*ask, [completion](int answer) {
        if (completion)
            completion->Complete(answer);
    });
}

void RequestExecutor::ExecMessage(ThrRequest &req)
{
    if (req.ThrPn1 == 1)
        Fncts::Beep();
    else if (req.ThrPn1 == 2)
        Fncts::BeepNbT(3);
    Fncts::MsgBox(req.ThrPt1);
}

void RequestExecutor::ExecQuestion(ThrRequest &req)
{
    if (req.ThrPn1 == 1 || req.ThrPn1 == 2) {
        req.ThrPn1 = 0;
        Fncts::Beep();
    } else if (req.ThrPn1 == 3) {
        req.ThrPn1 = 1;
        Fncts::BeepNbT(3);
    }
    const QStringList captions = req.ThrPt2.split(u'\t');
    const auto caption = [&](int k) { return k < captions.size() ? captions.at(k) : QString(); };
    req.ThrPn1 =
        Fncts::MyDialogBox(req.ThrPt1, QString(), caption(0), caption(1), caption(2), req.ThrPn1);
}

void RequestExecutor::CheckBusyState()
{
    if ((Fncts::JobRunning() || View().ProgressShown()) && !Fncts::DrapMenu())
        return;
    Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, TimerThr.\n"
                                 "ThrNo = 5 : ProcessEnCours, DrapMenu, ProgWheelListe problem"));
}

void RequestExecutor::ExecCommandWord(ThrRequest &req)
{
    ExecPrefsResult(req);
    ExecNewRecords(req);

    const auto is = [&](const QString &word) {
        return req.ThrPt1.compare(word, Qt::CaseInsensitive) == 0;
    };
    if (is(ThrMot::FaireImpSitesWeb)) {
        target_.ImpSitesWeb(req.ThrPn1, req.ThrPt2);
        req.ThrPt1 = ThrMot::InitFiltrRefaireListe;
        req.ThrPn1 = ThrSuite::RefaireEvnts;
    } else if (is(ThrMot::FaireQueImpSitesWeb)) {
        target_.ImpSitesWeb(req.ThrPn1, req.ThrPt2);
        req.ThrPt1 = ThrMot::NePasRefaireListe;
        req.ThrPn1 = 0;
    }

    View().SetFilterButtonIdle();
    Fncts::ArretUrg = false;

    // Both rebuilds empty the search field (its boxes and filters stay), check that the job's
    // busy state is still on, and prepare the filters the coming list build reads.
    const auto prepareRebuild = [this] {
        View().InitButtFiltr(false, false);
        CheckBusyState();
        const Recherche::Params params = View().InitRecherche();
        View().EnableMenuBoutons(params.anyActive());
        return params;
    };
    if (is(ThrMot::InitFiltrRefaireListe)) {
        StartListBuild(prepareRebuild(), req.ThrPn1);
    } else if (is(ThrMot::ToutRelancer)) {
        target_.ReInitTout();
        View().ViderListe();
        prepareRebuild();
        StartLoad(req.ThrPn1);
    } else if (is(ThrMot::NePasRefaireListe)) {
        Fncts::SetJobRunning(false);
        View().EnableMenuBoutons(false);
        Q_EMIT jobEnded();
    }
}

void RequestExecutor::ExecFolderChange(ThrRequest &req)
{
    // A preference change hands its records over with this request: once in the index, those
    // whose write failed are among what the old folder still lacks, written below.
    ExecPrefsResult(req);

    // The windows refuse to close while a job runs: let them, for the time of this request.
    // A window that closes meanwhile enables the commands as they then are; once the job's busy
    // state is back, the enabling is applied again, with the filter button kept to stop the
    // preference change that posted this request.
    const auto busyAgain = [this] {
        Fncts::SetJobRunning(true);
        View().EnableMenuBoutons(true);
    };
    Fncts::SetJobRunning(false);
    const AutresFenetres &fenetres = target_.FenetresInstallees();
    bool ficheOuverte = false;
    {
        // Nor does another job's hold (the events window's fill on a worker) keep them.
        const Fncts::JobsLifted fermetures;
        if (fenetres.fiche->Ouverte())
            fenetres.fiche->Fermer(); // its close may keep it open
        ficheOuverte = fenetres.fiche->Ouverte();
        if (!ficheOuverte && fenetres.chiAff->Ouverte())
            fenetres.chiAff->Fermer();
    }
    if (ficheOuverte) {
        Fncts::Beep();
        Fncts::MyDialogBox(Localisation::Txt_AppPbReInit(), QString(), Localisation::Btn_Ok(),
                           QString(), QString(), 0);
        req.ThrPn1 = 0;
        target_.DatabaseFolderKept();
        busyAgain();
        return;
    }
    if (fenetres.evnts->Ouverte()) {
        target_.Donnees().FinirEditionEvnts();
        req.ThrPn1 = ThrSuite::OuvrirEvnts;
    } else {
        req.ThrPn1 = ThrSuite::LaisserEvnts;
    }
    // What only memory holds of the old folder would go with its index: written first, and
    // when some of it cannot be, the user chooses, as at the quit, between keeping the folder
    // (the changes stay, written again later) and changing all the same.
    const QStringList echecs = target_.SauverAvantChangementDossier();
    if (!echecs.isEmpty()) {
        Fncts::Beep();
        if (Fncts::MyDialogBox(WinMainTextes::QuitterMalgreMessage(echecs),
                               WinMainTextes::ChangerDossierMalgreExplication(),
                               WinMainTextes::Btn_ChangerDossierMalgre(),
                               Localisation::Btn_Annuler(), QString(), 1)
            != 1) {
            req.ThrPn1 = 0;
            target_.DatabaseFolderKept();
            busyAgain();
            return;
        }
    }
    // The access files are rewritten, over a large index on a worker with the commands off; the
    // job waits for this request's answer meanwhile, given (or given at teardown, as an ask's)
    // once the rest is done.
    std::shared_ptr<ThrCompletion> completion = std::move(req.completion);
    if (completion) {
        std::erase_if(pendingAsks_,
                      [](const std::weak_ptr<ThrCompletion> &p) { return p.expired(); });
        pendingAsks_.push_back(completion);
    }
    Fncts::SetJobRunning(true);
    target_.CreerHtAccessPuis(
        [this, busyAgain, completion, suite = req.ThrPn1, chemin = req.ThrPt2] {
            if (app_.Sfx)
                Fncts::PlayT(QStringLiteral("Msg"), true);
            busyAgain();

            // The settings belong to the main thread: the new folder is taken here, once everything
            // of the old folder has been saved.
            int reponse = suite;
            if (!chemin.isEmpty()) {
                const QString folder = Fncts::GetFitemAbsPath(chemin, false);
                if (folder.isEmpty()) {
                    reponse = 0;
                    target_.DatabaseFolderKept();
                    Fncts::ErrorReport(QStringLiteral("TimerThr, ThrNo = 8\n'") + chemin + u'\'');
                } else {
                    app_.DossBdD = Fncts::AbsPath_f(folder, true);
                    target_.DatabaseFolderChanged(app_.DossBdD);
                    // The preferences file names the new folder from now on, not from the quit
                    // only: a later start, or one after a crash, opens the folder this copy holds.
                    PrefsWinMain pw;
                    if (View().LirePrefsFenetre(pw))
                        app_.PrefsSauver(target_.FenetresInstallees().evnts->Ouverte(), pw);
                }
            } else {
                target_.DatabaseFolderKept();
            }
            if (completion)
                completion->Complete(reponse);
        });
}

// ---- jobs (each job's own file starts it and runs its last request) ----------------------------------------------------------------------------------

void RequestExecutor::ReapFinished()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            // The job has posted its last request; what is left of its thread only returns.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RequestExecutor::Start(JobKind kind, std::function<ThrRequest(RequestChannel &)> body)
{
    ReapFinished();
    for (const Worker &w : workers_) {
        if (w.kind == kind) {
            // The busy state belongs to a job that runs: it is left as it was, and the job that
            // still runs ends it with its last request.
            Fncts::ErrorReport(
                QStringLiteral("RequestExecutor::Start\nA job of kind %1 is still running")
                    .arg(int(kind)));
            return false;
        }
    }
    // Entered before the job's thread starts: a job may check the busy state as it begins.
    Fncts::SetJobRunning(true);
    Q_EMIT jobStarted();

    auto done = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<RequestChannel> ch = channel_;
    std::thread t([ch, done, body = std::move(body)] {
        // What the core asks on this thread goes through this job's channel.
        t_jobChannel = ch.get();
        ThrRequest last = body(*ch);
        done->store(true);
        if (int(last.ThrNo) >= 0 && !ch->Abandoned())
            ch->Post(std::move(last));
        t_jobChannel = nullptr;
    });
    workers_.push_back(Worker{kind, std::move(t), std::move(done)});
    return true;
}
