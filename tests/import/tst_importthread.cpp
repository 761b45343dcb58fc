// The contacts import as a job over an address book in memory, into a temporary database
// folder: the files written as the record writer writes them, the names checked against the
// index, the run and the folder, the questions, a stop, a folder that cannot be written.

#include "common/app.h"
#include "common/localisation.h"
#include "corpusvcard.h"
#include "failingwriter.h"
#include "faketarget.h"
#include "import/contactrecord.h"
#include "import/importthread.h"
#include "import/vcard.h"
#include "session/prefsthread.h"
#include "startedfixture.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace tst_importthread {

namespace {

Contact Societe(const QString &societe, const QString &prenom = {}, const QString &nom = {})
{
    Contact c;
    c.CompanyName = societe;
    c.FirstName = prenom;
    c.LastName = nom;
    return c;
}

std::shared_ptr<AddressBook> Carnet(const QList<Contact> &contacts,
                                    const QString &groupe = ImpFiches::kGroupe)
{
    return std::make_shared<MemoryAddressBook>(
        QList<ContactGroup>{ContactGroup{QStringLiteral("Autre"), {Societe("Ailleurs")}},
                            ContactGroup{groupe, contacts}});
}

class ImportJob : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        UseFolder(dir.path());
        app.NoFormDate = 1;
        app.Sfx = true;
    }
    void UseFolder(const QString &path) { app.DossBdD = path + u'/'; }

    // Runs the import; alt: whether Alt is held for each answer, in order.
    void Run(std::shared_ptr<AddressBook> carnet, const QString &mode = QStringLiteral("Contacts"),
             std::vector<bool> alt = {}, std::shared_ptr<const SafeWriter> writer = {}, int pn1 = 0)
    {
        auto alts = std::make_shared<std::vector<bool>>(std::move(alt));
        auto next = std::make_shared<std::atomic<size_t>>(0);
        ImportJobInput in;
        in.mode = mode;
        in.typeRang = QStringLiteral("Pr\t4★\tsurplus");
        in.thrPn1 = pn1;
        in.carnet = std::move(carnet);
        in.writer = std::move(writer);
        in.altAppuye = [alts, next] {
            const size_t k = next->fetch_add(1);
            return k < alts->size() && (*alts)[k];
        };
        RequestExecutor exec(target, target, app);
        ASSERT_TRUE(exec.StartImport(std::move(in)));
        RunUntilIdle(exec);
    }
    QStringList Noms() const
    {
        QStringList n;
        for (const Fiche &f : target.bd.Fiches)
            n << f.CP_NomFich().toString();
        return n;
    }
    void Answers(const QList<int> &a) { testsupport::fakeUi().answers = a; }
    int Questions() const { return int(testsupport::fakeUi().dialogs.size()); }

    QTemporaryDir dir;
    App app;
    FakeTarget target;
};

} // namespace

TEST_F(ImportJob, NewCompaniesBecomeRecordsWrittenAsTheRecordWriterWritesThem)
{
    target.bd.Fiches = {MakeFiche("Existante")};
    target.bd.Fiches[0].setCPPersDateId("\t0");
    target.bd.TabDateNaiss = {DateHeure()};
    Contact a = Societe("Atelier Dumont", "Anaïs", "Côté");
    a.Birthday = QDate(1980, 3, 5);
    a.Addresses = {ContactAddress{"12 rue Haute", "", "69001", "Lyon", "France"}};
    a.PhoneNumbers = {{"Work", "04 72"}};
    a.EmailAddresses = {"anais@dumont.fr"};
    Run(Carnet({a, Societe("Boulangerie"), Societe("Cordonnerie")}));

    EXPECT_EQ(Noms(), (QStringList{"Existante", "Atelier Dumont", "Boulangerie", "Cordonnerie"}));
    EXPECT_EQ(Questions(), 0);
    for (int n = 1; n <= 3; ++n) {
        const Fiche &f = target.bd.Fiches.at(n);
        EXPECT_EQ(Store::LireTxt(dir.filePath(f.CP_NomFich().toString() + ".txt")).texte,
                  Store::CreerTxtFiche(target.bd, n));
        EXPECT_FALSE(f.CP_DateModif.isNull());
        EXPECT_FALSE(f.EcritureEchouee);
        EXPECT_EQ(f.CP_Type().toString(), "Pr");
        EXPECT_EQ(f.CP_Rang().toString(), "4★");
        EXPECT_EQ(f.CPPersDateId().toString(),
                  "\t" + QString::number(n)); // slots follow the store's
    }
    ASSERT_EQ(target.bd.TabDateNaiss.size(), 4);
    EXPECT_EQ(target.bd.TabDateNaiss[1], DateHeure(QDate(1980, 3, 5), QTime(12, 0)));
    EXPECT_TRUE(Store::CreerTxtFiche(target.bd, 1).contains("5/03/1980")
                || Store::CreerTxtFiche(target.bd, 1).contains("05/03/1980"));
    // "InitFiltr-RefaireListe", -3: the list is rebuilt with the new records.
    EXPECT_EQ(target.fills, 1);
    EXPECT_EQ(target.rows.size(), 4);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    EXPECT_FALSE(Fncts::JobRunning());
}

