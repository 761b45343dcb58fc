// Writing a record's file from the session: the new file made without replacing, the write in
// place and the rename with the turnover file, the failures marked, told and retried.
#include "session/session.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "store/marques.h"

#include "donnees.h"
#include "failingwriter.h"
#include "faketarget.h"
#include "fichetest.h"
#include "startedfixture.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sys/mount.h>
#include <unistd.h>

namespace tst_ecrirefiche {

namespace {

// Finds a record by its file name on disk with a linear scan over bd.Fiches and returns the first
// match, or -1. Callers follow it with ASSERT_GE, so a fixture file missing from the data stops
// the test instead of indexing at -1.
int noDuFichier(const BaseDonnees &bd, const QString &fichier)
{
    for (int i = 0; i < bd.Fiches.size(); ++i)
        if (bd.Fiches.at(i).NomFichDisque() == fichier)
            return i;
    return -1;
}

// A record typed in the record window and stored, never written yet.
int ajouterNouvelle(BaseDonnees &bd, const QString &nom, const QString &notes = {})
{
    // Builds a record as if it had been typed and stored but never written. It has no file name on
    // disk yet, and type "Cl" is one of the app.DiffTypes set in SetUp.
    Fiche f;
    f.setCP_Type(QStringLiteral("Cl"));
    f.setCP_Rang(QStringLiteral("--"));
    f.setCP_IdCodeAcces(QStringLiteral(":"));
    // The name filled in here is the one each test then passes to EcrireFiche, so the disk file is
    // expected as that name plus ".txt".
    testsupport::unEtablissement(f, nom);
    f.setCP_Note(notes);
    bd.Fiches.append(f);
    // Every caller uses the value of FinFiches() after the append as the new record's index into
    // Fiches.
    return bd.FinFiches();
}

// Fixture for every TEST_F here. Each test gets a fresh copy of the "base" test data tree in its
// own temporary folder, with app.DossBdD pointing at it and a Session that has read all of its
// records. Tests can write, rename and plant files freely without affecting each other.
class EcrireFicheTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        // A temporary folder that could not be created would make every path below point nowhere,
        // so the test stops here.
        ASSERT_TRUE(m_base.isValid());
        // The folder comes from the QUELLORA_TEST_DATA variable. It is joined to "base" with no
        // separator, so it must already end with one.
        ASSERT_FALSE(testDataDir().isEmpty()) << "QUELLORA_TEST_DATA is not set";
        ASSERT_TRUE(copyTree(testDataDir() + QStringLiteral("base"), m_base.path()));
        app.Sfx = false;
        // Base() ends with '/', and the tests build every path by plain concatenation such as
        // Base() + "Pris.txt".
        app.DossBdD = Base();
        app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr")};
        session = std::make_unique<Session>(app);
        // The session's records are loaded from the copied tree before any test step, so the
        // indices found by noDuFichier refer to that data.
        Store::LireTsFichs(testsupport::Donnees(*session), app.DossBdD);
        // Loading may itself have shown dialogs. Clearing the fake UI here means each test counts
        // only the dialogs caused by its own writes.
        testsupport::resetFakeUi();
    }

    void TearDown() override
    {
        // The session is destroyed first, before the base class tears down and before the
        // temporary folder member is removed.
        session.reset();
        StartedProgramTest::TearDown();
    }

    QString Base() const { return m_base.path() + u'/'; }
    // Gives direct write access to the session's records, so tests can change fields (notes,
    // client code) before asking the session to write.
    BaseDonnees &Bd() { return testsupport::Donnees(*session); }

    App app;
    QTemporaryDir m_base;
    std::unique_ptr<Session> session;
};

// A record's first write takes its name, so it is reported as a rename (EcriteRenommee) and
// ficheRenommee is emitted for its index.
TEST_F(EcrireFicheTest, ANewRecordIsWrittenUnderItsNameAndNothingElse)
{
    // Directory listing taken before the write, so the test can afterwards check that exactly one
    // entry was added.
    const QStringList avant = entries(Base());
    const int n = ajouterNouvelle(Bd(), QStringLiteral("Société Nouvelle"));
    // An empty QString means the name is free. Taken names return the path of the file in the way,
    // as the next test shows.
    EXPECT_EQ(session->Donnees().FichierNomPris(n, QStringLiteral("Société Nouvelle")), QString());
    QList<int> renommees;
    // Collects every index sent with ficheRenommee. Giving session.get() as the context ties the
    // connection's lifetime to the session.
    QObject::connect(&session->Avis(), &AvisSession::ficheRenommee, session.get(),
                     [&](int no) { renommees << no; });
    EXPECT_EQ(session->Donnees().EcrireFiche(n, QStringLiteral("Société Nouvelle")),
              DonneesSession::Ecriture::EcriteRenommee);
    EXPECT_EQ(renommees, QList<int>{n}); // the windows that show its name follow

    const Fiche &f = Bd().Fiches.at(n);
    EXPECT_EQ(f.CP_NomFich().toString(), QStringLiteral("Société Nouvelle"));
    EXPECT_EQ(f.NomFichDisque().toString(), QStringLiteral("Société Nouvelle.txt"));
    EXPECT_FALSE(f.EcritureEchouee);
    // A successful write stamps the modification date. In the failure tests below the date is left
    // untouched.
    EXPECT_FALSE(f.CP_DateModif.isNull());
    // The expected bytes are built after the write, so they include the date stamped by it.
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Société Nouvelle.txt")),
              testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), n)));
    // Exactly one file more: no ".txt", no "_$.txt", no temporary file left.
    QStringList attendu = avant;
    attendu << QStringLiteral("Société Nouvelle.txt");
    // Both listings are sorted before comparing, so the order in which entries() returns names
    // does not matter.
    attendu.sort();
    QStringList apres = entries(Base());
    apres.sort();
    EXPECT_EQ(apres, attendu);
    // A new record gets no turnover file: @@_ChiAff must still match the original test data
    // exactly.
    EXPECT_EQ(entries(Base() + QStringLiteral("@@_ChiAff")),
              entries(testDataDir() + QStringLiteral("base/@@_ChiAff")));
}

