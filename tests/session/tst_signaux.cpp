// What the session tells the windows: every change a window makes to the shared data goes
// through a session method that changes it and emits its own signals, once, with what changed,
// and nothing else; the session's own work (a job, a deletion's end) tells its news itself, also
// with no view attached.
#include "session/session.h"

#include "common/app.h"
#include "common/fncts.h"
#include "store/evntsrows.h"
#include "store/marques.h"

#include "donnees.h"
#include "faketarget.h"
#include "fichetest.h"
#include "startedfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tst_signaux {

namespace {

using Quoi = AvisSession::ChangementEvnts::Quoi;

// A signal as written down: its name, and what it carries.
QString Texte(const char *nom)
{
    // A signal with no arguments is logged under its bare name, as "marquesChangees" or
    // "jobDemarre" in the expected lists.
    return QString::fromLatin1(nom);
}
QString Texte(const char *nom, int no)
{
    // A signal carrying one int is logged as name(number): ficheMontree emitted with 1 becomes
    // "ficheMontree(1)".
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(nom)).arg(no);
}
QString Texte(const char *nom, const PrefsOk::PairesTypes &p)
{
    // The old and new type lists are joined by commas on either side of '>': anciens {Pr,Fr} and
    // nouveaux {Pro,Fo} give "typesFicheChanges(Pr,Fr>Pro,Fo)".
    return QStringLiteral("%1(%2>%3)")
        .arg(QString::fromLatin1(nom), p.anciens.join(u','), p.nouveaux.join(u','));
}
QString Texte(const char *nom, const AvisSession::ChangementEvnts &c)
{
    // The names are picked by the Quoi value's integer, so they must stay in the order of Quoi's
    // values; a value added there needs its name at the same place here.
    static const char *const quoi[] = {"ListeRefaite", "FichesRetirees", "DatesNaiss", "Marque",
                                       "Texte",        "Date",           "Ajout",      "Retraits"};
    QString t = QStringLiteral("%1(%2").arg(QString::fromLatin1(nom),
                                            QString::fromLatin1(quoi[int(c.quoi)]));
    // Only a non-negative event number is appended: a removal of records is logged as
    // "evntsChanges(FichesRetirees)", a mark on event 1 as "evntsChanges(Marque,1)".
    if (c.evnt >= 0)
        t += QStringLiteral(",%1").arg(c.evnt);
    return t + u')';
}

// Every signal of the session, written down as it comes.
void Noter(Session &s, QStringList &log)
{
    // The session is the connection's context, so the connections go with it; log is held by
    // reference and must outlive the session. Emitted on this thread, a signal is logged at once,
    // in emission order.
    const auto suivre = [&s, &log](auto signal, const char *nom) {
        // The generic lambda passes whatever the signal carries to the Texte overload that matches
        // it; a signal whose arguments match none does not compile, so a new argument type needs
        // its own Texte.
        QObject::connect(&s.Avis(), signal, &s,
                         [&log, nom](const auto &...args) { log << Texte(nom, args...); });
    };
// #signal turns the member's identifier into the logged name, so the log's words are exactly the
// signals' names.
#define QUELLORA_SUIVRE(signal) suivre(&AvisSession::signal, #signal)
    QUELLORA_SUIVRE(ficheMontree);
    // The commas are the comma operator: the calls still run one after another, left to right.
    QUELLORA_SUIVRE(ficheEnregistree), QUELLORA_SUIVRE(ficheRenommee),
        QUELLORA_SUIVRE(chiAffEnregistre);
    QUELLORA_SUIVRE(fichesRetirees), QUELLORA_SUIVRE(evntsChanges),
        QUELLORA_SUIVRE(marquesChangees);
    QUELLORA_SUIVRE(ordreDatesChange), QUELLORA_SUIVRE(typesFicheChanges),
        QUELLORA_SUIVRE(helpTagsChange);
    QUELLORA_SUIVRE(finEditionRapport), QUELLORA_SUIVRE(finEditionEvnts),
        QUELLORA_SUIVRE(premierPlanDemande);
    // Only the signals named here reach the log; one left out of this list would pass every case
    // unseen.
    QUELLORA_SUIVRE(jobDemarre), QUELLORA_SUIVRE(jobTermine);
#undef QUELLORA_SUIVRE
}