TEST_F(ImportJob, NamesAreCheckedAgainstTheIndexTheRunAndTheFolder)
{
    target.bd.Fiches = {MakeFiche("Acme"), MakeFiche("Acme ~2")};
    QFile disque(dir.filePath("Perdue.TXT")); // a record file the index does not list
    ASSERT_TRUE(disque.open(QIODevice::WriteOnly));
    disque.write("garde\r\n");
    disque.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("Dossier.txt"));

    Answers({1, 1, 1, 1, 1, 1, 3}); // the last question, unanswered, is closed (0)
    Run(Carnet({Societe("acme"), Societe("Acme"), Societe("Nouvelle"), Societe("nouvelle"),
                Societe("perdue"), Societe("dossier"), Societe(" a/b\\c "),
                Societe("", "Anaïs", "Côté"), Societe(".."), Societe("Acme")}));

    EXPECT_EQ(Noms(), (QStringList{"Acme", "Acme ~2", "acme ~1", "Acme ~3", "Nouvelle",
                                   "nouvelle ~1", "perdue ~1", "dossier ~1", "abc", "##Imp ~1"}));
    EXPECT_EQ(Questions(), 8);
    const QList<Fncts::DialogRequest> &d = testsupport::fakeUi().dialogs;
    EXPECT_EQ(
        d[0].message,
        QStringLiteral("Le nom d'établissement principal (1ère ligne) “acme” existe déjà.\n \n")
            + Localisation::Txt_ImportIndexant() + QLatin1Char(' ')
            + Localisation::Txt_CtrlCommeAlt());
    EXPECT_EQ(d[0].actionCaption, "Importer");
    EXPECT_EQ(d[0].cancelCaption, "Arrêter");
    EXPECT_EQ(d[0].alternateCaption, "Ne pas importer");
    EXPECT_EQ(d[5].message,
              QStringLiteral("Le nom d'établissement du contact “Anaïs Côté” est vide, il peut "
                             "être importé avec le nom “##Imp ~X”.\n \n")
                  + Localisation::Txt_ImportIndexant() + QLatin1Char(' ')
                  + Localisation::Txt_CtrlCommeAlt());
    // The file the index did not list is left as it was.
    EXPECT_EQ(Store::LireTxt(dir.filePath("Perdue.TXT")).texte, "garde\r");
    EXPECT_TRUE(QFileInfo(dir.filePath("Dossier.txt")).isDir());
    EXPECT_TRUE(QFile::exists(dir.filePath("dossier ~1.txt")));
}