// A file that no record owns is never overwritten, whether the clash is caught by FichierNomPris
// or by EcrireFiche itself.
TEST_F(EcrireFicheTest, ANameTakenOnDiskIsNeverReplaced)
{
    const QString pris = Base() + QStringLiteral("Pris.txt");
    // Written after the session loaded its records, so no record refers to this file.
    writeBytes(pris, "un fichier d'un autre programme\r\n");
    const int n = ajouterNouvelle(Bd(), QStringLiteral("Pris"));
    const int dumont = noDuFichier(Bd(), QStringLiteral("Atelier Dumont.txt"));
    ASSERT_GE(dumont, 0);

    // Asked before the record is stored: a new record, or a record taking that name.
    EXPECT_EQ(session->Donnees().FichierNomPris(n, QStringLiteral("Pris")), pris);
    // Index -1 asks about a record that is not stored yet. The answer is the same path as for the
    // stored new record.
    EXPECT_EQ(session->Donnees().FichierNomPris(-1, QStringLiteral("Pris")), pris);
    EXPECT_EQ(session->Donnees().FichierNomPris(dumont, QStringLiteral("Pris")), pris);
    // A record's own current name is not "taken", and a name with no file is free. Both give an
    // empty string.
    EXPECT_EQ(session->Donnees().FichierNomPris(dumont, QStringLiteral("Atelier Dumont")),
              QString());
    EXPECT_EQ(session->Donnees().FichierNomPris(dumont, QStringLiteral("Atelier Durand")),
              QString());

    // And refused by the write itself, should the file appear in between.
    EXPECT_EQ(session->Donnees().EcrireFiche(n, QStringLiteral("Pris")),
              DonneesSession::Ecriture::NonEcrite);
    EXPECT_EQ(readBytes(pris), QByteArray("un fichier d'un autre programme\r\n"));
    const Fiche &f = Bd().Fiches.at(n);
    // A refused new record keeps no name and no date and is marked as failed, so a later save (the
    // quit, below) still tries it.
    EXPECT_TRUE(f.EcritureEchouee);
    EXPECT_TRUE(f.CP_NomFich().isEmpty());
    EXPECT_TRUE(f.NomFichDisque().isEmpty());
    EXPECT_TRUE(f.CP_DateModif.isNull());
    // Exactly one dialog is shown, and it names the full path of the file that blocked the write.
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(pris));
    // No entry starting with ".~" is left behind by the refused write.
    for (const QString &e : entries(Base()))
        EXPECT_FALSE(e.startsWith(QStringLiteral(".~"))) << e.toStdString();
}

