// The brands' access files at quit: a quit with nothing changed since a rewrite left every file
// as it made it works nothing out and writes nothing; every change of what the files are made
// of (a record stored, added or deleted, the brand list, the header setting, a load) leads to
// the rewrite of the right files; a rewrite that could not do everything is done again.

#include "common/app.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "donnees.h"
#include "faketarget.h"
#include "session/session.h"
#include "sessionfixture.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/marques.h"
#include "store/suppfiche.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace tst_accesquit {

namespace {

const QByteArray kEntete = "AuthType Basic\r\n";

// The lines of a file's bytes (each ended by CR LF), sorted.
QStringList Lignes(const QByteArray &octets)
{
    QStringList l = QString::fromUtf8(octets).split(QStringLiteral("\r\n"));
    if (octets.endsWith("\r\n"))
        l.removeLast();
    else
        l.append(QStringLiteral("<no final line end>"));
    l.sort();
    return l;
}

quint64 Inode(const QString &path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

class AccesQuitTest : public SessionTest
{
public:
    void SetUp() override
    {
        SessionTest::SetUp();
        app.NbLignHtAcs = 1;
        for (const char *f : {"a", "b", "c"}) {
            ASSERT_TRUE(QDir().mkpath(m_www.path() + u'/' + QLatin1String(f)));
            writeBytes(Acces(QString::fromLatin1(f)), kEntete);
        }
        // The folder as the program leaves it: three records, the brands Ford (file a) and Opel
        // (file b); file c is named by no brand yet.
        Ecrire(Fiche3(QStringLiteral("R0"), QStringLiteral("Ford"), QStringLiteral("r0:10")));
        Ecrire(Fiche3(QStringLiteral("R1"), QStringLiteral("Opel"), QStringLiteral("r1:11")));
        Ecrire(
            Fiche3(QStringLiteral("R2"), QStringLiteral("Ford    Opel"), QStringLiteral("r2:12")));
        BaseDonnees bd;
        ASSERT_EQ(
            Store::SauvListeMarques(
                bd,
                Store::TexteListeMarques(
                    {Store::MarqueBase.toString(), QStringLiteral("Ford"), QStringLiteral("Opel")},
                    {QString(), Acces(QStringLiteral("a")), Acces(QStringLiteral("b"))},
                    Localisation::Txt_MarqueBase()),
                app, false),
            Store::SauvMarques::Written);
    }

    QString Acces(const QString &dossier) const
    {
        return m_www.path() + u'/' + dossier + QStringLiteral("/.htaccess");
    }

    static Fiche Fiche3(const QString &nom, const QString &marques, const QString &idCode)
    {
        Fiche f = MakeFiche(nom);
        f.setCP_Marque(Store::MarqueBase.toString() + QStringLiteral("    ") + marques);
        f.setCP_IdCodeAcces(idCode);
        return f;
    }

    // The index read from the folder, as the program's start and a change of folder read it.
    void Charger(Session &s)
    {
        s.ReInitTout();
        ASSERT_TRUE(s.Executor().StartLoad(ThrSuite::LaisserEvnts));
        RunUntilIdle(s.Executor());
        ASSERT_EQ(s.Bd().Fiches.size(), 3);
        ASSERT_EQ(s.Bd().TabMarques.size(), 3);
    }

    int NoFiche(Session &s, const QString &nom) const
    {
        for (int no = 0; no < s.Bd().Fiches.size(); ++no)
            if (s.Bd().Fiches.at(no).CP_NomFich() == nom)
                return no;
        ADD_FAILURE() << "no record " << nom.toStdString();
        return -1;
    }

    // Record no stored as the record window stores it, changed by changer.
    static void Stocker(Session &s, int no, const std::function<void(Fiche &)> &changer)
    {
        Store::ResultatFinFiche r;
        r.noFiche = no;
        if (no >= 0)
            r.fiche = s.Bd().Fiches.at(no);
        changer(r.fiche);
        r.mustWrite = true;
        r.baseSlots = int(s.Bd().TabDateNaiss.size());
        Store::AppliquerFinFiche(testsupport::Donnees(s), r);
    }

    // The brand list as the brands window's OK leaves it.
    void Marques(Session &s, const QStringList &noms, const QStringList &chemins)
    {
        QList<Store::RangMarque> rangs;
        for (qsizetype i = 0; i < noms.size(); ++i)
            rangs.append({noms.at(i), chemins.at(i), false, i == 0});
        Store::AppliquerMarques(testsupport::Donnees(s), rangs, app,
                                Localisation::Txt_MarqueBase());
    }

    // Files a, b and c, each as its lines in sorted order: the records' lines follow the
    // records' order, which is the folder's.
    QList<QStringList> Fichiers() const
    {
        return {Lignes(readBytes(Acces(QStringLiteral("a")))),
                Lignes(readBytes(Acces(QStringLiteral("b")))),
                Lignes(readBytes(Acces(QStringLiteral("c"))))};
    }
    QList<quint64> Inodes() const
    {
        return {Inode(Acces(QStringLiteral("a"))), Inode(Acces(QStringLiteral("b"))),
                Inode(Acces(QStringLiteral("c")))};
    }

    QStringList Quitter(Session &s)
    {
        PrefsWinMain pw;
        for (const QString &t : std::as_const(app.DiffTypes))
            pw.TypeSegments.append({t, false});
        return s.Sauvegardes().SauverPourQuitter(false, pw);
    }

    QTemporaryDir m_www;
};

QList<QStringList> Attendus(const QList<QByteArray> &fichiers)
{
    QList<QStringList> l;
    for (const QByteArray &f : fichiers)
        l.append(Lignes(f));
    return l;
}

// What the first quit writes from the folder as set up.
const QByteArray kA = kEntete + "r0:10\r\nr2:12\r\n";
const QByteArray kB = kEntete + "r1:11\r\nr2:12\r\n";

TEST_F(AccesQuitTest, AQuitWithNothingChangedWorksNothingOutAndWritesNothing)
{
    Session s(app);
    Charger(s);
    // After a load the files are worked out: what the records hold may not be in them yet.
    EXPECT_TRUE(Quitter(s).isEmpty());
    EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 1);
    EXPECT_EQ(Fichiers(), Attendus({kA, kB, kEntete}));
    EXPECT_TRUE(s.Sauvegardes().AccesAJour());

    // A file changed behind the program's back is not its business: left as it is.
    writeBytes(Acces(QStringLiteral("a")), kEntete);
    const QList<quint64> inodes = Inodes();
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(Quitter(s).isEmpty());
        EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 1);
        EXPECT_EQ(Inodes(), inodes);
        EXPECT_EQ(Fichiers(), Attendus({kEntete, kB, kEntete}));
    }
    // The File menu's command always does the work.
    bool ecrit = false;
    s.Sauvegardes().EcrireAccesMenu([&ecrit](bool e) { ecrit = e; });
    EXPECT_TRUE(ecrit);
    EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 2);
    EXPECT_EQ(Fichiers(), Attendus({kA, kB, kEntete}));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'|').toStdString();
}

