#include "common/app.h"
#include "common/safewriter.h"
#include "fichetest.h"
#include "seccomp_refus.h"
#include "store/chiaff.h"
#include "store/chiafffich.h"
#include "store/evenements.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "store/marques.h"
#include "store/rows.h"
#include "system/anneau.h"
#include "system/parts.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimeZone>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace tst_load {

using testsupport::unEtablissement;

namespace {

QString fichierValide(const QString &nom, const QString &code)
{
    Fiche f;
    f.setCP_CodeClient(code);
    f.setCP_Type(QStringLiteral("Cl"));
    f.setCP_Rang(QStringLiteral("--"));
    f.setCP_IdCodeAcces(QStringLiteral(":"));
    f.CP_NoFormDate = 1;
    unEtablissement(f, nom);
    f.setCPPersEmail(QStringLiteral("\t"));
    f.setCPPersPort(f.CPPersEmail());
    f.setCPPersTel(f.CPPersPort());
    f.setCPPersNom(f.CPPersTel());
    f.setCPPersPrenom(f.CPPersNom());
    f.setCPPersFnct(f.CPPersPrenom());
    f.setCPPersDateId(QStringLiteral("\t0"));
    return Store::CreerTxtFiche(f, {DateHeure(QDate(1975, 6, 1), QTime(12, 0))});
}

QByteArray crlf(const QString &crText)
{
    return QString(crText).replace(u'\r', QStringLiteral("\r\n")).toUtf8();
}

const Fiche *trouver(const BaseDonnees &bd, const QString &nom)
{
    for (const Fiche &f : bd.Fiches)
        if (f.CP_NomFich() == nom)
            return &f;
    return nullptr;
}

// Takes away, for the calling thread only, the capabilities that let root read any file, so a
// chmod 000 file really cannot be read; gives them back when it goes.
class SansDroitsRoot
{
public:
    SansDroitsRoot()
    {
        if (geteuid() != 0)
            return;
        if (syscall(SYS_capget, &m_hdr, m_saved) != 0)
            return;
        __user_cap_data_struct d[2] = {m_saved[0], m_saved[1]};
        d[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = syscall(SYS_capset, &m_hdr, d) == 0;
    }
    ~SansDroitsRoot()
    {
        if (m_active)
            syscall(SYS_capset, &m_hdr, m_saved);
    }

private:
    __user_cap_header_struct m_hdr{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

class Load : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + u'/';
        testsupport::resetFakeUi();
    }
    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace

TEST(LireTxt, LineEndsEncodingAndFailuresAreToldApart)
{
    QTemporaryDir dir;
    const QString p = dir.path() + u'/';
    writeBytes(p + "mix.txt", "a\r\nb\nc\rd\r\n\r\n");
    writeBytes(p + "bom.txt", "\xEF\xBB\xBFSoci\xC3\xA9t\xC3\xA9\n");
    writeBytes(p + "vide.txt", "");
    writeBytes(p + "latin1.txt", "Soci\xE9t\xE9\r\n");
    QDir(p).mkdir("dossier.txt");

    struct Case
    {
        const char *file;
        Store::EtatLecture etat;
        QString texte;
    };
    const Case cases[] = {
        {"mix.txt", Store::EtatLecture::Ok, QStringLiteral("a\rb\rc\rd\r\r")},
        {"bom.txt", Store::EtatLecture::Ok, QStringLiteral("Société\r")},
        {"vide.txt", Store::EtatLecture::Ok, QString()},
        {"latin1.txt", Store::EtatLecture::Utf8Invalide, QStringLiteral("Soci\uFFFDt\uFFFD\r")},
        {"dossier.txt", Store::EtatLecture::Illisible, QString()},
        {"absent.txt", Store::EtatLecture::Illisible, QString()},
    };
    for (const Case &c : cases) {
        const Store::TexteLu lu = Store::LireTxt(p + QString::fromUtf8(c.file));
        EXPECT_EQ(lu.etat, c.etat) << c.file;
        EXPECT_EQ(lu.texte, c.texte) << c.file;
    }

    // Line ends beside broken UTF-8 sequences, at the start and at the end: the text is the one
    // the bytes decode to, with each CR LF and each lone LF then made one CR.
    const QByteArray casses[] = {
        "a\xC3\nb",
        "\xE2\x82\r\nc",
        "\n\n\xF0\x9F\x98\r\r\n",
        "d\xC3\r\n\n\xE2\n",
        "\r\n\xF0\n\xC3",
        "e\r\n\xC3\xA9\n\xC3",
        "\n",
    };
    int k = 0;
    for (const QByteArray &octets : casses) {
        const QString nom = p + QStringLiteral("casse%1.txt").arg(k++);
        writeBytes(nom, octets);
        QStringDecoder dec(QStringDecoder::Utf8);
        QString attendu = dec.decode(octets);
        attendu.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
        const Store::TexteLu lu = Store::LireTxt(nom);
        EXPECT_EQ(lu.etat,
                  dec.hasError() ? Store::EtatLecture::Utf8Invalide : Store::EtatLecture::Ok)
            << octets.toHex().constData();
        EXPECT_EQ(lu.texte, attendu) << octets.toHex().constData();
    }
}

// Only regular files whose name ends in ".txt" (any letter case) are records; each keeps the
// name it was found under.
TEST_F(Load, TakesOnlyRegularTxtFiles)
{
    writeBytes(m_folder + "Dupont.txt", crlf(fichierValide("Dupont", "D1")));
    writeBytes(m_folder + "Acme.TXT", crlf(fichierValide("Acme", "A1")));
    writeBytes(m_folder + "a.b.txt", crlf(fichierValide("a.b", "AB")));
    writeBytes(m_folder + "a.txt.bak", "x");
    writeBytes(m_folder + "Dupont.TXT.bak", "x");
    writeBytes(m_folder + "notes.doc", "x");
    writeBytes(m_folder + ".txt", "x");
    writeBytes(m_folder + "..txt", crlf(fichierValide(".", "P")));    // would be the record "."
    writeBytes(m_folder + "...TXT", crlf(fichierValide("..", "PP"))); // would be the record ".."
    QDir d(m_folder);
    for (const char *sub : {"x.txt", "@@_Parametres", "@@_ChiAff", "@@_FichsSupp"})
        ASSERT_TRUE(d.mkdir(QString::fromUtf8(sub)));
    writeBytes(m_folder + "x.txt/Dedans.txt", "x");
    ASSERT_TRUE(QFile::link(m_folder + "Dupont.txt", m_folder + "Lien.txt"));
    ASSERT_TRUE(QFile::link(m_folder + "absent.txt", m_folder + "Casse.txt"));

    BaseDonnees bd;
    EXPECT_TRUE(Store::LireTsFichs(bd, m_folder).isEmpty());
    QStringList noms;
    for (const Fiche &f : std::as_const(bd.Fiches))
        noms << f.CP_NomFich().toString() + u'|' + f.NomFichDisque().toString();
    noms.sort();
    EXPECT_EQ(noms, QStringList({"Acme|Acme.TXT", "Dupont|Dupont.txt", "a.b|a.b.txt"}));
    const Fiche *acme = trouver(bd, "Acme");
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->CP_CodeClient().toString(), QStringLiteral("A1"));
    EXPECT_EQ(acme->NomFichEcriture(), QStringLiteral("Acme.TXT"));
    EXPECT_FALSE(acme->LectureEchouee);
    EXPECT_FALSE(acme->CP_DateModif.isNull());
    EXPECT_EQ(bd.TabDateNaiss.size(), 3);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// The modification date is the file's time on the local wall clock, on both sides of a
// daylight-saving change.
TEST_F(Load, ModificationDateIsLocalWallClock)
{
    const QByteArray tzAvant = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    tzset();
    struct Case
    {
        const char *name;
        qint64 secsUtc;
        DateHeure want;
    };
    const Case cases[] = {
        {"Hiver", QDateTime(QDate(2024, 1, 15), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch(),
         DateHeure(QDate(2024, 1, 15), QTime(11, 0))},
        {"Ete", QDateTime(QDate(2024, 7, 1), QTime(22, 30, 5), QTimeZone::utc()).toSecsSinceEpoch(),
         DateHeure(QDate(2024, 7, 2), QTime(0, 30, 5))},
        {"Bascule", QDateTime(QDate(2024, 3, 31), QTime(1, 0), QTimeZone::utc()).toSecsSinceEpoch(),
         DateHeure(QDate(2024, 3, 31), QTime(3, 0))},
        {"Veille",
         QDateTime(QDate(2024, 3, 31), QTime(0, 59, 59), QTimeZone::utc()).toSecsSinceEpoch(),
         DateHeure(QDate(2024, 3, 31), QTime(1, 59, 59))},
    };
    for (const Case &c : cases) {
        const QString path = m_folder + QString::fromUtf8(c.name) + ".txt";
        writeBytes(path, "");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(c.secsUtc, QTimeZone::utc()),
                                  QFileDevice::FileModificationTime));
    }
    BaseDonnees bd;
    Store::LireTsFichs(bd, m_folder);
    if (tzAvant.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tzAvant);
    tzset();
    for (const Case &c : cases) {
        const Fiche *f = trouver(bd, QString::fromUtf8(c.name));
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->CP_DateModif.SqlDateTime(), c.want.SqlDateTime()) << c.name;
    }
}

TEST_F(Load, EmptyOrMissingFolderAddsNothing)
{
    BaseDonnees bd;
    EXPECT_TRUE(Store::LireTsFichs(bd, m_folder).isEmpty());
    EXPECT_EQ(bd.FinFiches(), -1);
    EXPECT_TRUE(Store::LireTsFichs(bd, m_folder + "absent").isEmpty());
    EXPECT_EQ(bd.FinFiches(), -1);

    // A folder that is there but cannot be read is named, not shown as an empty base.
    const QString ferme = m_folder + "ferme/";
    ASSERT_TRUE(QDir().mkdir(ferme));
    writeBytes(ferme + "Dupont.txt", "");
    ASSERT_TRUE(QFile::setPermissions(ferme, QFileDevice::Permissions()));
    QStringList ilisibles;
    {
        SansDroitsRoot sans;
        ilisibles = Store::LireTsFichs(bd, ferme).illisibles;
    }
    QFile::setPermissions(ferme,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ilisibles, QStringList{ferme});
    EXPECT_EQ(bd.FinFiches(), -1);
}

// A file that cannot be read, or is not UTF-8, is listed but never to be written back, and the
// caller gets its name to tell the user. An empty file is a (blank) record like any other.
TEST_F(Load, UnreadableAndInvalidFilesAreListedAndMarked)
{
    writeBytes(m_folder + "Bon.txt", crlf(fichierValide("Bon", "B")));
    writeBytes(m_folder + "Vide.txt", "");
    QString latin = fichierValide("Cafe", "C");
    latin.replace("Cafe", "Caf\u00E9");
    writeBytes(m_folder + "Latin.txt", latin.toLatin1());
    writeBytes(m_folder + "Ferme.txt", crlf(fichierValide("Ferme", "F")));
    ASSERT_TRUE(QFile::setPermissions(m_folder + "Ferme.txt", QFileDevice::Permissions()));

    BaseDonnees bd;
    QStringList ilisibles;
    bool fermeIlisible = false;
    {
        SansDroitsRoot sans;
        fermeIlisible = !Store::LireTxt(m_folder + "Ferme.txt").ok();
        ilisibles = Store::LireTsFichs(bd, m_folder).illisibles;
    }
    QFile::setPermissions(m_folder + "Ferme.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_EQ(bd.Fiches.size(), 4);
    const Fiche *bon = trouver(bd, "Bon"), *vide = trouver(bd, "Vide"),
                *latinF = trouver(bd, "Latin"), *ferme = trouver(bd, "Ferme");
    ASSERT_TRUE(bon && vide && latinF && ferme);
    EXPECT_FALSE(bon->LectureEchouee);
    EXPECT_FALSE(vide->LectureEchouee);
    EXPECT_EQ(vide->CP_IdCodeAcces().toString(), QStringLiteral(":"));
    EXPECT_TRUE(latinF->LectureEchouee);
    EXPECT_EQ(latinF->CP_CodeClient().toString(),
              QStringLiteral("C")); // what could be decoded is shown
    QStringList attendus{"Latin.txt"};
    if (fermeIlisible) {
        EXPECT_TRUE(ferme->LectureEchouee);
        EXPECT_TRUE(ferme->CP_CodeClient().isEmpty());
        attendus << "Ferme.txt";
    } else {
        ADD_FAILURE() << "could not make a file unreadable here";
    }
    ilisibles.sort();
    attendus.sort();
    EXPECT_EQ(ilisibles, attendus);

    const QString msg = Store::TexteFichsIlisibles(ilisibles);
    EXPECT_TRUE(msg.contains(QStringLiteral("“Latin.txt”")));
    EXPECT_TRUE(Store::TexteFichsIlisibles({}).isEmpty());
    QStringList beaucoup;
    for (int i = 0; i < 25; ++i)
        beaucoup << QStringLiteral("F%1.txt").arg(i);
    const QString long_ = Store::TexteFichsIlisibles(beaucoup);
    EXPECT_TRUE(long_.contains(QStringLiteral("“F19.txt”\n… et 5 autres\n")));
    EXPECT_FALSE(long_.contains(QStringLiteral("F20.txt")));
}

TEST_F(Load, AFileNameThatIsNotUtf8IsListedAndLeftAlone)
{
    // "Café.txt" written in Latin-1 by another program: no text names it, so it cannot be read
    // as a record or written back; the user is told about it rather than it vanishing.
    writeBytes(m_folder + "Bon.txt", crlf(fichierValide("Bon", "B")));
    const QByteArray brut = QFile::encodeName(m_folder) + QByteArray("Caf\xe9.txt");
    const QByteArray contenu = crlf(fichierValide("Cafe", "C"));
    {
        const int fd = ::open(brut.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, contenu.constData(), size_t(contenu.size())), contenu.size());
        ::close(fd);
    }

    BaseDonnees bd;
    const QStringList ilisibles = Store::LireTsFichs(bd, m_folder).illisibles;
    ASSERT_EQ(bd.Fiches.size(), 1);
    EXPECT_EQ(bd.Fiches.at(0).CP_NomFich().toString(), QStringLiteral("Bon"));
    ASSERT_EQ(ilisibles.size(), 1);
    EXPECT_TRUE(ilisibles.at(0).startsWith(QStringLiteral("Caf")));
    EXPECT_TRUE(ilisibles.at(0).endsWith(QStringLiteral(".txt")));

    struct stat st
    {};
    ASSERT_EQ(::stat(brut.constData(), &st), 0);
    EXPECT_EQ(qint64(st.st_size), contenu.size());
    // QTemporaryDir cannot name this file to remove it.
    ::unlink(brut.constData());
}

// Record names equal but for letter case: the first file in the folder's order is the record
// that keeps the name; every later one is listed, never written back and named to the user, and
// under exactly the same name it leaves the turnover file to the first. Whatever order the folder
// lists them in.
TEST_F(Load, RecordNamesEqualButForLetterCase)
{
    writeBytes(m_folder + "Acme.txt", crlf(fichierValide("Acme", "A1")));
    writeBytes(m_folder + "Acme.TXT", crlf(fichierValide("Acme", "A2")));
    writeBytes(m_folder + "ACME.txt", crlf(fichierValide("ACME", "A3")));
    writeBytes(m_folder + "Bravo.txt", crlf(fichierValide("Bravo", "B")));
    ASSERT_TRUE(QDir(m_folder).mkdir("@@_ChiAff"));
    writeBytes(m_folder + "@@_ChiAff/Acme_$.txt", "2024-0\t100\r\n");
    writeBytes(m_folder + "@@_ChiAff/ACME_$.txt", "2024-0\t300\r\n");
    writeBytes(m_folder + "Zulu.txt", "\xff");

    BaseDonnees bd;
    const Store::FichsASignaler signales = Store::LireTsFichs(bd, m_folder);
    ASSERT_EQ(bd.Fiches.size(), 5);
    EXPECT_EQ(signales.illisibles, QStringList{"Zulu.txt"});

    QSet<QString> exacts, plies;
    QStringList enDouble;
    int autreChiAff = 0;
    for (const Fiche &f : std::as_const(bd.Fiches)) {
        const std::string quoi = f.NomFichDisque().toString().toStdString();
        if (f.NomFichDisque() == u"Zulu.txt")
            continue;
        const bool doublon = plies.contains(f.CP_NomFich().toString().toCaseFolded());
        const bool memeNom = exacts.contains(f.CP_NomFich().toString());
        plies.insert(f.CP_NomFich().toString().toCaseFolded());
        exacts.insert(f.CP_NomFich().toString());
        EXPECT_EQ(f.LectureEchouee, doublon) << quoi;
        if (doublon)
            enDouble << f.NomFichDisque().toString();
        EXPECT_EQ(f.ChiAffAutreFiche, memeNom) << quoi;
        EXPECT_EQ(f.ChiAffLectureEchouee, memeNom) << quoi;
        autreChiAff += memeNom ? 1 : 0;
        const QString ca = memeNom || f.CP_NomFich() == u"Bravo" ? QString()
                           : f.CP_NomFich() == u"ACME"           ? QStringLiteral("2024-0\t300")
                                                                 : QStringLiteral("2024-0\t100");
        EXPECT_EQ(f.CP_ChiAff().toString(), ca) << quoi;
    }
    EXPECT_EQ(enDouble.size(), 2);
    EXPECT_EQ(autreChiAff, 1);
    EXPECT_EQ(signales.enDouble, enDouble); // in record order

    // One message: the unreadable files, a blank line, the files named like another record.
    const QString msg = Store::TexteFichsASignaler(signales);
    EXPECT_EQ(msg, Store::TexteFichsIlisibles(signales.illisibles) + QStringLiteral("\n\n")
                       + Store::TexteFichsEnDouble(enDouble));
    EXPECT_TRUE(msg.contains(QStringLiteral("“") + enDouble.at(0) + QStringLiteral("”\n")));
    EXPECT_TRUE(Store::TexteFichsEnDouble(enDouble).startsWith(
        QStringLiteral("Ces fichiers portent le nom d'une autre fiche, aux majuscules, minuscules "
                       "et blancs près :\n")));
    EXPECT_EQ(Store::TexteFichsASignaler({QStringList{"Zulu.txt"}, {}, {}, {}}),
              Store::TexteFichsIlisibles({"Zulu.txt"}));
    EXPECT_EQ(Store::TexteFichsASignaler({{}, enDouble, {}, {}}),
              Store::TexteFichsEnDouble(enDouble));
    EXPECT_TRUE(Store::TexteFichsASignaler({}).isEmpty());

    // A second load into the same index finds every name taken.
    EXPECT_EQ(Store::LireTsFichs(bd, m_folder).enDouble.size(), 5);
}

// Which record files are named like a record before them, and which exactly alike, is what
// comparing each record name as an event names a record (NomLien) and case-folded, in the
// folder's order, gives: for names in ASCII and in other scripts, names folding to ASCII from
// elsewhere, blanks written as TAB, CR or LF, and characters outside the BMP. Each folder holds
// enough other files to be checked in several parts, and is loaded a second time into the same
// index, where every name is taken.
TEST_F(Load, NamesTakenAreThoseThatFoldAlike)
{
    const struct
    {
        const char *quoi;
        QStringList noms; // record names; ".TXT" where one ends with "|"
    } cas[] = {
        {"ASCII letter case", {"Acme", "ACME", "acme", "Acme|", "Acmé", "Acm"}},
        {"blanks", {"Le Mans", "Le\tMans", "le mans", "Le\nMans", "Le\rMans", "Le  Mans"}},
        {"folding to ASCII",
         {"Kelvin", QStringLiteral("\u212Aelvin"), QStringLiteral("\u212A\u212Aelvin"), "KKelvin",
          QStringLiteral("Ba\u017Fe"), "BASE"}},
        {"accents",
         {QStringLiteral("\u00C9lise"), QStringLiteral("\u00E9lise"), QStringLiteral("\u00C9LISE"),
          "Elise", QStringLiteral("E\u0301lise"), QStringLiteral("\u00C9lise|")}},
        {"Greek and Turkish",
         {QStringLiteral("\u039F\u0394\u039F\u03A3"), QStringLiteral("\u03BF\u03B4\u03BF\u03C2"),
          QStringLiteral("\u03BF\u03B4\u03BF\u03C3"), QStringLiteral("\u0130stanbul"), "istanbul",
          QStringLiteral("\u0131stanbul")}},
        {"outside the BMP",
         {QStringLiteral("\U00010400x"), QStringLiteral("\U00010428x"),
          QStringLiteral("\U00010428X"), QStringLiteral("\U00010401x")}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString dossier = dir.path() + u'/';
        for (int i = 0; i < 1500; ++i)
            writeBytes(dossier + QStringLiteral("Autre %1.txt").arg(i),
                       crlf(fichierValide("Autre", "x")));
        for (const QString &n : c.noms) {
            const bool majuscules = n.endsWith(u'|');
            const QString nom = majuscules ? n.chopped(1) : n;
            writeBytes(dossier + nom
                           + (majuscules ? QStringLiteral(".TXT") : QStringLiteral(".txt")),
                       crlf(fichierValide(nom, "y")));
        }
        BaseDonnees bd;
        const Store::FichsASignaler premier = Store::LireTsFichs(bd, dossier);
        ASSERT_EQ(bd.Fiches.size(), 1500 + c.noms.size());
        QSet<QString> exacts, plies;
        QStringList enDouble;
        int doublons = 0;
        for (const Fiche &f : std::as_const(bd.Fiches)) {
            const QString nom = f.CP_NomFich().toString();
            const QString plie = Store::NomLien(nom).toCaseFolded();
            const bool doublon = plies.contains(plie), exact = exacts.contains(nom);
            plies.insert(plie);
            exacts.insert(nom);
            const std::string quoi = f.NomFichDisque().toString().toStdString();
            EXPECT_EQ(f.LectureEchouee, doublon) << quoi;
            EXPECT_EQ(f.ChiAffAutreFiche, doublon && exact) << quoi;
            if (doublon)
                enDouble << f.NomFichDisque().toString();
            if (!f.NomFichDisque().startsWith(u"Autre "))
                doublons += doublon ? 1 : 0;
        }
        EXPECT_EQ(premier.enDouble, enDouble);
        EXPECT_GT(doublons, 0);
        EXPECT_EQ(Store::LireTsFichs(bd, dossier).enDouble.size(), 1500 + c.noms.size());
    }
}

TEST_F(Load, LfAndCrLfFilesGiveTheSameRecord)
{
    const QString t = fichierValide("Meme", "M");
    writeBytes(m_folder + "CrLf.txt", crlf(t));
    writeBytes(m_folder + "Lf.txt", QString(t).replace(u'\r', u'\n').toUtf8());
    BaseDonnees bd;
    Store::LireTsFichs(bd, m_folder);
    ASSERT_EQ(bd.Fiches.size(), 2);
    EXPECT_EQ(Store::CreerTxtFiche(bd, 0), t);
    EXPECT_EQ(Store::CreerTxtFiche(bd, 1), t);
}

TEST_F(Load, TurnoverTextsLoseTrailingLineEnds)
{
    for (const char *n : {"Un", "Deux", "Trois", "Quatre"})
        writeBytes(m_folder + QString::fromUtf8(n) + ".txt", crlf(fichierValide(n, n)));
    ASSERT_TRUE(QDir(m_folder).mkdir("@@_ChiAff"));
    writeBytes(m_folder + "@@_ChiAff/Un_$.txt", "2024-0\t1500\t900\r\n2024\t1500\r\n\r\n");
    writeBytes(m_folder + "@@_ChiAff/Deux_$.txt", "\r\n\r\n");
    writeBytes(m_folder + "@@_ChiAff/Trois_$.txt", "2024-0\t\xFF\n");
    BaseDonnees bd;
    const QStringList ilisibles = Store::LireTsFichs(bd, m_folder).illisibles;
    EXPECT_EQ(trouver(bd, "Un")->CP_ChiAff().toString(),
              QStringLiteral("2024-0\t1500\t900\r2024\t1500"));
    EXPECT_EQ(trouver(bd, "Deux")->CP_ChiAff().toString(), QString());
    EXPECT_EQ(trouver(bd, "Quatre")->CP_ChiAff().toString(), QString());
    EXPECT_FALSE(trouver(bd, "Quatre")->ChiAffLectureEchouee);
    EXPECT_TRUE(trouver(bd, "Trois")->ChiAffLectureEchouee);
    EXPECT_FALSE(trouver(bd, "Trois")->LectureEchouee);
    EXPECT_EQ(ilisibles, QStringList{"@@_ChiAff/Trois_$.txt"});
}

// What a stopped rename or deletion left: a turnover file of no record that is a second name of
// another turnover file, of a file in the trash or of a temporary file (or, without hard links,
// a copy with the same bytes and time) goes, so it can never lend its table to a record later
// given its name; any other table of no record stays, as do the records' own.
TEST_F(Load, ASecondNameOfATableWithoutItsRecordIsRemoved)
{
    const QByteArray table = "2024-0\t1500\t900\r\n";
    for (const char *n : {"Acme", "Bravo", "Delta"})
        writeBytes(m_folder + QString::fromUtf8(n) + ".txt", crlf(fichierValide(n, n)));
    ASSERT_TRUE(QDir(m_folder).mkpath("@@_ChiAff"));
    ASSERT_TRUE(QDir(m_folder).mkpath("@@_FichsSupp"));
    const QString ca = m_folder + "@@_ChiAff/";
    const auto lier = [](const QString &de, const QString &vers) {
        ASSERT_EQ(::link(QFile::encodeName(de).constData(), QFile::encodeName(vers).constData()),
                  0);
    };
    const auto memeDate = [](const QString &de, const QString &vers) {
        struct stat st
        {};
        ASSERT_EQ(::stat(QFile::encodeName(de).constData(), &st), 0);
        const struct timespec t[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(vers).constData(), t, 0), 0);
    };
    // A rename stopped after its first or second step: the new name, or the old one, stays.
    writeBytes(ca + "Acme_$.txt", table);
    lier(ca + "Acme_$.txt", ca + "Acme Lyon_$.txt");
    // The same without hard links: a copy of the same bytes and time.
    writeBytes(ca + "Bravo_$.txt", "2023-1\t7\r\n");
    writeBytes(ca + "Bravo Sud_$.txt", "2023-1\t7\r\n");
    memeDate(ca + "Bravo_$.txt", ca + "Bravo Sud_$.txt");
    // A deletion stopped once the record had gone: the table's name in the trash...
    writeBytes(m_folder + "@@_FichsSupp/Charlie_$ 2024-03-01 10'00'00.txt", "c\r\n");
    lier(m_folder + "@@_FichsSupp/Charlie_$ 2024-03-01 10'00'00.txt", ca + "Charlie_$.txt");
    // ... or, for good, its temporary name, left by a writer that no longer runs.
    const QString temp = QStringLiteral(".~quellora-%1-0.tmp").arg(testsupport::PidTermine());
    writeBytes(ca + "Echo_$.txt", "e\r\n");
    lier(ca + "Echo_$.txt", ca + temp);
    // Tables of no record that are no such name: kept.
    writeBytes(ca + "Inconnu_$.txt", table); // the same bytes as Acme's, another time
    struct timespec autre[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ca + "Inconnu_$.txt").constData(), autre, 0),
              0);
    writeBytes(m_folder + "@@_FichsSupp/Foxtrot_$ 2024-03-01 10'00'00.txt", "f\r\n");
    writeBytes(ca + "Foxtrot_$.txt", "f\r\n"); // the same bytes as in the trash, another file
    autre[1] = {1000000001, 0};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ca + "Foxtrot_$.txt").constData(), autre, 0),
              0);
    // On a file system that minds letter case, "delta" is not Delta's table.
    writeBytes(ca + "delta_$.txt", "d\r\n");

    for (int passe = 0; passe < 2; ++passe) {
        SCOPED_TRACE(passe == 0 ? "first load" : "second load");
        BaseDonnees bd;
        Store::LireTsFichs(bd, m_folder);
        EXPECT_EQ(entries(ca), (QStringList{"Acme_$.txt", "Bravo_$.txt", "Foxtrot_$.txt",
                                            "Inconnu_$.txt", "delta_$.txt"}));
        EXPECT_EQ(trouver(bd, "Acme")->CP_ChiAff().toString(), QStringLiteral("2024-0\t1500\t900"));
        EXPECT_EQ(trouver(bd, "Bravo")->CP_ChiAff().toString(), QStringLiteral("2023-1\t7"));
        EXPECT_EQ(trouver(bd, "Delta")->CP_ChiAff().toString(), QString());
        EXPECT_EQ(entries(m_folder + "@@_FichsSupp"),
                  (QStringList{"Charlie_$ 2024-03-01 10'00'00.txt",
                               "Foxtrot_$ 2024-03-01 10'00'00.txt"}));
    }
}

