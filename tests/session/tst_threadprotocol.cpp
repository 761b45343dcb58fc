// The thread request protocol: what each request does on the main thread, that every waiting
// worker gets its own answer, that list changes wait for a walk to end, and many builds, stop
// requests and messages running together (this suite also runs under ThreadSanitizer).

#include "common/app.h"
#include "common/localisation.h"
#include "faketarget.h"
#include "session/listmodel.h"
#include "session/listthread.h"
#include "session/winmain_textes.h"
#include "startedfixture.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace tst_threadprotocol {

namespace {

class Protocol : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        app.Sfx = false;
        app.AnneeCour = 2024;
    }

    // Posts from a worker thread and waits for the answer while the main thread turns its loop.
    int PostFromWorker(RequestExecutor &exec, ThrRequest req)
    {
        std::atomic<bool> done{false};
        int answer = -99;
        std::shared_ptr<RequestChannel> ch = exec.Channel();
        std::thread t([&] {
            answer = ch->PostAndWait(std::move(req));
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        t.join();
        return answer;
    }

    // Like the starter of a job: the busy state is on when a job's requests arrive.
    void Busy()
    {
        Fncts::SetJobRunning(true);
        target.progress = true;
    }

    QStringList CallsAmong(const QStringList &wanted) const
    {
        QStringList seen;
        for (const QString &c : target.calls)
            if (wanted.contains(c))
                seen << c;
        return seen;
    }

    App app;
    FakeTarget target;
};

} // namespace

TEST_F(Protocol, MessagesAndQuestionsFromAWorker)
{
    const struct
    {
        ThrCode code;
        int pn1;
        QString captions;
        int beeps;
        int answer; // the answer the worker reads
        int icon;   // the icon the dialog was given (questions)
    } cases[] = {
        {ThrCode::Message, 0, {}, 0, 0, -1},
        {ThrCode::Message, 1, {}, 1, 1, -1},
        {ThrCode::Message, 2, {}, 3, 2, -1},
        {ThrCode::Question, 3, "Oui\tNon\tPlus tard", 3, 2, 1},
        {ThrCode::Question, 1, "Ok\t\t", 1, 2, 0},
        {ThrCode::Question, 0, "Ok", 0, 2, 0},
    };
    RequestExecutor exec(target, target, app);
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = {2};
        const int beeps = Fncts::BeepCount();
        const int answer =
            PostFromWorker(exec, MakeRequest(c.code, c.pn1, QStringLiteral("Texte"), c.captions));
        EXPECT_EQ(Fncts::BeepCount() - beeps, c.beeps) << int(c.code) << " " << c.pn1;
        EXPECT_EQ(answer, c.answer) << int(c.code) << " " << c.pn1;
        const testsupport::FakeUi &ui = testsupport::fakeUi();
        if (c.code == ThrCode::Message) {
            EXPECT_EQ(ui.messages, QStringList{"Texte"});
            EXPECT_TRUE(ui.dialogs.isEmpty());
        } else {
            ASSERT_EQ(ui.dialogs.size(), 1);
            const QStringList caps = c.captions.split(u'\t');
            EXPECT_EQ(ui.dialogs[0].message, QStringLiteral("Texte"));
            EXPECT_EQ(ui.dialogs[0].actionCaption, caps.value(0));
            EXPECT_EQ(ui.dialogs[0].cancelCaption, caps.value(1));
            EXPECT_EQ(ui.dialogs[0].alternateCaption, caps.value(2));
            EXPECT_EQ(ui.dialogs[0].icon, c.icon);
        }
    }
}

