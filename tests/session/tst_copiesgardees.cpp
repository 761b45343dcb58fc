// The copies a quit keeps of what the database folder did not take are the user's alone: the
// folders they are kept in are made readable by the user only, and a copy is no more open than the
// file it copies; they go only into folders of the user's own, reached through no link another user
// made; the program's folders that others may write are made the user's alone, and a folder put in
// place of the one a quit made takes nothing, and one the user's own link leads to is never changed
// (when others may write it, it takes nothing); a folder of copies not needed loses only what the
// quit made, and a copy written over meanwhile is kept, never read whole; a relative XDG_DATA_HOME
// is ignored. A new record's copy bears a name that a folder refusing the typed one takes back. The
// message of the next start gives the reason that applied to each renamed record. A data folder
// that takes nothing (read-only, full) keeps nothing and says why.
#include "session/copiesgardees.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/writesteps.h"
#include "session/session.h"
#include "session/winmain_textes.h"
#include "store/load.h"

#include "donnees.h"
#include "fichetest.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_copiesgardees {

namespace {

const QDateTime kQuand(QDate(2026, 12, 15), QTime(17, 5, 12));
const QString kHorodate = QStringLiteral("2026-12-15 17.05.12");

// Permission bits of the item at chemin (a link not followed), -1 when there is none.
int modeDe(const QString &chemin)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class Umask
{
public:
    explicit Umask(mode_t m)
        : m_avant(::umask(m))
    {}
    ~Umask() { ::umask(m_avant); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_avant;
};

// A database folder in a temporary folder, loaded, whose records the tests then mark as not
// written; the user's data folder beside it ("donnees", not made).
class Copies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_dossBdD = m_tmp.filePath(QStringLiteral("base")) + u'/';
        QDir().mkpath(m_dossBdD);
        m_app.Sfx = false;
        m_app.DossBdD = m_dossBdD;
    }

    void Charger()
    {
        m_session = std::make_unique<Session>(m_app);
        Store::LireTsFichs(testsupport::Donnees(*m_session), m_dossBdD);
    }

    // A new record named nom, never written, whose write failed.
    void Neuve(const QString &nom)
    {
        Fiche f;
        testsupport::unEtablissement(f, nom);
        f.EcritureEchouee = true;
        testsupport::Donnees(*m_session).Fiches.append(f);
    }

    void ToutesEchouees()
    {
        for (Fiche &f : testsupport::Donnees(*m_session).Fiches)
            f.EcritureEchouee = true;
    }

    CopiesGardees::Lieu Lieu(const QString &donnees) const
    {
        return {donnees, {QStringLiteral("Quellora"), Localisation::Txt_DossCopies()}};
    }

    CopiesGardees::Gardees Garder(const CopiesGardees::Lieu &lieu)
    {
        return CopiesGardees::Garder(CopiesGardees::NonEcrits(m_session->Donnees(), m_dossBdD),
                                     lieu, kQuand);
    }

    QString Tmp(const QString &relatif) const { return m_tmp.filePath(relatif); }

    QTemporaryDir m_tmp;
    QString m_dossBdD;
    App m_app;
    std::unique_ptr<Session> m_session;
};

TEST_F(Copies, AreTheUsersAlone)
{
    const Umask umask(022);
    writeBytes(m_dossBdD + QStringLiteral("Acme.txt"), "Acme\r\n");
    writeBytes(m_dossBdD + QStringLiteral("Zeta.txt"), "Zeta\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(m_dossBdD + QStringLiteral("Acme.txt")).constData(), 0600),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dossBdD + QStringLiteral("Zeta.txt")).constData(), 0644),
              0);
    Charger();
    ToutesEchouees();
    Neuve(QStringLiteral("Neuve"));

    const QString donnees = Tmp(QStringLiteral("home/.local/share"));
    const CopiesGardees::Gardees g = Garder(Lieu(donnees));

    ASSERT_TRUE(g.Toutes()) << g.nonGardees.join(u'\n').toStdString();
    const QString dossier = Lieu(donnees).Chemin() + u'/' + kHorodate + u'/';
    EXPECT_EQ(g.dossier, dossier);
    EXPECT_EQ(CopiesGardees::Fichiers(dossier), (QStringList{"Acme.txt", "Neuve.txt", "Zeta.txt"}));
    // Every folder made on the way, the missing parts of the data folder too, as the desktop's
    // rules ask of the folders they name.
    for (const QString &d : {Tmp("home"), Tmp("home/.local"), donnees, donnees + "/Quellora",
                             Lieu(donnees).Chemin(), dossier})
        EXPECT_EQ(modeDe(d), 0700) << d.toStdString();
    const struct
    {
        const char *nom;
        int mode;
    } fichiers[] = {{"Acme.txt", 0600}, {"Zeta.txt", 0644}, {"Neuve.txt", 0600}};
    for (const auto &f : fichiers)
        EXPECT_EQ(modeDe(dossier + f.nom), f.mode) << f.nom;
}