// The index every case starts from: two records (Acme shown), three events, the base brand.
void Remplir(BaseDonnees &bd)
{
    bd.Fiches = {MakeFiche(QStringLiteral("Acme")), MakeFiche(QStringLiteral("Bravo"))};
    // Acme, record 0, is the shown record; the cases expecting NoFiche 0 afterwards rely on it.
    bd.NoFiche = 0;
    // The three events get numbers 0, 1 and 2 in this order, so "Deux" is event 1 and the next
    // event added is number 3.
    testsupport::AddEvnt(bd, false, testsupport::dh(2024, 1, 5), QStringLiteral("Un"), -1);
    testsupport::AddEvnt(bd, false, testsupport::dh(2024, 2, 5), QStringLiteral("Deux"), 1);
    testsupport::AddEvnt(bd, true, testsupport::dh(2024, 3, 5), QStringLiteral("Trois"), -1);
    // The brand table and its file table hold one entry each and are kept the same length.
    bd.TabMarques = {Store::MarqueBase.toString()};
    bd.TabMarqFich = {QString()};
}

// What the record window's close stores for record no (-1: a new one), with or without a birth
// date changed.
Store::ResultatFinFiche Stockage(const BaseDonnees &bd, int no, bool dates)
{
    Store::ResultatFinFiche r;
    r.fiche = MakeFiche(QStringLiteral("Charlie"));
    // With -1, StockerFiche appends the record: after Acme and Bravo it gets number 2.
    r.noFiche = no;
    r.mustWrite = true;
    // Remplir adds no birth date, so baseSlots is 0; with dates, the one added slot takes
    // TabDateNaiss to size 1 and the case expects evntsChanges(DatesNaiss).
    r.baseSlots = int(bd.TabDateNaiss.size());
    if (dates) {
        r.slotsAjoutes = {testsupport::dh(1980, 6, 1)};
        r.datesChanged = true;
    }
    return r;
}

// The brands window's OK over the base row and, with autre, one more brand.
Store::MarquesValidees Marques(bool autre)
{
    // The base row alone gives back Remplir's brand table, and the case expects no signal; with
    // Zeta added, marquesChangees is expected.
    QList<Store::RangMarque> rangs = {{QStringLiteral("base"), QString(), false, true}};
    if (autre)
        rangs.append({QStringLiteral("Zeta"), QString(), false, false});
    return Store::ValiderMarques(rangs, theApp(), QStringLiteral("base"));
}

// The events window's "-" over the lists' rows: the row of event e chosen, "Supprimer" answered.
Store::ResultatSuppEvnts SupprimerLigne(Session &s, int e)
{
    // The rows are built from the session's own data, so an event's row carries its number in
    // NoEvnt.
    QList<Store::LignEvnt> lignes =
        Store::FaireLignesEvnts(s.Bd(), DateHeure::Maintenant(), 1).Lignes;
    QList<bool> sel(lignes.size(), false);
    for (int r = 0; r < lignes.size(); ++r)
        sel[r] = lignes.at(r).NoEvnt == e;
    const Store::ChoixSuppEvnts choix = Store::ChoisirSuppEvnts(
        s.Bd(), std::as_const(lignes), sel, false, false, [](const Store::LignEvnt &) {
            return Store::ReponseSupp{1, false};
        });
    // The deletion and its signal come from the session's SupprimerEvnts, given the rows, the
    // selection and the choice.
    return s.Donnees().SupprimerEvnts(lignes, sel, choix);
}

