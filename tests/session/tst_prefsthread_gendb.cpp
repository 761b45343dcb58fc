// The preference-change job over a realistic folder of 10,000 generated records: a new date order
// stopped half-way, then renamed types. Whatever the stop left, every record stays readable, no
// file is written that did not change, and every file written is exactly what the record writer
// makes of the record.

#include "common/app.h"
#include "common/fileitems.h"
#include "faketarget.h"
#include "gen/gendb.h"
#include "session/prefsthread.h"
#include "startedfixture.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/load.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>

namespace tst_prefsthread_gendb {

namespace {

constexpr int kFiches = 10000;

// Asks for a stop once a given number of files have been written.
class StopAfterWrites : public SafeWriter
{
public:
    explicit StopAfterWrites(int n)
        : limit(n)
    {}
    bool SyncFolder(const QString &folder) const override
    {
        if (++writes == limit)
            Fncts::ArretUrg = true;
        return SafeWriter::SyncFolder(folder);
    }
    int limit;
    mutable std::atomic<int> writes{0};
};

quint64 Inode(const QString &path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QByteArray Lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder in memory when the system offers one: every write syncs to the disk, and 10,000
// of them there would only measure the disk.
QString ModeleDossier()
{
    const QDir shm(QStringLiteral("/dev/shm"));
    return shm.exists() && QFileInfo(shm.path()).isWritable()
               ? shm.filePath(QStringLiteral("quellora-prefs-XXXXXX"))
               : QDir::temp().filePath(QStringLiteral("quellora-prefs-XXXXXX"));
}

class PrefsJobGenDb : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const GenDb::Stats st = GenDb::Generer(dir.path(), kFiches);
        ASSERT_TRUE(st.ok) << st.erreur.toStdString();
        ASSERT_EQ(st.fiches, kFiches);
        app.DossBdD = Fncts::AbsPath_f(dir.path(), true);
        app.Sfx = false;
        app.AnneeCour = 2024;
        app.DiffTypes = QStringList{"Cl", "Pr", "Dp", "Fr", "Au"};
        Store::LireTsFichs(target.bd, app.DossBdD);
        ASSERT_EQ(target.bd.Fiches.size(), kFiches);
    }

    void Run(const QString &old, const QString &neu, std::shared_ptr<const SafeWriter> writer = {})
    {
        RequestExecutor exec(target, target, app);
        ASSERT_TRUE(exec.StartPrefsChange(old, neu, -1, std::move(writer)));
        RunUntilIdle(exec);
    }

    QString Path(const Fiche &f) const { return dir.filePath(f.NomFichEcriture()); }

    QTemporaryDir dir{ModeleDossier()};
    App app;
    FakeTarget target;
};

} // namespace