TEST_F(Protocol, RowsReadyFollowsUpOnTheEventsWindow)
{
    const struct
    {
        int followUp;
        bool eventsOpen;
        QStringList calls;
    } cases[] = {
        {-3,
         true,
         {"FilterIdle", "RemplirListe", "ListeEvntsRefaite", "EnableMenuBoutons(false)",
          "SortList"}},
        // The session tells the new lists whether the events window is open or not.
        {-3,
         false,
         {"FilterIdle", "RemplirListe", "ListeEvntsRefaite", "EnableMenuBoutons(false)",
          "SortList"}},
        {-4,
         true,
         {"FilterIdle", "RemplirListe", "ListeEvntsRefaite", "EnableMenuBoutons(false)",
          "SortList"}},
        {-4,
         false,
         {"FilterIdle", "RemplirListe", "ListeEvntsRefaite", "ShowEventsWindow", "SortList"}},
        {-5, true, {"FilterIdle", "RemplirListe", "EnableMenuBoutons(false)", "SortList"}},
        {0, true, {"FilterIdle", "RemplirListe", "EnableMenuBoutons(false)", "SortList"}},
    };
    for (const auto &c : cases) {
        target = FakeTarget();
        target.eventsOpen = c.eventsOpen;
        Busy();
        Fncts::ArretUrg = true; // a stop request while the list was built
        RequestExecutor exec(target, target, app);
        target.Suivre(exec);
        ThrRequest r = MakeRequest(ThrCode::RowsReady, c.followUp);
        auto rows = std::make_shared<ListBuildResult>();
        rows->rows = {QStringLiteral("row")};
        r.payload = rows;
        exec.Post(r);
        RunUntilIdle(exec);
        EXPECT_EQ(target.calls, c.calls) << c.followUp << " " << c.eventsOpen;
        EXPECT_EQ(target.rows, QStringList{"row"});
        EXPECT_FALSE(Fncts::JobRunning());
        EXPECT_TRUE(Fncts::DrapMenu());
        EXPECT_FALSE(target.progress);
        EXPECT_FALSE(Fncts::ArretUrg.load());
    }
}

TEST_F(Protocol, CommandWords)
{
    const struct
    {
        QString word;
        int pn1;
        bool busy;
        QStringList calls; // the calls among those watched, in order
        bool listRebuilt;
        bool checkMessage;
    } cases[] = {
        {"FaireImpSitesWeb",
         12,
         true,
         {"ImpSitesWeb(12,sites)", "FilterIdle", "InitButtFiltr(false,false)", "InitRecherche",
          "EnableMenuBoutons(false)", "FilterIdle", "RemplirListe", "ListeEvntsRefaite",
          "EnableMenuBoutons(false)"},
         true,
         false},
        {"FaireQueImpSitesWeb",
         3,
         true,
         {"ImpSitesWeb(3,sites)", "FilterIdle", "EnableMenuBoutons(false)"},
         false,
         false},
        {"tout-relancer",
         -5,
         true,
         {"FilterIdle", "ReInitTout", "InitButtFiltr(false,false)", "InitRecherche",
          "EnableMenuBoutons(false)", "LoadInstalled", "InitRecherche", "FilterIdle",
          "RemplirListe", "EnableMenuBoutons(false)"},
         true,
         false},
        {"InitFiltr-RefaireListe",
         -5,
         false,
         {"FilterIdle", "InitButtFiltr(false,false)", "InitRecherche", "EnableMenuBoutons(false)",
          "FilterIdle", "RemplirListe", "EnableMenuBoutons(false)"},
         true,
         true},
        {"NePasRefaireListe", 0, true, {"FilterIdle", "EnableMenuBoutons(false)"}, false, false},
        {"Autre", 0, true, {"FilterIdle"}, false, false},
    };
    const QStringList watched = {"ImpSitesWeb(12,sites)",
                                 "ImpSitesWeb(3,sites)",
                                 "FilterIdle",
                                 "InitButtFiltr(false,false)",
                                 "InitRecherche",
                                 "EnableMenuBoutons(false)",
                                 "ReInitTout",
                                 "LoadInstalled",
                                 "RemplirListe",
                                 "ListeEvntsRefaite"};
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        target = FakeTarget();
        target.eventsOpen = true;
        target.bd.Fiches = {MakeFiche("A")};
        Fncts::SetJobRunning(false);
        if (c.busy)
            Busy();
        Fncts::ArretUrg = true;
        {
            RequestExecutor exec(target, target, app);
            exec.Post(MakeRequest(ThrCode::CommandWord, c.pn1, c.word, QStringLiteral("sites")));
            RunUntilIdle(exec);
        }
        EXPECT_EQ(CallsAmong(watched), c.calls) << qPrintable(c.word);
        EXPECT_EQ(target.fills, c.listRebuilt ? 1 : 0) << qPrintable(c.word);
        EXPECT_EQ(testsupport::fakeUi().messages.size(), c.checkMessage ? 1 : 0)
            << qPrintable(c.word);
        EXPECT_FALSE(Fncts::ArretUrg.load());
        if (c.word != QStringLiteral("Autre")) {
            EXPECT_FALSE(Fncts::JobRunning()) << qPrintable(c.word);
        }
    }
}