TEST_F(EcrireFicheTest, ARenameWritesThenRenamesTheRecordAndItsTurnoverFile)
{
    // One rename scenario. quoi labels it for SCOPED_TRACE. fichier is the disk name before the
    // rename and nom the new record name. fichierApres is the expected disk name after it.
    // chiAffAvant and chiAffApres are the turnover file names, left empty when the record has
    // none.
    struct Cas
    {
        const char *quoi;
        QString fichier, nom, fichierApres, chiAffAvant, chiAffApres;
    };
    // For example, "Minimal.txt" renamed to "MINIMAL" must end as "MINIMAL.txt" with
    // "MINIMAL_$.txt", and "Acme.TXT" renamed to "Acme et Fils" gets a lower-case ".txt".
    const Cas cas[] = {
        {"another name", "Atelier Dumont.txt", "Atelier Durand", "Atelier Durand.txt",
         "Atelier Dumont_$.txt", "Atelier Durand_$.txt"},
        {"letter case only", "Minimal.txt", "MINIMAL", "MINIMAL.txt", "Minimal_$.txt",
         "MINIMAL_$.txt"},
        {"an upper-case extension, no turnover file", "Acme.TXT", "Acme et Fils",
         "Acme et Fils.txt", "", ""},
    };
    // One connection serves all cases. The list is cleared at the start of each iteration, so each
    // case sees only its own signal.
    QList<int> renommees;
    QObject::connect(&session->Avis(), &AvisSession::ficheRenommee, session.get(),
                     [&](int no) { renommees << no; });
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        renommees.clear();
        const int n = noDuFichier(Bd(), c.fichier);
        ASSERT_GE(n, 0);
        // The turnover file's bytes are read before the rename, so the moved file can be compared
        // with them afterwards.
        const QByteArray chiAff =
            c.chiAffAvant.isEmpty()
                ? QByteArray()
                : readBytes(Base() + QStringLiteral("@@_ChiAff/") + c.chiAffAvant);
        // The client code is changed so the write has new contents to put under the new name.
        Bd().Fiches[n].setCP_CodeClient(QStringLiteral("CL99"));
        EXPECT_EQ(session->Donnees().EcrireFiche(n, c.nom),
                  DonneesSession::Ecriture::EcriteRenommee);
        EXPECT_EQ(renommees, QList<int>{n});
        const Fiche &f = Bd().Fiches.at(n);
        EXPECT_EQ(f.CP_NomFich().toString(), c.nom);
        EXPECT_EQ(f.NomFichDisque().toString(), c.fichierApres);
        // The old file must be gone, not left beside the new one. In the letter-case case this
        // also shows the rename replaced the old spelling.
        EXPECT_FALSE(QFileInfo::exists(Base() + c.fichier));
        EXPECT_EQ(readBytes(Base() + c.fichierApres),
                  testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), n)));
        if (!c.chiAffAvant.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("@@_ChiAff/") + c.chiAffAvant));
            EXPECT_EQ(readBytes(Base() + QStringLiteral("@@_ChiAff/") + c.chiAffApres), chiAff);
        }
        // A successful rename shows no dialog in any of the three cases.
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    }
}

// A failed rename is not fatal. The contents are still saved under the old name, and the same new
// name succeeds once its path is free.
TEST_F(EcrireFicheTest, ARefusedRenameKeepsTheOldNameAndIsTriedAgain)
{
    const int n = noDuFichier(Bd(), QStringLiteral("Minimal.txt"));
    ASSERT_GE(n, 0);
    // A folder holds the new name: the rename is refused, the new contents stay under the old.
    ASSERT_TRUE(QDir().mkpath(Base() + QStringLiteral("Minimum.txt")));
    Bd().Fiches[n].setCP_CodeClient(QStringLiteral("CL1"));
    QList<int> renommees;
    QObject::connect(&session->Avis(), &AvisSession::ficheRenommee, session.get(),
                     [&](int no) { renommees << no; });
    // The result is Ecrite, not EcriteRenommee: the contents were written but the name did not
    // change.
    EXPECT_EQ(session->Donnees().EcrireFiche(n, QStringLiteral("Minimum")),
              DonneesSession::Ecriture::Ecrite);
    EXPECT_TRUE(renommees.isEmpty()) << "the record kept its name";
    EXPECT_EQ(Bd().Fiches.at(n).CP_NomFich().toString(), QStringLiteral("Minimal"));
    EXPECT_EQ(Bd().Fiches.at(n).NomFichDisque().toString(), QStringLiteral("Minimal.txt"));
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Minimal.txt")),
              testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), n)));
    // The turnover file also keeps its old name, so the record file and its table stay paired.
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("@@_ChiAff/Minimal_$.txt")));

    // With the folder gone, the same request is tried again and succeeds. Nothing from the first
    // attempt blocks the rename.
    ASSERT_TRUE(QDir().rmdir(Base() + QStringLiteral("Minimum.txt")));
    EXPECT_EQ(session->Donnees().EcrireFiche(n, QStringLiteral("Minimum")),
              DonneesSession::Ecriture::EcriteRenommee);
    EXPECT_EQ(renommees, QList<int>{n});
    EXPECT_EQ(Bd().Fiches.at(n).CP_NomFich().toString(), QStringLiteral("Minimum"));
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Minimum.txt")));
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("@@_ChiAff/Minimum_$.txt")));
}

