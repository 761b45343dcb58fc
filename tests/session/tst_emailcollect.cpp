// The "@" button's e-mail copy as the session makes it: a large selection walked on a worker,
// each question asked on the main thread between its steps, gives exactly what the walk on the
// main thread gives (the text copied, the questions and messages, the beeps and sounds).

#include "common/app.h"
#include "common/fncts.h"
#include "donnees.h"
#include "faketarget.h"
#include "session/session.h"
#include "startedfixture.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>

namespace tst_emailcollect {

namespace {

// What a copy showed the user and what it copied (nothing when it was cancelled).
struct Issue
{
    std::optional<QString> copie;
    QStringList questions;
    QStringList messages;
    QStringList sons;
    int bips = 0;
    int copies = 0;
    bool fini = false; // the copy had ended when CollecterEmails returned

    bool operator==(const Issue &o) const
    {
        return copie == o.copie && questions == o.questions && messages == o.messages
               && sons == o.sons && bips == o.bips && copies == o.copies;
    }
};

void PrintTo(const Issue &i, std::ostream *os)
{
    *os << "copie=" << (i.copie ? '"' + i.copie->toStdString() + '"' : std::string("none"))
        << " copies=" << i.copies << " questions=[" << i.questions.join(u'|').toStdString()
        << "] messages=[" << i.messages.join(u'|').toStdString() << "] sons=["
        << i.sons.join(u'|').toStdString() << "] bips=" << i.bips;
}

struct CasEmails
{
    const char *nom;
    QStringList emails; // per record, its e-mail field as stored ("\ta\tb": two persons)
    QList<int> nos;     // the records chosen, in list order
    bool premierSeul;
    QList<int> reponses; // answers to the questions, first first
};

class EmailCollectTest : public StartedProgramTest, public ::testing::WithParamInterface<CasEmails>
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        app.Sfx = true;
    }

