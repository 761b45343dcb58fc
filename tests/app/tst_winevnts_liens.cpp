// The events window plugged into the real main window: opened and closed by "⧲", reopened by
// start-up when the preferences remember it open (the enabling pass then runs), closed by the
// quit sequence after its open state was noted, and an event added from the record list's
// selection reaching the events file at quit.
#include "app/fenetres.h"
#include "winmain_fixture.h"

#include "mainwindow/winmain_controls.h"
#include "recordwindow/winfiche.h"
#include "windows/wincalend.h"
#include "windows/winevnts.h"

#include <QLineEdit>

namespace tst_winevnts_liens {

using namespace wmtest;

namespace {

class WinEvntsLiensTest : public WinMainTest
{
protected:
    void TearDown() override
    {
        if (WinEvnts *w = WinEvnts::Existing())
            w->FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WinCalend::Remplacant = nullptr;
        WinMainTest::TearDown();
    }

    WinMain &Branchee()
    {
        WinMain &w = Fenetre();
        InstallerWinEvnts(w, w.Sess());
        return w;
    }

    QString EvntsPath() const { return Base() + QStringLiteral("@@_Parametres/ListeEvenmts.txt"); }
    bool AttendreFin()
    {
        return QTest::qWaitFor([this] { return m_quits == 1; }, 5000);
    }
};

} // namespace

TEST_F(WinEvntsLiensTest, TheMainWindowsButtonOpensAndClosesIt)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrirePrefs(Base());
    WinMain &w = Branchee();
    Demarrer();
    ASSERT_EQ(WinEvnts::Existing(), nullptr);

    w.BevButtEvnt_Action(Qt::NoModifier);
    ASSERT_NE(WinEvnts::Existing(), nullptr);
    EXPECT_TRUE(w.BevButtEvnt->Value());
    EXPECT_TRUE(w.Sess().Fenetres.evnts->Ouverte());
    EXPECT_EQ(WinEvnts::Existing()->ListCount(), 1); // the today line alone

    w.BevButtEvnt_Action(Qt::NoModifier);
    EXPECT_EQ(WinEvnts::Existing(), nullptr);
    EXPECT_FALSE(w.BevButtEvnt->Value());
}

// The record window's "⧲" reaches the events window through the wiring: an event linked to the
// record shown, its text to type.
TEST_F(WinEvntsLiensTest, TheRecordWindowsButtonAddsAnEventLinkedToItsRecord)
{
    WinMain &w = Branchee();
    InstallerFenetreFiche(w, w.Sess());
    DemarrerAvec({QStringLiteral("Acme")});
    w.OuvrFiche(0, -1, -1);
    WinFiche *f = WinFiche::Existing();
    ASSERT_NE(f, nullptr);
    WinCalend::Remplacant = [](const DateHeure &) {
        return std::optional(DateHeure::FromParts(2031, 5, 17));
    };
    const qsizetype avant = w.Bd().TbEvntNoF.size();
    f->BevButtAddEvnt->click();
    ASSERT_NE(WinEvnts::Existing(), nullptr);
    EXPECT_TRUE(w.Sess().Fenetres.evnts->Ouverte());
    ASSERT_EQ(w.Bd().TbEvntNoF.size(), avant + 1);
    EXPECT_EQ(w.Bd().TbEvntNoF.last(), w.Bd().NoFiche);
    EXPECT_TRUE(WinEvnts::Existing()->ListboxEvnt->EnEdition());
    WinEvnts::Existing()->FinEdition();
    f->FermerSansQuestion();
}

TEST_F(WinEvntsLiensTest, QuitClosesItRemembersItAndStartUpReopensIt)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrirePrefs(Base());
    {
        WinMain &w = Branchee();
        Demarrer();
        w.BevButtEvnt_Action(Qt::NoModifier);
        ASSERT_TRUE(w.Sess().Fenetres.evnts->Ouverte());

        // An event added from the record list's selection, linked to its record, text typed.
        w.ListboxFichCP->selectOnly(0);
        WinCalend::Remplacant = [](const DateHeure &) {
            return std::optional(DateHeure::FromParts(2031, 5, 17));
        };
        testsupport::fakeUi().answers = {1};
        WinEvnts *e = WinEvnts::Existing();
        e->BevButtAddEvnt_Action(Qt::NoModifier);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().dialogs.first().message,
                  QStringLiteral("L'événement sera lié à la fiche “Acme”.\nContinuer ?"));
        ASSERT_TRUE(e->ListboxEvnt->EnEdition());
        auto *ed = e->ListboxEvnt->findChild<QLineEdit *>();
        ASSERT_NE(ed, nullptr);
        ed->setText(QStringLiteral("Acme salon"));
        // The quit ends the edit into the events before it writes them.
        testsupport::resetFakeUi();
        w.DemanderQuitter();
        ASSERT_TRUE(AttendreFin());
        EXPECT_EQ(WinEvnts::Existing(), nullptr);
        EXPECT_FALSE(w.BevButtEvnt->Value());
    }
    EXPECT_TRUE(Lire(EvntsPath()).contains(" \t 2031-05-17 12:00:00 \t Acme salon \t Acme\r\n"))
        << Lire(EvntsPath()).constData();
    EXPECT_TRUE(Lire(PrefsPath()).contains("Aff F Evenements :@: True"));

    // The next start opens it again once the list is built, and the commands are on.
    m_win.reset();
    theApp().DrapOkQuit = false;
    Fncts::SetStartupDone(false);
    WinMain &w2 = Branchee();
    Demarrer();
    ASSERT_NE(WinEvnts::Existing(), nullptr);
    EXPECT_TRUE(w2.BevButtEvnt->Value());
    EXPECT_TRUE(Fncts::DrapMenu());
    EXPECT_EQ(WinEvnts::Existing()->ListCount(), 2);
}

TEST_F(WinEvntsLiensTest, DeletingARecordRebuildsTheListWithoutItsEvents)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrireFiche(Base(), FicheDe(QStringLiteral("Bricoles")));
    ASSERT_TRUE(EcrireFichier(EvntsPath(),
                              QByteArray(" \t 2031-05-17 12:00:00 \t Salon \t Acme\r\n"
                                         " \t 2031-05-18 12:00:00 \t Visite \t Bricoles\r\n")));
    EcrirePrefs(Base());
    WinMain &w = Branchee();
    Demarrer();
    w.BevButtEvnt_Action(Qt::NoModifier);
    WinEvnts *e = WinEvnts::Existing();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->ListCount(), 3);

    const int row = w.ChLignListBoxCP(w.Bd().TbEvntNoF.value(0, -9), true);
    ASSERT_GE(row, 0);
    testsupport::fakeUi().answers = {1};
    w.SuppLignCP();
    ASSERT_TRUE(QTest::qWaitFor([&] { return e->ListCount() == 2; }, 5000));
    EXPECT_EQ(w.Bd().TbEvntTxt, QStringList{QStringLiteral("Visite")});
    for (int r = 0; r < e->ListCount(); ++r) {
        const Store::LignEvnt &l = e->Modele()->ligne(r);
        if (l.NoEvnt >= 0) {
            EXPECT_EQ(l.Texte, QStringLiteral("Visite"));
            EXPECT_EQ(l.NoFiche, w.Bd().TbEvntNoF[0]);
        }
    }
}

} // namespace tst_winevnts_liens
