#include "session/loadthread.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "session/threadrequests.h"
#include "store/evenements.h"
#include "store/fiche.h"
#include "store/load.h"
#include "store/marques.h"
#include "system/disposal.h"
#include "system/heaps.h"

ThrRequest RunLoadJob(const LoadJobInput &in, RequestChannel &ch)
{
    // The index this load replaces is freed before the reading starts (see Disposal::WaitFreed);
    // never for long, and not at all once the load is abandoned.
    for (int i = 0; i < 40 && !ch.Abandoned(); ++i)
        if (Disposal::WaitFreed(std::chrono::milliseconds(50)))
            break;
    auto bd = std::make_shared<BaseDonnees>();
    const QString &dossier = in.settings.DossBdD;
    if (Fncts::PasNil_Existe_Alias(dossier, true)) {
        Store::FichsASignaler signales = Store::LireTsFichs(*bd, dossier);
        if (!Store::LireMarques(*bd, dossier, &signales.cheminsMarquesGardes))
            signales.illisibles.append(DbNames::DossParametres + u'/' + DbNames::FichMarques);
        Store::LireEvnts(*bd, dossier, signales);
        if (!signales.isEmpty() && !ch.Abandoned()) {
            ch.PostAndWait(MakeRequest(ThrCode::Message, 1, Store::TexteFichsASignaler(signales)));
        }
    }
    // Checked here, before the hand-over, so the main thread never installs an index that was
    // not checked and the list build can start as soon as it is installed. The check and the
    // events' links each run in parts of their own, one after the other: never more threads
    // than cores at a time, so the heaps the reading left with free memory are the ones the
    // list build then fills (a third thread beside two sets of parts made new heaps, and the
    // peak memory of a start rose by some 20 MB at 200,000 records).
    if (!ch.Abandoned())
        Store::CtrlNbFiches(*bd, QStringLiteral("ThreadLoad"), true);

    ThrRequest last;
    last.ThrNo = ThrCode::LoadFinished;
    last.ThrPn1 = in.followUp;
    last.payload = std::move(bd);
    return last;
}

// ---- on the main thread: starting the job, and its last request -------------------------

void RequestExecutor::ExecLoadFinished(ThrRequest &req)
{
    BaseDonnees &bd = Base();
    if (auto *loaded = req.Payload<std::shared_ptr<BaseDonnees>>(); loaded && *loaded) {
        // The load read into a private index; it becomes the window's whole. NoFiche belongs to
        // the window (the record window may show a record being created).
        const int noFiche = bd.NoFiche;
        bd = std::move(**loaded);
        bd.NoFiche = noFiche;
        loaded->reset();
    }
    target_.LoadInstalled();
    rendreApresChargement_ = true;
    View().FairePopMarques(app_.RechTypMarq[1]);
    const Recherche::Params params = View().InitRecherche();
    // A load always ends with a list build; it carries the follow-up the load was started with.
    StartListBuild(params, req.ThrPn1);
}

bool RequestExecutor::StartLoad(int followUp)
{
    // The job's thread makes its heap at its first allocation: set how heaps grow before, so
    // that heap too is usable whole from its start (see system/heaps.h).
    Heaps::GrowByLargeSteps();
    LoadJobInput in;
    in.settings = app_;
    in.followUp = followUp;
    return Start(JobKind::Load, [in](RequestChannel &ch) { return RunLoadJob(in, ch); });
}