// On a USB stick (exFAT through FUSE), which ignores letter case and gives each spelling of a
// name an inode of its own, a stop between the two renames of "Acme" to "ACME" leaves "ACME.txt"
// beside "@@_ChiAff/Acme_$.txt": one entry the stick finds under both spellings. The load gives
// the record that table, however often it runs, and a save of the table then replaces it with
// the new figures: the figures the user saw are the ones replaced.
TEST(LoadExfatChild, DISABLED_InPrivateMount)
{
    const testsupport::PetitExfat exfat;
    if (!exfat.ok())
        GTEST_SKIP();
    const QString dir = exfat.Dossier();
    const QString ca = dir + "@@_ChiAff/";
    ASSERT_TRUE(QDir(dir).mkdir("@@_ChiAff"));
    writeBytes(dir + "ACME.txt", crlf(fichierValide("ACME", "A1")));
    writeBytes(ca + "Acme_$.txt", "2024-0\t1500\r\nEntretien\t1500\r\n");
    struct stat a
    {
    }, b{};
    ASSERT_EQ(::stat(QFile::encodeName(ca + "Acme_$.txt").constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(ca + "ACME_$.txt").constData(), &b), 0);
    EXPECT_NE(a.st_ino, b.st_ino) << "the stick gives both spellings one inode";

    App app;
    app.Sfx = false;
    app.DossBdD = dir;
    for (int passe = 0; passe < 2; ++passe) {
        SCOPED_TRACE(passe == 0 ? "first load" : "second load");
        BaseDonnees bd;
        Store::LireTsFichs(bd, dir);
        ASSERT_EQ(bd.Fiches.size(), 1);
        EXPECT_EQ(bd.Fiches.at(0).CP_ChiAff().toString(),
                  QStringLiteral("2024-0\t1500\rEntretien\t1500"));
        EXPECT_EQ(entries(ca), QStringList{"Acme_$.txt"});
        if (passe == 0)
            continue;
        testsupport::resetFakeUi();
        Fiche &f = bd.Fiches[0];
        f.setCP_ChiAff(QStringLiteral("2025-0\t7\rVente\t7"));
        EXPECT_EQ(Store::EcrireFichChiAff(app, f, true, false).Resultat, Store::EcritChiAff::Ecrit);
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
        EXPECT_EQ(entries(ca).size(), 1) << entries(ca).join(u' ').toStdString();
        EXPECT_EQ(readBytes(ca + "ACME_$.txt"), QByteArray("2025-0\t7\r\nVente\t7\r\n"));
    }
}

