// What a quit cannot write into the database folder is never dropped: a quit that cannot ask
// (the end of the desktop session, a signal) shows nothing, keeps a copy of each file in the
// user's data folder and ends; the next start names that folder, once. A quit the user chose
// after a failed write keeps the same copies; when they cannot be made either, the user is told
// and may stay. A note of the next start is forgotten only once the user answered its message;
// the folder of copies is named only when it is still a folder of the user's own, else told as
// not found.

#include "donnees.h"
#include "winmain_fixture.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "mainwindow/demarrage.h"
#include "session/copiesgardees.h"
#include "session/winmain_textes.h"
#include "store/fichefile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <optional>

#include <unistd.h>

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

// The copies' folder cannot be made (a file in its place): quitting all the same tells so, the
// user may stay, and nothing is named as kept.
struct CopieRatee
{
    const char *nom;
    int reponse; // at the question telling the copy failed
    bool quitte;
};

class WinMainCopieRateeTest : public WinMainGardeTest,
                              public ::testing::WithParamInterface<CopieRatee>
{};

TEST_P(WinMainCopieRateeTest, QuittingAllTheSameWhenNoCopyCanBeMadeTellsSoAndLetsTheUserStay)
{
    const CopieRatee &c = GetParam();
    WinMain &w = Pret();
    if (!m_fige->ok())
        GTEST_SKIP() << "no folder can be made unwritable here";
    const QString bouche = DonneesUtilisateur().chopped(1);
    ASSERT_TRUE(EcrireFichier(bouche, QByteArrayLiteral("pas un dossier")));
    // The failed file (Ok), "Quitter quand même", then the answer to the failed copy.
    testsupport::fakeUi().answers = {1, 1, c.reponse};
    w.DemanderQuitter();
    const QList<Fncts::DialogRequest> &d = testsupport::fakeUi().dialogs;
    ASSERT_TRUE(QTest::qWaitFor([&d] { return d.size() >= 3; }, 5000)) << d.size();
    EXPECT_EQ(QTest::qWaitFor([this] { return m_quits == 1; }, 1000), c.quitte);
    ASSERT_EQ(d.size(), 3);
    const QString message = d.at(2).message;
    EXPECT_TRUE(message.startsWith(Localisation::Txt_CopiesNonGardees().arg(CopiesGardees::Base())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(Localisation::Txt_DossNonCree().arg(CopiesGardees::Base())))
        << message.toStdString();
    EXPECT_EQ(d.at(2).explanation, WinMainTextes::CopiesNonGardeesExplication());
    EXPECT_EQ(d.at(2).actionCaption, Localisation::Btn_QuitterMalgre());
    EXPECT_EQ(d.at(2).cancelCaption, Localisation::Btn_Annuler());
    EXPECT_TRUE(theApp().CopiesGardees.isEmpty()) << theApp().CopiesGardees.toStdString();
    EXPECT_FALSE(Lire(PrefsPath()).contains("Copies Gardees"));
    EXPECT_TRUE(w.Bd().Fiches.at(0).EcritureEchouee); // still to be written
    EXPECT_EQ(theApp().DrapOkQuit, c.quitte);
    QFile::remove(bouche);
}

INSTANTIATE_TEST_SUITE_P(Reponses, WinMainCopieRateeTest,
                         ::testing::Values(CopieRatee{"stays", 2, false},
                                           CopieRatee{"quits_knowing", 1, true}),
                         [](const ::testing::TestParamInfo<CopieRatee> &i) {
                             return std::string(i.param.nom);
                         });

// The next start's messages: a note is forgotten once the user answered its message (Ok,
// Escape, the close box), not when the program's end closed the box (a quit signal, the end
// of the desktop session): then the notes stay for the next start, and no other box is shown.
TEST_F(WinMainGardeTest, ANoteOfTheNextStartIsForgottenOnlyOnceItsMessageWasAnswered)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrirePrefs(Base());
    WinMain &w = Demarrer();
    const QString copies = DonneesUtilisateur() + QStringLiteral("2026-12-15 17.05.12/");
    ASSERT_TRUE(EcrireFichier(copies + QStringLiteral("Acme.txt"), "Acme\r\n"));
    enum Fin { Aucune, Signal, Session, SignalAvant };
    const struct
    {
        const char *nom;
        int reponse;
        Fin fin;
        bool oubliees;
        int boites;
    } cas[] = {
        {"Ok", 1, Aucune, true, 2},
        {"Escape or the close box", 0, Aucune, true, 2},
        {"closed by a quit signal", 0, Signal, false, 1},
        {"closed at the end of the desktop session", 0, Session, false, 1},
        {"Ok as the quit signal came", 1, Signal, true, 1},
        {"a quit signal before the first message", 1, SignalAvant, false, 0},
    };
    const Fncts::UiHooks avant = Fncts::CurrentUiHooks();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        theApp().FichesRenommees = {QStringLiteral("Acme\tAcme ~1")};
        theApp().CopiesGardees = copies;
        int boites = 0;
        bool finSession = false;
        Fncts::UiHooks h = avant;
        h.dialogBox = [&](const Fncts::DialogRequest &) {
            ++boites;
            if (c.fin == Signal)
                Fncts::QuitDemande = true;
            finSession = c.fin == Session;
            return c.reponse;
        };
        Fncts::SetUiHooks(h);
        Fncts::QuitDemande = c.fin == SignalAvant;
        EXPECT_TRUE(Demarrage::DireFichesRenommees(w.Sess(), [&] { return finSession; }));
        Fncts::SetUiHooks(avant);
        Fncts::QuitDemande = false;
        EXPECT_EQ(boites, c.boites);
        EXPECT_EQ(theApp().FichesRenommees.isEmpty(), c.oubliees);
        EXPECT_EQ(theApp().CopiesGardees.isEmpty(), c.oubliees && c.boites == 2);
    }
    theApp().FichesRenommees.clear();
    theApp().CopiesGardees.clear();
}