TEST_F(Protocol, UnusedCodesDoNothingAndUnknownOnesAreReported)
{
    const struct
    {
        int code;
        bool reported;
    } cases[] = {
        {2, false}, {6, false}, {10, true}, {-7, true}, {-1, true},
    };
    RequestExecutor exec(target, target, app);
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        target.calls.clear();
        // Whatever the code, the worker that waits gets its answer and goes on.
        const int answer =
            PostFromWorker(exec, MakeRequest(ThrCode(c.code), 4, QStringLiteral("abc")));
        EXPECT_EQ(answer, 4) << c.code;
        const QStringList report = {
            QStringLiteral("Error ! Please contact the authors, TimerThr\nThrNo %1\n"
                           "ThrPn1 = 4\n'abc'\nWhich Case ?")
                .arg(c.code)};
        EXPECT_EQ(testsupport::fakeUi().messages, c.reported ? report : QStringList()) << c.code;
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty()) << c.code;
        EXPECT_TRUE(target.calls.isEmpty()) << c.code;
    }
}

TEST_F(Protocol, SelectRowRunsAfterTheCurrentEvent)
{
    RequestExecutor exec(target, target, app);
    target.bd.NoFiche = 7;
    exec.Post(MakeRequest(ThrCode::SelectShownRow));
    EXPECT_TRUE(target.calls.isEmpty());
    RunUntilIdle(exec);
    EXPECT_EQ(target.calls, QStringList{"SelectRow(7)"});
}

TEST_F(Protocol, ListChangesWaitForTheEndOfAWalk)
{
    RequestExecutor exec(target, target, app);
    {
        RequestExecutor::WalkGuard outer(exec);
        {
            RequestExecutor::WalkGuard inner(exec);
            exec.Post(MakeRequest(ThrCode::SelectShownRow));
            // A message is not a change of the list: it is shown during the walk.
            EXPECT_EQ(PostFromWorker(exec, MakeRequest(ThrCode::Message, 0, QStringLiteral("m"))),
                      0);
            EXPECT_EQ(testsupport::fakeUi().messages, QStringList{"m"});
        }
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(target.calls.isEmpty());
        EXPECT_FALSE(exec.Idle());
    }
    RunUntilIdle(exec);
    EXPECT_EQ(target.calls, QStringList{"SelectRow(-1)"});
}