TEST(LoadExfat, AStopInsideALetterCaseRenameOnAUsbStickKeepsTheTable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, unshare, mkfs.exfat, losetup and mount.exfat-fuse to mount an "
                        "exFAT file system";
    const QString why =
        testsupport::RunInPrivateMount(QStringLiteral("LoadExfatChild.DISABLED_InPrivateMount"));
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

// The temporary files of writers that no longer run go at the next load, in the database folder
// and its list files' folder; a running writer's, and every other file, stay.
TEST_F(Load, TheTemporaryFilesOfAStoppedWriterAreRemoved)
{
    const qint64 mort = testsupport::PidTermine();
    writeBytes(m_folder + "Acme.txt", crlf(fichierValide("Acme", "A")));
    ASSERT_TRUE(QDir(m_folder).mkpath("@@_Parametres"));
    const QStringList restes{QStringLiteral(".~quellora-%1-0.tmp").arg(mort),
                             QStringLiteral(".~quellora-%1.tmp").arg(mort)};
    const QString vivant = QString::fromLatin1(TempFiles::Name("Acme.txt"));
    for (const QString &n : restes + QStringList{vivant, ".cache", ".~quellora-notes.tmp"}) {
        writeBytes(m_folder + n, "x");
        writeBytes(m_folder + "@@_Parametres/" + n, "x");
    }
    if (::kill(pid_t(mort), 0) == 0)
        GTEST_SKIP() << "the number of the ended process was given again already";
    BaseDonnees bd;
    Store::LireTsFichs(bd, m_folder);
    EXPECT_EQ(bd.Fiches.size(), 1);
    QStringList attendus{".cache", ".~quellora-notes.tmp", vivant};
    attendus.sort();
    EXPECT_EQ(entries(m_folder + "@@_Parametres"), attendus);
    attendus << "@@_Parametres"
             << "Acme.txt";
    attendus.sort();
    EXPECT_EQ(entries(m_folder), attendus);
}

// Every file the writer produced reads back, and is written again to the same bytes.
TEST_F(Load, FolderWrittenThenLoadedWritesBackTheSameBytes)
{
    for (int i = 0; i < 20; ++i) {
        const QString nom = QStringLiteral("Société %1").arg(i);
        ASSERT_EQ(theApp().SauvTxt(fichierValide(nom, QString::number(i)), m_folder, nom + ".txt",
                                   {}, false, false),
                  SauvResult::Written);
    }
    QHash<QString, QByteArray> avant;
    for (QDirIterator it(m_folder, QDir::Files); it.hasNext();) {
        it.next();
        avant.insert(it.fileName(), readBytes(it.filePath()));
    }
    BaseDonnees bd;
    ASSERT_TRUE(Store::LireTsFichs(bd, m_folder).isEmpty());
    ASSERT_EQ(bd.Fiches.size(), 20);
    for (int n = 0; n <= bd.FinFiches(); ++n) {
        const Fiche &f = bd.Fiches.at(n);
        ASSERT_EQ(theApp().SauvTxt(Store::CreerTxtFiche(bd, n), m_folder, f.NomFichEcriture(), {},
                                   false, false),
                  SauvResult::Written);
        EXPECT_EQ(readBytes(m_folder + f.NomFichEcriture()), avant.value(f.NomFichEcriture()))
            << f.CP_NomFich().toString().toStdString();
    }
    Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), true);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// The sample database folder of tests/data: records in every shape the reader accepts (CR LF,