// The next start names the folder of copies only when it is still a folder of the user's own,
// reached through the user's own folders; else it says that folder was not found, once, rather
// than forgetting the note without a word or naming a folder another user put there.
TEST_F(WinMainGardeTest, TheNextStartNamesOnlyAFolderOfTheUsersOwnAndSaysWhenItIsGone)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrirePrefs(Base());
    WinMain &w = Demarrer();
    const QString quellora = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quellora");
    const QString copies = DonneesUtilisateur() + QStringLiteral("2026-12-15 17.05.12/");
    const QString ailleurs = quellora + QStringLiteral(".ailleurs");
    const auto aAutrui = [](const QString &chemin) {
        return ::chown(QFile::encodeName(chemin).constData(), 65534, 65534) == 0;
    };
    const struct
    {
        const char *nom;
        bool aAutrui; // another user's folder (root gives it)
        std::function<bool()> preparer;
        bool nomme;
    } cas[] = {
        {"there", false, [&] { return EcrireFichier(copies + "Acme.txt", "Acme\r\n"); }, true},
        {"removed by the user", false, [] { return true; }, false},
        {"the program's folder moved aside", false,
         [&] {
             return EcrireFichier(copies + "Acme.txt", "Acme\r\n")
                    && QDir().rename(quellora, ailleurs);
         },
         false},
        {"a link to a folder of the user's own in its place", false,
         [&] {
             return EcrireFichier(ailleurs + "/Acme.txt", "Acme\r\n")
                    && QDir().mkpath(DonneesUtilisateur())
                    && QFile::link(ailleurs, copies.chopped(1));
         },
         false},
        {"another user's folder in its place", true,
         [&] { return EcrireFichier(copies + "Acme.txt", "Acme\r\n") && aAutrui(copies); }, false},
        {"in another user's folder of the program", true,
         [&] { return EcrireFichier(copies + "Acme.txt", "Acme\r\n") && aAutrui(quellora); },
         false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.aAutrui && ::geteuid() != 0) {
            std::printf("skipped: %s (only root gives a folder to another user)\n", c.nom);
            continue;
        }
        QDir(quellora).removeRecursively();
        QDir(ailleurs).removeRecursively();
        ASSERT_TRUE(c.preparer());
        theApp().CopiesGardees = copies;
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = {1};

        EXPECT_TRUE(Demarrage::DireFichesRenommees(w.Sess()));

        EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        if (testsupport::fakeUi().dialogs.size() != 1)
            continue;
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).message,
                  c.nomme ? WinMainTextes::TexteCopiesGardees(copies)
                          : Localisation::Txt_CopiesIntrouvables().arg(copies));
        EXPECT_TRUE(theApp().CopiesGardees.isEmpty());
    }
    QDir(quellora).removeRecursively();
    QDir(ailleurs).removeRecursively();
}

} // namespace

} // namespace tst_winmain_garde