TEST_F(Protocol, FolderChangeAnswers)
{
    QTemporaryDir newFolder;
    const QStringList nonSauves = {WinMainTextes::NonSauveFiche(QStringLiteral("Acme")),
                                   WinMainTextes::NonSauveEvnts()};
    const struct
    {
        bool recordOpen, refuses, eventsOpen;
        QStringList notSaved; // what the old folder's files could not be given
        QList<int> questionAnswers;
        int answer;
        bool folderChanged;
    } cases[] = {
        {false, false, true, {}, {}, -4, true},
        {false, false, false, {}, {}, -5, true},
        {true, false, false, {}, {}, -5, true},
        {true, true, true, {}, {}, 0, false},
        // What could not be written: the user keeps the folder (Cancel, Escape) or changes anyway.
        {false, false, false, nonSauves, {2}, 0, false},
        {false, false, true, nonSauves, {0}, 0, false},
        {false, false, true, nonSauves, {1}, -4, true},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = c.questionAnswers;
        target = FakeTarget();
        target.recordOpen = c.recordOpen;
        target.recordRefusesClose = c.refuses;
        target.eventsOpen = c.eventsOpen;
        target.nonSauves = c.notSaved;
        app.DossBdD = QStringLiteral("/ancien/");
        Busy();
        RequestExecutor exec(target, target, app);
        const int answer =
            PostFromWorker(exec, MakeRequest(ThrCode::FolderChange, 0, {}, newFolder.path()));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(app.DossBdD,
                  c.folderChanged ? newFolder.path() + u'/' : QStringLiteral("/ancien/"));
        EXPECT_EQ(testsupport::fakeUi().dialogs.size(), c.refuses || !c.notSaved.isEmpty() ? 1 : 0);
        if (!c.notSaved.isEmpty() && !testsupport::fakeUi().dialogs.isEmpty()) {
            const Fncts::DialogRequest &q = testsupport::fakeUi().dialogs.first();
            EXPECT_EQ(q.message, WinMainTextes::QuitterMalgreMessage(c.notSaved));
            EXPECT_EQ(q.explanation, WinMainTextes::ChangerDossierMalgreExplication());
            EXPECT_EQ(q.actionCaption, WinMainTextes::Btn_ChangerDossierMalgre());
            EXPECT_EQ(q.cancelCaption, Localisation::Btn_Annuler());
            // Kept: nothing of the old folder is rewritten for a change that does not happen.
            EXPECT_EQ(target.count("CreerHtAccess"), c.folderChanged ? 1 : 0);
        }
        EXPECT_EQ(target.count("SauvEvnts"), c.refuses ? 0 : 1);
        EXPECT_TRUE(Fncts::JobRunning()); // the preference change goes on
        EXPECT_TRUE(target.eventsOpen == c.eventsOpen);
        // Its busy state is shown again once the windows have closed, the filter button kept to
        // stop it.
        EXPECT_EQ(target.calls.filter(QStringLiteral("EnableMenuBoutons")),
                  QStringList{"EnableMenuBoutons(true)"});
        EXPECT_GT(target.calls.indexOf(QStringLiteral("EnableMenuBoutons(true)")),
                  std::max(target.calls.lastIndexOf(QStringLiteral("CloseRecordWindow")),
                           target.calls.lastIndexOf(QStringLiteral("CreerHtAccess"))));
    }
}

TEST_F(Protocol, LoadHandsTheFolderOverAndBuildsTheList)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("Acme.TXT", Store::CreerTxtFiche(MakeFiche("Acme"), {}).toUtf8());
    write("Bravo.txt", Store::CreerTxtFiche(MakeFiche("Bravo"), {}).toUtf8());
    write("Casse.txt", QByteArray("\xff\xfe\xfd broken"));
    write("notes.md", "not a record");
    app.DossBdD = dir.path() + u'/';

    RequestExecutor exec(target, target, app);
    ASSERT_TRUE(exec.StartLoad(ThrSuite::OuvrirEvnts));
    EXPECT_FALSE(Fncts::DrapMenu());
    RunUntilIdle(exec);

    EXPECT_EQ(target.bd.Fiches.size(), 3);
    EXPECT_EQ(target.rows.size(), 3);
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{Store::TexteFichsIlisibles({"Casse.txt"})});
    // Started with follow-up -4 and the events window closed: it opens once the list is ready.
    EXPECT_EQ(CallsAmong({"LoadInstalled", "FairePopMarques()", "InitRecherche", "RemplirListe",
                          "ShowEventsWindow", "SortList"}),
              (QStringList{"LoadInstalled", "FairePopMarques()", "InitRecherche", "RemplirListe",
                           "ShowEventsWindow", "SortList"}));
    EXPECT_TRUE(Fncts::DrapMenu());
}