TEST_F(ImportJob, AContactIsSkippedWhenNumbers1To999AreTaken)
{
    target.bd.Fiches = {MakeFiche("X")};
    for (int n = 1; n <= 999; ++n)
        target.bd.Fiches << MakeFiche("X ~" + QString::number(n));
    Answers({1, 1});
    Run(Carnet({Societe("X"), Societe("X ~5")}));
    EXPECT_EQ(target.bd.Fiches.size(), 1001); // "X ~5 ~1" is free, "X" has no number left
    EXPECT_EQ(target.bd.Fiches.last().CP_NomFich().toString(), "X ~5 ~1");
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST_F(ImportJob, AnswersWithAltStandForTheRestOfTheRun)
{
    const struct
    {
        const char *what;
        QList<int> answers;
        std::vector<bool> alt;
        int questions;
        QStringList noms;
    } cases[] = {
        {"Importer without Alt asks again", {1, 3}, {false, false}, 2, {"A", "A ~1"}},
        {"Importer with Alt numbers the rest", {1}, {true}, 1, {"A", "A ~1", "A ~2"}},
        {"Ne pas importer with Alt skips the rest", {3}, {true}, 1, {"A"}},
        {"a dialog closed is never remembered", {0, 1}, {true, false}, 2, {"A", "A ~1"}},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        target = FakeTarget();
        target.bd.Fiches = {MakeFiche("A")};
        QTemporaryDir d;
        UseFolder(d.path());
        Answers(c.answers);
        Run(Carnet({Societe("A"), Societe("A")}), "Contacts", c.alt);
        EXPECT_EQ(Questions(), c.questions) << c.what;
        EXPECT_EQ(Noms(), c.noms) << c.what;
    }
}

TEST_F(ImportJob, ArreterKeepsWhatWasImported)
{
    Fncts::SetJobRunning(false);
    Answers({2});
    Run(Carnet({Societe("Un"), Societe("Un"), Societe("Trois")}));
    EXPECT_EQ(Noms(), QStringList{"Un"});
    EXPECT_TRUE(QFile::exists(dir.filePath("Un.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Trois.txt")));
    EXPECT_EQ(testsupport::fakeUi().sounds, (QStringList{"Zoum", "Coup_de_freins"}));
    EXPECT_FALSE(Fncts::ArretUrg.load()); // cleared by the last request
    EXPECT_EQ(target.fills, 1);
}

TEST_F(ImportJob, StopRequestedHalfWay)
{
    // A stop asked while a contact with a free name is handled: that one is still imported and
    // written, then the run ends with what it made.
    Fncts::ArretUrg = true;
    Run(Carnet({Societe("Un"), Societe("Deux"), Societe("Trois")}));
    EXPECT_EQ(Noms(), QStringList{"Un"});
    EXPECT_TRUE(QFile::exists(dir.filePath("Un.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Deux.txt")));
    EXPECT_EQ(testsupport::fakeUi().sounds, QStringList{"Coup_de_freins"});
    EXPECT_FALSE(Fncts::ArretUrg.load());
}

TEST_F(ImportJob, MissingOrEmptyGroup)
{
    Run(Carnet({Societe("Un")}, "Autre groupe"));
    ASSERT_EQ(Questions(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].message, Localisation::Txt_ImpGrpExistPas());
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].actionCaption, "Ok");
    EXPECT_TRUE(target.bd.Fiches.isEmpty());
    EXPECT_EQ(target.fills, 0); // "NePasRefaireListe"
    EXPECT_FALSE(Fncts::JobRunning());

    testsupport::resetFakeUi();
    Run(Carnet({}));
    EXPECT_EQ(Questions(), 0);
    EXPECT_TRUE(target.bd.Fiches.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ImportJob, WebSiteModes)
{
    // Web sites only: no address book read, the merge asked at once with the start given.
    Run(nullptr, ImpFiches::kModeQueSitesWeb, {}, {}, 5);
    EXPECT_EQ(target.count("ImpSitesWeb(5,)"), 1);
    EXPECT_EQ(target.fills, 0);

    // Contacts and web sites: the records are written all the same, and the merge numbers from
    // the first of them.
    target = FakeTarget();
    target.bd.Fiches = {MakeFiche("Existante")};
    Run(Carnet({Societe("Neuve")}), ImpFiches::kModeSitesWeb);
    EXPECT_EQ(Noms(), (QStringList{"Existante", "Neuve"}));
    EXPECT_EQ(target.count("ImpSitesWeb(1,)"), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("Neuve.txt")));
    EXPECT_FALSE(target.bd.Fiches[1].CP_DateModif.isNull());
    EXPECT_EQ(target.fills, 1);
}