// LF only, a byte-order mark, English labels, TABs in values, a date format out of range, a text
// that is no record file, an empty file, ".TXT"), one that is not UTF-8, and event, brand and
// turnover files with damaged lines. Loaded from a copy: what the user is told, the brands and
// turnover amounts read, each record written again and the event list written when it must be
// are compared with the expected files of tests/data/attendu; a start and a quit that change
// nothing write nothing; and what was written reads back and is written again to the same bytes.
TEST_F(Load, SampleFolderGivesTheExpectedFiles)
{
    const QString data = testDataDir();
    ASSERT_TRUE(QFileInfo(data + "base").isDir()) << "QUELLORA_TEST_DATA: " << data.toStdString();
    const QString attendu = data + "attendu/";
    ASSERT_TRUE(copyTree(data + "base", m_folder));
    const auto contenu = [](const QString &dossier) {
        QHash<QString, QByteArray> h;
        for (QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            it.next();
            h.insert(it.filePath(), readBytes(it.filePath()));
        }
        return h;
    };
    const QHash<QString, QByteArray> avant = contenu(m_folder);

    BaseDonnees bd;
    Store::FichsASignaler signales = Store::LireTsFichs(bd, m_folder);
    EXPECT_TRUE(Store::LireMarques(bd, m_folder));
    Store::LireEvnts(bd, m_folder, signales);
    Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), true);
    signales.illisibles.sort(); // the folder's order is the file system's
    EXPECT_EQ(Store::TexteFichsASignaler(signales),
              QString::fromUtf8(readBytes(attendu + "message.txt")));

    // Nothing changed: the quit writes nothing.
    EXPECT_EQ(Store::SauvEvnts(bd, theApp()), Store::SauvEvntsResult::Inchange);
    EXPECT_EQ(contenu(m_folder), avant);

    QString marques;
    for (qsizetype i = 0; i < bd.TabMarques.size(); ++i)
        marques += bd.TabMarques.at(i) + u'\t' + bd.TabMarqFich.value(i) + u'\n';
    EXPECT_EQ(marques, QString::fromUtf8(readBytes(attendu + "marques.txt")));

    QStringList chiAff;
    for (const Fiche &f : std::as_const(bd.Fiches))
        chiAff << f.NomFichDisque().toString() + u'\t'
                      + Store::RetCAdeuxAns(f.CP_ChiAff().toString(), 2024, false);
    chiAff.sort();
    EXPECT_EQ(chiAff.join(u'\n') + u'\n', QString::fromUtf8(readBytes(attendu + "chiaff.txt")));

    // Every record that may be written, written again: the expected bytes, twice over.
    const QStringList fichesAttendues = QDir(attendu + "fiches").entryList(QDir::Files, QDir::Name);
    for (int tour = 0; tour < 2; ++tour) {
        SCOPED_TRACE(tour == 0 ? "written from the sample" : "written from what was written");
        if (tour == 1) {
            bd = BaseDonnees();
            QStringList ilisibles = Store::LireTsFichs(bd, m_folder).illisibles;
            ilisibles.sort();
            EXPECT_EQ(ilisibles, (QStringList{"@@_ChiAff/Tabulations_$.txt", "Latin1.txt"}));
        }
        QStringList ecrites;
        for (int n = 0; n <= bd.FinFiches(); ++n) {
            const Fiche &f = bd.Fiches.at(n);
            if (f.LectureEchouee) {
                EXPECT_EQ(f.NomFichDisque().toString(), u"Latin1.txt");
                continue;
            }
            ASSERT_EQ(theApp().SauvTxt(Store::CreerTxtFiche(bd, n), m_folder, f.NomFichEcriture(),
                                       {}, false, false),
                      SauvResult::Written);
            EXPECT_EQ(readBytes(m_folder + f.NomFichEcriture()),
                      readBytes(attendu + "fiches/" + f.NomFichEcriture()))
                << f.NomFichEcriture().toStdString();
            ecrites << f.NomFichEcriture();
        }
        ecrites.sort();
        EXPECT_EQ(ecrites, fichesAttendues);
    }
    EXPECT_EQ(readBytes(m_folder + "Latin1.txt"), avant.value(m_folder + "Latin1.txt"));

    // The event list as it is written once the user changes it (an unreadable date gives the day
    // the test names as today).
    BaseDonnees evnts = bd;
    evnts.TbEvntChM.clear();
    evnts.TbEvntDate.clear();
    evnts.TbEvntTxt.clear();
    evnts.TbEvntNoF.clear();
    Store::AjoutEvnts(evnts, Store::LireTxt(m_folder + "@@_Parametres/ListeEvenmts.txt").texte,
                      QDate(2024, 6, 1));
    ASSERT_EQ(
        theApp().SauvTxt(Store::CreerTxtEvnts(evnts), m_folder, "evnts.txt", {}, false, false),
        SauvResult::Written);
    EXPECT_EQ(readBytes(m_folder + "evnts.txt"), readBytes(attendu + "ListeEvenmts.txt"));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A large folder is read by several threads; the index must be the one a single pass gives:
// records in the folder's order, birth-date slots numbered in that order.
TEST_F(Load, LargeFolderReadsAsOnePass)
{
    constexpr int kN = 4500;
    for (int i = 0; i < kN; ++i) {
        Fiche f;
        f.setCP_CodeClient(QString::number(i));
        f.CP_NoFormDate = 2;
        unEtablissement(f, QStringLiteral("R%1").arg(i));
        const int nbPers = 1 + i % 2;
        QList<DateHeure> naiss;
        for (int k = 0; k < nbPers; ++k) {
            for (const Fiche::Texte c :
                 {Fiche::Texte::CPPersFnct, Fiche::Texte::CPPersPrenom, Fiche::Texte::CPPersNom,
                  Fiche::Texte::CPPersTel, Fiche::Texte::CPPersPort, Fiche::Texte::CPPersEmail})
                f.setTexte(c, f.texte(c).toString() + u'\t');
            f.setCPPersDateId(f.CPPersDateId().toString() + QStringLiteral("\t%1").arg(k));
            naiss << DateHeure(QDate(1950, 1, 1).addDays(2 * i + k), QTime(12, 0));
        }
        writeBytes(m_folder + QStringLiteral("R%1.txt").arg(i),
                   crlf(Store::CreerTxtFiche(f, naiss)));
    }
    QStringList ordre; // the folder's own order
    for (QDirIterator it(m_folder, QDir::Files); it.hasNext();)
        ordre << it.nextFileInfo().fileName();

    BaseDonnees bd;
    ASSERT_TRUE(Store::LireTsFichs(bd, m_folder).isEmpty());
    ASSERT_EQ(bd.Fiches.size(), kN);
    int slot = 0;
    for (int n = 0; n < kN; ++n) {
        const Fiche &f = bd.Fiches.at(n);
        ASSERT_EQ(f.NomFichDisque().toString(), ordre.at(n));
        const int i = f.CP_CodeClient().toInt();
        const int nbPers = 1 + i % 2;
        ASSERT_EQ(Store::NbItems(f.CPPersDateId().toString()), nbPers) << n;
        for (int k = 0; k < nbPers; ++k) {
            ASSERT_EQ(Store::Item(f.CPPersDateId().toString(), k + 1).toInt(), slot) << n;
            EXPECT_EQ(bd.TabDateNaiss.at(slot).date, QDate(1950, 1, 1).addDays(2 * i + k)) << n;
            ++slot;
        }
    }
    EXPECT_EQ(bd.TabDateNaiss.size(), slot);
    Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), true);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// The folder's names come whole and in the folder's order however many there are and however
// long: an empty folder, one file, and folders of names longer than the listing's buffer holds at
// once and than its first block of names (about 1.2 MB of names), with files that are no record
// file and sub-folders among them.
TEST_F(Load, ListingGivesEveryNameInTheFoldersOrder)
{
    const struct
    {
        int fichiers;
        int longueur; // of each record name
    } cas[] = {{0, 0}, {1, 10}, {1, 250}, {700, 90}, {5200, 240}};
    for (const auto &c : cas) {
        SCOPED_TRACE(testing::Message() << c.fichiers << " files of " << c.longueur);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString dossier = dir.path() + u'/';
        for (int i = 0; i < c.fichiers; ++i) {
            const QString num = QString::number(i);
            const QString nom = num + QString(c.longueur - num.size(), QChar(u'a' + i % 26));
            writeBytes(dossier + nom + QStringLiteral(".txt"), crlf(fichierValide(nom, num)));
            if (i % 97 == 1)
                writeBytes(dossier + nom + QStringLiteral(".md"), "notes");
            if (i % 211 == 2) {
                ASSERT_TRUE(QDir(dossier).mkdir(num + QStringLiteral(" dossier.txt")));
            }
        }
        QStringList ordre; // the folder's own order
        for (QDirIterator it(dossier, QDir::Files); it.hasNext();) {
            const QString f = it.nextFileInfo().fileName();
            if (f.endsWith(QStringLiteral(".txt")))
                ordre << f;
        }
        BaseDonnees bd;
        ASSERT_TRUE(Store::LireTsFichs(bd, dossier).isEmpty());
        ASSERT_EQ(bd.Fiches.size(), c.fichiers);
        for (qsizetype n = 0; n < bd.Fiches.size(); ++n) {
            const Fiche &f = bd.Fiches.at(n);
            ASSERT_EQ(f.NomFichDisque().toString(), ordre.at(n)) << n;
            ASSERT_EQ(f.CP_NomFich().toString() + QStringLiteral(".txt"), ordre.at(n)) << n;
            ASSERT_EQ(f.CP_NomFich().size(), c.longueur) << n;
            ASSERT_TRUE(f.CP_NomFich().startsWith(f.CP_CodeClient())) << n;
            ASSERT_FALSE(f.CP_NomFich().at(f.CP_CodeClient().size()).isDigit()) << n;
        }
    }
}

// Records with far more persons than the load foresees room for in their blocks get their slot
// numbers all the same, into an empty index and after the slots already there.
TEST_F(Load, ManyPersonsARecordGetTheirSlots)
{
    const int nbPers[] = {60, 0, 50, 1};
    for (int i = 0; i < 4; ++i) {
        Fiche f;
        unEtablissement(f, QStringLiteral("R%1").arg(i));
        QList<DateHeure> naiss;
        for (int k = 0; k < nbPers[i]; ++k) {
            for (const Fiche::Texte c :
                 {Fiche::Texte::CPPersFnct, Fiche::Texte::CPPersPrenom, Fiche::Texte::CPPersNom,
                  Fiche::Texte::CPPersTel, Fiche::Texte::CPPersPort, Fiche::Texte::CPPersEmail})
                f.setTexte(c, f.texte(c).toString() + QStringLiteral("\tp%1").arg(k));
            f.setCPPersDateId(f.CPPersDateId().toString() + QStringLiteral("\t%1").arg(k));
            naiss << DateHeure(QDate(1950, 1, 1).addDays(100 * i + k), QTime(12, 0));
        }
        writeBytes(m_folder + QStringLiteral("R%1.txt").arg(i),
                   crlf(Store::CreerTxtFiche(f, naiss)));
    }
    for (const int dejaLa : {0, 900}) {
        SCOPED_TRACE(dejaLa);
        BaseDonnees bd;
        bd.TabDateNaiss.resize(dejaLa);
        bd.NbDateNaissSupp = dejaLa;
        ASSERT_TRUE(Store::LireTsFichs(bd, m_folder).isEmpty());
        ASSERT_EQ(bd.Fiches.size(), 4);
        for (const Fiche &f : std::as_const(bd.Fiches)) {
            const int i = f.CP_NomFich().sliced(1).toInt();
            EXPECT_EQ(Store::NbItems(f.CPPersFnct()), nbPers[i]);
            ASSERT_EQ(Store::NbItems(f.CPPersDateId()), nbPers[i]);
            for (int k = 0; k < nbPers[i]; ++k) {
                const int slot = Store::SlotDateNaiss(Store::Item(f.CPPersDateId(), k + 1));
                ASSERT_GE(slot, dejaLa);
                ASSERT_LT(slot, bd.TabDateNaiss.size());
                EXPECT_EQ(bd.TabDateNaiss.at(slot).date, QDate(1950, 1, 1).addDays(100 * i + k));
            }
            EXPECT_EQ(Store::Item(f.CPPersFnct(), nbPers[i]),
                      nbPers[i] ? QStringLiteral("p%1").arg(nbPers[i] - 1) : QString());
        }
        EXPECT_EQ(bd.TabDateNaiss.size(), dejaLa + 111);
        EXPECT_TRUE(Store::MessagesCtrlNbFiches(bd.Fiches, bd.TabDateNaiss.size(),
                                                bd.NbDateNaissSupp, QStringLiteral("t"))
                        .isEmpty());
    }
}

// Every field of a record, its bookkeeping included, for comparing two loads.
QStringList champsFiche(const Fiche &f)
{
    QStringList champs;
    for (int t = 0; t < Fiche::kNbTextes; ++t)
        champs.append(f.texte(Fiche::Texte(t)).toString());
    return champs
           + QStringList{Store::DateHeureToTxt(f.CP_DateModif, 1, 2),
                         QString::number(f.CP_NoFormDate),
                         QStringLiteral("%1%2%3%4%5")
                             .arg(f.LectureEchouee)
                             .arg(f.ChiAffLectureEchouee)
                             .arg(f.ChiAffAutreFiche)
                             .arg(f.ChiAffEcritureEchouee)
                             .arg(f.EcritureEchouee)};
}

// Gives record i of a generated folder i % 4 persons, the second without a birth date.
void ajouterPersonnes(Fiche &f, int i, QList<DateHeure> &naiss)
{
    for (int k = 0; k < i % 4; ++k) {
        for (const Fiche::Texte c :
             {Fiche::Texte::CPPersFnct, Fiche::Texte::CPPersPrenom, Fiche::Texte::CPPersNom,
              Fiche::Texte::CPPersTel, Fiche::Texte::CPPersPort, Fiche::Texte::CPPersEmail})
            f.setTexte(c, f.texte(c).toString() + QStringLiteral("\tv%1").arg(k));
        f.setCPPersDateId(f.CPPersDateId().toString() + QStringLiteral("\t%1").arg(k));
        naiss << (k == 1 ? DateHeure() : DateHeure(QDate(1950, 1, 1).addDays(i + k), QTime(12, 0)));
    }
}

// Runs f on the calling thread while it may run on one core only, so every split into parts
// made meanwhile has one part.
template<typename F>
void surUnCoeur(F f)
{
    cpu_set_t avant, un;
    ASSERT_EQ(::sched_getaffinity(0, sizeof avant, &avant), 0);
    CPU_ZERO(&un);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &avant)) {
            CPU_SET(c, &un);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof un, &un), 0);
    ASSERT_EQ(Parts::Cores(), 1);
    f();
    ASSERT_EQ(::sched_setaffinity(0, sizeof avant, &avant), 0);
}