// Everything the load could not take as it is goes into one message: the record files, the brand
// and event lists that could not be read, then the record files named like another record.
TEST_F(Protocol, LoadTellsOnceOfEveryFileItCouldNotTakeAsItIs)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("Acme.txt", Store::CreerTxtFiche(MakeFiche("Acme"), {}).toUtf8());
    write("ACME.txt", Store::CreerTxtFiche(MakeFiche("ACME"), {}).toUtf8());
    write("Casse.txt", QByteArray("\xff\xfe\xfd broken"));
    write("..txt", Store::CreerTxtFiche(MakeFiche("."), {}).toUtf8()); // no record may be "."
    ASSERT_TRUE(QDir(dir.path()).mkdir("@@_Parametres"));
    write("@@_Parametres/ListeMarques.txt", QByteArray("Alpha\r\nCaf\xe9\r\n"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("@@_Parametres/ListeEvenmts.txt"));
    app.DossBdD = dir.path() + u'/';

    RequestExecutor exec(target, target, app);
    ASSERT_TRUE(exec.StartLoad(ThrSuite::LaisserEvnts));
    RunUntilIdle(exec);

    ASSERT_EQ(target.bd.Fiches.size(), 3);
    QStringList enDouble;
    for (const Fiche &f : std::as_const(target.bd.Fiches))
        if (f.NomFichDisque() != u"Casse.txt" && f.LectureEchouee)
            enDouble << f.NomFichDisque().toString();
    ASSERT_EQ(enDouble.size(), 1); // the later of Acme and ACME in the folder's order
    EXPECT_TRUE(target.bd.MarquesIllisibles);
    EXPECT_TRUE(target.bd.EvntsIllisibles);
    EXPECT_EQ(
        testsupport::fakeUi().messages,
        QStringList{Store::TexteFichsASignaler(
            {{"Casse.txt", "@@_Parametres/ListeMarques.txt", "@@_Parametres/ListeEvenmts.txt"},
             enDouble,
             {},
             {}})});
    EXPECT_TRUE(Fncts::DrapMenu());
}