TEST_F(PrefsJobGenDb, StoppedDateChangeThenRenamedTypes)
{
    const QList<Fiche> avant = target.bd.Fiches;
    QHash<QString, quint64> inodes;
    for (const Fiche &f : avant)
        inodes.insert(f.NomFichEcriture(), Inode(Path(f)));

    // 1. Date order 1 -> 2 and Pr -> Pro, stopped after 3,000 records were written.
    app.NoFormDate = 2;
    const TachesPrefs t1 =
        ChgtPrefs::LireTaches(QStringLiteral("Pr\t1\t"), QStringLiteral("Pro\t\t"));
    const int aConvertir = ChgtPrefs::FichesRestantes(avant, 0, -1, t1, 2);
    ASSERT_GT(aConvertir, 6000);
    auto stop = std::make_shared<StopAfterWrites>(3000);
    Run(QStringLiteral("Pr\t1\t"), QStringLiteral("Pro\t\t"), stop);
    EXPECT_EQ(stop->writes.load(), 3000);
    EXPECT_FALSE(Fncts::ArretUrg.load());
    // The user is told how many records the stop left unconverted.
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{ChgtPrefs::TexteArret(aConvertir - 3000, t1)});
    EXPECT_EQ(ChgtPrefs::FichesRestantes(target.bd.Fiches, 0, -1, t1, 2), aConvertir - 3000);

    // 2. The types Fr -> Frs and Au -> Aut, to the end.
    testsupport::resetFakeUi();
    app.DiffTypes = QStringList{"Cl", "Pro", "Dp", "Frs", "Aut"};
    Run(QStringLiteral("Fr\tAu\t\t"), QStringLiteral("Frs\tAut\t\t"));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());

    // Files: written exactly when their record changed, and then as the record writer writes it.
    int ecrits = 0, restesPr = 0, restesFormat1 = 0;
    const QList<Fiche> &apres = target.bd.Fiches;
    ASSERT_EQ(apres.size(), kFiches);
    for (qsizetype i = 0; i < apres.size(); ++i) {
        const Fiche &a = avant.at(i);
        const Fiche &f = apres.at(i);
        ASSERT_EQ(f.CP_NomFich().toString(), a.CP_NomFich().toString());
        EXPECT_FALSE(f.EcritureEchouee) << f.CP_NomFich().toString().toStdString();
        const bool change = f.CP_Type() != a.CP_Type() || f.CP_NoFormDate != a.CP_NoFormDate
                            || f.CP_Rapport() != a.CP_Rapport();
        const bool ecrit = Inode(Path(f)) != inodes.value(f.NomFichEcriture());
        ASSERT_EQ(ecrit, change) << f.CP_NomFich().toString().toStdString();
        if (ecrit) {
            ++ecrits;
            ASSERT_EQ(Lire(Path(f)),
                      testsupport::OctetsEcrits(Store::CreerTxtFiche(target.bd, int(i))))
                << f.CP_NomFich().toString().toStdString();
        }
        restesPr += f.CP_Type() == QLatin1String("Pr");
        restesFormat1 += f.CP_NoFormDate == 1;
        EXPECT_NE(f.CP_Type().toString(), QStringLiteral("Fr"));
        EXPECT_NE(f.CP_Type().toString(), QStringLiteral("Au"));
    }
    EXPECT_GT(ecrits, 3000);
    EXPECT_GT(restesPr, 0);
    EXPECT_GT(restesFormat1, 0);

    // Read again from the folder: every record readable and the same as in memory.
    BaseDonnees relu;
    Store::LireTsFichs(relu, app.DossBdD);
    ASSERT_EQ(relu.Fiches.size(), kFiches);
    QHash<QString, int> parNom;
    for (qsizetype i = 0; i < apres.size(); ++i)
        parNom.insert(apres.at(i).CP_NomFich().toString(), int(i));
    const DateHeure maintenant = DateHeure::Maintenant();
    int notesType = 0;
    for (qsizetype j = 0; j < relu.Fiches.size(); ++j) {
        const Fiche &r = relu.Fiches.at(j);
        ASSERT_FALSE(r.LectureEchouee) << r.CP_NomFich().toString().toStdString();
        const int i = parNom.value(r.CP_NomFich().toString(), -1);
        ASSERT_GE(i, 0);
        EXPECT_EQ(Store::CreerTxtFiche(relu, int(j)), Store::CreerTxtFiche(target.bd, i));
        // A record left in the old date order opens with every report date read; one left with a
        // type that is gone opens with that type among the corrections.
        if (r.CP_NoFormDate == 1 || r.CP_Type() == QLatin1String("Pr")) {
            const Store::ChargeFiche c =
                Store::InitFiche(relu, int(j), app.DiffTypes, 2, maintenant);
            for (const DateHeure &d : c.RappVisDate)
                EXPECT_FALSE(d.isNull()) << r.CP_NomFich().toString().toStdString();
            if (r.CP_Type() == QLatin1String("Pr")) {
                EXPECT_FALSE(c.form.ListCorrigAuto.isEmpty())
                    << r.CP_NomFich().toString().toStdString();
                ++notesType;
            }
        }
    }
    EXPECT_EQ(notesType, restesPr);
}

// A generated folder is one the program could have written: a record opened and closed without
// a change is stored as it is, with nothing the record window would tell it corrected (a record
// in another date order than the program's would be converted and "Format date" told).
TEST(GenDb, ARecordOpenedAndClosedUnchangedHasNothingCorrected)
{
    QTemporaryDir dir{ModeleDossier()};
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(GenDb::Generer(dir.path(), 300).ok);
    App app;
    BaseDonnees bd;
    Store::LireTsFichs(bd, Fncts::AbsPath_f(dir.path(), true));
    ASSERT_EQ(bd.Fiches.size(), 300);
    const QStringList types{"Cl", "Pr", "Dp", "Fr", "Au"};
    const DateHeure maintenant = DateHeure::Maintenant();
    for (int no = 0; no < bd.Fiches.size(); ++no) {
        const Store::ChargeFiche c = Store::InitFiche(bd, no, types, app.NoFormDate, maintenant);
        const Store::ResultatFinFiche r = Store::FinFiche(
            c.form, Store::NomFermeture(c.form, bd, no), bd, no, app.NoFormDate, app.PasEspTel);
        EXPECT_EQ(r.form.ListCorrigAuto, QString())
            << bd.Fiches.at(no).CP_NomFich().toString().toStdString();
        EXPECT_FALSE(r.mustWrite) << bd.Fiches.at(no).CP_NomFich().toString().toStdString();
    }
}

} // namespace tst_prefsthread_gendb
