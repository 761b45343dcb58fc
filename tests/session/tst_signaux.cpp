// What the session tells the windows: each change emits its own signal, once, with what changed,
// and nothing else.
#include "session/session.h"

#include "common/app.h"
#include "common/fncts.h"
#include "faketarget.h"
#include "testsupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every signal of the session, written down as it comes.
void Noter(Session &s, QStringList &log)
{
    const auto nom = [&log](const char *n) { return [&log, n] { log << QString::fromLatin1(n); }; };
    const auto avecNo = [&log](const char *n) {
        return [&log, n](int no) { log << QStringLiteral("%1(%2)").arg(QString::fromLatin1(n)).arg(no); };
    };
    QObject::connect(&s, &Session::ficheEnregistree, &s, avecNo("ficheEnregistree"));
    QObject::connect(&s, &Session::chiAffEnregistre, &s, avecNo("chiAffEnregistre"));
    QObject::connect(&s, &Session::fichesRetirees, &s, nom("fichesRetirees"));
    QObject::connect(&s, &Session::evntsChanges, &s, nom("evntsChanges"));
    QObject::connect(&s, &Session::marquesChangees, &s, nom("marquesChangees"));
    QObject::connect(&s, &Session::ordreDatesChange, &s, nom("ordreDatesChange"));
    QObject::connect(&s, &Session::typesFicheChanges, &s, [&log](const PrefsOk::PairesTypes &p) {
        log << QStringLiteral("typesFicheChanges(%1>%2)").arg(p.anciens.join(u','), p.nouveaux.join(u','));
    });
    QObject::connect(&s, &Session::helpTagsChange, &s, nom("helpTagsChange"));
    QObject::connect(&s, &Session::finEditionRapport, &s, nom("finEditionRapport"));
    QObject::connect(&s, &Session::finEditionEvnts, &s, nom("finEditionEvnts"));
    QObject::connect(&s, &Session::premierPlanDemande, &s, nom("premierPlanDemande"));
    QObject::connect(&s, &Session::jobDemarre, &s, nom("jobDemarre"));
    QObject::connect(&s, &Session::jobTermine, &s, nom("jobTermine"));
}

TEST(SessionSignaux, EachChangeEmitsItsSignalOnce)
{
    const struct
    {
        const char *quoi;
        std::function<void(Session &)> faire;
        QStringList attendus;
    } cas[] = {
        {"record stored", [](Session &s) { s.AnnoncerFicheEnregistree(3); }, {"ficheEnregistree(3)"}},
        {"turnover stored", [](Session &s) { s.AnnoncerChiAffEnregistre(7); }, {"chiAffEnregistre(7)"}},
        {"records removed", [](Session &s) { s.AnnoncerFichesRetirees(); }, {"fichesRetirees"}},
        {"events", [](Session &s) { s.AnnoncerEvntsChanges(); }, {"evntsChanges"}},
        {"brands", [](Session &s) { s.AnnoncerMarquesChangees(); }, {"marquesChangees"}},
        {"date order", [](Session &s) { s.AnnoncerOrdreDates(); }, {"ordreDatesChange"}},
        {"record types",
         [](Session &s) {
             s.AnnoncerTypesFiche(PrefsOk::FaireRR_Types({"Cl", "Pr", "Fr"}, {"Cl", "Pro", "Fo"}));
         },
         {"typesFicheChanges(Pr,Fr>Pro,Fo)"}},
        {"help tags", [](Session &s) { s.AnnoncerHelpTags(); }, {"helpTagsChange"}},
        {"report edit", [](Session &s) { s.FinirEditionRapport(); }, {"finEditionRapport"}},
        {"events edit", [](Session &s) { s.FinirEditionEvnts(); }, {"finEditionEvnts"}},
        // A job of the executor: task strings that ask for nothing end it at its first request.
        {"job started and ended",
         [](Session &s) {
             ASSERT_TRUE(s.Executor().StartPrefsChange(QStringLiteral("\t"), QStringLiteral("\t"), -1));
             RunUntilIdle(s.Executor());
         },
         {"jobDemarre", "jobTermine"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        Fncts::SetJobRunning(false);
        App app;
        Session session(app);
        QStringList log;
        Noter(session, log);
        c.faire(session);
        EXPECT_EQ(log, c.attendus);
    }
}

} // namespace