TEST_F(Copies, GoOnlyIntoTheUsersOwnFoldersReachedThroughNoLinkOfAnotherUser)
{
    writeBytes(m_dossBdD + QStringLiteral("Acme.txt"), "Acme\r\n");
    Charger();
    ToutesEchouees();
    const bool root = ::geteuid() == 0;
    const uid_t autre = 65534;
    const auto lien = [](const QString &cible, const QString &chemin, bool aAutrui) {
        QDir().mkpath(QFileInfo(chemin).path());
        const QByteArray c = QFile::encodeName(chemin);
        return ::symlink(QFile::encodeName(cible).constData(), c.constData()) == 0
               && (!aAutrui || ::lchown(c.constData(), 65534, 65534) == 0);
    };
    const QString partage = Tmp("partage"); // a folder others may write, XDG_DATA_HOME there
    const QString sien = Tmp("sien");       // the other user's folder
    const struct Cas
    {
        const char *nom;
        bool aAutrui; // needs a link or a folder of another user (root gives them)
        std::function<bool()> preparer;
        QString donnees;
        QString ecrit; // where the copy lands, "" when nowhere
    } cas[] = {
        {"a link Quellora of another user", true,
         [&] { return lien(sien, partage + "/Quellora", true); }, partage, ""},
        {"a link Quellora of the user's own", false,
         [&] { return lien(Tmp("a moi"), partage + "/Quellora", false); }, partage, Tmp("a moi")},
        {"a folder Quellora of another user", true,
         [&] {
             return QDir().mkpath(partage + "/Quellora")
                    && ::chown(QFile::encodeName(partage + "/Quellora").constData(), autre, autre)
                           == 0;
         },
         partage, ""},
        {"a link of another user below the data folder", true,
         [&] {
             return QDir().mkpath(partage + "/Quellora")
                    && lien(sien, partage + "/Quellora/" + Localisation::Txt_DossCopies(), true);
         },
         partage, ""},
        {"the data folder reached through a link of another user", true,
         [&] { return QDir().mkpath(sien) && lien(sien, partage + "/lien", true); },
         partage + "/lien/share", ""},
        {"the data folder reached through a link of the user's own", false,
         [&] { return QDir().mkpath(Tmp("vrai")) && lien(Tmp("vrai"), partage + "/lien", false); },
         partage + "/lien/share", Tmp("vrai/share/Quellora")},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(partage).removeRecursively();
        QDir(sien).removeRecursively();
        QDir().mkpath(partage);
        QDir().mkpath(sien);
        if (c.aAutrui && !root) {
            std::printf("skipped: %s (only root gives a link or a folder to another user)\n",
                        c.nom);
            continue;
        }
        ASSERT_TRUE(c.preparer());
        const CopiesGardees::Gardees g = Garder(Lieu(c.donnees));
        if (c.ecrit.isEmpty()) {
            EXPECT_TRUE(g.dossier.isEmpty()) << g.dossier.toStdString();
            ASSERT_EQ(g.nonGardees.size(), 1);
            EXPECT_TRUE(g.nonGardees.at(0).startsWith(
                Localisation::Txt_DossNonCree().arg(Lieu(c.donnees).Chemin())))
                << g.nonGardees.at(0).toStdString();
            QDirIterator it(sien, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            EXPECT_FALSE(it.hasNext())
                << "written into the other user's folder: " << it.next().toStdString();
        } else {
            ASSERT_TRUE(g.Toutes()) << g.nonGardees.join(u'\n').toStdString();
            EXPECT_EQ(g.dossier, Lieu(c.donnees).Chemin() + u'/' + kHorodate + u'/');
            EXPECT_TRUE(QFileInfo(c.ecrit + u'/' + Localisation::Txt_DossCopies() + u'/' + kHorodate
                                  + QStringLiteral("/Acme.txt"))
                            .isFile());
        }
        QDir(Tmp("a moi")).removeRecursively();
        QDir(Tmp("vrai")).removeRecursively();
    }
}

// A data folder that takes nothing, for real: read-only, then full. Nothing is kept, the folder
// made for the copies does not stay, and what could not be kept is named with the system's
// reason, for the standard error or the question of a quit that can ask.
TEST(CopiesMountChild, DISABLED_InPrivateMount)
{
    const testsupport::PetitTmpfs tmpfs;
    if (!tmpfs.ok())
        GTEST_SKIP();
    const QByteArray mp = tmpfs.Point();
    QTemporaryDir base;
    const QString dossBdD = base.path() + u'/';
    App app;
    app.Sfx = false;
    app.DossBdD = dossBdD;
    writeBytes(dossBdD + "Acme.txt", "Acme\r\n");
    Session s(app);
    Store::LireTsFichs(testsupport::Donnees(s), dossBdD);
    ASSERT_EQ(s.Bd().Fiches.size(), 1);
    Fiche &f = testsupport::Donnees(s).Fiches[0];
    f.setCP_Note(QString(30000, u'n'));
    f.EcritureEchouee = true;
    const CopiesGardees::Lieu lieu{tmpfs.Dossier() + QStringLiteral("share"),
                                   {QStringLiteral("Quellora"), Localisation::Txt_DossCopies()}};
    const auto garder = [&] {
        return CopiesGardees::Garder(CopiesGardees::NonEcrits(s.Donnees(), dossBdD), lieu, kQuand);
    };

    ASSERT_EQ(::mount(nullptr, mp.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    CopiesGardees::Gardees g = garder();
    EXPECT_TRUE(g.dossier.isEmpty());
    ASSERT_EQ(g.nonGardees.size(), 1);
    EXPECT_EQ(g.nonGardees.at(0),
              Localisation::Txt_DossNonCree().arg(lieu.Chemin()) + u'\n' + qt_error_string(EROFS));
    ASSERT_EQ(::mount(nullptr, mp.constData(), nullptr, MS_REMOUNT, nullptr), 0);

    {
        QFile filler(tmpfs.Dossier() + "filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
    }
    g = garder();
    EXPECT_TRUE(g.dossier.isEmpty());
    ASSERT_EQ(g.nonGardees.size(), 1);
    EXPECT_TRUE(g.nonGardees.at(0).endsWith(u'\n' + qt_error_string(ENOSPC)))
        << g.nonGardees.at(0).toStdString();
    EXPECT_FALSE(QFileInfo::exists(lieu.Chemin() + u'/' + kHorodate));
    EXPECT_TRUE(CopiesGardees::Fichiers(tmpfs.Dossier() + QStringLiteral("share")).isEmpty());
}

TEST(CopiesMount, AFullOrReadOnlyDataFolderKeepsNothingAndSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root and unshare to mount a small file system";
    const QString why =
        testsupport::RunInPrivateMount(QStringLiteral("CopiesMountChild.DISABLED_InPrivateMount"));
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

// A folder of copies not needed (the user stayed while the question was up): what the quit made
// goes, each file only when it is still the one made, then its folders when empty; what was put
// there meanwhile stays, a link's target too, and so does a folder of another quit that now
// bears the name.
TEST_F(Copies, AFolderNotNeededLosesOnlyWhatTheQuitMade)
{
    const QString ca = QStringLiteral("@@_ChiAff/");
    const QList<CopiesGardees::Copie> copies{{QStringLiteral("Acme.txt"), "Acme\r\n"},
                                             {ca + QStringLiteral("Acme_$.txt"), "2026\t12\r\n"}};
    const CopiesGardees::Lieu lieu = Lieu(Tmp("donnees"));
    const QString dossier = lieu.Chemin() + u'/' + kHorodate + u'/';
    const struct
    {
        const char *nom;
        std::function<void()> pendant; // done while the question is up
        QStringList restent;           // the files then left in the folder, "" for none
    } cas[] = {
        {"nothing else put there", [] {}, {}},
        {"a file of the user's own beside the copies",
         [&] { writeBytes(dossier + "A moi.txt", "à moi"); },
         {"A moi.txt"}},
        {"a file of the user's own beside the turnover table",
         [&] { writeBytes(dossier + ca + "A moi.txt", "à moi"); },
         {ca + "A moi.txt"}},
        {"the copy replaced by the user's own file of that name",
         [&] {
             QFile::remove(dossier + "Acme.txt");
             writeBytes(dossier + "Acme.txt", "à moi");
         },
         {"Acme.txt"}},
        {"a link to a folder elsewhere",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(Tmp("ailleurs")).constData(),
                                 QFile::encodeName(dossier + "lien").constData()),
                       0);
         },
         {}},
        {"the folder removed, another quit's of the same second in its place",
         [&] {
             QDir(dossier).removeRecursively();
             ASSERT_TRUE(
                 CopiesGardees::Garder({{QStringLiteral("Zeta.txt"), "Zeta\r\n"}}, lieu, kQuand)
                     .Toutes());
         },
         {"Zeta.txt"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(Tmp("donnees")).removeRecursively();
        QDir(Tmp("ailleurs")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Tmp("ailleurs")));
        writeBytes(Tmp("ailleurs/garde.txt"), "garde");
        const CopiesGardees::Gardees g = CopiesGardees::Garder(copies, lieu, kQuand);
        ASSERT_TRUE(g.Toutes());
        ASSERT_EQ(g.dossier, dossier);
        c.pendant();

        CopiesGardees::Retirer(g, lieu);

        EXPECT_EQ(CopiesGardees::Fichiers(dossier), c.restent);
        EXPECT_EQ(QFileInfo::exists(dossier),
                  !c.restent.isEmpty() || QFileInfo::exists(dossier + "lien"));
        EXPECT_EQ(QFileInfo::exists(dossier + ca), c.restent.contains(ca + "A moi.txt"));
        for (const QString &f : c.restent)
            EXPECT_NE(readBytes(dossier + f).size(), 0) << f.toStdString();
        EXPECT_TRUE(QFileInfo::exists(lieu.Chemin()));
        EXPECT_EQ(readBytes(Tmp("ailleurs/garde.txt")), "garde");
    }
}

// The address space of the process held to what it uses now and a little more while it lives:
// an allocation sized from a file of several gigabytes then fails (std::bad_alloc) instead of
// going through.
class PlafondMemoire
{
public:
    PlafondMemoire()
    {
        ::getrlimit(RLIMIT_AS, &m_avant);
        QFile statm(QStringLiteral("/proc/self/statm"));
        const long pages =
            statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ').at(0).toLong() : 0;
        struct rlimit plafond = m_avant;
        plafond.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (256u << 20);
        m_ok = pages > 0 && ::setrlimit(RLIMIT_AS, &plafond) == 0;
    }
    ~PlafondMemoire() { ::setrlimit(RLIMIT_AS, &m_avant); }
    PlafondMemoire(const PlafondMemoire &) = delete;
    PlafondMemoire &operator=(const PlafondMemoire &) = delete;
    bool ok() const { return m_ok; }

private:
    struct rlimit m_avant
    {};
    bool m_ok = false;
};

// A copy written over in place while the question is up (the same file, its bytes changed) is
// the user's now, and Annuler keeps it: one of another size without reading it, however large it
// has grown (a sparse file of 4 GiB, looked at with at most 256 MiB more memory), one of the same
// size once its bytes, read a piece at a time, are found to differ, its last ones too.
TEST_F(Copies, ACopyWrittenOverIsKeptAndNeverReadWhole)
{
    const QByteArray octets = "Acme\r\n" + QByteArray(300 * 1024, 'n') + "\r\n";
    const qint64 taille = octets.size();
    const QList<CopiesGardees::Copie> copies{{QStringLiteral("Acme.txt"), octets}};
    const CopiesGardees::Lieu lieu = Lieu(Tmp("donnees"));
    const QString copie = lieu.Chemin() + u'/' + kHorodate + QStringLiteral("/Acme.txt");
    // Opens the copy for writing as it is, and hands it to ecrire.
    const auto surPlace = [&copie](const std::function<bool(int)> &ecrire) {
        const int fd = ::open(QFile::encodeName(copie).constData(), O_WRONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ecrire(fd);
        return ::close(fd) == 0 && ok;
    };
    const qint64 enorme = qint64(4) << 30;
    const struct
    {
        const char *nom;
        std::function<bool(int)> ecrire; // into the copy, in place, while the question is up
        qint64 apres;                    // the copy's size then; -1 when it is removed
        qint64 ou;                       // where it then holds ce
        QByteArray ce;
    } cas[] = {
        {"as made", [](int) { return true; }, -1, 0, {}},
        {"the same size, its last bytes other",
         [&](int fd) { return ::pwrite(fd, "Zeta", 4, taille - 4) == 4; }, taille, taille - 4,
         "Zeta"},
        {"larger", [&](int fd) { return ::pwrite(fd, "à moi", 6, taille) == 6; }, taille + 6,
         taille, "à moi"},
        {"smaller", [&](int fd) { return ::ftruncate(fd, taille - 1) == 0; }, taille - 1, 0,
         "Acme\r\n"},
        {"grown to 4 GiB (sparse)", [&](int fd) { return ::ftruncate(fd, enorme) == 0; }, enorme, 0,
         "Acme\r\n"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(Tmp("donnees")).removeRecursively();
        const CopiesGardees::Gardees g = CopiesGardees::Garder(copies, lieu, kQuand);
        ASSERT_TRUE(g.Toutes());
        ASSERT_TRUE(surPlace(c.ecrire));
        {
            const PlafondMemoire plafond;
            ASSERT_TRUE(plafond.ok());
            CopiesGardees::Retirer(g, lieu);
        }
        EXPECT_EQ(QFileInfo::exists(copie), c.apres >= 0);
        if (c.apres >= 0) {
            QFile f(copie);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.size(), c.apres);
            ASSERT_TRUE(f.seek(c.ou));
            EXPECT_EQ(f.read(c.ce.size()), c.ce);
        }
    }
    QDir(Tmp("donnees")).removeRecursively();
}

// The program's own folders that others may write are made the user's alone before a copy goes
// into them (else another user could swap the folder made for the copies for his own); one of
// another user's takes nothing. The data folder itself is the user's to set.
TEST_F(Copies, OwnFoldersOthersMayWriteAreMadeTheUsersAlone)
{
    const QList<CopiesGardees::Copie> copies{{QStringLiteral("Acme.txt"), "Acme\r\n"}};
    const QString donnees = Tmp("partage");
    const CopiesGardees::Lieu lieu = Lieu(donnees);
    const QString quellora = donnees + QStringLiteral("/Quellora");
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char *nom;
        QString dossier; // made with mode before the quit, donnees and quellora too
        int mode;
        bool aAutrui; // another user's folder (root gives it)
        int apres;    // its mode after the quit, 0 when nothing is kept
    } cas[] = {
        {"Quellora open to all", quellora, 0777, false, 0700},
        {"Quellora open to its group", quellora, 0770, false, 0700},
        {"Quellora readable by all", quellora, 0755, false, 0755},
        {"the copies' folder open to all", lieu.Chemin(), 0777, false, 0700},
        {"the copies' folder open to all, sticky", lieu.Chemin(), 01777, false, 0700},
        {"the data folder open to all", donnees, 0777, false, 0777},
        {"the copies' folder another user's, open to all", lieu.Chemin(), 0777, true, 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.aAutrui && !root) {
            std::printf("skipped: %s (only root gives a folder to another user)\n", c.nom);
            continue;
        }
        QDir(donnees).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(c.dossier));
        const QByteArray d = QFile::encodeName(c.dossier);
        ASSERT_EQ(::chmod(d.constData(), mode_t(c.mode)), 0);
        if (c.aAutrui) {
            ASSERT_EQ(::chown(d.constData(), 65534, 65534), 0);
        }

        const CopiesGardees::Gardees g = CopiesGardees::Garder(copies, lieu, kQuand);

        EXPECT_EQ(modeDe(c.dossier), c.apres ? c.apres : c.mode);
        EXPECT_EQ(g.Toutes(), c.apres != 0) << g.nonGardees.join(u'\n').toStdString();
        EXPECT_EQ(QFileInfo::exists(lieu.Chemin() + u'/' + kHorodate + "/Acme.txt"), c.apres != 0);
        if (!c.apres) {
            ASSERT_EQ(g.nonGardees.size(), 1);
            EXPECT_TRUE(g.nonGardees.at(0).endsWith(
                Localisation::Txt_AutreProprietaire().arg(lieu.Chemin())))
                << g.nonGardees.at(0).toStdString();
        }
    }
}

// A folder of the program's own that the user's link leads to is his as it is: a folder he
// shares with his group, or his data folder itself ("Quellora" a link to ".", "Données non
// enregistrées" one to ".."). It is never changed: when others may write it, it takes nothing and
// the link is named; when they may not, the copies go there as before.
TEST_F(Copies, AFolderTheUsersLinkLeadsToIsNeverChanged)
{
    const QList<CopiesGardees::Copie> copies{{QStringLiteral("Acme.txt"), "Acme\r\n"}};
    const QString donnees = Tmp("donnees");
    const CopiesGardees::Lieu lieu = Lieu(donnees);
    const QString quellora = donnees + QStringLiteral("/Quellora");
    const QString groupe = Tmp("groupe");
    const auto lien = [](const QString &cible, const QString &chemin) {
        return ::symlink(QFile::encodeName(cible).constData(),
                         QFile::encodeName(chemin).constData())
               == 0;
    };
    const auto dossier = [](const QString &chemin, int mode) {
        return QDir().mkpath(chemin)
               && ::chmod(QFile::encodeName(chemin).constData(), mode_t(mode)) == 0;
    };
    const struct
    {
        const char *nom;
        std::function<bool()> preparer; // the data folder made with mode 0700 before
        QString cible;                  // the folder the link leads to
        int mode;                       // its mode, before and after the quit
        QString lien;                   // the link named when nothing is kept, else ""
        QString ecrit;                  // the folder the copies then go into
    } cas[] = {
        {"Quellora a link to a folder shared with the group, set-group-ID",
         [&] {
             return dossier(groupe, 02770) && lien(groupe, quellora)
                    && (writeBytes(groupe + "/commun.txt", "du groupe"), true);
         },
         groupe,
         02770,
         quellora,
         {}},
        {"Quellora a link to \".\", the data folder open to its group",
         [&] { return dossier(donnees, 0770) && lien(".", quellora); },
         donnees,
         0770,
         quellora,
         {}},
        {"Données non enregistrées a link to \"..\", the data folder open to all",
         [&] {
             return dossier(donnees, 0777) && dossier(quellora, 0700) && lien("..", lieu.Chemin());
         },
         donnees,
         0777,
         lieu.Chemin(),
         {}},
        {"Quellora a link to a folder of the user's alone",
         [&] { return dossier(Tmp("prive"), 0700) && lien(Tmp("prive"), quellora); },
         Tmp("prive"),
         0700,
         {},
         Tmp("prive/") + Localisation::Txt_DossCopies()},
        {"Quellora a link to \".\", the data folder readable by all",
         [&] { return dossier(donnees, 0755) && lien(".", quellora); },
         donnees,
         0755,
         {},
         donnees + u'/' + Localisation::Txt_DossCopies()},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        for (const QString &d : {donnees, groupe, Tmp("prive")})
            QDir(d).removeRecursively();
        ASSERT_TRUE(dossier(donnees, 0700));
        ASSERT_TRUE(c.preparer());
        const QStringList avant = QDir(c.cible).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const CopiesGardees::Gardees g = CopiesGardees::Garder(copies, lieu, kQuand);

        EXPECT_EQ(modeDe(c.cible), c.mode);
        if (c.lien.isEmpty()) {
            ASSERT_TRUE(g.Toutes()) << g.nonGardees.join(u'\n').toStdString();
            EXPECT_EQ(g.dossier, lieu.Chemin() + u'/' + kHorodate + u'/');
            EXPECT_EQ(readBytes(c.ecrit + u'/' + kHorodate + QStringLiteral("/Acme.txt")),
                      "Acme\r\n");
            continue;
        }
        EXPECT_TRUE(g.dossier.isEmpty()) << g.dossier.toStdString();
        EXPECT_EQ(g.nonGardees.join(u'\n').toStdString(),
                  (Localisation::Txt_DossNonCree().arg(lieu.Chemin()) + u'\n'
                   + Localisation::Txt_LienDossierOuvert().arg(c.lien))
                      .toStdString());
        EXPECT_EQ(QDir(c.cible).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), avant);
    }
}

// What another user could do in a folder open to all between the making of the folder of
// copies and its opening: put his own folder, or a link, under its name. Nothing goes there,
// nothing is kept, and the quit says so.
const char *s_etape = nullptr;
std::function<void()> s_echange;

void echangerAuPoint(const char *etape)
{
    if (s_echange && std::strcmp(etape, s_etape) == 0)
        std::exchange(s_echange, nullptr)();
}

TEST_F(Copies, ADatedFolderSwappedTakesNothing)
{
    const QList<CopiesGardees::Copie> copies{{QStringLiteral("Acme.txt"), "Acme\r\n"}};
    const CopiesGardees::Lieu lieu = Lieu(Tmp("donnees"));
    const QString dossier = lieu.Chemin() + u'/' + kHorodate;
    const QString sien = Tmp("sien");
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char *nom;
        bool aAutrui;
        std::function<bool()> mettre; // in place of the folder just made
    } cas[] = {
        {"a link to another folder", false,
         [&] {
             return ::symlink(QFile::encodeName(sien).constData(),
                              QFile::encodeName(dossier).constData())
                    == 0;
         }},
        {"another user's folder open to all", true,
         [&] {
             const QByteArray d = QFile::encodeName(dossier);
             return ::mkdir(d.constData(), 0777) == 0 && ::chmod(d.constData(), 0777) == 0
                    && ::chown(d.constData(), 65534, 65534) == 0;
         }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.aAutrui && !root) {
            std::printf("skipped: %s (only root gives a folder to another user)\n", c.nom);
            continue;
        }
        QDir(Tmp("donnees")).removeRecursively();
        QDir(sien).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(sien));
        bool mis = false;
        s_etape = "copies-folder-made";
        s_echange = [&] {
            mis = ::rename(QFile::encodeName(dossier).constData(),
                           QFile::encodeName(Tmp("donnees/mis de cote")).constData())
                      == 0
                  && c.mettre();
        };
        WriteSteps::SetHook(echangerAuPoint);
        const CopiesGardees::Gardees g = CopiesGardees::Garder(copies, lieu, kQuand);
        WriteSteps::SetHook(nullptr);
        s_echange = nullptr;

        ASSERT_TRUE(mis);
        EXPECT_TRUE(g.dossier.isEmpty()) << g.dossier.toStdString();
        ASSERT_EQ(g.nonGardees.size(), 1);
        EXPECT_TRUE(g.nonGardees.at(0).startsWith(Localisation::Txt_DossNonCree().arg(lieu.Chemin())
                                                  + u'\n'))
            << g.nonGardees.at(0).toStdString();
        EXPECT_TRUE(CopiesGardees::Fichiers(sien).isEmpty());
        EXPECT_TRUE(CopiesGardees::Fichiers(dossier).isEmpty());
    }
}