// A record with a turnover file never takes a name whose turnover file is another file: it
// would replace it, or leave its own. Asked before the record is stored, and refused by the
// write itself: the record is written under its old name, with its table.
TEST_F(EcrireFicheTest, ATurnoverNameTakenKeepsTheRecordsName)
{
    // Turnover files live in the @@_ChiAff subfolder of the base.
    const QString ca = Base() + QStringLiteral("@@_ChiAff/");
    const int dumont = noDuFichier(Bd(), QStringLiteral("Atelier Dumont.txt"));
    // Bom has no turnover file. It serves as the control: a clash on a turnover name matters only
    // to a record that has one to move.
    const int bom = noDuFichier(Bd(), QStringLiteral("Bom.txt")); // no turnover file
    ASSERT_GE(dumont, 0);
    ASSERT_GE(bom, 0);
    const QByteArray table = readBytes(ca + QStringLiteral("Atelier Dumont_$.txt"));
    // "Inconnu.txt" does not exist (see below), yet the name is taken. For Dumont the clash is the
    // turnover file "Inconnu_$.txt" in the test data, and its path is what comes back.
    EXPECT_EQ(session->Donnees().FichierNomPris(dumont, QStringLiteral("Inconnu")),
              ca + QStringLiteral("Inconnu_$.txt"));
    // The static text for a taken path, applied to a turnover file, is the same wording as
    // TexteChiAffPris.
    EXPECT_EQ(DonneesSession::TexteFichierNomPris(ca + QStringLiteral("Inconnu_$.txt")),
              TexteChiAffPris(ca + QStringLiteral("Inconnu_$.txt")));
    EXPECT_EQ(session->Donnees().FichierNomPris(dumont, QStringLiteral("Atelier Durand")),
              QString());
    EXPECT_EQ(session->Donnees().FichierNomPris(bom, QStringLiteral("Inconnu")), QString())
        << "no table of its own to move";

    Bd().Fiches[dumont].setCP_CodeClient(QStringLiteral("CL7"));
    // The write goes ahead under the old name, so the result is Ecrite and the record is not
    // marked as failed.
    EXPECT_EQ(session->Donnees().EcrireFiche(dumont, QStringLiteral("Inconnu")),
              DonneesSession::Ecriture::Ecrite);
    const Fiche &f = Bd().Fiches.at(dumont);
    EXPECT_EQ(f.CP_NomFich().toString(), QStringLiteral("Atelier Dumont"));
    EXPECT_EQ(f.NomFichDisque().toString(), QStringLiteral("Atelier Dumont.txt"));
    EXPECT_FALSE(f.EcritureEchouee);
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Atelier Dumont.txt")),
              testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), dumont)));
    // Dumont's own table is not moved, and the other table keeps its exact bytes.
    EXPECT_EQ(readBytes(ca + QStringLiteral("Atelier Dumont_$.txt")), table);
    EXPECT_EQ(readBytes(ca + QStringLiteral("Inconnu_$.txt")), QByteArray("2024-0\t5\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("Inconnu.txt")));
    // A single dialog is shown, with exactly the turnover-clash text for the blocking path.
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).message,
              TexteChiAffPris(ca + QStringLiteral("Inconnu_$.txt")));
}

TEST_F(EcrireFicheTest, AFailedWriteMarksTheRecordStampsNothingAndIsWrittenAgain)
{
    // A failure scenario. mode picks how FailingWriter fails, and nouvelle picks a never-written
    // record instead of Bom.
    struct Cas
    {
        const char *quoi;
        FailingWriter::Mode mode;
        bool nouvelle;
    };
    const Cas cas[] = {
        {"short write, stored record", FailingWriter::ShortWrite, false},
        {"write error, stored record", FailingWriter::WriteError, false},
        {"failing flush, stored record", FailingWriter::FlushError, false},
        {"short write, new record", FailingWriter::ShortWrite, true},
        {"failing flush, new record", FailingWriter::FlushError, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        // New records get a distinct name per mode, such as "Neuve 0" and "Neuve 2". Each
        // iteration's retry creates its file, so reusing one name would make the next iteration's
        // write refused as taken rather than failed.
        const QString nom =
            c.nouvelle ? QStringLiteral("Neuve %1").arg(int(c.mode)) : QStringLiteral("Bom");
        const int n =
            c.nouvelle ? ajouterNouvelle(Bd(), nom) : noDuFichier(Bd(), QStringLiteral("Bom.txt"));
        ASSERT_GE(n, 0);
        const QString chemin = Base() + nom + QStringLiteral(".txt");
        // The file's bytes (for a new record, whatever readBytes gives for a missing file) are
        // expected to be unchanged after the failed write.
        const QByteArray avant = readBytes(chemin);
        // The date is kept so the test can check that a failed write does not stamp it.
        const DateHeure date = Bd().Fiches.at(n).CP_DateModif;
        Bd().Fiches[n].setCP_Note(QStringLiteral("Une note"));

        const FailingWriter panne(c.mode);
        // The FailingWriter is passed as the fourth argument. Its failure must yield NonEcrite.
        EXPECT_EQ(session->Donnees().EcrireFiche(n, nom, true, &panne),
                  DonneesSession::Ecriture::NonEcrite);
        EXPECT_TRUE(Bd().Fiches.at(n).EcritureEchouee);
        EXPECT_EQ(Bd().Fiches.at(n).CP_DateModif, date);
        // A short write, write error or failing flush leaves the file on disk exactly as it was.
        EXPECT_EQ(readBytes(chemin), avant);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        // The single dialog names the full path that could not be written.
        EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(chemin));

        // The retry has no FailingWriter. A stored record returns Ecrite and a new one
        // EcriteRenommee, so the check only excludes NonEcrite.
        EXPECT_NE(session->Donnees().EcrireFiche(n, nom), DonneesSession::Ecriture::NonEcrite);
        EXPECT_FALSE(Bd().Fiches.at(n).EcritureEchouee);
        EXPECT_EQ(readBytes(chemin), testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), n)));
    }
}