TEST_F(Protocol, ARefusedStartLeavesTheBusyStateAsItWas)
{
    // Each first job waits for the main thread, which does not answer yet: the load on the
    // report of a file it cannot read, the list build on that of a record without a date, the
    // preference change on its change of folder.
    QTemporaryDir dossier;
    QTemporaryDir nouveau;
    {
        QFile f(dossier.filePath("Casse.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xff\xfe broken");
    }
    const struct
    {
        const char *nom;
        std::function<bool(RequestExecutor &)> start;
    } cases[] = {
        {"load", [](RequestExecutor &e) { return e.StartLoad(ThrSuite::LaisserEvnts); }},
        {"list",
         [](RequestExecutor &e) {
             return e.StartListBuild(Recherche::Params{}, ThrSuite::LaisserEvnts);
         }},
        {"prefs",
         [&](RequestExecutor &e) {
             return e.StartPrefsChange(QStringLiteral("\t\tTout-Relancer"),
                                       QStringLiteral("\t\t") + nouveau.path(), -1);
         }},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        target = FakeTarget();
        target.bd.Fiches = {MakeFiche("A"), MakeFiche("B")};
        target.bd.Fiches[1].CP_DateModif = DateHeure();
        app.DossBdD = dossier.path() + u'/';
        Fncts::SetJobRunning(false);
        RequestExecutor exec(target, target, app);
        target.Suivre(exec);
        ASSERT_TRUE(c.start(exec)) << c.nom;
        EXPECT_TRUE(Fncts::JobRunning() && target.progress) << c.nom;

        // Whatever the state a refused start finds, it leaves it: here nothing shows as busy.
        Fncts::SetJobRunning(false);
        target.progress = false;
        EXPECT_FALSE(c.start(exec)) << c.nom;
        EXPECT_FALSE(Fncts::JobRunning()) << c.nom;
        EXPECT_FALSE(target.progress) << c.nom;
        EXPECT_EQ(testsupport::fakeUi().messages.size(), 1) << c.nom; // the internal-error report

        // The job that runs ends its work, and the commands come back.
        Fncts::SetJobRunning(true);
        RunUntilIdle(exec);
        EXPECT_TRUE(Fncts::DrapMenu()) << c.nom;
        EXPECT_FALSE(target.progress) << c.nom;
    }
}

TEST_F(Protocol, AListBuildHandsItsRowsOverSortedAsTheListIs)
{
    // Names that differ by letter case and accents only, ties, turnovers with hidden zeros.
    const struct
    {
        const char *nom, *ville, *ca;
    } fiches[] = {
        {"bravo", "Lyon", "2024-1\t1500\t20"},   {"Éric", "lyon", "2024-1\t0\t0"},
        {"alpha", "Paris", "2024-1\t1500\t10"},  {"Alpha", "Écully", ""},
        {"eva", "Paris", "2024-1\t99\t1000000"}, {"Charlie", "", "2024-1\t-5\t0"},
        {"zoé", "Brest", "2024-1\t1500\t10"},
    };
    QList<QStringList> attendues; // the same rows as the model would hold them
    for (int i = 0; i < int(std::size(fiches)); ++i) {
        Fiche f = MakeFiche(QString::fromUtf8(fiches[i].nom));
        f.setCPEtsVille(u'\t' + QString::fromUtf8(fiches[i].ville));
        f.setCP_ChiAff(QString::fromUtf8(fiches[i].ca));
        target.bd.Fiches << f;
        attendues << ListeFiches::LigneListe(f, i, app.AnneeCour, app.MasqValNul).split(u'\t');
    }
    const struct
    {
        int column;
        Qt::SortOrder order;
    } cases[] = {
        {Store::ColNomEts, Qt::AscendingOrder},
        {Store::ColNomEts, Qt::DescendingOrder},
        {Store::ColVille, Qt::AscendingOrder},
        {Store::ColCAN, Qt::DescendingOrder},
        {Store::ColCAN1, Qt::AscendingOrder},
        {Store::ColNoFiche, Qt::DescendingOrder},
        {-1, Qt::AscendingOrder},
    };
    for (const auto &c : cases) {
        // The list's own order, by its model on the main thread.
        FicheListModel liste;
        liste.sort(c.column, c.order);
        liste.setRows(attendues);
        QStringList ordre;
        for (int r = 0; r < liste.rowCount(); ++r)
            ordre << liste.cell(r, Store::ColNoFiche);

        target.sort = liste.sortSpec();
        target.rows.clear();
        RequestExecutor exec(target, target, app);
        ASSERT_TRUE(exec.StartListBuild(Recherche::Params{}, ThrSuite::LaisserEvnts));
        RunUntilIdle(exec);
        QStringList recu;
        for (const QString &ligne : std::as_const(target.rows))
            recu << ligne.section(u'\t', Store::ColNoFiche, Store::ColNoFiche);
        EXPECT_EQ(recu, ordre) << c.column << ' ' << int(c.order);
    }
}

TEST_F(Protocol, EveryWaitingWorkerGetsItsOwnAnswer)
{
    // The answer depends on the question, so an answer delivered to the wrong worker shows.
    Fncts::UiHooks h = Fncts::CurrentUiHooks();
    h.dialogBox = [](const Fncts::DialogRequest &r) { return r.message.toInt() % 3 + 1; };
    Fncts::SetUiHooks(h);

    RequestExecutor exec(target, target, app);
    std::shared_ptr<RequestChannel> ch = exec.Channel();
    constexpr int kThreads = 12;
    constexpr int kQuestions = 60;
    std::atomic<int> wrong{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int q = 0; q < kQuestions; ++q) {
                const int key = t * 1000 + q;
                const int answer = ch->PostAndWait(
                    MakeRequest(ThrCode::Question, 0, QString::number(key), "a\tb\tc"));
                if (answer != key % 3 + 1)
                    ++wrong;
            }
            ++finished;
        });
    }
    while (finished < kThreads)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(Protocol, ManyBuildsStopRequestsAndMessages)
{
    QList<Fiche> fiches;
    for (int i = 0; i < 3000; ++i) {
        Fiche f = MakeFiche(QStringLiteral("Fiche %1").arg(i), i % 2 ? "Cl" : "Pr",
                            QStringLiteral("%1★").arg(i % 5 + 1));
        f.setCP_Note(QStringLiteral("note %1\rligne").arg(i));
        fiches << f;
    }
    target.bd.Fiches = fiches;

    // A user who presses the stop button at random moments.
    std::atomic<bool> over{false};
    std::thread stopper([&] {
        std::mt19937 rng(42);
        while (!over) {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
            Fncts::ArretUrg = true;
        }
    });

    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        testsupport::resetFakeUi();
        // Two records lose their date: each is reported while the build waits.
        const int a = int(rng() % fiches.size()), b = int(rng() % fiches.size());
        target.bd.Fiches[a].CP_DateModif = DateHeure();
        target.bd.Fiches[b].CP_DateModif = DateHeure();
        Recherche::Params params;
        if (round % 2)
            params.ThrPtT[0] = QStringLiteral("Cl");
        if (round % 3 == 0) {
            params.ThrPt2 = QStringLiteral(" note ");
            params.ThrPdT[Recherche::ChNotes] = true;
        }
        const QList<Fiche> snapshot = target.bd.Fiches;
        const int fillsBefore = target.fills;

        RequestExecutor exec(target, target, app);
        target.progress = true;
        ASSERT_TRUE(exec.StartListBuild(params, ThrSuite::LaisserEvnts));
        // The main thread changes its own index while the build reads its snapshot.
        target.bd.Fiches[0].setCP_Note(QStringLiteral("changée %1").arg(round));
        target.bd.Fiches.append(MakeFiche(QStringLiteral("Ajout %1").arg(round)));
        RunUntilIdle(exec);

        const ListBuildResult all = ListeFiches::Construire(snapshot, params, ListBuildOptions{});
        EXPECT_EQ(target.fills, fillsBefore + 1);
        EXPECT_LE(target.rows.size(), all.rows.size());
        if (!params.anyActive()) {
            EXPECT_EQ(target.rows.size(), all.rows.size());
        }
        // A stopped build leaves the records after the stop unchecked: they are reported later.
        const qsizetype undated =
            std::count_if(snapshot.begin(), snapshot.end(),
                          [](const Fiche &f) { return f.CP_DateModif.isNull(); });
        EXPECT_LE(testsupport::fakeUi().messages.size(), undated);
        if (!target.rows.isEmpty() && !params.anyActive()) {
            EXPECT_EQ(testsupport::fakeUi().messages.size(), undated);
        }
        EXPECT_FALSE(Fncts::JobRunning());
        // Every listed row is one of the snapshot's rows, in order.
        for (int k = 1; k < target.rows.size(); ++k)
            EXPECT_LT(target.rows[k - 1].section(u'\t', 9).toInt(),
                      target.rows[k].section(u'\t', 9).toInt());
        target.bd.Fiches.removeLast();
    }
    over = true;
    stopper.join();
}

