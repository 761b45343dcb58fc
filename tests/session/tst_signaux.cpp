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

// A signal as written down: its name, and what it carries.
QString Texte(const char *nom)
{
    return QString::fromLatin1(nom);
}
QString Texte(const char *nom, int no)
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(nom)).arg(no);
}
QString Texte(const char *nom, const PrefsOk::PairesTypes &p)
{
    return QStringLiteral("%1(%2>%3)")
        .arg(QString::fromLatin1(nom), p.anciens.join(u','), p.nouveaux.join(u','));
}

// Every signal of the session, written down as it comes.
void Noter(Session &s, QStringList &log)
{
    const auto suivre = [&s, &log](auto signal, const char *nom) {
        QObject::connect(&s, signal, &s,
                         [&log, nom](const auto &...args) { log << Texte(nom, args...); });
    };
#define QUELLORA_SUIVRE(signal) suivre(&Session::signal, #signal)
    QUELLORA_SUIVRE(ficheEnregistree), QUELLORA_SUIVRE(ficheRenommee),
        QUELLORA_SUIVRE(chiAffEnregistre);
    QUELLORA_SUIVRE(fichesRetirees), QUELLORA_SUIVRE(evntsChanges),
        QUELLORA_SUIVRE(marquesChangees);
    QUELLORA_SUIVRE(ordreDatesChange), QUELLORA_SUIVRE(typesFicheChanges),
        QUELLORA_SUIVRE(helpTagsChange);
    QUELLORA_SUIVRE(finEditionRapport), QUELLORA_SUIVRE(finEditionEvnts),
        QUELLORA_SUIVRE(premierPlanDemande);
    QUELLORA_SUIVRE(jobDemarre), QUELLORA_SUIVRE(jobTermine);
#undef QUELLORA_SUIVRE
}

TEST(SessionSignaux, EachChangeEmitsItsSignalOnce)
{
    const struct
    {
        const char *quoi;
        std::function<void(Session &)> faire;
        QStringList attendus;
    } cas[] = {
        {"record stored",
         [](Session &s) { s.AnnoncerFicheEnregistree(3); },
         {"ficheEnregistree(3)"}},
        {"turnover stored",
         [](Session &s) { s.AnnoncerChiAffEnregistre(7); },
         {"chiAffEnregistre(7)"}},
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
             ASSERT_TRUE(
                 s.Executor().StartPrefsChange(QStringLiteral("\t"), QStringLiteral("\t"), -1));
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