// The end of a deletion of record 1, done at once or prepared on a worker (seuil 0), waited for.
void FinirSuppression(Session &s, int seuil)
{
    // The model starts empty: this helper only waits for the end, it does not check rows.
    FicheListModel lignes;
    bool fini = false;
    // The callback is the only sign that the end is done; seuil 0 sends it to a worker, 1000 does
    // it at once for this single record.
    const bool enFond = s.Suppression().FinirSuppression(
        {1}, lignes, seuil, [&fini](SuppressionSession::FinSuppression &) { fini = true; });
    EXPECT_EQ(enFond, seuil == 0);
    // qWaitFor spins the event loop so a worker's result can come back to this thread, for up to
    // 60 s; it returns at once if the end already ran.
    EXPECT_TRUE(QTest::qWaitFor([&fini] { return fini; }, 60000));
}

// A list build by the executor, with no view attached, ending with the follow-up suite.
void ConstruireListe(Session &s, int suite)
{
    ASSERT_TRUE(s.Executor().StartListBuild({}, suite));
    // The executor is run until idle, so jobDemarre, jobTermine and any event change are logged
    // before the caller compares.
    RunUntilIdle(s.Executor());
}

// Each test writes into its own temporary folder with fixed settings; the AppSettings part of
// theApp() is saved and restored, so settings changed by the cases do not carry into later tests.
class SessionSignaux : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        ASSERT_TRUE(m_base.isValid());
        // Only the AppSettings part of theApp() is copied; TearDown assigns that part back.
        m_saved = static_cast<AppSettings &>(theApp());
        // The trailing slash is needed because file names are appended straight to DossBdD.
        theApp().DossBdD = m_base.path() + u'/';
        theApp().Sfx = false;
        // The date order starts at 1, so the date-order case's change to 2 shows in the setting.
        theApp().NoFormDate = 1;
        // The record types start as Cl, Pr, Fr; the record-types case replaces them with Cl, Pro,
        // Fo.
        theApp().DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Fr")};
    }
    void TearDown() override
    {
        static_cast<AppSettings &>(theApp()) = m_saved;
        StartedProgramTest::TearDown();
    }

    QTemporaryDir m_base;
    AppSettings m_saved;
};

