// A process killed in the middle of a write: every write path that takes more than one step is
// run in a child process (this program again), which is killed (SIGKILL) at each point the
// writers name in turn (WriteSteps). The folder is then looked at as the next start finds it:
// a record always with its turnover table, every file old or new, and nothing of the writers
// left behind once the next load (or the next batch of access files) has run.
#include "session/session.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/writesteps.h"
#include "store/fiche.h"
#include "store/fichefile.h"
#include "store/htaccess.h"
#include "store/load.h"
#include "store/suppfiche.h"

#include "donnees.h"
#include "failingwriter.h"
#include "printers.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_killwrites {

namespace {

const QByteArray kTable =
    "2024-2\t12 500\t9 000\r\nJanvier\t1 000\t800\r\nTotal\t12 500\t9 000\r\n";
const QByteArray kTableLue = "2024-2\t12 500\t9 000\rJanvier\t1 000\t800\rTotal\t12 500\t9 000";

// ---- the child: one write, killed at the chosen point ---------------------------------------

std::atomic<int> g_vus{0};
int g_tuerA = 0; // 0: only list the points

void pointAtteint(const char *step)
{
    const int n = ++g_vus;
    if (g_tuerA == 0) {
        std::printf("STEP %s\n", step);
        std::fflush(stdout);
    } else if (n == g_tuerA) {
        ::kill(::getpid(), SIGKILL);
    }
}

QString dossierEnfant()
{
    return qEnvironmentVariable("QUELLORA_KILL_FOLDER") + u'/';
}

App appSur(const QString &dossier)
{
    App app;
    app.Sfx = false;
    app.DossBdD = dossier;
    app.NbLignHtAcs = 1;
    return app;
}

int noDuFichier(const BaseDonnees &bd, const QString &fichier)
{
    for (int i = 0; i < bd.Fiches.size(); ++i)
        if (bd.Fiches.at(i).NomFichDisque() == fichier)
            return i;
    return -1;
}

// The brands and records of the access-file batch: two brands, each with its access file in a
// folder of its own, and the records that carry them.
void remplirMarques(BaseDonnees &bd, const QString &web)
{
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Ford"), QStringLiteral("Opel")};
    bd.TabMarqFich = {QString(), web + QStringLiteral("a/.htaccess"),
                      web + QStringLiteral("b/.htaccess")};
    for (int i = 0; i < 6; ++i) {
        Fiche f;
        f.setCP_NomFich(QStringLiteral("F%1").arg(i));
        f.setCP_Marque(i % 2 ? QStringLiteral("Ford") : QStringLiteral("Opel"));
        f.setCP_IdCodeAcces(QStringLiteral("id%1:code%1").arg(i));
        bd.Fiches.append(f);
    }
}

void ecrireEnfant(const QString &cas)
{
    const QString dossier = dossierEnfant();
    App app = appSur(dossier + QStringLiteral("base/"));
    Session s(app);
    Store::LireTsFichs(testsupport::Donnees(s), app.DossBdD);
    const int acme = noDuFichier(s.Bd(), QStringLiteral("acme.txt"));
    if (cas.startsWith(QLatin1String("renommer")) || cas == QLatin1String("casse")
        || cas == QLatin1String("reecrire")) {
        ASSERT_GE(acme, 0);
        testsupport::Donnees(s).Fiches[acme].setCP_Note(
            QStringLiteral("Une note plus longue qu'avant"));
        const QString nom = cas.startsWith(QLatin1String("renommer")) ? QStringLiteral("Acme Lyon")
                            : cas == QLatin1String("casse")           ? QStringLiteral("Acme")
                                                                      : QStringLiteral("acme");
        // A file system without hard links: the turnover file is copied, then the copy's twin goes.
        const NoLinkWriter sansLiens;
        s.Donnees().EcrireFiche(acme, nom, false,
                                cas == QLatin1String("renommer-sans-liens") ? &sansLiens : nullptr);
    } else if (cas == QLatin1String("nouvelle")) {
        Fiche f;
        f.setCP_Type(QStringLiteral("Cl"));
        f.setCP_Rang(QStringLiteral("--"));
        f.setCP_IdCodeAcces(QStringLiteral(":"));
        f.setCPEtsNom(QStringLiteral("\tNeuve"));
        f.setCP_Note(QString(5000, u'n'));
        testsupport::Donnees(s).Fiches.append(f);
        s.Donnees().EcrireFiche(s.Bd().FinFiches(), QStringLiteral("Neuve"), false);
    } else if (cas == QLatin1String("supprimer") || cas == QLatin1String("supprimer-de-bon")) {
        ASSERT_GE(acme, 0);
        Store::SuppFichiersFiche(app, s.Bd().Fiches.at(acme),
                                 cas == QLatin1String("supprimer-de-bon"),
                                 DateHeure(QDate(2024, 3, 1), QTime(10, 0)));
    } else if (cas == QLatin1String("acces")) {
        remplirMarques(testsupport::Donnees(s), dossier + QStringLiteral("web/"));
        HtAccess::CreerHtAccess(s.Bd(), app);
    } else {
        FAIL() << "unknown case " << cas.toStdString();
    }
}

TEST(KillChild, DISABLED_Write)
{
    g_tuerA = qEnvironmentVariableIntValue("QUELLORA_KILL_AT");
    WriteSteps::SetHook(pointAtteint);
    ecrireEnfant(qEnvironmentVariable("QUELLORA_KILL_CASE"));
    WriteSteps::SetHook(nullptr);
    std::printf("CHILD-DONE\n");
}

// ---- the parent ---------------------------------------------------------------------------------

struct Issue
{
    bool tue = false;
    bool fini = false;
    QStringList points;
    QString sortie;
};

Issue lancer(const QString &cas, const QString &dossier, int tuerA)
{
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QUELLORA_KILL_CASE"), cas);
    e.insert(QStringLiteral("QUELLORA_KILL_FOLDER"), dossier);
    e.insert(QStringLiteral("QUELLORA_KILL_AT"), QString::number(tuerA));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=KillChild.DISABLED_Write")});
    Issue r;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        r.sortie = QStringLiteral("the child did not end");
        return r;
    }
    r.sortie = QString::fromLocal8Bit(child.readAll());
    r.tue = child.exitStatus() == QProcess::CrashExit;
    r.fini = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
             && r.sortie.contains(QStringLiteral("CHILD-DONE"))
             && r.sortie.contains(QStringLiteral("[  PASSED  ] 1 test"));
    for (const QString &l : r.sortie.split(u'\n'))
        if (l.startsWith(QStringLiteral("STEP ")))
            r.points.append(l.mid(5).trimmed());
    return r;
}