namespace {

// The import into a folder that refuses every write: every record stays, none counts as
// saved, and the user is told once, with the files' folder and the system's reason.
void ExpectNothingSaved(const FakeTarget &target, const QString &dossier, const QStringList &noms,
                        const QString &raison)
{
    ASSERT_EQ(target.bd.Fiches.size(), noms.size());
    for (const Fiche &f : target.bd.Fiches) {
        EXPECT_TRUE(f.EcritureEchouee) << qPrintable(f.CP_NomFich().toString());
        EXPECT_TRUE(f.NomFichDisque().toString().isEmpty())
            << qPrintable(f.CP_NomFich().toString());
        EXPECT_TRUE(f.CP_DateModif.isNull())
            << qPrintable(f.CP_NomFich().toString()); // not saved: no date
    }
    // Listed all the same, without a date and without an internal-error report (the only
    // message is the one naming the files).
    ASSERT_EQ(target.rows.size(), noms.size());
    for (const QString &row : target.rows)
        EXPECT_EQ(row.section(u'\t', 8, 8), QString()) << qPrintable(row);
    QStringList chemins;
    for (const QString &n : noms)
        chemins << dossier + u'/' + n + ".txt";
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{ChgtPrefs::TexteFichsNonEcrits(chemins, {raison})});
    EXPECT_TRUE(testsupport::fakeUi().messages.value(0).contains(u'\n' + raison + u'\n'));
}

} // namespace

TEST_F(ImportJob, FailedWritesAreNotCountedAsSaved)
{
    Run(Carnet({Societe("Un"), Societe("Deux")}), "Contacts", {},
        std::make_shared<FailingWriter>(FailingWriter::WriteError));
    ExpectNothingSaved(target, dir.path(), {"Un", "Deux"}, qt_error_string(ENOSPC));
    EXPECT_FALSE(QFile::exists(dir.filePath("Un.txt")));
    EXPECT_EQ(target.fills, 1);
}

namespace {

// Another program makes the file of the name being imported just before the import's write
// reaches its name (the folder was listed when the import began, and a question may have kept
// it waiting since).
class NomPrisEntreTemps : public SafeWriter
{
public:
    explicit NomPrisEntreTemps(QString chemin)
        : m_chemin(std::move(chemin))
    {}

protected:
    qint64 WriteBytes(int fd, const QByteArray &data) const override
    {
        QFile f(m_chemin);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("le fichier d'un autre\r\n");
        return SafeWriter::WriteBytes(fd, data);
    }

private:
    QString m_chemin;
};

} // namespace