TEST(CopiesLieu, ARelativeDataFolderIsIgnored)
{
    const QByteArray avant = qgetenv("XDG_DATA_HOME");
    const struct
    {
        QByteArray xdg;
        QString donnees;
    } cas[] = {
        {"relatif/donnees", QDir::homePath() + QStringLiteral("/.local/share")},
        {"./donnees", QDir::homePath() + QStringLiteral("/.local/share")},
        {"/srv/donnees", QStringLiteral("/srv/donnees")},
    };
    for (const auto &c : cas) {
        qputenv("XDG_DATA_HOME", c.xdg);
        const CopiesGardees::Lieu l = CopiesGardees::LieuCopies();
        EXPECT_EQ(l.donnees, c.donnees) << c.xdg.constData();
        EXPECT_EQ(CopiesGardees::Base(),
                  c.donnees + QStringLiteral("/Quellora/") + Localisation::Txt_DossCopies());
    }
    qputenv("XDG_DATA_HOME", avant);
}

TEST_F(Copies, ANewRecordsCopyBearsANameTheFolderTakesBack)
{
    writeBytes(m_dossBdD + QStringLiteral("Acme Sud ~1.txt"), "Acme Sud ~1\r\n");
    Charger();
    const struct
    {
        QString nom, copie;
    } cas[] = {
        {QStringLiteral("Zoé"), QStringLiteral("Zoé.txt")},
        // Named as a quit that cannot ask would store it: "~1" is taken by a file of the folder.
        {QStringLiteral("Acme: Sud"), QStringLiteral("Acme Sud ~2.txt")},
        {QStringLiteral("B<r>"), QStringLiteral("B r ~1.txt")},
        {QStringLiteral("?"), Localisation::Txt_NouvFiche() + QStringLiteral(" ~1.txt")},
    };
    for (const auto &c : cas) {
        testsupport::Donnees(*m_session).Fiches.resize(1);
        Neuve(c.nom);
        const QList<CopiesGardees::Copie> copies =
            CopiesGardees::NonEcrits(m_session->Donnees(), m_dossBdD);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(copies.at(0).chemin, c.copie) << c.nom.toStdString();
    }
}