// The database folder of every case: "acme.txt" with its turnover table, and "Autre.txt".
void preparer(const QString &dossier)
{
    const QString base = dossier + QStringLiteral("base/");
    ASSERT_TRUE(QDir().mkpath(base + DbNames::DossChiAff));
    writeBytes(base + QStringLiteral("acme.txt"), "acme\r\n");
    writeBytes(base + QStringLiteral("Autre.txt"), "Autre\r\n");
    writeBytes(base + DbNames::DossChiAff + QStringLiteral("/acme_$.txt"), kTable);
    for (const char *w : {"web/a", "web/b"}) {
        const QString d = dossier + QLatin1String(w);
        ASSERT_TRUE(QDir().mkpath(d));
        writeBytes(d + QStringLiteral("/.htaccess"), "AuthType Basic\r\nold:1\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(d + QStringLiteral("/.htaccess")).constData(), 0640),
                  0);
    }
}

// What a folder holds besides what the writers may leave while they work: every entry.
QStringList sansSousDossiers(const QString &dossier)
{
    QStringList r;
    for (const QString &e : entries(dossier))
        if (!e.startsWith(QStringLiteral("@@_")))
            r.append(e);
    return r;
}

// The folder as the next start finds it: loaded (which also puts away what a stopped write
// left), then checked; a second load finds the same.
void verifierBase(const QString &cas, const QString &dossier, const QString &quand)
{
    SCOPED_TRACE(quand.toStdString());
    const QString base = dossier + QStringLiteral("base/");
    const QString ca = base + DbNames::DossChiAff + u'/';
    for (int passe = 0; passe < 2; ++passe) {
        BaseDonnees bd;
        Store::LireTsFichs(bd, base);
        const QStringList fichiers = sansSousDossiers(base);
        const QStringList tables = entries(ca);
        if (cas.startsWith(QLatin1String("renommer")) || cas == QLatin1String("casse")) {
            const QString nouveau = cas == QLatin1String("casse") ? QStringLiteral("Acme")
                                                                  : QStringLiteral("Acme Lyon");
            const bool renomme = !fichiers.contains(QStringLiteral("acme.txt"));
            const QString nom = renomme ? nouveau : QStringLiteral("acme");
            QStringList attendu{QStringLiteral("Autre.txt"), nom + QStringLiteral(".txt")};
            attendu.sort();
            EXPECT_EQ(fichiers, attendu);
            EXPECT_EQ(tables, QStringList{nom + QStringLiteral("_$.txt")});
            const int n = noDuFichier(bd, nom + QStringLiteral(".txt"));
            ASSERT_GE(n, 0);
            EXPECT_EQ(bd.Fiches.at(n).CP_ChiAff().toString(), QString::fromUtf8(kTableLue));
        } else if (cas == QLatin1String("reecrire")) {
            EXPECT_EQ(fichiers,
                      (QStringList{QStringLiteral("Autre.txt"), QStringLiteral("acme.txt")}));
            EXPECT_EQ(tables, QStringList{QStringLiteral("acme_$.txt")});
            const int n = noDuFichier(bd, QStringLiteral("acme.txt"));
            ASSERT_GE(n, 0);
            EXPECT_EQ(bd.Fiches.at(n).CP_ChiAff().toString(), QString::fromUtf8(kTableLue));
            const QString note = bd.Fiches.at(n).CP_Note().toString();
            EXPECT_TRUE(note.isEmpty() || note == QStringLiteral("Une note plus longue qu'avant"))
                << note.toStdString();
        } else if (cas == QLatin1String("nouvelle")) {
            QStringList attendu{QStringLiteral("Autre.txt"), QStringLiteral("acme.txt")};
            if (fichiers.contains(QStringLiteral("Neuve.txt"))) {
                attendu.append(QStringLiteral("Neuve.txt"));
                const int n = noDuFichier(bd, QStringLiteral("Neuve.txt"));
                ASSERT_GE(n, 0);
                EXPECT_EQ(bd.Fiches.at(n).CP_Note().toString(), QString(5000, u'n'));
            }
            attendu.sort();
            EXPECT_EQ(fichiers, attendu);
        } else if (cas.startsWith(QLatin1String("supprimer"))) {
            const bool parti = !fichiers.contains(QStringLiteral("acme.txt"));
            if (!parti) {
                EXPECT_EQ(tables, QStringList{QStringLiteral("acme_$.txt")});
                const int n = noDuFichier(bd, QStringLiteral("acme.txt"));
                ASSERT_GE(n, 0);
                EXPECT_EQ(bd.Fiches.at(n).CP_ChiAff().toString(), QString::fromUtf8(kTableLue));
            } else {
                // Gone with its table: nothing of it is left for a record of that name to take.
                EXPECT_TRUE(tables.isEmpty()) << tables.join(u' ').toStdString();
                if (cas == QLatin1String("supprimer")) {
                    const QStringList corbeille = entries(base + DbNames::DossFichsSupp);
                    EXPECT_EQ(corbeille,
                              (QStringList{QStringLiteral("acme 2024-03-01 10'00'00.txt"),
                                           QStringLiteral("acme_$ 2024-03-01 10'00'00.txt")}));
                    EXPECT_EQ(readBytes(base + DbNames::DossFichsSupp
                                        + QStringLiteral("/acme_$ 2024-03-01 10'00'00.txt")),
                              kTable);
                }
            }
            EXPECT_EQ(fichiers.size(), parti ? 1 : 2) << fichiers.join(u' ').toStdString();
        }
    }
}

