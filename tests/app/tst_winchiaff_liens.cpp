// The turnover window plugged into a real main window: opened from a list row, moved to another
// record, closed by the "€" button and by the quit, with the record list's turnover columns.
#include "app/fenetres.h"
#include "chiaffsaisie.h"
#include "common/localisation.h"
#include "mainwindow/winmain_controls.h"
#include "recordwindow/winfiche.h"
#include "windows/winchiaff.h"
#include "winmain_fixture.h"

#include <QDate>
#include <QLineEdit>
#include <QTableWidget>

namespace tst_winchiaff_liens {

using namespace wmtest;

namespace {

class ChiAffLiens : public WinMainTest
{
protected:
    void TearDown() override
    {
        if (WinFiche *f = WinFiche::Existing())
            delete f;
        if (WinChiAff *w = WinChiAff::Existing()) {
            w->FermerSansQuestion();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        WinMainTest::TearDown();
    }

    int LigneDe(const QString &nom)
    {
        const FicheListModel *m = m_win->ListboxFichCP->ficheModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->cell(r, 2) == nom)
                return r;
        return -1;
    }

    QString CA(const QString &nom, int col)
    {
        const int r = LigneDe(nom);
        return r < 0 ? QStringLiteral("<none>") : m_win->ListboxFichCP->ficheModel()->cell(r, col);
    }

    static void Saisir(WinChiAff &w, int row, int col, const QString &text)
    {
        testsupport::SaisirChiAff(w, row, col, text);
    }
};

TEST_F(ChiAffLiens, OpenedFromTheListMovedClosedAndTheListFollows)
{
    Fncts::SetClock(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)));
    const QString y = QStringLiteral("2031");
    EcrirePrefs(Base());
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrireFiche(Base(), FicheDe(QStringLiteral("Bravo")));
    ASSERT_TRUE(EcrireFichier(Base() + "@@_ChiAff/Bravo_$.txt",
                              (y + "-0\t1 500\r\nVente\t1 500\r\n").toUtf8()));
    WinMain &win = Fenetre();
    InstallerWinChiAff(win, win.Sess());
    Demarrer();
    ASSERT_EQ(Lignes(), 2);
    EXPECT_EQ(CA("Bravo", 6), "1 500");

    win.OuvrChiAff(LigneDe("Acme"), false);
    WinChiAff *w = WinChiAff::Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(win.BevButtChiAff->Value());
    Saisir(*w, 0, 1, "5000000000");

    // Another row: Acme's table is kept, and its row shows the new total.
    win.OuvrChiAff(LigneDe("Bravo"), true);
    EXPECT_EQ(Lire(Base() + "@@_ChiAff/Acme_$.txt"), (y + "-0\t5 000 000 000\r\n").toUtf8());
    EXPECT_EQ(CA("Acme", 6), "5 000 000 000");
    EXPECT_EQ(w->windowTitle(), Localisation::Txt_ChiAffTitr() + "Bravo");
    EXPECT_EQ(w->Table().Lignes.value(1).value(1), "1 500");
    // The request that follows selects the record's row.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return win.ListboxFichCP->listIndex() == LigneDe("Bravo"); }, 2000));

    // The "€" button closes it; a close goes through the enabling pass.
    win.BevButtChiAff_Action(Qt::NoModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WinChiAff::Existing(), nullptr);
    EXPECT_FALSE(win.BevButtChiAff->Value());
    EXPECT_EQ(Lire(Base() + "@@_ChiAff/Bravo_$.txt"),
              (y + "-0\t1 500\r\nVente\t1 500\r\n").toUtf8());
}

TEST_F(ChiAffLiens, TheQuitWritesTheTableShown)
{
    Fncts::SetClock(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)));
    const QString y = QStringLiteral("2031");
    EcrirePrefs(Base());
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    WinMain &win = Fenetre();
    InstallerWinChiAff(win, win.Sess());
    Demarrer();
    win.OuvrChiAff(0, false);
    WinChiAff *w = WinChiAff::Existing();
    ASSERT_NE(w, nullptr);
    Saisir(*w, 0, 1, "42");

    win.close();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_quits > 0; }, 5000));
    EXPECT_FALSE(win.BevButtChiAff->Value());
    EXPECT_EQ(Lire(Base() + "@@_ChiAff/Acme_$.txt"), (y + "-0\t42\r\n").toUtf8());
}

// The turnover window shows the record window's record: a record chosen in the list moves both,
// and when the user stays on the record shown (its name emptied), the table typed stays as typed.
TEST_F(ChiAffLiens, TheTableFollowsTheRecordChosenAndStaysWhenTheUserStays)
{
    Fncts::SetClock(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)));
    EcrirePrefs(Base());
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrireFiche(Base(), FicheDe(QStringLiteral("Bravo")));
    WinMain &win = Fenetre();
    InstallerFenetres(win, win.Sess());
    Demarrer();
    ASSERT_EQ(Lignes(), 2);

    win.OuvrFiche(LigneDe("Acme"), -1, -1);
    WinFiche *f = WinFiche::Existing();
    ASSERT_NE(f, nullptr);
    win.OuvrChiAff(LigneDe("Acme"), false);
    WinChiAff *w = WinChiAff::Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), Localisation::Txt_ChiAffTitr() + "Acme");

    win.OuvrFiche(LigneDe("Bravo"), -1, -1);
    EXPECT_EQ(win.Bd().NoFiche, No("Bravo"));
    EXPECT_EQ(w->windowTitle(), Localisation::Txt_ChiAffTitr() + "Bravo");

    Saisir(*w, 0, 1, "42");
    ASSERT_EQ(w->Table().Lignes.value(0).value(1), "42");
    f->ListboxEts->item(0, 0)->setText(QString());
    testsupport::fakeUi().answers = {1};
    win.OuvrFiche(LigneDe("Acme"), -1, -1);
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(win.Bd().NoFiche, No("Bravo"));
    EXPECT_EQ(w->windowTitle(), Localisation::Txt_ChiAffTitr() + "Bravo");
    EXPECT_EQ(w->Table().Lignes.value(0).value(1), "42");
}

} // namespace

} // namespace tst_winchiaff_liens