// A record stored with no database folder chosen (a first run left with "Continuer") is told
// so, with where a folder is chosen, as the menu and the button show them; a folder that was
// chosen but is gone is named. Nothing is written, and the record is marked.
TEST_F(EcrireFicheTest, NoFolderChosenIsToldWithWhereToChooseOne)
{
    // The exact text expected when no folder was chosen. The folder-gone cases expect
    // Localisation::Txt_DossBdDerr() instead.
    const QString aucun = QStringLiteral(
        "Aucun dossier de Base de données n'a été choisi, la sauvegarde n'a pas été effectuée !\n"
        "Vous pouvez en choisir un dans le menu “Édition” > “Préférences…”, avec le bouton "
        "“Choisir dossier…”.");
    // This folder is never created, standing for a chosen folder that no longer exists.
    const QString parti = Base() + QStringLiteral("Parti/");
    const struct
    {
        const char *quoi;
        QString dossier;
        bool nouvelle;
        QString message;
    } cas[] = {
        {"no folder chosen, new record", QString(), true, aucun},
        {"no folder chosen, stored record", QString(), false, aucun},
        {"folder gone, new record", parti, true, Localisation::Txt_DossBdDerr()},
        {"folder gone, stored record", parti, false, Localisation::Txt_DossBdDerr()},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        const QString nom = c.nouvelle ? QStringLiteral("Neuve") : QStringLiteral("Bom");
        const int n =
            c.nouvelle ? ajouterNouvelle(Bd(), nom) : noDuFichier(Bd(), QStringLiteral("Bom.txt"));
        ASSERT_GE(n, 0);
        Bd().Fiches[n].setCP_Note(QStringLiteral("Une note"));
        // The folder is switched only around the write and restored right after it, before any
        // ASSERT can leave the test. Later iterations and the final check therefore use Base()
        // again.
        app.DossBdD = c.dossier;
        EXPECT_EQ(session->Donnees().EcrireFiche(n, nom), DonneesSession::Ecriture::NonEcrite);
        app.DossBdD = Base();
        EXPECT_TRUE(Bd().Fiches.at(n).EcritureEchouee);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).message, c.message);
        // The dialog's explanation holds the folder setting as given: empty when none was chosen,
        // the missing path otherwise.
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).explanation, c.dossier);
    }
    // "Neuve" is added in two iterations and never written, so no such file appears and the later
    // addition is not refused as taken.
    EXPECT_FALSE(QFile::exists(Base() + QStringLiteral("Neuve.txt")));
}

TEST_F(EcrireFicheTest, ARecordThatCouldNotBeReadIsNeverWritten)
{
    const int n = noDuFichier(Bd(), QStringLiteral("Latin1.txt"));
    ASSERT_GE(n, 0);
    // The fixture's read of this file set LectureEchouee. That flag is what must block the write.
    ASSERT_TRUE(Bd().Fiches.at(n).LectureEchouee);
    const QByteArray avant = readBytes(Base() + QStringLiteral("Latin1.txt"));
    Bd().Fiches[n].setCP_Note(QStringLiteral("changée"));
    // Such a record gives Refusee, a result distinct from NonEcrite, and the file is left byte for
    // byte as it was.
    EXPECT_EQ(session->Donnees().EcrireFiche(n, Bd().Fiches.at(n).CP_NomFich().toString()),
              DonneesSession::Ecriture::Refusee);
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Latin1.txt")), avant);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(
        Base() + QStringLiteral("Latin1.txt")));
}

TEST_F(EcrireFicheTest, TheQuitWritesANewRecordWhoseFirstWriteFailed)
{
    // The quit also saves preferences, so DossierPref points at a throwaway folder instead of a
    // real one.
    QTemporaryDir config;
    app.DossierPref = config.path() + u'/';
    const int n = ajouterNouvelle(Bd(), QStringLiteral("Reprise"));
    const FailingWriter panne(FailingWriter::WriteError);
    // ASSERT, so the quit below only runs once the first write has really failed and the record is
    // marked.
    ASSERT_EQ(session->Donnees().EcrireFiche(n, QStringLiteral("Reprise"), false, &panne),
              DonneesSession::Ecriture::NonEcrite);

    // SauverPourQuitter returns the failures. Reprise must not be among them, because the quit now
    // writes it.
    const QStringList echecs = session->Sauvegardes().SauverPourQuitter(false, PrefsWinMain());
    for (const QString &e : echecs)
        EXPECT_FALSE(e.contains(QStringLiteral("Reprise"))) << e.toStdString();
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Reprise.txt")),
              testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), n)));
    // The quit's successful write clears the failure mark.
    EXPECT_FALSE(Bd().Fiches.at(n).EcritureEchouee);
}

// ---- a read-only database folder and a full disk, for real -------------------------------------