TEST(FichesRenommees, EachNameIsToldWithTheReasonThatApplied)
{
    QTemporaryDir dossier;
    const QString d = dossier.path() + u'/';
    writeBytes(d + QStringLiteral("Acme.txt"), "Acme\r\n");
    writeBytes(d + QStringLiteral("Bar: Sud.txt"), "Bar: Sud\r\n"); // a folder that takes ':'
    const QString ancien = Localisation::Txt_FichesRenommees();
    const QString prise = QStringLiteral("• “Acme”, nom d'une autre fiche ou d'un fichier "
                                         "existant, enregistrée sous “Acme ~1”");
    const QString refusee = QStringLiteral("• “Acme: Sud”, nom dont le dossier de Base de "
                                           "données refuse un caractère, enregistrée sous "
                                           "“Acme Sud ~1”");
    const QString vide = QStringLiteral("• 1ère ligne vide, enregistrée sous “Nouvelle Fiche ~1”");
    const QString debut = QStringLiteral("Quellora a été fermé sans pouvoir vous demander le nom "
                                         "de ces nouvelles fiches. Elles ont été enregistrées "
                                         "sous un autre nom :\n");
    const QString fin = QStringLiteral("\n \nVous pouvez les renommer en modifiant leur 1ère "
                                       "ligne.");
    const struct
    {
        const char *nom;
        QStringList notes;
        QString message;
    } cas[] = {
        {"taken and empty: the reasons the message gives",
         {"Acme\tAcme ~1", "\tNouvelle Fiche ~1"},
         Fncts::FracTexte(ancien, 1) + QStringLiteral("• “Acme” enregistrée sous “Acme ~1”\n")
             + vide + Fncts::FracTexte(ancien, 2)},
        {"refused by the folder", {"Acme: Sud\tAcme Sud ~1"}, debut + refusee + fin},
        {"refused, taken and empty",
         {"Acme\tAcme ~1", "Acme: Sud\tAcme Sud ~1", "\tNouvelle Fiche ~1"},
         debut + prise + u'\n' + refusee + u'\n' + vide + fin},
        {"a name with ':' that a file of the folder bears: taken",
         {"Bar: Sud\tBar Sud ~1"},
         Fncts::FracTexte(ancien, 1) + QStringLiteral("• “Bar: Sud” enregistrée sous “Bar Sud ~1”")
             + Fncts::FracTexte(ancien, 2)},
    };
    for (const auto &c : cas)
        EXPECT_EQ(WinMainTextes::FichesRenommees(c.notes, d), c.message) << c.nom;
}

} // namespace

} // namespace tst_copiesgardees