// The access files after a stopped batch: each old or new, never with more permissions than
// before; the next batch leaves nothing else beside them.
void verifierAcces(const QString &dossier, const QString &quand)
{
    SCOPED_TRACE(quand.toStdString());
    for (const char *w : {"web/a", "web/b"}) {
        const QString d = dossier + QLatin1String(w) + u'/';
        for (const QString &e : entries(d)) {
            struct stat st
            {};
            ASSERT_EQ(::stat(QFile::encodeName(d + e).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777 & ~0640, 0u) << e.toStdString();
        }
        const QByteArray t = readBytes(d + QStringLiteral(".htaccess"));
        EXPECT_TRUE(t == "AuthType Basic\r\nold:1\r\n" || t.startsWith("AuthType Basic\r\nid"))
            << t.constData();
    }
    // The next batch, as the quit or the menu command makes it.
    App app = appSur(dossier + QStringLiteral("base/"));
    BaseDonnees bd;
    remplirMarques(bd, dossier + QStringLiteral("web/"));
    HtAccess::CreerHtAccess(bd, app);
    EXPECT_EQ(entries(dossier + QStringLiteral("web/a")), QStringList{QStringLiteral(".htaccess")});
    EXPECT_EQ(entries(dossier + QStringLiteral("web/b")), QStringList{QStringLiteral(".htaccess")});
    EXPECT_EQ(readBytes(dossier + QStringLiteral("web/a/.htaccess")),
              "AuthType Basic\r\nid1:code1\r\nid3:code3\r\nid5:code5\r\n");
}

class KillWrites : public ::testing::TestWithParam<const char *>
{};

TEST_P(KillWrites, EveryPointLeavesAWholeFolder)
{
    const QString cas = QString::fromLatin1(GetParam());
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());

    // A run to its end names the points on the way, and leaves the folder as written.
    const QString complet = racine.path() + QStringLiteral("/complet/");
    preparer(complet);
    const Issue fin = lancer(cas, complet, 0);
    ASSERT_TRUE(fin.fini) << fin.sortie.toStdString();
    ASSERT_FALSE(fin.points.isEmpty()) << fin.sortie.toStdString();
    if (cas == QLatin1String("acces"))
        verifierAcces(complet, QStringLiteral("no kill"));
    else
        verifierBase(cas, complet, QStringLiteral("no kill"));

    for (int k = 1; k <= fin.points.size(); ++k) {
        const QString quand = QStringLiteral("killed at %1, %2").arg(k).arg(fin.points.at(k - 1));
        const QString dossier = racine.path() + QStringLiteral("/k%1/").arg(k);
        preparer(dossier);
        const Issue r = lancer(cas, dossier, k);
        ASSERT_TRUE(r.tue) << quand.toStdString() << "\n" << r.sortie.toStdString();
        if (cas == QLatin1String("acces"))
            verifierAcces(dossier, quand);
        else
            verifierBase(cas, dossier, quand);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, KillWrites,
                         ::testing::Values("renommer", "renommer-sans-liens", "casse", "reecrire",
                                           "nouvelle", "supprimer", "supprimer-de-bon", "acces"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             QString n = QString::fromLatin1(i.param);
                             n.remove(u'-');
                             return n.toStdString();
                         });

} // namespace

} // namespace tst_killwrites