TEST_F(AccesQuitTest, EveryChangeOfWhatTheFilesAreMadeOfLeadsToTheRewrite)
{
    struct Cas
    {
        const char *quoi;
        std::function<void(AccesQuitTest &, Session &)> changer;
        QList<QByteArray> attendus; // files a, b and c after the quit, lines in any order
    };
    const Cas cas[] = {
        {"a record stored with other brands",
         [](AccesQuitTest &t, Session &s) {
             Stocker(s, t.NoFiche(s, QStringLiteral("R0")), [](Fiche &f) {
                 f.setCP_Marque(Store::MarqueBase.toString() + QStringLiteral("    Opel"));
             });
         },
         {kEntete + "r2:12\r\n", kEntete + "r0:10\r\nr1:11\r\nr2:12\r\n", kEntete}},
        {"a record stored with another access code",
         [](AccesQuitTest &t, Session &s) {
             Stocker(s, t.NoFiche(s, QStringLiteral("R1")),
                     [](Fiche &f) { f.setCP_IdCodeAcces(QStringLiteral("r1:99")); });
         },
         {kA, kEntete + "r1:99\r\nr2:12\r\n", kEntete}},
        {"a record stored with another client code: worked out again, nothing to write",
         [](AccesQuitTest &t, Session &s) {
             Stocker(s, t.NoFiche(s, QStringLiteral("R2")),
                     [](Fiche &f) { f.setCP_CodeClient(QStringLiteral("C7")); });
         },
         {kA, kB, kEntete}},
        {"a new record",
         [](AccesQuitTest &, Session &s) {
             Stocker(s, -1, [](Fiche &f) {
                 f = Fiche3(QStringLiteral("R3"), QStringLiteral("Ford"), QStringLiteral("r3:13"));
             });
         },
         {kA + "r3:13\r\n", kB, kEntete}},
        {"a record deleted",
         [](AccesQuitTest &t, Session &s) {
             Store::RetirerFiches(testsupport::Donnees(s),
                                  Store::Renumerotation(int(s.Bd().Fiches.size()),
                                                        {t.NoFiche(s, QStringLiteral("R2"))}));
         },
         {kEntete + "r0:10\r\n", kEntete + "r1:11\r\n", kEntete}},
        {"a brand given another access file",
         [](AccesQuitTest &t, Session &s) {
             t.Marques(
                 s, {Store::MarqueBase.toString(), QStringLiteral("Ford"), QStringLiteral("Opel")},
                 {QString(), t.Acces(QStringLiteral("a")), t.Acces(QStringLiteral("c"))});
         },
         {kA, kB, kB}},
        {"a brand renamed",
         [](AccesQuitTest &t, Session &s) {
             t.Marques(
                 s, {Store::MarqueBase.toString(), QStringLiteral("Fiat"), QStringLiteral("Opel")},
                 {QString(), t.Acces(QStringLiteral("a")), t.Acces(QStringLiteral("b"))});
         },
         {kEntete, kB, kEntete}},
        {"fewer header lines kept",
         [](AccesQuitTest &t, Session &) { t.app.NbLignHtAcs = 0; },
         {"r0:10\r\nr2:12\r\n", "r1:11\r\nr2:12\r\n", kEntete}},
        {"the folder read again, a record's file changed meanwhile",
         [](AccesQuitTest &t, Session &s) {
             t.Ecrire(
                 Fiche3(QStringLiteral("R0"), QStringLiteral("Ford"), QStringLiteral("r0:77")));
             t.Charger(s);
         },
         {kEntete + "r0:77\r\nr2:12\r\n", kB, kEntete}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        for (const char *f : {"a", "b", "c"})
            writeBytes(Acces(QString::fromLatin1(f)), kEntete);
        app.NbLignHtAcs = 1;
        Session s(app);
        Charger(s);
        ASSERT_TRUE(Quitter(s).isEmpty());
        ASSERT_EQ(Fichiers(), Attendus({kA, kB, kEntete}));
        ASSERT_TRUE(s.Sauvegardes().AccesAJour());

        c.changer(*this, s);
        EXPECT_FALSE(s.Sauvegardes().AccesAJour());
        EXPECT_TRUE(Quitter(s).isEmpty());
        EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 2);
        EXPECT_EQ(Fichiers(), Attendus(c.attendus));
        // Done: the next quit has nothing to work out.
        EXPECT_TRUE(s.Sauvegardes().AccesAJour());
        EXPECT_TRUE(Quitter(s).isEmpty());
        EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 2);
    }
}