// The load split into parts gives exactly what one part gives: the same records in the same
// order with the same slots, the same files named to the user in the same order. The folder
// mixes, spread over its whole listing, names equal but for letter case (exactly equal too),
// files that are not UTF-8, a file nobody may read, turnover files (one not UTF-8), files that
// are no record file and a name that is no text; it is loaded twice into the same index, so the
// second load finds every name taken.
TEST_F(Load, PartsGiveWhatOnePartGives)
{
    constexpr int kN = 3000;
    ASSERT_TRUE(QDir(m_folder).mkdir("@@_ChiAff"));
    for (int i = 0; i < kN; ++i) {
        const QString nom = QStringLiteral("R%1").arg(i);
        Fiche f;
        f.setCP_CodeClient(QString::number(i));
        f.setCP_Type(i % 3 ? QStringLiteral("Cl") : QStringLiteral("Pr"));
        f.setCP_Rang(QStringLiteral("--"));
        f.setCP_IdCodeAcces(QStringLiteral(":"));
        f.CP_NoFormDate = i % 6;
        f.setCPEtsNom(u'\t' + nom);
        f.setCPEtsVille(QStringLiteral("\t"));
        f.setCPEtsCodePost(f.CPEtsVille());
        f.setCPEtsRuZip(f.CPEtsCodePost());
        f.setCPEtsRue(f.CPEtsRuZip());
        f.setCPEtsPays(QStringLiteral("\tFrance"));
        QList<DateHeure> naiss;
        ajouterPersonnes(f, i, naiss);
        QByteArray texte = crlf(Store::CreerTxtFiche(f, naiss));
        if (i % 97 == 5)
            texte += "\xff"; // not UTF-8
        writeBytes(m_folder + nom + QStringLiteral(".txt"), texte);
        if (i % 7 == 0)
            writeBytes(m_folder + "@@_ChiAff/" + nom + "_$.txt",
                       i % 91 == 0 ? QByteArray("2024-0\t\xff\r\n")
                                   : QByteArray("2024-0\t100\r\n\r\n"));
        if (i % 101 == 3) // the same record name in other letters, and exactly the same
            writeBytes(m_folder + QStringLiteral("r%1.txt").arg(i), crlf(fichierValide("r", "x")));
        if (i % 103 == 4)
            writeBytes(m_folder + nom + QStringLiteral(".TXT"), crlf(fichierValide(nom, "y")));
        if (i % 211 == 0)
            writeBytes(m_folder + nom + QStringLiteral(".md"), "notes");
    }
    writeBytes(m_folder + "Ferme.txt", crlf(fichierValide("Ferme", "F")));
    ASSERT_TRUE(QFile::setPermissions(m_folder + "Ferme.txt", QFileDevice::Permissions()));
    ASSERT_TRUE(QDir(m_folder).mkdir("Dossier.txt"));
    const QByteArray brut = QFile::encodeName(m_folder) + QByteArray("Caf\xe9.txt");
    {
        const int fd = ::open(brut.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }

    struct Charge
    {
        BaseDonnees bd;
        Store::FichsASignaler premier, second;
    };
    const auto charger = [&](Charge &c) {
        c.premier = Store::LireTsFichs(c.bd, m_folder);
        c.second = Store::LireTsFichs(c.bd, m_folder);
    };
    Charge un, parts;
    surUnCoeur([&] { charger(un); });
    charger(parts);
    QFile::setPermissions(m_folder + "Ferme.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ::unlink(brut.constData()); // QTemporaryDir cannot name this file to remove it

    ASSERT_EQ(un.bd.Fiches.size(), 2 * (kN + 30 + 30 + 1));
    ASSERT_EQ(parts.bd.Fiches.size(), un.bd.Fiches.size());
    for (qsizetype i = 0; i < un.bd.Fiches.size(); ++i)
        ASSERT_EQ(champsFiche(parts.bd.Fiches.at(i)), champsFiche(un.bd.Fiches.at(i))) << i;
    ASSERT_EQ(parts.bd.TabDateNaiss.size(), un.bd.TabDateNaiss.size());
    for (qsizetype i = 0; i < un.bd.TabDateNaiss.size(); ++i)
        ASSERT_EQ(Store::DateHeureToTxt(parts.bd.TabDateNaiss.at(i), 1, 2),
                  Store::DateHeureToTxt(un.bd.TabDateNaiss.at(i), 1, 2))
            << i;
    for (const auto &[a, b] :
         {std::pair{&un.premier, &parts.premier}, std::pair{&un.second, &parts.second}}) {
        EXPECT_EQ(b->illisibles, a->illisibles);
        EXPECT_EQ(b->enDouble, a->enDouble);
    }
    EXPECT_EQ(un.premier.enDouble.size(), 60);
    EXPECT_EQ(un.second.enDouble.size(), kN + 61);
    EXPECT_TRUE(un.premier.illisibles.contains(QStringLiteral("@@_ChiAff/R0_$.txt")));
    EXPECT_TRUE(un.premier.illisibles.contains(QStringLiteral("R5.txt")));
    Store::CtrlNbFiches(parts.bd, QStringLiteral("ThreadLoad"), true);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// ---- reading files in batches of system calls ------------------------------------------------

// Sets every file of a folder and of its turnover folder to a modification time of its own,
// always the same for the same name, so folders made alike load alike.
void heuresFixes(const QString &dossier)
{
    for (const QString &d : {dossier, dossier + QStringLiteral("@@_ChiAff/")})
        for (const QString &nom : QDir(d).entryList(QDir::Files | QDir::Hidden)) {
            const timespec t[2] = {{1700000000, 0},
                                   {1700000000 + time_t(qHash(nom, 0) % 30000000), 123456789}};
            ::utimensat(AT_FDCWD, QFile::encodeName(d + nom).constData(), t, AT_SYMLINK_NOFOLLOW);
        }
}

// A record file with i % 4 persons, as the program writes it.
QByteArray ficheAvecPersonnes(int i)
{
    Fiche f;
    f.setCP_CodeClient(QString::number(i));
    f.setCP_Type(i % 3 ? QStringLiteral("Cl") : QStringLiteral("Pr"));
    f.setCP_Rang(QStringLiteral("--"));
    f.setCP_IdCodeAcces(QStringLiteral(":"));
    f.CP_NoFormDate = i % 6;
    unEtablissement(f, QStringLiteral("R%1").arg(i));
    QList<DateHeure> naiss;
    ajouterPersonnes(f, i, naiss);
    return crlf(Store::CreerTxtFiche(f, naiss));
}

// Records R0 to R(n - 1), every third with a turnover file.
void fichesEtTables(const QString &d, int n)
{
    QDir(d).mkdir("@@_ChiAff");
    for (int i = 0; i < n; ++i) {
        writeBytes(d + QStringLiteral("R%1.txt").arg(i), ficheAvecPersonnes(i));
        if (i % 3 == 0)
            writeBytes(d + QStringLiteral("@@_ChiAff/R%1_$.txt").arg(i),
                       "2024-0\t" + QByteArray::number(i) + "\r\n\r\n");
    }
}

// Everything a load gives, for comparing two loads: the records with their bookkeeping, the
// birth-date slots, the files named to the user. A record whose file's time could not be read
// carries the time of the load: that is shown as such.
QStringList toutCeQuUneChargeDonne(const BaseDonnees &bd, const Store::FichsASignaler &s)
{
    QStringList tout;
    const QDateTime maintenant = Fncts::Maintenant();
    for (const Fiche &f : bd.Fiches) {
        QStringList champs = champsFiche(f);
        if (std::abs(QDateTime(f.CP_DateModif.date, f.CP_DateModif.time).secsTo(maintenant)) < 3600)
            champs[Fiche::kNbTextes] = QStringLiteral("<maintenant>");
        tout << champs.join(u'|');
    }
    for (const DateHeure &d : bd.TabDateNaiss)
        tout << Store::DateHeureToTxt(d, 1, 2);
    tout << s.illisibles.join(u';') << s.enDouble.join(u';');
    return tout;
}

// The files of a batch are opened, read and closed through io_uring, a few system calls a batch:
// the index and the files named to the user must be exactly what one call at a time gives, and
// what a thread the system refuses io_uring (a seccomp filter) gives. On a table of folders: the
// sample folder (damaged and invalid UTF-8 files, LF, CR LF and CR line ends, a byte-order mark,
// empty files, turnover files), records over many batches mixed with names equal but for letter
// case, files nobody may read, folders and files that are no record file, files too large for a
// batch's buffer (read on their own, before and after ones that fit), and folders changed by
// another program once listed: files removed, made a FIFO, a folder or a symbolic link, grown or
// emptied, record files and turnover files alike; turnover files of sizes about the room a batch
// reads one into before it is checked, some grown, shrunk or emptied once listed, and one made a
// FIFO whose writer holds bytes, which no way of reading may take.
TEST_F(Load, BatchesGiveWhatOneCallAtATimeGives)
{
    if (!Anneau::Disponible())
        GTEST_SKIP() << "this system refuses io_uring: only the one-by-one path runs here";
    struct Cas
    {
        const char *nom;
        std::function<void(const QString &)> faire;
        std::function<void(const QString &)> pendant; // once listed, before the files are read
    };
    const QString data = testDataDir();
    std::vector<std::pair<int, QByteArray>> fifos; // made with a writer, and the bytes it holds
    const auto table = [](qsizetype taille) {
        return "2024-0\t" + QByteArray(taille - 9, '5') + "\r\n";
    };
    const Cas cas[] = {
        {"sample folder", [&](const QString &d) { ASSERT_TRUE(copyTree(data + "base", d)); },
         nullptr},
        {"empty folder", [](const QString &) {}, nullptr},
        {"one record without a turnover folder",
         [](const QString &d) { writeBytes(d + "Seule.txt", ficheAvecPersonnes(3)); }, nullptr},
        {"many batches, mixed",
         [](const QString &d) {
             fichesEtTables(d, 700);
             for (int i = 0; i < 700; i += 53) {
                 writeBytes(d + QStringLiteral("r%1.txt").arg(i),
                            ficheAvecPersonnes(i + 1)); // letter case
                 writeBytes(d + QStringLiteral("R%1.TXT").arg(i + 1),
                            ficheAvecPersonnes(i + 2)); // exactly
                 writeBytes(d + QStringLiteral("N%1.txt").arg(i),
                            ficheAvecPersonnes(i) + "\xff"); // not UTF-8
                 writeBytes(d + QStringLiteral("@@_ChiAff/N%1_$.txt").arg(i), "2024-0\t\xff\r\n");
                 writeBytes(d + QStringLiteral("L%1.txt").arg(i),
                            ficheAvecPersonnes(i).replace("\r\n", "\n"));
                 writeBytes(d + QStringLiteral("C%1.txt").arg(i),
                            ficheAvecPersonnes(i).replace("\r\n", "\r"));
                 writeBytes(d + QStringLiteral("B%1.txt").arg(i),
                            "\xEF\xBB\xBF" + ficheAvecPersonnes(i));
                 writeBytes(d + QStringLiteral("V%1.txt").arg(i), "");
                 writeBytes(d + QStringLiteral("@@_ChiAff/V%1_$.txt").arg(i), "");
                 writeBytes(d + QStringLiteral("X%1.md").arg(i), "notes");
                 QDir(d).mkdir(QStringLiteral("D%1.txt").arg(i));
             }
             writeBytes(d + "Ferme.txt", ficheAvecPersonnes(2));
             QFile::setPermissions(d + "Ferme.txt", QFileDevice::Permissions());
             writeBytes(d + "@@_ChiAff/R3_$.txt", "2024-0\t3\r\n");
             QFile::setPermissions(d + "@@_ChiAff/R3_$.txt", QFileDevice::Permissions());
         },
         nullptr},
        {"files too large for a batch",
         [](const QString &d) {
             fichesEtTables(d, 150);
             const QByteArray note = QByteArray(1 << 20, 'n') + "\r\n";
             for (const int i :
                  {5, 6, 7, 8, 9, 70}) // 1 MB each: the batch's buffer is full after four
                 writeBytes(d + QStringLiteral("R%1.txt").arg(i),
                            ficheAvecPersonnes(i).replace("Notes", note));
             writeBytes(d + "R100.txt",
                        ficheAvecPersonnes(100) + QByteArray(5 << 20, 'x')); // alone
             writeBytes(d + "@@_ChiAff/R99_$.txt", "2024-0\t" + QByteArray(6 << 20, '7') + "\r\n");
         },
         nullptr},
        {"changed once listed", [](const QString &d) { fichesEtTables(d, 300); },
         [](const QString &d) {
             const auto chemin = [&](const QString &nom) { return QFile::encodeName(d + nom); };
             ::unlink(chemin("R10.txt").constData());
             ::unlink(chemin("R20.txt").constData());
             ::mkfifo(chemin("R20.txt").constData(), 0644);
             ::unlink(chemin("R30.txt").constData());
             QDir(d).mkdir("R30.txt");
             ::unlink(chemin("R40.txt").constData());
             ::symlink("R41.txt", chemin("R40.txt").constData());
             ::unlink(chemin("@@_ChiAff/R51_$.txt").constData());
             ::unlink(chemin("@@_ChiAff/R60_$.txt").constData());
             ::mkfifo(chemin("@@_ChiAff/R60_$.txt").constData(), 0644);
             ::unlink(chemin("@@_ChiAff/R72_$.txt").constData());
             ::symlink("R75_$.txt", chemin("@@_ChiAff/R72_$.txt").constData());
             ::unlink(chemin("@@_ChiAff/R81_$.txt").constData());
             QDir(d).mkdir("@@_ChiAff/R81_$.txt");
             QFile grandit(d + "R90.txt");
             ASSERT_TRUE(grandit.open(QIODevice::Append));
             grandit.write(QByteArray(100000, 'g'));
             grandit.close();
             QFile vide(d + "R91.txt");
             ASSERT_TRUE(vide.open(QIODevice::WriteOnly | QIODevice::Truncate));
             vide.close();
             heuresFixes(d);
         }},
        {"turnover files about a batch's room, changed once listed",
         [&](const QString &d) {
             // Names of their own: the folder keeps the files of the cases before.
             QDir(d).mkdir("@@_ChiAff");
             for (int i = 0; i < 120; ++i)
                 writeBytes(d + QStringLiteral("T%1.txt").arg(i), ficheAvecPersonnes(i));
             const std::pair<int, qsizetype> tailles[] = {
                 {3, 4095}, {6, 4096},  {9, 4097},  {12, 10000}, {15, 8192},
                 {21, 50},  {24, 6000}, {27, 6000}, {30, 40},    {33, 100}};
             for (const auto &[i, taille] : tailles)
                 writeBytes(d + QStringLiteral("@@_ChiAff/T%1_$.txt").arg(i), table(taille));
             writeBytes(d + "@@_ChiAff/T18_$.txt",
                        table(5000) + "\xff\r\n"); // not UTF-8 past the room
         },
         [&](const QString &d) {
             const auto chemin = [&](const QString &nom) {
                 return QFile::encodeName(d + "@@_ChiAff/" + nom);
             };
             QFile grandit(d + "@@_ChiAff/T21_$.txt");
             ASSERT_TRUE(grandit.open(QIODevice::Append));
             grandit.write(table(9000));
             grandit.close();
             ASSERT_EQ(::truncate(chemin("T24_$.txt").constData(), 10), 0);
             ASSERT_EQ(::truncate(chemin("T27_$.txt").constData(), 0), 0);
             writeBytes(d + "@@_ChiAff/T33_$.txt", table(4096));
             ::unlink(chemin("T30_$.txt").constData());
             ASSERT_EQ(::mkfifo(chemin("T30_$.txt").constData(), 0644), 0);
             const int fifo =
                 ::open(chemin("T30_$.txt").constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(fifo, 0);
             const QByteArray octets = "2024-0\t30\r\n";
             ASSERT_EQ(::write(fifo, octets.constData(), size_t(octets.size())), octets.size());
             fifos.emplace_back(fifo, octets);
             heuresFixes(d);
         }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Each way of reading gets its own copy of the folder, made alike.
        QStringList resultats[3];
        for (int facon = 0; facon < 3; ++facon) {
            const QString d = m_folder + QString::number(facon) + u'/';
            ASSERT_TRUE(QDir().mkpath(d));
            c.faire(d);
            heuresFixes(d);
            Store::AvantLecturePourTests(c.pendant ? std::function<void()>([&] { c.pendant(d); })
                                                   : nullptr);
            const auto charger = [&] {
                BaseDonnees bd;
                const Store::FichsASignaler s = Store::LireTsFichs(bd, d);
                resultats[facon] = toutCeQuUneChargeDonne(bd, s);
            };
            if (facon == 0) { // one call at a time
                Anneau::RefuserPourTests(true);
                charger();
                Anneau::RefuserPourTests(false);
            } else if (facon == 1) { // in batches
                charger();
            } else { // on a thread the system refuses io_uring, and those it starts
                bool refuse = false;
                std::thread([&] {
                    refuse = seccomprefus::Refuser(__NR_io_uring_setup, EPERM);
                    if (refuse)
                        charger();
                }).join();
                ASSERT_TRUE(refuse);
            }
            Store::AvantLecturePourTests(nullptr);
            for (const auto &[fifo, octets] : fifos) {
                char tampon[64];
                const ssize_t n = ::read(fifo, tampon, sizeof tampon);
                EXPECT_EQ(QByteArray(tampon, int(std::max<ssize_t>(n, 0))), octets)
                    << "way " << facon;
                ::close(fifo);
            }
            fifos.clear();
            QFile::setPermissions(d + "Ferme.txt",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::setPermissions(d + "@@_ChiAff/R3_$.txt",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        ASSERT_FALSE(resultats[0].isEmpty());
        ASSERT_EQ(resultats[1].size(), resultats[0].size());
        for (qsizetype i = 0; i < resultats[0].size(); ++i)
            ASSERT_EQ(resultats[1].at(i), resultats[0].at(i)) << "in batches, line " << i;
        EXPECT_EQ(resultats[2], resultats[0]);
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A process allowed few descriptors (a low RLIMIT_NOFILE: 1,024 on many desktops, whatever the
// number of cores) reads every file all the same: the batches of all the reading threads together
// keep few enough files open.
TEST_F(Load, BatchesKeepWithinTheDescriptorsAProcessMayOpen)
{
    if (!Anneau::Disponible())
        GTEST_SKIP() << "this system refuses io_uring: only the one-by-one path runs here";
    fichesEtTables(m_folder, 400);
    heuresFixes(m_folder);
    Anneau::RefuserPourTests(true);
    BaseDonnees un;
    const Store::FichsASignaler signalesUn = Store::LireTsFichs(un, m_folder);
    Anneau::RefuserPourTests(false);

    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
    const qsizetype ouverts = QDir(QStringLiteral("/proc/self/fd"))
                                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                  .size();
    // Room for what the files were always read with (the two folders, a file a thread), a ring a
    // thread, and as much again: nowhere near a batch of 64 records a thread.
    rlimit bas = avant;
    bas.rlim_cur = rlim_t(ouverts + 2 + 4 * Parts::Cores() + 8);
    ASSERT_LT(bas.rlim_cur, avant.rlim_cur);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &bas), 0);
    BaseDonnees lots;
    const Store::FichsASignaler signalesLots = Store::LireTsFichs(lots, m_folder);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &avant), 0);
    EXPECT_EQ(toutCeQuUneChargeDonne(lots, signalesLots), toutCeQuUneChargeDonne(un, signalesUn));
    EXPECT_TRUE(signalesLots.illisibles.isEmpty());
}

TEST(IndexCheck, ReportsWhatItFinds)
{
    const DateHeure d;
    struct Case
    {
        const char *name;
        QStringList ids;
        int slots;
        int freed;
        bool checkPersons;
        QStringList want;
    };
    const Case cases[] = {
        {"empty index", {}, 0, 0, true, {}},
        {"three records, persons 3, slots 3", {"", "\t0", "\t1\t2"}, 3, 0, true, {}},
        {"a lone TAB is one person",
         {"\t0", "\t"},
         1,
         0,
         true,
         {"Error ! Please contact the authors, CtrlNbFiches-ThreadLoad\nThey should be equal :\n"
          "TpFinContacts = 1\nUBound(TabDateNaiss) = 0",
          "Error ! Please contact the authors, CtrlNbFiches-ThreadLoad\nEach person should have a "
          "birth-date slot of its own :\nNoFiche = 1, CPPersDateId = \"\"\nBad items = 1\n"
          "UBound(TabDateNaiss) = 0"}},
        {"freed slots count", {"\t2"}, 3, 2, true, {}},
        {"one slot too many",
         {"\t0\t1"},
         3,
         0,
         true,
         {"Error ! Please contact the authors, CtrlNbFiches-ThreadLoad\nThey should be equal :\n"
          "TpFinContacts = 1\nUBound(TabDateNaiss) = 2"}},
        {"slot shared by two persons",
         {"\t0", "\t0"},
         2,
         0,
         true,
         {"Error ! Please contact the authors, CtrlNbFiches-ThreadLoad\nEach person should have a "
          "birth-date slot of its own :\nNoFiche = 1, CPPersDateId = \"0\"\nBad items = 1\n"
          "UBound(TabDateNaiss) = 1"}},
        {"persons not checked", {"\t0\t1"}, 0, 0, false, {}},
    };
    for (const Case &c : cases) {
        testsupport::resetFakeUi();
        BaseDonnees bd;
        for (const QString &ids : c.ids) {
            Fiche f;
            f.setCPPersDateId(ids);
            bd.Fiches.append(f);
        }
        bd.TabDateNaiss = QList<DateHeure>(c.slots, d);
        bd.NbDateNaissSupp = c.freed;
        Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), c.checkPersons);
        EXPECT_EQ(testsupport::fakeUi().messages, c.want) << c.name;
    }
}

// An index large enough to be checked in parts side by side gives the messages of the one-pass
// walk: each fault is found wherever it lies, and the first faulty item is the one named.
TEST(IndexCheck, ALargeIndexIsCheckedAsInOnePass)
{
    constexpr int kFiches = 30000; // one person a record, slot n for record n
    struct Case
    {
        const char *name;
        int fiche; // the record whose ids change (-1: none)
        const char *ids;
        int freed;
        QStringList want;
    };
    const QString head =
        QStringLiteral("Error ! Please contact the authors, CtrlNbFiches-ThreadLoad\n");
    const QString unSlot =
        QStringLiteral("Each person should have a birth-date slot of its own :\n");
    const Case cases[] = {
        {"no fault", -1, "", 0, {}},
        {"the first slot taken again by the last record",
         kFiches - 1,
         "\t0",
         0,
         {head + unSlot
          + "NoFiche = 29999, CPPersDateId = \"0\"\nBad items = 1\nUBound(TabDateNaiss) = 29999"}},
        {"a slot past the store",
         15000,
         "\t30000",
         0,
         {head + unSlot
          + "NoFiche = 15000, CPPersDateId = \"30000\"\nBad items = 1\nUBound(TabDateNaiss) = "
            "29999"}},
        {"an item that is no number",
         20000,
         "\tx",
         0,
         {head + unSlot
          + "NoFiche = 20000, CPPersDateId = \"x\"\nBad items = 1\nUBound(TabDateNaiss) = 29999"}},
        {"a person more, sharing a slot",
         7,
         "\t7\t8",
         0,
         {head + "They should be equal :\nTpFinContacts = 30000\nUBound(TabDateNaiss) = 29999",
          head + unSlot
              + "NoFiche = 8, CPPersDateId = \"8\"\nBad items = 1\nUBound(TabDateNaiss) = 29999"}},
        {"a slot written with a leading zero", 100, "\t0100", 0, {}},
        {"a slot written with its sign", 100, "\t+100", 0, {}},
        {"a freed slot too many",
         -1,
         "",
         1,
         {head + "They should be equal :\nTpFinContacts = 29999\nUBound(TabDateNaiss) = 29999"}},
    };
    BaseDonnees modele;
    modele.TabDateNaiss = QList<DateHeure>(kFiches, DateHeure());
    for (int n = 0; n < kFiches; ++n) {
        Fiche f;
        f.setCPPersDateId(QStringLiteral("\t%1").arg(n));
        modele.Fiches.append(std::move(f));
    }
    for (const Case &c : cases) {
        testsupport::resetFakeUi();
        BaseDonnees bd = modele;
        if (c.fiche >= 0)
            bd.Fiches[c.fiche].setCPPersDateId(QString::fromUtf8(c.ids));
        bd.NbDateNaissSupp = c.freed;
        Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), true);
        EXPECT_EQ(testsupport::fakeUi().messages, c.want) << c.name;
    }
}

TEST(IndexCheck, ResetEmptiesEverythingWithTheEventTextRead)
{
    testsupport::resetFakeUi();
    BaseDonnees bd;
    bd.Fiches.append(Fiche());
    bd.TabDateNaiss.append(DateHeure());
    bd.NbDateNaissSupp = 1;
    bd.NoFiche = 0;
    bd.TbEvntChM.append(true);
    bd.TbEvntDate.append(DateHeure());
    bd.TbEvntTxt.append("x");
    bd.TbEvntNoF.append(0);
    bd.TabMarques.append("A");
    bd.TabMarqFich.append("");
    bd.TexteEvntsLu = "lu";
    bd.EvntsIllisibles = true;
    bd.MarquesIllisibles = true;
    bd.ReInitTout();
    EXPECT_EQ(bd.FinFiches(), -1);
    EXPECT_EQ(bd.NoFiche, -1);
    EXPECT_EQ(bd.NbDateNaissSupp, 0);
    EXPECT_TRUE(bd.TabDateNaiss.isEmpty() && bd.TbEvntChM.isEmpty() && bd.TbEvntDate.isEmpty()
                && bd.TbEvntTxt.isEmpty() && bd.TbEvntNoF.isEmpty() && bd.TabMarques.isEmpty()
                && bd.TabMarqFich.isEmpty());
    EXPECT_TRUE(bd.TexteEvntsLu.isEmpty());
    EXPECT_FALSE(bd.EvntsIllisibles);
    EXPECT_FALSE(bd.MarquesIllisibles);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// Record numbers and birth-date slots past 32,767: 50,000 records with 100,000 persons are
// checked, a record above 32,767 is written, read back as a new record and given its row.
TEST(IndexCheck, FiftyThousandRecordsAndAHundredThousandPersons)
{
    testsupport::resetFakeUi();
    constexpr int kFiches = 50000;
    constexpr int kPers = 2 * kFiches;
    Fiche modele;
    modele.setCP_Type(QStringLiteral("Cl"));
    modele.setCP_Rang(QStringLiteral("--"));
    modele.setCP_IdCodeAcces(QStringLiteral(":"));
    modele.CP_NoFormDate = 1;
    modele.setCPEtsPays(QStringLiteral("\t"));
    modele.setCPEtsVille(modele.CPEtsPays());
    modele.setCPEtsCodePost(modele.CPEtsVille());
    modele.setCPEtsRuZip(modele.CPEtsCodePost());
    modele.setCPEtsRue(modele.CPEtsRuZip());
    modele.setCPPersEmail(QStringLiteral("\t\t"));
    modele.setCPPersPort(modele.CPPersEmail());
    modele.setCPPersTel(modele.CPPersPort());
    modele.setCPPersNom(modele.CPPersTel());
    modele.setCPPersPrenom(modele.CPPersNom());
    modele.setCPPersFnct(modele.CPPersPrenom());
    const auto naissance = [](int slot) {
        return DateHeure(QDate(1940, 1, 1).addDays(slot % 20000), QTime(12, 0));
    };
    BaseDonnees bd;
    bd.Fiches.reserve(kFiches + 1);
    bd.TabDateNaiss.reserve(kPers + 2);
    for (int n = 0; n < kFiches; ++n) {
        Fiche f = modele;
        f.setCP_NomFich(QStringLiteral("R%1").arg(n));
        f.setCPEtsNom(u'\t' + f.CP_NomFich().toString());
        f.setCPPersDateId(QStringLiteral("\t%1\t%2").arg(2 * n).arg(2 * n + 1));
        bd.Fiches.append(std::move(f));
        bd.TabDateNaiss << naissance(2 * n) << naissance(2 * n + 1);
    }
    Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), true);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());

    // The last record: number 49,999, slots 99,998 and 99,999.
    const QString t = Store::CreerTxtFiche(bd, kFiches - 1);
    EXPECT_TRUE(
        t.contains(QStringLiteral("\r") + Store::DateHeureToTxt(naissance(kPers - 2), 1, 0)
                   + QStringLiteral("\r--------------------------------------------------\r")));
    EXPECT_TRUE(t.contains(QStringLiteral("\r") + Store::DateHeureToTxt(naissance(kPers - 1), 1, 0)
                           + QStringLiteral("\r\r==============")));
    // Read back as record 50,000, whose persons get slots 100,000 and 100,001.
    Store::CreerTabFiche(bd, QStringLiteral("R49999 bis"),
                         DateHeure(QDate(2024, 3, 5), QTime(9, 7, 3)), t);
    ASSERT_EQ(bd.FinFiches(), kFiches);
    Fiche &lu = bd.Fiches[kFiches];
    EXPECT_EQ(lu.CPPersDateId().toString(), QStringLiteral("\t100000\t100001"));
    EXPECT_EQ(bd.TabDateNaiss.at(kPers).date, naissance(kPers - 2).date);
    EXPECT_EQ(bd.TabDateNaiss.at(kPers + 1).date, naissance(kPers - 1).date);
    EXPECT_EQ(Store::CreerTxtFiche(bd, kFiches), t);
    Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), true);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());

    lu.setCP_ChiAff(QStringLiteral("2024-2\t40 000\t35 000"));
    const QStringList ligne = Store::LigneCP(lu, kFiches, 2024, false);
    EXPECT_EQ(ligne, (QStringList{"Cl", "--", "R49999", "", "", "", "40 000", "35 000",
                                  "2024-03-05 09:07:03", "50000"}));
    EXPECT_EQ(Store::LireNoFiche(ligne.at(Store::ColNoFiche)), kFiches);
    EXPECT_TRUE(Store::TexteEtatListe(kFiches + 1, kFiches + 1, 2024)
                    .startsWith(QStringLiteral("50 001 / 50 001")));

    // A mismatch is reported with its real figures.
    bd.NbDateNaissSupp = 1;
    Store::CtrlNbFiches(bd, QStringLiteral("ThreadLoad"), true);
    EXPECT_EQ(
        testsupport::fakeUi().messages,
        QStringList{"Error ! Please contact the authors, CtrlNbFiches-ThreadLoad\nThey should be "
                    "equal :\nTpFinContacts = 100001\nUBound(TabDateNaiss) = 100001"});
}

} // namespace tst_load