    // Runs one copy over the case's records, on the main thread (seuil beyond the selection) or
    // on a worker (seuil 0), and waits, with a deadline, until it has ended.
    Issue Copier(Session &s, const CasEmails &c, int seuil)
    {
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = c.reponses;
        const int bips0 = Fncts::BeepCount();
        Issue r;
        const QList<int> nos = c.nos;
        s.Emails().CollecterEmails(
            nos.size(), [nos] { return nos; }, c.premierSeul,
            [&r](const QString &t) {
                r.copie = t;
                ++r.copies;
            },
            seuil);
        r.fini = !s.Emails().CollecteEmailsEnCours();
        QElapsedTimer t;
        t.start();
        while (s.Emails().CollecteEmailsEnCours() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(s.Emails().CollecteEmailsEnCours());
        for (const Fncts::DialogRequest &d : std::as_const(testsupport::fakeUi().dialogs))
            r.questions << d.message + u'/' + d.actionCaption + u'/' + d.cancelCaption;
        r.messages = testsupport::fakeUi().messages;
        r.sons = testsupport::fakeUi().sounds;
        r.bips = Fncts::BeepCount() - bips0;
        return r;
    }

    App app;
};

TEST_P(EmailCollectTest, TheWorkerGivesWhatTheMainThreadGives)
{
    const CasEmails &c = GetParam();
    Session s(app);
    for (int i = 0; i < c.emails.size(); ++i) {
        Fiche f = MakeFiche(QStringLiteral("F%1").arg(i));
        f.setCPPersEmail(c.emails.at(i));
        testsupport::Donnees(s).Fiches.append(f);
    }
    const Issue ici = Copier(s, c, 1 << 30);
    const Issue enFond = Copier(s, c, 0);
    EXPECT_EQ(enFond, ici);
    EXPECT_TRUE(ici.fini);
    EXPECT_FALSE(enFond.fini);
    // Each way copies once, or not at all when a question was cancelled.
    EXPECT_EQ(ici.copies, c.reponses.contains(2) ? 0 : 1);
}

const QString kDeux = QStringLiteral("\ta@x.fr\tb@x.fr");

INSTANTIATE_TEST_SUITE_P(
    Cas, EmailCollectTest,
    ::testing::Values(
        CasEmails{"EveryAddressInListOrder",
                  {kDeux, QStringLiteral("\tc@x.fr , d@x.fr"), QStringLiteral("\te@x.fr")},
                  {2, 0, 1},
                  false,
                  {}},
        CasEmails{"FirstOnly", {kDeux, QStringLiteral("\t\tc@x.fr")}, {0, 1}, true, {}},
        CasEmails{"NothingFoundBeeps", {QStringLiteral("\t\t"), QString()}, {0, 1}, false, {}},
        CasEmails{"InvalidSkippedThenTheNextOfTheSameRecord",
                  {QStringLiteral("\tpas-valide\tok@x.fr\tencore-faux"), kDeux},
                  {0, 1},
                  true,
                  {1, 1}},
        CasEmails{"InvalidEveryAddress",
                  {QStringLiteral("\tpas-valide\tok@x.fr\tencore-faux"), kDeux},
                  {0, 1},
                  false,
                  {1, 0}},
        CasEmails{"CancelCopiesNothing",
                  {kDeux, QStringLiteral("\tx@y\ta@b.fr"), QStringLiteral("\tfaux")},
                  {0, 1, 2},
                  false,
                  {1, 2}},
        CasEmails{"OnlyInvalidAnsweredOk", {QStringLiteral("\tx@y")}, {0}, false, {1}},
        CasEmails{"MalformedListReported", {QStringLiteral("a@x.fr"), kDeux}, {0, 1}, false, {}},
        CasEmails{"NumbersOutsideTheIndexReported", {kDeux}, {-1, 0, 7}, false, {}},
        CasEmails{
            "EveryKindInOneWalk",
            {kDeux, QStringLiteral("sans-tab"), QStringLiteral("\tmauvais\tbon@x.fr"), QString()},
            {3, 9, 1, 2, 0, 2},
            false,
            {1, 1}}),
    [](const ::testing::TestParamInfo<CasEmails> &i) { return std::string(i.param.nom); });

// A large selection, as the worker meets it: every kind of record spread over thousands.
TEST_F(EmailCollectTest, ALargeSelectionGivesTheSameTextAndQuestions)
{
    Session s(app);
    QList<int> nos;
    for (int i = 0; i < 5000; ++i) {
        Fiche f = MakeFiche(QStringLiteral("F%1").arg(i));
        f.setCPPersEmail(i % 997 == 5 ? QStringLiteral("\tfaux%1").arg(i)
                                      : QStringLiteral("\tp%1@x.fr\t\tq%1@y.fr").arg(i));
        testsupport::Donnees(s).Fiches.append(f);
        nos.prepend(i);
    }
    const CasEmails c{"Large", {}, nos, false, {1, 1, 1, 1, 1, 1}};
    const Issue ici = Copier(s, c, 1 << 30);
    const Issue enFond = Copier(s, c, 0);
    EXPECT_EQ(enFond, ici);
    EXPECT_EQ(ici.questions.size(), 6);
    EXPECT_FALSE(enFond.fini);
    ASSERT_TRUE(ici.copie);
    EXPECT_TRUE(ici.copie->startsWith(QStringLiteral("p4999@x.fr,q4999@y.fr,p4998@x.fr")));
}

// The copy is of the records as they stood at the click, whatever changes meanwhile; a later
// copy supersedes one still walking.
TEST_F(EmailCollectTest, TheRecordsAsTheyWereAtTheClickAndTheLastCopyWins)
{
    Session s(app);
    for (int i = 0; i < 3; ++i) {
        Fiche f = MakeFiche(QStringLiteral("F%1").arg(i));
        f.setCPPersEmail(QStringLiteral("\tp%1@x.fr").arg(i));
        testsupport::Donnees(s).Fiches.append(f);
    }
    QStringList copies;
    const auto copier = [&copies](const QString &t) { copies << t; };
    s.Emails().CollecterEmails(
        3,
        [] {
            return QList<int>{0, 1, 2};
        },
        false, copier, 0);
    testsupport::Donnees(s).Fiches[1].setCPPersEmail(QStringLiteral("\tautre@x.fr"));
    s.Emails().CollecterEmails(
        1, [] { return QList<int>{1}; }, false, copier, 0);
    s.Emails().CollecterEmails(
        2,
        [] {
            return QList<int>{2, 1};
        },
        false, copier, 0);
    testsupport::Donnees(s).Fiches[2].setCPPersEmail(QString());
    QElapsedTimer t;
    t.start();
    while (s.Emails().CollecteEmailsEnCours() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(copies, QStringList{QStringLiteral("p2@x.fr,autre@x.fr")});
}

} // namespace

} // namespace tst_emailcollect