TEST_F(Protocol, ClosingTheWindowWhileAJobWaits)
{
    for (int round = 0; round < 20; ++round) {
        target = FakeTarget();
        for (int i = 0; i < 500; ++i)
            target.bd.Fiches << MakeFiche(QStringLiteral("F%1").arg(i));
        target.bd.Fiches[round].CP_DateModif = DateHeure(); // the build will wait on a message
        {
            RequestExecutor exec(target, target, app);
            ASSERT_TRUE(exec.StartListBuild(Recherche::Params{}, ThrSuite::LaisserEvnts));
            if (round % 2)
                QCoreApplication::processEvents();
        } // the executor goes away: the job's wait is answered and the job ends
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(target.fills, 0);
    }
}

// ---- what the core asks from a job's thread -------------------------------------------------

// The core running on a job's thread reports through the channel: the main thread shows it.
TEST_F(Protocol, AWorkersReportIsShownByTheMainThread)
{
    QThread *shownOn = nullptr;
    Fncts::UiHooks h = Fncts::CurrentUiHooks();
    h.plainMessage = [&](const QString &t) {
        shownOn = QThread::currentThread();
        testsupport::fakeUi().messages.append(t);
    };
    Fncts::SetUiHooks(h);

    RequestExecutor exec(target, target, app);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        Fncts::ErrorReport(QStringLiteral("Place, 12"));
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();

    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.first(),
              QStringLiteral("Error ! Please contact the authors.\nPlace, 12"));
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
}