TEST_F(SessionSignaux, EachChangeEmitsItsSignalOnce)
{
    const struct
    {
        const char *quoi;
        std::function<void(Session &)> faire;
        QStringList attendus;
        // What the data holds afterwards (checked when given).
        std::function<bool(const BaseDonnees &)> fait;
    } cas[] = {
        // ---- the record window
        {"record shown",
         [](Session &s) { s.Donnees().ChoisirFicheMontree(1); },
         {"ficheMontree(1)"},
         [](const BaseDonnees &bd) { return bd.NoFiche == 1; }},
        {"record shown chosen again",
         [](Session &s) { s.Donnees().ChoisirFicheMontree(0); },
         {"ficheMontree(0)"},
         [](const BaseDonnees &bd) { return bd.NoFiche == 0; }},
        {"record stored",
         [](Session &s) { EXPECT_EQ(s.Donnees().StockerFiche(Stockage(s.Bd(), 1, false)), 1); },
         {},
         [](const BaseDonnees &bd) { return bd.Fiches.at(1).CP_NomFich() == u"Charlie"; }},
        {"new record stored with a birth date",
         [](Session &s) { EXPECT_EQ(s.Donnees().StockerFiche(Stockage(s.Bd(), -1, true)), 2); },
         {"evntsChanges(DatesNaiss)"},
         [](const BaseDonnees &bd) {
             // The new record is the third, and the birth date it brought is the table's only
             // slot.
             return bd.Fiches.size() == 3 && bd.TabDateNaiss.size() == 1;
         }},
        {"record written",
         [](Session &s) {
             // Written under "Acme", record 0 gets the disk name Acme.txt; the expected list puts
             // ficheRenommee before ficheEnregistree, and the log comparison checks that order.
             EXPECT_EQ(s.Donnees().EnregistrerFiche(0, QStringLiteral("Acme")),
                       DonneesSession::Ecriture::EcriteRenommee);
         },
         {"ficheRenommee(0)", "ficheEnregistree(0)"},
         [](const BaseDonnees &bd) { return bd.Fiches.at(0).NomFichDisque() == u"Acme.txt"; }},
        // ---- the turnover window
        {"turnover table stored",
         [](Session &s) { s.Donnees().EnregistrerChiAff(1, QStringLiteral("2024-0\t42\r")); },
         {"chiAffEnregistre(1)"},
         [](const BaseDonnees &bd) { return bd.Fiches.at(1).CP_ChiAff() == u"2024-0\t42\r"; }},
        {"turnover file written again", [](Session &s) { s.Donnees().ReecrireChiAff(1); }, {}, {}},
        // ---- the brands window
        {"brands changed",
         [](Session &s) { s.Donnees().EnregistrerMarques(Marques(true), QStringLiteral("base")); },
         {"marquesChangees"},
         [](const BaseDonnees &bd) { return bd.TabMarques.contains(u"Zeta"); }},
        {"brands unchanged",
         [](Session &s) { s.Donnees().EnregistrerMarques(Marques(false), QStringLiteral("base")); },
         {},
         {}},
        // ---- the events window
        {"event marked",
         [](Session &s) { s.Donnees().MarquerEvnt(1, true); },
         {"evntsChanges(Marque,1)"},
         [](const BaseDonnees &bd) { return bd.TbEvntChM.at(1); }},
        {"event text",
         [](Session &s) { s.Donnees().EcrireTexteEvnt(2, QStringLiteral("Autre")); },
         {"evntsChanges(Texte,2)"},
         [](const BaseDonnees &bd) { return bd.TbEvntTxt.at(2) == u"Autre"; }},
        {"event day",
         [](Session &s) { s.Donnees().DaterEvnt(0, testsupport::dh(2025, 1, 1)); },
         {"evntsChanges(Date,0)"},
         [](const BaseDonnees &bd) { return bd.TbEvntDate.at(0) == testsupport::dh(2025, 1, 1); }},
        {"event added",
         [](Session &s) {
             // The new event is number 3, after Remplir's three, and belongs to record 1.
             EXPECT_EQ(s.Donnees().AjouterEvnt(testsupport::dh(2025, 1, 1), 1, 1).NoEvnt, 3);
         },
         {"evntsChanges(Ajout,3)"},
         [](const BaseDonnees &bd) { return bd.TbEvntNoF.size() == 4 && bd.TbEvntNoF.at(3) == 1; }},
        {"event removed",
         [](Session &s) { EXPECT_EQ(SupprimerLigne(s, 1).NbSupprimes, 1); },
         {"evntsChanges(Retraits)"},
         [](const BaseDonnees &bd) { return !bd.TbEvntTxt.contains(u"Deux"); }},
        {"no event removed",
         [](Session &s) { EXPECT_EQ(SupprimerLigne(s, -5).NbSupprimes, 0); },
         {},
         [](const BaseDonnees &bd) { return bd.TbEvntTxt.size() == 3; }},
        // ---- the deletion: the session's end, then the record the list chose
        {"records removed",
         [](Session &s) { s.Donnees().RetirerFiches({1}); },
         {"evntsChanges(FichesRetirees)"},
         [](const BaseDonnees &bd) { return bd.Fiches.size() == 1; }},
        {"no record removed", [](Session &s) { s.Donnees().RetirerFiches({}); }, {}, {}},
        {"deletion's end at once",
         [](Session &s) { FinirSuppression(s, 1000); },
         {"evntsChanges(FichesRetirees)"},
         [](const BaseDonnees &bd) { return bd.Fiches.size() == 1; }},
        {"deletion's end on a worker",
         [](Session &s) { FinirSuppression(s, 0); },
         {"evntsChanges(FichesRetirees)"},
         [](const BaseDonnees &bd) { return bd.Fiches.size() == 1; }},
        {"record shown after a deletion",
         [](Session &s) {
             // With NoFiche -2 the shown record becomes 1; the next case leaves NoFiche at 0 and
             // it stays 0, and both emit fichesRetirees.
             testsupport::Donnees(s).NoFiche = -2;
             s.Donnees().MontrerApresRetrait(1);
         },
         {"fichesRetirees"},
         [](const BaseDonnees &bd) { return bd.NoFiche == 1; }},
        {"record kept after a deletion",
         [](Session &s) { s.Donnees().MontrerApresRetrait(1); },
         {"fichesRetirees"},
         [](const BaseDonnees &bd) { return bd.NoFiche == 0; }},
        // ---- the preferences
        {"date order",
         [](Session &s) {
             s.Donnees().ChangerOrdreDates(2);
             // The preference change reaches theApp() itself, which TearDown restores.
             EXPECT_EQ(theApp().NoFormDate, 2);
         },
         {"ordreDatesChange"},
         {}},
        {"record types",
         [](Session &s) {
             s.Donnees().ChangerTypesFiche({"Cl", "Pro", "Fo"});
             EXPECT_EQ(theApp().DiffTypes, (QStringList{"Cl", "Pro", "Fo"}));
         },
         {"typesFicheChanges(Pr,Fr>Pro,Fo)"},
         {}},
        {"help tags",
         [](Session &s) {
             s.Donnees().ChangerHelpTags(false);
             // Each case sets AffHelpTag to true first, so turning it off here is a change.
             EXPECT_FALSE(theApp().AffHelpTag);
         },
         {"helpTagsChange"},
         {}},
        // ---- what reads the data asks for the edits still open
        {"report edit",
         [](Session &s) { s.Donnees().FinirEditionRapport(); },
         {"finEditionRapport"},
         {}},
        {"events edit",
         [](Session &s) { s.Donnees().FinirEditionEvnts(); },
         {"finEditionEvnts"},
         {}},
        // ---- the session's jobs, with no view attached. Task strings that ask for nothing end a
        // preference change at its first request.
        {"job started and ended",
         [](Session &s) {
             ASSERT_TRUE(
                 s.Executor().StartPrefsChange(QStringLiteral("\t"), QStringLiteral("\t"), -1));
             // Draining the executor lets jobTermine arrive before the log is compared.
             RunUntilIdle(s.Executor());
         },
         {"jobDemarre", "jobTermine"},
         {}},
        {"list build after new records",
         [](Session &s) { ConstruireListe(s, ThrSuite::RefaireEvnts); },
         {"jobDemarre", "jobTermine", "evntsChanges(ListeRefaite)"},
         {}},
        {"list build after a new folder",
         [](Session &s) { ConstruireListe(s, ThrSuite::OuvrirEvnts); },
         {"jobDemarre", "jobTermine", "evntsChanges(ListeRefaite)"},
         {}},
        {"list build, the events left alone",
         [](Session &s) { ConstruireListe(s, ThrSuite::LaisserEvnts); },
         {"jobDemarre", "jobTermine"},
         {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        // Each case starts with a clean fake UI.
        testsupport::resetFakeUi();
        // Each case starts with no job marked as running, whatever the case before it left.
        Fncts::SetJobRunning(false);
        theApp().AffHelpTag = true;
        Session session(theApp());
        // The data is filled before Noter connects, so filling it never reaches the log.
        Remplir(testsupport::Donnees(session));
        QStringList log;
        Noter(session, log);
        c.faire(session);
        // The lists must be equal, so order and count both matter: a signal emitted twice or an
        // extra one fails the case.
        EXPECT_EQ(log, c.attendus);
        // Cases with no check of the data test only their signals.
        if (c.fait) {
            EXPECT_TRUE(c.fait(session.Bd()));
        }
    }
}

} // namespace

} // namespace tst_signaux