TEST_F(ImportJob, AFileMadeMeanwhileUnderTheNameIsNeverReplaced)
{
    Run(Carnet({Societe("Un")}), "Contacts", {},
        std::make_shared<NomPrisEntreTemps>(dir.filePath("Un.txt")));
    ExpectNothingSaved(target, dir.path(), {"Un"}, qt_error_string(EEXIST));
    QFile f(dir.filePath("Un.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("le fichier d'un autre\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Un.txt"});
}

// A contact's one-line values of separator runs and a birthday the record file cannot give back:
// the records written read back, from the folder, to what was imported (no phantom establishment,
// the notes where they were, no reports), and the birthday that could not be kept is named.
TEST_F(ImportJob, ImportedRecordsReadBackAsTheyWereMade)
{
    const QString eq14(14, u'='), tirets50(50, u'-');
    Contact a = Societe("Acme", "Anaïs", "Côté");
    a.EmailAddresses = {eq14};
    a.Note = "Notes\n" + eq14 + " Rapports :";
    a.Addresses = {ContactAddress{tirets50, "", "69001", "Lyon", "France"}};
    a.Birthday = QDate(1500, 3, 5);
    Contact b = Societe("Bcme", "Paul", tirets50 + eq14);
    b.Birthday = QDate(1700, 3, 5);
    Run(Carnet({a, b}));
    ASSERT_EQ(target.bd.Fiches.size(), 2);
    EXPECT_EQ(Store::Item(target.bd.Fiches[0].CPPersEmail().toString(), 1).toString(),
              QString(10, u'='));

    BaseDonnees relue;
    EXPECT_TRUE(Store::LireTsFichs(relue, dir.path() + u'/').isEmpty());
    ASSERT_EQ(relue.Fiches.size(), 2);
    for (const Fiche &g : relue.Fiches) {
        const Fiche &f = target.bd.Fiches.at(g.CP_NomFich() == u"Acme" ? 0 : 1);
        SCOPED_TRACE(f.CP_NomFich().toString().toStdString());
        EXPECT_EQ(g.CP_NomFich().toString(), f.CP_NomFich().toString());
        EXPECT_EQ(g.CPEtsNom().toString(), f.CPEtsNom().toString());
        EXPECT_EQ(g.CPEtsRue().toString(), f.CPEtsRue().toString());
        EXPECT_EQ(g.CPPersNom().toString(), f.CPPersNom().toString());
        EXPECT_EQ(g.CPPersEmail().toString(), f.CPPersEmail().toString());
        EXPECT_EQ(g.CP_Note().toString(), f.CP_Note().toString());
        EXPECT_TRUE(g.CP_Rapport().isEmpty());
        EXPECT_EQ(relue.TabDateNaiss.value(
                      Store::SlotDateNaiss(Store::Item(g.CPPersDateId().toString(), 1))),
                  target.bd.TabDateNaiss.value(
                      Store::SlotDateNaiss(Store::Item(f.CPPersDateId().toString(), 1))));
    }
    EXPECT_TRUE(target.bd.TabDateNaiss.value(0).isNull()); // 1500: not stored
    EXPECT_EQ(target.bd.TabDateNaiss.value(1).date, QDate(1700, 3, 5));
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages[0],
              QStringLiteral(
                  "Certains contacts n'ont pas pu être lus entièrement :\n - La date de "
                  "naissance “1500-03-05” du contact “Anaïs Côté” n'a pas pu être enregistrée."));
}

// Every vCard file of exports and library test suites written by others, in the group's folder:
// the import ends, every card becomes a record whose file reads back to it, with the names the
// card gives, and what could not be read is named in one message.
TEST_F(ImportJob, EveryFileOfTheVCardCorpusIsImported)
{
    bool externe = false;
    const QList<std::pair<QString, QString>> fichiers = testsupport::CorpusVCard(&externe);
    ASSERT_GE(fichiers.size(), 51);
    QTemporaryDir carnet;
    ASSERT_TRUE(QDir(carnet.path()).mkdir(ImpFiches::kGroupe));
    int k = 0;
    for (const auto &[chemin, nom] : fichiers)
        ASSERT_TRUE(QFile::copy(chemin, carnet.path() + u'/' + ImpFiches::kGroupe + u'/'
                                            + QString::number(k++).rightJustified(3, u'0') + u'-'
                                            + QFileInfo(nom).fileName()));
    auto livre = std::make_shared<VCardFolderAddressBook>(carnet.path());
    QList<Contact> contacts;
    for (const ContactGroup &g : livre->Groups())
        if (g.Name == ImpFiches::kGroupe)
            contacts = g.Contacts;
    ASSERT_GE(contacts.size(), 50);

    Answers(QList<int>(1, 1)); // "Importer", with Alt: numbered names for every other conflict
    Run(livre, QStringLiteral("Contacts"), {true});
    ASSERT_EQ(target.bd.Fiches.size(), contacts.size());
    BaseDonnees relue;
    Store::LireTsFichs(relue, dir.path() + u'/');
    ASSERT_EQ(relue.Fiches.size(), contacts.size());
    for (int n = 0; n < contacts.size(); ++n) {
        const Fiche &f = target.bd.Fiches.at(n);
        const Contact &c = contacts.at(n);
        SCOPED_TRACE(testing::Message() << f.CP_NomFich().toString().toStdString() << " from "
                                        << c.Origin.toStdString());
        EXPECT_FALSE(f.EcritureEchouee);
        EXPECT_EQ(Store::LireTxt(dir.filePath(f.CP_NomFich().toString() + ".txt")).texte,
                  Store::CreerTxtFiche(target.bd, n));
        EXPECT_EQ(Store::Item(f.CPPersNom().toString(), 1).toString(),
                  ImpFiches::ValeurUneLigne(c.LastName));
        EXPECT_EQ(Store::Item(f.CPPersPrenom().toString(), 1).toString(),
                  ImpFiches::ValeurUneLigne(c.FirstName));
        EXPECT_EQ(Store::NbItems(f.CPEtsNom().toString()),
                  std::max<qsizetype>(1, c.Addresses.size()));
        EXPECT_EQ(Store::NbItems(f.CPPersNom().toString()), 1);
    }
    // Read back from the folder, in the order of the names: every record as it was made.
    for (const Fiche &g : relue.Fiches) {
        const auto it =
            std::find_if(target.bd.Fiches.cbegin(), target.bd.Fiches.cend(),
                         [&g](const Fiche &f) { return f.CP_NomFich() == g.CP_NomFich(); });
        ASSERT_NE(it, target.bd.Fiches.cend());
        SCOPED_TRACE(g.CP_NomFich().toString().toStdString());
        EXPECT_EQ(g.CPEtsNom().toString(), it->CPEtsNom().toString());
        EXPECT_EQ(g.CPEtsRue().toString(), it->CPEtsRue().toString());
        EXPECT_EQ(g.CPPersNom().toString(), it->CPPersNom().toString());
        EXPECT_EQ(g.CPPersEmail().toString(), it->CPPersEmail().toString());
        EXPECT_EQ(g.CP_Note().toString(), it->CP_Note().toString());
    }
    const QStringList noms = Noms();
    for (const char *nom : {"Musterfirma GmbH", "KMS Außenstelle", "Netscape Communications Corp."})
        EXPECT_TRUE(noms.contains(QString::fromUtf8(nom))) << nom;
    QStringList personnes;
    for (const Fiche &f : target.bd.Fiches)
        personnes << Store::Item(f.CPPersNom(), 1).toString();
    for (const char *nom : {"Кличко", "Παπαθανασίου", "Nüßlebaum", "Mustermann"})
        EXPECT_TRUE(personnes.contains(QString::fromUtf8(nom))) << nom;

    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    const QString message = testsupport::fakeUi().messages[0];
    EXPECT_TRUE(message.startsWith(Localisation::Txt_ImpIllisibles())) << message.toStdString();
    for (const char *quoi : {"Cropped_2_1.vcf", "“--0203”", "“19723101”"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(quoi))) << quoi << "\n"
                                                               << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Empty.vcf"))); // an empty export is no fault
}

// The read-only folder's tests stay last: once the child process is started, ThreadSanitizer no
// longer follows this program's threads (it refuses new ones or reports races behind a mutex), so
// a job started after it would fail there.
TEST_F(ImportJob, DISABLED_ReadOnlyFolderChild)
{
    // Run as root in a private mount namespace: the folder is made read-only by a bind mount.
    const QByteArray p = QFile::encodeName(dir.path());
    if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0
        || ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
               != 0) {
        std::printf("CHILD-CANNOT-MOUNT\n");
        GTEST_SKIP();
    }
    Run(Carnet({Societe("Un"), Societe("Deux")}));
    ExpectNothingSaved(target, dir.path(), {"Un", "Deux"}, qt_error_string(EROFS));
    ::umount2(p.constData(), MNT_DETACH);
}

TEST_F(ImportJob, ReadOnlyFolder)
{
    if (::geteuid() != 0) {
        ASSERT_TRUE(
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        Run(Carnet({Societe("Un"), Societe("Deux")}));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        ExpectNothingSaved(target, dir.path(), {"Un", "Deux"}, qt_error_string(EACCES));
        return;
    }
    // Root writes through permissions: a read-only mount, in a child of its own.
    const QString pourquoi =
        testsupport::RunInPrivateMount(QStringLiteral("ImportJob.DISABLED_ReadOnlyFolderChild"));
    if (!pourquoi.isEmpty())
        GTEST_SKIP() << pourquoi.toStdString();
}

} // namespace tst_importthread