TEST(EcrireFicheMountChild, DISABLED_InPrivateMount)
{
    // Runs only inside the private mount started by ReadOnlyFolderAndFullDiskLoseNothing. It skips
    // if the small tmpfs could not be made.
    const testsupport::PetitTmpfs tmpfs;
    if (!tmpfs.ok())
        GTEST_SKIP();
    // The mount point as bytes, for the mount() calls that switch it between read-only and
    // writable.
    const QByteArray mp = tmpfs.Point();
    const QString dir = tmpfs.Dossier();
    App app;
    app.Sfx = false;
    app.DossBdD = dir;
    writeBytes(dir + "Acme.txt", "Acme\r\n");
    Session s(app);
    Store::LireTsFichs(testsupport::Donnees(s), dir);
    ASSERT_EQ(s.Bd().Fiches.size(), 1);
    const QByteArray acme = readBytes(dir + "Acme.txt");

    // Read-only: nothing written, the system's reason told, the records marked.
    ASSERT_EQ(::mount(nullptr, mp.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    testsupport::resetFakeUi();
    testsupport::Donnees(s).Fiches[0].setCP_Note(QStringLiteral("note"));
    EXPECT_EQ(s.Donnees().EcrireFiche(0, QStringLiteral("Acme")),
              DonneesSession::Ecriture::NonEcrite);
    const int n = ajouterNouvelle(testsupport::Donnees(s), QStringLiteral("Neuve"));
    EXPECT_EQ(s.Donnees().EcrireFiche(n, QStringLiteral("Neuve")),
              DonneesSession::Ecriture::NonEcrite);
    EXPECT_TRUE(s.Bd().Fiches.at(0).EcritureEchouee);
    EXPECT_TRUE(s.Bd().Fiches.at(n).EcritureEchouee);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 2);
    for (const auto &d : testsupport::fakeUi().dialogs)
        EXPECT_TRUE(d.message.contains(qt_error_string(EROFS))) << d.message.toStdString();
    EXPECT_EQ(readBytes(dir + "Acme.txt"), acme);
    // Only Acme.txt remains: the new record's file was not created, and no partial file was left.
    EXPECT_EQ(entries(dir), QStringList{"Acme.txt"});
    // Made writable again before the full-disk half.
    ASSERT_EQ(::mount(nullptr, mp.constData(), nullptr, MS_REMOUNT, nullptr), 0);

    // A full disk: notes larger than the room left.
    {
        QFile filler(dir + "filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray page(4096, 'f');
        // The file system is filled in 4096-byte pages until a write comes up short or a flush
        // fails.
        while (filler.write(page) == page.size() && filler.flush()) {
        }
        filler.close();
        // One page is then given back, so a little room is left but not enough for 30000-character
        // notes. qMax keeps the size from going below zero.
        ASSERT_TRUE(filler.resize(qMax<qint64>(0, filler.size() - 4096)));
    }
    testsupport::resetFakeUi();
    testsupport::Donnees(s).Fiches[0].setCP_Note(QString(30000, u'n'));
    testsupport::Donnees(s).Fiches[n].setCP_Note(QString(30000, u'n'));
    EXPECT_EQ(s.Donnees().EcrireFiche(0, QStringLiteral("Acme")),
              DonneesSession::Ecriture::NonEcrite);
    EXPECT_EQ(s.Donnees().EcrireFiche(n, QStringLiteral("Neuve")),
              DonneesSession::Ecriture::NonEcrite);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 2);
    for (const auto &d : testsupport::fakeUi().dialogs)
        EXPECT_TRUE(d.message.contains(qt_error_string(ENOSPC))) << d.message.toStdString();
    EXPECT_EQ(readBytes(dir + "Acme.txt"), acme);
    // Only the filler was added; the failed writes left nothing.
    EXPECT_EQ(entries(dir), (QStringList{"Acme.txt", "filler"}));

    // Room again: both written.
    ASSERT_TRUE(QFile::remove(dir + "filler"));
    // Once there is room, Acme keeps its name (Ecrite), while Neuve's first successful write gives
    // it its name (EcriteRenommee).
    EXPECT_EQ(s.Donnees().EcrireFiche(0, QStringLiteral("Acme")), DonneesSession::Ecriture::Ecrite);
    EXPECT_EQ(s.Donnees().EcrireFiche(n, QStringLiteral("Neuve")),
              DonneesSession::Ecriture::EcriteRenommee);
    EXPECT_EQ(readBytes(dir + "Neuve.txt"),
              testsupport::OctetsEcrits(Store::CreerTxtFiche(s.Bd(), n)));
}

// A full disk for real: a new record closed and a brand added meanwhile, then the date format
// changed. The preference job leaves the record to the quit and shows nothing of its own; once
// there is room again the quit writes the record, with the new format, and the brand list.
TEST(EcrireFicheMountChild, DISABLED_DiskFullThenQuit)
{
    // Runs only inside the private mount started by
    // DiskFullThenQuitWritesTheRecordAndTheBrandList.
    const testsupport::PetitTmpfs tmpfs;
    if (!tmpfs.ok())
        GTEST_SKIP();
    const QString dir = tmpfs.Dossier();
    QTemporaryDir config;
    App app;
    app.Sfx = false;
    app.DossBdD = dir;
    app.DossierPref = config.path() + u'/';
    // The date format starts at 0 and is changed to 2 below, so the final reread can tell which
    // format each file was written with.
    app.NoFormDate = 0;
    writeBytes(dir + "Acme.txt", "Acme\r\n");
    Session s(app);
    Store::LireTsFichs(testsupport::Donnees(s), dir);
    ASSERT_EQ(s.Bd().Fiches.size(), 1);
    // TabMarques and TabMarqFich are set and later appended together, so both lists always have
    // the same length.
    testsupport::Donnees(s).TabMarques = {QStringLiteral("⊂  ⊃")};
    testsupport::Donnees(s).TabMarqFich = {QString()};
    // The parameters folder is made while there is still room. It is also expected among the final
    // entries.
    ASSERT_TRUE(QDir(dir).mkdir("@@_Parametres"));
    {
        QFile filler(dir + "filler");
        // Unbuffered, so each page goes straight to the file system and the loop stops at the
        // first short write. Nothing is given back, so the disk stays full.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
    }

    // The disk is full: the new record and the brand list are not written, and are told.
    testsupport::resetFakeUi();
    // 8000 characters of notes, so the record cannot fit in whatever is left.
    const int n =
        ajouterNouvelle(testsupport::Donnees(s), QStringLiteral("Neuve"), QString(8000, u'n'));
    EXPECT_EQ(s.Donnees().EcrireFiche(n, QStringLiteral("Neuve")),
              DonneesSession::Ecriture::NonEcrite);
    testsupport::Donnees(s).TabMarques.append(QStringLiteral("Ford"));
    testsupport::Donnees(s).TabMarqFich.append(QString());
    const QString marques = Store::TexteListeMarques(s.Bd().TabMarques, s.Bd().TabMarqFich,
                                                     Localisation::Txt_MarqueBase());
    // The brand list also fails to save, and gives its own dialog in addition to the record's.
    EXPECT_EQ(Store::SauvListeMarques(testsupport::Donnees(s), marques, app, false),
              Store::SauvMarques::NotWritten);
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 2);

    // The date format changes while the disk is still full.
    testsupport::resetFakeUi();
    s.Settings().NoFormDate = 2;
    // The preference job is started with the arguments as given, and RunUntilIdle runs the
    // executor until it has nothing left to do.
    ASSERT_TRUE(s.Executor().StartPrefsChange(QStringLiteral("\t0\t"), QStringLiteral("\t\t"), -1));
    RunUntilIdle(s.Executor());
    // None of the messages from the preference job may mention a refusal, a bare ".txt" name, or
    // the unwritten record.
    for (const QString &m : testsupport::fakeUi().messages) {
        EXPECT_FALSE(m.contains(QStringLiteral("Refused"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("“.txt”"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Neuve"))) << m.toStdString();
    }
    // In memory the record takes the new format, yet it stays marked as failed, leaving the write
    // to the quit.
    EXPECT_EQ(s.Bd().Fiches.at(n).CP_NoFormDate, 2);
    EXPECT_TRUE(s.Bd().Fiches.at(n).EcritureEchouee);

    // Room again: the quit writes the record and the brand list.
    ASSERT_TRUE(QFile::remove(dir + "filler"));
    testsupport::resetFakeUi();
    // An empty list means the quit wrote everything it tried.
    EXPECT_EQ(s.Sauvegardes().SauverPourQuitter(false, PrefsWinMain()), QStringList{});
    // A fresh BaseDonnees reread from disk, so the checks see the files, not the session's memory.
    BaseDonnees relu;
    Store::LireTsFichs(relu, dir);
    ASSERT_EQ(relu.Fiches.size(), 2);
    // Both records, Acme included, are on disk in format 2.
    for (const Fiche &f : std::as_const(relu.Fiches))
        EXPECT_EQ(f.CP_NoFormDate, 2) << f.CP_NomFich().toString().toStdString();
    // The brand list is read back and matches the one in the session, including the "Ford" added
    // while the disk was full.
    EXPECT_TRUE(Store::LireMarques(relu, dir));
    EXPECT_EQ(relu.TabMarques, s.Bd().TabMarques);
    // The filler has been removed, and the parameters folder is the only entry besides the two
    // records.
    QStringList attendus{"@@_Parametres", "Acme.txt", "Neuve.txt"};
    EXPECT_EQ(entries(dir), attendus);
}

// Where letter case counts, a name that differs in letter case only is another file: another
// record's file or table under it is never taken over.
TEST_F(EcrireFicheTest, ALetterCaseOnlyRenameOntoAnotherFileIsRefused)
{
    // Runs on the fixture's temporary folder. The comment above the test applies where the file
    // system keeps letter case apart.
    const QString ca = Base() + QStringLiteral("@@_ChiAff/");
    const int dumont = noDuFichier(Bd(), QStringLiteral("Atelier Dumont.txt"));
    ASSERT_GE(dumont, 0);
    ASSERT_TRUE(QFileInfo::exists(ca + QStringLiteral("Atelier Dumont_$.txt")));
    // With no other file there, a letter-case-only change of the record's own name is free.
    EXPECT_EQ(session->Donnees().FichierNomPris(dumont, QStringLiteral("ATELIER DUMONT")),
              QString());

    // A clash is planted first on the record file name and then on the turnover name. Each one is
    // removed before the next, so each check sees only one clash.
    for (const QString &autre : {Base() + QStringLiteral("ATELIER DUMONT.txt"),
                                 ca + QStringLiteral("ATELIER DUMONT_$.txt")}) {
        writeBytes(autre, "un autre\r\n");
        EXPECT_EQ(session->Donnees().FichierNomPris(dumont, QStringLiteral("ATELIER DUMONT")),
                  autre);
        ASSERT_TRUE(QFile::remove(autre));
    }
}

// A USB stick (exFAT through FUSE) ignores letter case and gives each spelling of a name an inode
// of its own: a record renamed in letter case only is the same entry, renamed with its table,
// and no message calls its own file or table another one.
TEST(EcrireFicheExfatChild, DISABLED_InPrivateMount)
{
    // Runs only inside the private mount started by
    // ALetterCaseRenameOnAUsbStickRenamesTheRecordWithItsTable. It skips if no exFAT volume could
    // be mounted.
    const testsupport::PetitExfat exfat;
    if (!exfat.ok())
        GTEST_SKIP();
    const QString dir = exfat.Dossier();
    App app;
    app.Sfx = false;
    app.DossBdD = dir;
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("@@_ChiAff")));
    writeBytes(dir + "Acme.txt", "Acme\r\n");
    writeBytes(dir + "Bcme.txt", "Bcme\r\n");
    // Only Acme gets a turnover table, so the two cases cover a rename with and without one.
    writeBytes(dir + "@@_ChiAff/Acme_$.txt", "2024-0\t5\r\n");
    Session s(app);
    Store::LireTsFichs(testsupport::Donnees(s), dir);
    ASSERT_EQ(s.Bd().Fiches.size(), 2);
    testsupport::resetFakeUi();

    const struct
    {
        const char *what;
        QString ancien, nouveau;
    } cases[] = {
        {"with a turnover table", "Acme", "ACME"},
        {"without one", "Bcme", "bCME"},
    };
    for (const auto &c : cases) {
        const int no = noDuFichier(s.Bd(), c.ancien + ".txt");
        ASSERT_GE(no, 0) << c.what;
        // On this volume the other spelling finds the record's own file, and that must not count
        // as taken.
        EXPECT_EQ(s.Donnees().FichierNomPris(no, c.nouveau), QString()) << c.what;
        EXPECT_EQ(s.Donnees().EcrireFiche(no, c.nouveau), DonneesSession::Ecriture::EcriteRenommee)
            << c.what;
        EXPECT_EQ(s.Bd().Fiches.at(no).NomFichDisque().toString(), c.nouveau + ".txt") << c.what;
    }
    // Only the new spellings remain; neither rename left the old entry beside the new one.
    EXPECT_EQ(entries(dir), QStringList({"@@_ChiAff", "ACME.txt", "bCME.txt"}));
    EXPECT_EQ(entries(dir + "@@_ChiAff"), QStringList{"ACME_$.txt"});
    EXPECT_EQ(readBytes(dir + "@@_ChiAff/ACME_$.txt"), QByteArray("2024-0\t5\r\n"));
    // value(0) gives an empty dialog when there is none, so the failure message can be printed
    // without an index check.
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty())
        << testsupport::fakeUi().dialogs.value(0).message.toStdString();
}

TEST(EcrireFicheExfat, ALetterCaseRenameOnAUsbStickRenamesTheRecordWithItsTable)
{
    // Mounting needs root. Without it the test is skipped, not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, unshare, mkfs.exfat, losetup and mount.exfat-fuse to mount an "
                        "exFAT file system";
    // Runs the disabled child test by name inside a private mount. A non-empty return is the
    // reason it could not run, and turns into a skip.
    const QString why = testsupport::RunInPrivateMount(
        QStringLiteral("EcrireFicheExfatChild.DISABLED_InPrivateMount"));
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

TEST(EcrireFicheMount, DiskFullThenQuitWritesTheRecordAndTheBrandList)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root and unshare to mount a small file system";
    // Same pattern: the child test is run in a private mount and skipped with the reason given
    // when that cannot be done.
    const QString why = testsupport::RunInPrivateMount(
        QStringLiteral("EcrireFicheMountChild.DISABLED_DiskFullThenQuit"));
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

TEST(EcrireFicheMount, ReadOnlyFolderAndFullDiskLoseNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root and unshare to mount a small file system";
    // Runs the read-only and full-disk child test. The root check above it applies because
    // remounting needs it.
    const QString why = testsupport::RunInPrivateMount(
        QStringLiteral("EcrireFicheMountChild.DISABLED_InPrivateMount"));
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

} // namespace

} // namespace tst_ecrirefiche
