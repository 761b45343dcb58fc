#include "store/chiafffich.h"
#include "testfiles.h"
#include "testsupport.h"

#include "common/app.h"
#include "store/fiche.h"
#include "store/load.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tst_chiafffich {

namespace {

TEST(EcrireFichChiAff, WritesOnlyUnderTheNameOfAWritableRecord)
{
    struct Cas
    {
        const char *quoi;
        const char *nom;
        bool lectureEchouee;
        bool autreFiche;
        Store::EcritChiAff attendu;
        const char *fichier; // in "@@_ChiAff", "" when nothing may be written
    } cas[] = {
        {"a plain record", "Acme", false, false, Store::EcritChiAff::Ecrit, "Acme_$.txt"},
        // The name its record file bears, as the load reads the table: never cleaned again.
        {"a name as the file bears it", "Acme  Lyon ", false, false, Store::EcritChiAff::Ecrit,
         "Acme  Lyon _$.txt"},
        {"a name that cannot stay in the folder", "Ac/me", false, false,
         Store::EcritChiAff::Protege, ""},
        {"a name that cannot make a file", "..", false, false, Store::EcritChiAff::Protege, ""},
        {"an empty name", "", false, false, Store::EcritChiAff::Protege, ""},
        {"a file that could not be read", "Acme", true, false, Store::EcritChiAff::Protege, ""},
        {"another record's file", "Acme", false, true, Store::EcritChiAff::Protege, ""},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        QTemporaryDir base;
        App app;
        app.DossBdD = base.path() + u'/';
        Fiche f;
        f.setCP_NomFich(QString::fromUtf8(c.nom));
        f.setCP_ChiAff(QStringLiteral("2025-0\t5\rVente\t5"));
        f.ChiAffLectureEchouee = c.lectureEchouee;
        f.ChiAffAutreFiche = c.autreFiche;
        f.ChiAffEcritureEchouee = true;

        const Store::EcritureChiAff e = Store::EcrireFichChiAff(app, f, true, false);
        EXPECT_EQ(e.Resultat, c.attendu);
        EXPECT_FALSE(f.ChiAffEcritureEchouee);
        const QDir ca(app.DossBdD + QStringLiteral("@@_ChiAff"));
        if (*c.fichier) {
            EXPECT_EQ(e.NomFich, QString::fromUtf8(c.fichier));
            EXPECT_EQ(readBytes(ca.filePath(QString::fromUtf8(c.fichier))),
                      QByteArray("2025-0\t5\r\nVente\t5\r\n"));
            EXPECT_EQ(ca.entryList(QDir::Files | QDir::Hidden),
                      QStringList{QString::fromUtf8(c.fichier)});
        } else {
            EXPECT_FALSE(ca.exists());
        }
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    }
}

TEST(EcrireFichChiAff, AFailedWriteMarksTheRecordUntilAWriteSucceeds)
{
    testsupport::resetFakeUi();
    QTemporaryDir base;
    App app;
    app.DossBdD = base.path() + u'/';
    {
        QFile bloc(app.DossBdD + QStringLiteral("@@_ChiAff"));
        ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    }
    Fiche f;
    f.setCP_NomFich(QStringLiteral("Acme"));
    f.setCP_ChiAff(QStringLiteral("2025-0\t7"));
    EXPECT_EQ(Store::EcrireFichChiAff(app, f, false, false).Resultat, Store::EcritChiAff::NonEcrit);
    EXPECT_TRUE(f.ChiAffEcritureEchouee);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty()); // no messages asked for

    ASSERT_TRUE(QFile::remove(app.DossBdD + QStringLiteral("@@_ChiAff")));
    EXPECT_EQ(Store::EcrireFichChiAff(app, f, false, false).Resultat, Store::EcritChiAff::Ecrit);
    EXPECT_FALSE(f.ChiAffEcritureEchouee);
    EXPECT_EQ(readBytes(app.DossBdD + QStringLiteral("@@_ChiAff/Acme_$.txt")),
              QByteArray("2025-0\t7\r\n"));

    // No database folder at all: nothing is written anywhere.
    app.DossBdD.clear();
    EXPECT_EQ(Store::EcrireFichChiAff(app, f, false, false).Resultat, Store::EcritChiAff::NonEcrit);
    EXPECT_TRUE(f.ChiAffEcritureEchouee);
}

// A save replaces a turnover file only when the program read it, or wrote it, for that record.
// A file that bears the record's table name without having been read for it (put there after
// the load, or one the load could not tie to the record) keeps its lines: the save is refused
// with a message that names it, and counts as a failed write. Where no file is, the table is
// written, and from then on replaced.
TEST(EcrireFichChiAff, ASaveNeverReplacesATableTheRecordDidNotRead)
{
    const QByteArray ancien = "2024-0\t1500\r\nEntretien\t1500\r\n";
    const struct
    {
        const char *quoi;
        bool tableLue;   // Acme's table is there at the load
        bool tableApres; // a table is put under Acme's table name after the load
        bool remplacee;  // the save writes the new table
    } cas[] = {
        {"no table anywhere", false, false, true},
        {"a table read by the load", true, false, true},
        {"a table put there after the load", false, true, false},
        {"a table read by the load, replaced by hand since", true, true, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        QTemporaryDir base;
        App app;
        app.DossBdD = base.path() + u'/';
        const QString ca = app.DossBdD + QStringLiteral("@@_ChiAff/");
        ASSERT_TRUE(QDir().mkpath(ca));
        ASSERT_TRUE(QFile::copy(testDataDir() + QStringLiteral("base/Minimal.txt"),
                                app.DossBdD + QStringLiteral("Acme.txt")));
        if (c.tableLue)
            writeBytes(ca + QStringLiteral("Acme_$.txt"), ancien);
        BaseDonnees bd;
        Store::LireTsFichs(bd, app.DossBdD);
        ASSERT_EQ(bd.Fiches.size(), 1);
        Fiche &f = bd.Fiches[0];
        if (c.tableApres)
            writeBytes(ca + QStringLiteral("Acme_$.txt"), ancien);
        testsupport::resetFakeUi();

        f.setCP_ChiAff(QStringLiteral("2025-0\t7\rVente\t7"));
        const Store::EcritureChiAff e = Store::EcrireFichChiAff(app, f, true, false);
        const QByteArray nouveau = "2025-0\t7\r\nVente\t7\r\n";
        if (c.remplacee) {
            EXPECT_EQ(e.Resultat, Store::EcritChiAff::Ecrit);
            EXPECT_FALSE(f.ChiAffEcritureEchouee);
            EXPECT_EQ(readBytes(ca + QStringLiteral("Acme_$.txt")), nouveau);
            EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
            continue;
        }
        EXPECT_EQ(e.Resultat, Store::EcritChiAff::NonEcrit);
        EXPECT_TRUE(f.ChiAffEcritureEchouee);
        EXPECT_EQ(readBytes(ca + QStringLiteral("Acme_$.txt")), ancien);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).message,
                  Store::TexteChiAffNonLu(ca + QStringLiteral("Acme_$.txt")));
        EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(
            ca + QStringLiteral("Acme_$.txt")));
        // The quit's new try keeps it too.
        EXPECT_EQ(Store::EcrireFichChiAff(app, f, false, false).Resultat,
                  Store::EcritChiAff::NonEcrit);
        EXPECT_EQ(readBytes(ca + QStringLiteral("Acme_$.txt")), ancien);
        EXPECT_EQ(QDir(ca).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Acme_$.txt")});
    }
}

} // namespace

} // namespace tst_chiafffich
