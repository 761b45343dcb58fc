// The File menu's rewrite of the brands' access files as the session makes it: over a large
// index the work runs on a worker, the commands off meanwhile, and what it has to tell is told on
// the main thread (an unreadable file before any file is written); it leaves exactly the files,
// messages, beeps and answer of the rewrite made on the main thread.

#include "common/app.h"
#include "common/fncts.h"
#include "donnees.h"
#include "faketarget.h"
#include "session/session.h"
#include "startedfixture.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tst_accesmenu {

namespace {

struct Issue
{
    QList<QByteArray> fichiers;
    QStringList messages;
    QStringList questions;
    int bips = 0;
    int appels = 0;
    bool ecrit = false;
    bool finiAuRetour = false;  // fini had been called when EcrireAccesMenu returned
    QByteArray aPendantMessage; // a/.htaccess while the unreadable file was being told
};

class AccesMenuTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        app.Sfx = false;
        app.NbLignHtAcs = 2;
        app.DossBdD = m_dir.path() + u'/';
    }

    QString Chemin(const QString &nom) const
    {
        return m_dir.path() + QStringLiteral("/www/") + nom;
    }

    // The files as a user's folder holds them before each rewrite: two access files, one that
    // cannot be read as text, one picked that is not an access file.
    void Remettre()
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/www/a"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/www/b"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/www/c"));
        writeBytes(Chemin(QStringLiteral("a/.htaccess")),
                   "AuthType Basic\r\nAuthName \"A\"\r\nancien:1\r\n");
        writeBytes(Chemin(QStringLiteral("b/.htaccess")), "AuthType Basic\r\nAuthName \"B\"\r\n");
        writeBytes(Chemin(QStringLiteral("c/.htaccess")), "AuthName \xff\r\n");
        writeBytes(Chemin(QStringLiteral("notes.txt")), "notes\r\n");
    }

    void Remplir(Session &s, int nbFiches)
    {
        BaseDonnees &bd = testsupport::Donnees(s);
        bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Ford"), QStringLiteral("Opel"),
                         QStringLiteral("Fiat"), QStringLiteral("Seat")};
        bd.TabMarqFich = {
            QString(), Chemin(QStringLiteral("a/.htaccess")), Chemin(QStringLiteral("b/.htaccess")),
            Chemin(QStringLiteral("c/.htaccess")), Chemin(QStringLiteral("notes.txt"))};
        for (int i = 0; i < nbFiches; ++i) {
            Fiche f = MakeFiche(QStringLiteral("F%1").arg(i));
            f.setCP_Marque(QStringLiteral("⊂  ⊃    ")
                           + (i % 3 ? QStringLiteral("Ford") : QStringLiteral("Opel    Fiat")));
            f.setCP_IdCodeAcces(QStringLiteral("id%1:code%2").arg(i).arg(i * 7 % 1000));
            bd.Fiches.append(f);
        }
    }

    Issue Reecrire(int seuil)
    {
        Remettre();
        Session s(app);
        Remplir(s, 3000);
        testsupport::resetFakeUi();
        Issue r;
        testsupport::fakeUi().onMessage = [&](const QString &m) {
            if (m.contains(Chemin(QStringLiteral("c/.htaccess"))))
                r.aPendantMessage = readBytes(Chemin(QStringLiteral("a/.htaccess")));
        };
        const int bips0 = Fncts::BeepCount();
        s.Sauvegardes().EcrireAccesMenu(
            [&r](bool ecrit) {
                r.ecrit = ecrit;
                ++r.appels;
            },
            seuil);
        r.finiAuRetour = r.appels > 0;
        EXPECT_EQ(Fncts::JobRunning(), !r.finiAuRetour);
        QElapsedTimer t;
        t.start();
        while (s.Sauvegardes().EcritureAccesEnCours() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(s.Sauvegardes().EcritureAccesEnCours());
        EXPECT_FALSE(Fncts::JobRunning());
        for (const QString &nom : {QStringLiteral("a/.htaccess"), QStringLiteral("b/.htaccess"),
                                   QStringLiteral("c/.htaccess"), QStringLiteral("notes.txt")})
            r.fichiers << readBytes(Chemin(nom));
        r.messages = testsupport::fakeUi().messages;
        for (const Fncts::DialogRequest &d : std::as_const(testsupport::fakeUi().dialogs))
            r.questions << d.message;
        r.bips = Fncts::BeepCount() - bips0;
        return r;
    }

    App app;
    QTemporaryDir m_dir;
};

TEST_F(AccesMenuTest, TheWorkerLeavesWhatTheMainThreadLeaves)
{
    const Issue ici = Reecrire(1 << 30);
    const Issue enFond = Reecrire(0);
    EXPECT_TRUE(ici.finiAuRetour);
    EXPECT_FALSE(enFond.finiAuRetour);
    EXPECT_EQ(enFond.fichiers, ici.fichiers);
    EXPECT_EQ(enFond.messages, ici.messages);
    EXPECT_EQ(enFond.questions, ici.questions);
    EXPECT_EQ(enFond.bips, ici.bips);
    // An unreadable file is told before any file is written, on both ways.
    EXPECT_EQ(ici.aPendantMessage, QByteArray("AuthType Basic\r\nAuthName \"A\"\r\nancien:1\r\n"));
    EXPECT_EQ(enFond.aPendantMessage, ici.aPendantMessage);
    EXPECT_EQ(enFond.appels, 1);
    EXPECT_EQ(ici.appels, 1);
    EXPECT_TRUE(enFond.ecrit);
    EXPECT_TRUE(ici.ecrit);
    // What the two ways did: both access files rewritten, the unreadable one and the notes left
    // as they were and named.
    ASSERT_EQ(ici.fichiers.size(), 4);
    EXPECT_TRUE(ici.fichiers.at(0).startsWith("AuthType Basic\r\nAuthName \"A\"\r\nid1:code7\r\n"));
    EXPECT_FALSE(ici.fichiers.at(0).contains("ancien:1"));
    EXPECT_TRUE(ici.fichiers.at(1).contains("id0:code0\r\n"));
    EXPECT_EQ(ici.fichiers.at(2), QByteArray("AuthName \xff\r\n"));
    EXPECT_EQ(ici.fichiers.at(3), QByteArray("notes\r\n"));
    ASSERT_EQ(ici.messages.size(), 2);
    EXPECT_TRUE(ici.messages.at(0).contains(Chemin(QStringLiteral("c/.htaccess"))));
    EXPECT_TRUE(ici.messages.at(1).contains(Chemin(QStringLiteral("notes.txt"))));
}

} // namespace

} // namespace tst_accesmenu