// A question the core asks on a job's thread while a walk of the window has its own question up
// waits for the end of the walk: the user answers the walk's question first, and only then the
// job's, which gets its own answer.
TEST_F(Protocol, AJobsQuestionWaitsForTheEndOfAWalk)
{
    RequestExecutor exec(target, target, app);
    QStringList shown;
    std::atomic<bool> jobDone{false};
    int jobAnswer = -1;
    std::thread job;
    Fncts::UiHooks h = Fncts::CurrentUiHooks();
    h.dialogBox = [&](const Fncts::DialogRequest &r) {
        shown << r.message;
        if (r.message != u"walk")
            return 3;
        // The walk's dialog is up, as a real one: a modal guard and the event loop turning.
        Fncts::ModalGuard modal;
        job = std::thread([&] {
            jobAnswer = Fncts::MyDialogBox(QStringLiteral("job"), QString(), QStringLiteral("Ok"));
            jobDone = true;
        });
        while (exec.Channel()->Waiting() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shown, QStringList{"walk"});
        return 1;
    };
    Fncts::SetUiHooks(h);
    {
        RequestExecutor::WalkGuard walk(exec);
        EXPECT_EQ(Fncts::MyDialogBox(QStringLiteral("walk"), QString(), QStringLiteral("Ok")), 1);
        // The walk goes on after its question.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shown, QStringList{"walk"});
        EXPECT_FALSE(jobDone.load());
    }
    while (!jobDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    job.join();
    EXPECT_EQ(shown, (QStringList{"walk", "job"}));
    EXPECT_EQ(jobAnswer, 3);
}

// A list build stopped by the user plays the brake sound and waits for its end before it hands
// its rows over; the main thread goes on meanwhile and never waits for the job.
TEST_F(Protocol, AJobThatWaitsForASoundWaitsForItsEnd)
{
    for (int i = 0; i < 50; ++i)
        target.bd.Fiches << MakeFiche(QStringLiteral("F%1").arg(i));
    app.Sfx = true;
    testsupport::fakeUi().holdSoundEnds = true;
    Recherche::Params params;
    params.ThrPtT[0] = QStringLiteral("Cl"); // a stop is honoured only while a filter is on
    Fncts::ArretUrg = true;
    RequestExecutor exec(target, target, app);
    ASSERT_TRUE(exec.StartListBuild(params, ThrSuite::LaisserEvnts));

    QElapsedTimer clock;
    clock.start();
    while (testsupport::fakeUi().heldSoundEnds.isEmpty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(testsupport::fakeUi().sounds, QStringList{"Coup_de_freins"});
    // The sound plays: the job does not hand its rows over, the main thread keeps turning.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(target.fills, 0);
    EXPECT_FALSE(exec.Idle());

    testsupport::EndHeldSounds();
    RunUntilIdle(exec);
    EXPECT_EQ(target.fills, 1);
    EXPECT_FALSE(Fncts::ArretUrg.load());
}

// Closing the window while a job waits for a question returns at once: the job's wait is
// answered 0 without the main thread showing anything, and so is what it asks afterwards.
TEST_F(Protocol, TeardownWithAJobBlockedOnAQuestionReturnsAtOnce)
{
    for (int i = 0; i < 200; ++i)
        target.bd.Fiches << MakeFiche(QStringLiteral("F%1").arg(i));
    target.bd.Fiches[3].CP_DateModif = DateHeure(); // the build asks about it and waits
    std::atomic<int> afterClose{-1};
    std::thread asker;
    {
        RequestExecutor exec(target, target, app);
        ASSERT_TRUE(exec.StartListBuild(Recherche::Params{}, ThrSuite::LaisserEvnts));
        // A thread of the program that asks the core's question, like the job's message.
        asker = std::thread([&] {
            Fncts::MyDialogBox(QStringLiteral("avant"), QString(), QStringLiteral("Ok"));
            afterClose =
                Fncts::MyDialogBox(QStringLiteral("après"), QString(), QStringLiteral("Ok"));
        });
        // No event is processed: nothing the jobs asked has been shown when the window goes.
        while (exec.Channel()->Waiting() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    asker.join();
    EXPECT_EQ(afterClose.load(), 0);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(target.fills, 0);
}

} // namespace tst_threadprotocol
