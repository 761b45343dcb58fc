// What a quit cannot write into the database folder is never dropped: a quit that cannot ask
// (the end of the desktop session, a signal) shows nothing, keeps a copy of each file in the
// user's data folder and ends; the next start names that folder, once. A quit the user chose
// after a failed write keeps the same copies.

#include "donnees.h"
#include "winmain_fixture.h"

#include "common/localisation.h"
#include "mainwindow/demarrage.h"
#include "session/copiesgardees.h"
#include "session/winmain_textes.h"
#include "store/fichefile.h"
#include "testfiles.h"

#include <optional>

namespace tst_winmain_garde {

using namespace wmtest;

namespace {

class WinMainGardeTest : public WinMainTest
{
protected:
    // A started window over one record whose notes changed and whose last write failed (as the
    // record window leaves it when the folder refuses the file); the folder then refuses every
    // new name, so that the quit cannot write it either.
    WinMain &Pret()
    {
        EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
        EcrirePrefs(Base());
        WinMain &w = Demarrer();
        Fiche &f = testsupport::Donnees(w.Sess()).Fiches[0];
        f.setCP_Note(QStringLiteral("Rappeler après le salon"));
        f.EcritureEchouee = true;
        testsupport::resetFakeUi();
        m_fige.emplace(Base());
        return w;
    }

    QString DonneesUtilisateur() const
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quellora/")
               + Localisation::Txt_DossCopies() + u'/';
    }

    // The record's bytes as the folder would have held them.
    static QByteArray OctetsFiche(const WinMain &w)
    {
        return OctetsTxt(Store::CreerTxtFiche(w.Sess().Bd(), 0));
    }

    std::optional<DossierFige> m_fige;
};

TEST_F(WinMainGardeTest, AQuitThatCannotAskShowsNothingAndKeepsACopyNamedAtTheNextStart)
{
    WinMain &w = Pret();
    if (!m_fige->ok())
        GTEST_SKIP() << "no folder can be made unwritable here";
    const QByteArray avant = Lire(Base() + QStringLiteral("Acme.txt"));

    w.FinDeSession();

    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty())
        << testsupport::fakeUi().dialogs.value(0).message.toStdString();
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    EXPECT_EQ(Lire(Base() + QStringLiteral("Acme.txt")), avant);
    const QString copies = theApp().CopiesGardees;
    ASSERT_TRUE(copies.startsWith(DonneesUtilisateur())) << copies.toStdString();
    EXPECT_EQ(CopiesGardees::Fichiers(copies), QStringList{QStringLiteral("Acme.txt")});
    EXPECT_EQ(Lire(copies + QStringLiteral("Acme.txt")), OctetsFiche(w));
    EXPECT_TRUE(Lire(copies + QStringLiteral("Acme.txt")).contains("Rappeler après le salon"));
    EXPECT_TRUE(Lire(PrefsPath()).contains("Copies Gardees :@: " + copies.toUtf8()));

    // The next start tells where the copy is, once, and forgets it.
    m_fige.reset();
    EXPECT_TRUE(Demarrage::DireFichesRenommees(w.Sess()));
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    const QString message = testsupport::fakeUi().dialogs.at(0).message;
    EXPECT_EQ(message, WinMainTextes::TexteCopiesGardees(copies));
    EXPECT_TRUE(message.contains(copies)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("• Acme.txt"))) << message.toStdString();
    EXPECT_TRUE(theApp().CopiesGardees.isEmpty());
    EXPECT_FALSE(Demarrage::DireFichesRenommees(w.Sess()));
}

TEST_F(WinMainGardeTest, QuittingAllTheSameAfterAFailedWriteKeepsACopy)
{
    WinMain &w = Pret();
    if (!m_fige->ok())
        GTEST_SKIP() << "no folder can be made unwritable here";
    // The writer tells the failed file (Ok), then the question: "Quitter quand même".
    testsupport::fakeUi().answers = {1, 1};
    w.DemanderQuitter();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 5000));

    const QList<Fncts::DialogRequest> &d = testsupport::fakeUi().dialogs;
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d.at(1).explanation, WinMainTextes::QuitterMalgreExplication());
    EXPECT_TRUE(d.at(1).explanation.contains(CopiesGardees::Base()))
        << d.at(1).explanation.toStdString();
    const QString copies = theApp().CopiesGardees;
    ASSERT_TRUE(copies.startsWith(DonneesUtilisateur())) << copies.toStdString();
    EXPECT_EQ(Lire(copies + QStringLiteral("Acme.txt")), OctetsFiche(w));
}

TEST_F(WinMainGardeTest, StayingAfterAFailedWriteKeepsNoCopy)
{
    WinMain &w = Pret();
    if (!m_fige->ok())
        GTEST_SKIP() << "no folder can be made unwritable here";
    testsupport::fakeUi().answers = {1, 2};
    w.DemanderQuitter();
    EXPECT_FALSE(QTest::qWaitFor([this] { return m_quits == 1; }, 200));
    EXPECT_TRUE(theApp().CopiesGardees.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DonneesUtilisateur()));
    EXPECT_TRUE(w.Bd().Fiches.at(0).EcritureEchouee); // still to be written
}

} // namespace

} // namespace tst_winmain_garde