// A rewrite that had to leave a file as it was does not count as done: the next quit tries
// again, though nothing changed.
TEST_F(AccesQuitTest, AFileLeftUnreadAtTheLastRewriteIsTriedAgain)
{
    writeBytes(Acces(QStringLiteral("b")), "AuthName \xff\r\n");
    Session s(app);
    Charger(s);
    EXPECT_TRUE(Quitter(s).isEmpty());
    EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 1);
    EXPECT_FALSE(s.Sauvegardes().AccesAJour());
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{HtAccess::MessageIlisible(Acces(QStringLiteral("b")))});

    writeBytes(Acces(QStringLiteral("b")), kEntete);
    EXPECT_TRUE(Quitter(s).isEmpty());
    EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 2);
    EXPECT_EQ(Fichiers(), Attendus({kA, kB, kEntete}));
    EXPECT_TRUE(s.Sauvegardes().AccesAJour());
}

// The File menu's rewrite made on a worker counts as done for the quit that follows, unless the
// index changed while it ran.
TEST_F(AccesQuitTest, ARewriteOnAWorkerCountsUnlessTheIndexChangedMeanwhile)
{
    for (const bool changeEnCours : {false, true}) {
        SCOPED_TRACE(changeEnCours ? "a record stored while it runs" : "nothing changed");
        for (const char *f : {"a", "b", "c"})
            writeBytes(Acces(QString::fromLatin1(f)), kEntete);
        Session s(app);
        Charger(s);
        bool fini = false;
        s.Sauvegardes().EcrireAccesMenu([&fini](bool) { fini = true; }, 0);
        if (changeEnCours)
            Stocker(s, NoFiche(s, QStringLiteral("R1")),
                    [](Fiche &f) { f.setCP_IdCodeAcces(QStringLiteral("r1:99")); });
        QElapsedTimer t;
        t.start();
        while (!fini && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(fini);
        EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), 1);
        // The worker wrote the records as they were at the command.
        EXPECT_EQ(Fichiers(), Attendus({kA, kB, kEntete}));
        EXPECT_EQ(s.Sauvegardes().AccesAJour(), !changeEnCours);

        EXPECT_TRUE(Quitter(s).isEmpty());
        EXPECT_EQ(s.Sauvegardes().ReecrituresAcces(), changeEnCours ? 2 : 1);
        EXPECT_EQ(Lignes(readBytes(Acces(QStringLiteral("b")))),
                  Lignes(changeEnCours ? kEntete + "r1:99\r\nr2:12\r\n" : kB));
    }
}

} // namespace

} // namespace tst_accesquit
