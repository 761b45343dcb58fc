// The record window plugged into the real main window: records opened from the list in each
// mode, the record shown stored before another replaces it, the row rewritten in place or
// appended, the close at the end of the desktop session.
#include "app/fenetres.h"

#include "mainwindow/winmain_controls.h"
#include "recordwindow/ficheedit.h"
#include "recordwindow/winfiche.h"
#include "session/listmodel.h"
#include "store/dates.h"
#include "store/rows.h"
#include "winmain_fixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

namespace tst_fenetrefiche {

using namespace wmtest;

namespace {

// Fixture over a real main window whose base holds three records; each test drives
// WinMain::OuvrFiche and reads the single record window back through WinFiche::Existing().
class FenetreFicheTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        EcrirePrefs(Base());
        for (const char *nom : {"Alpha", "Bravo", "Charlie"})
            EcrireFiche(Base(), FicheDe(QString::fromLatin1(nom)));
        // The prefs and the three record files are written before Demarrer, and the record window
        // is installed on the session before it too, so the list it loads holds the three rows the
        // assertion checks.
        WinMain &w = Fenetre();
        InstallerFenetreFiche(w, w.Sess());
        Demarrer();
        ASSERT_EQ(Lignes(), 3);
    }

    void TearDown() override
    {
        // A record window a test left open is deleted here, before the base fixture tears the main
        // window down.
        if (WinFiche *f = WinFiche::Existing())
            delete f;
        WinMainTest::TearDown();
    }

    // Reads the name cell, row 0 column 0 of ListboxEts, of the open window; empty when no window
    // is open or the cell has no item.
    QString NomMontre() const
    {
        const WinFiche *f = WinFiche::Existing();
        return f && f->ListboxEts->item(0, 0) ? f->ListboxEts->item(0, 0)->text() : QString();
    }
    // The list follows the shown record once the posted events have run: waited for, with a
    // deadline.
    static bool SelectionDevient(WinMain &w, int ligne)
    {
        // qWaitFor keeps processing events until the list index matches or 5000 ms pass, and
        // returns false on the timeout.
        return QTest::qWaitFor([&] { return w.ListboxFichCP->listIndex() == ligne; }, 5000);
    }
};

} // namespace

TEST_F(FenetreFicheTest, ARowOpensTheWindowAndOtherRowsReplaceItsRecordAfterStoringIt)
{
    WinMain &w = *m_win;
    w.OuvrFiche(Ligne("Bravo"), -1, -1);
    ASSERT_NE(WinFiche::Existing(), nullptr);
    EXPECT_EQ(NomMontre(), QStringLiteral("Bravo"));
    EXPECT_EQ(w.Bd().NoFiche, No("Bravo"));
    EXPECT_TRUE(w.BevButtEditFichCP->Value());
    EXPECT_TRUE(SelectionDevient(w, Ligne("Bravo"))) << w.ListboxFichCP->listIndex();

    // Edited, then another row followed (mode 2): stored, written, its row rewritten in place.
    WinFiche &f = *WinFiche::Existing();
    f.TextFieldCodeClient->setText(QStringLiteral("CL42"));
    // The file's bytes before the switch, so the comparison below proves the switch wrote Bravo to
    // disk.
    const QByteArray avant = Lire(Base() + QStringLiteral("Bravo.txt"));
    // Bravo's number is taken before the switch, since NoFiche moves to Charlie.
    const int bravo = No("Bravo");
    w.OuvrFiche(Ligne("Charlie"), 2, -1);
    EXPECT_EQ(WinFiche::Existing(), &f);
    EXPECT_EQ(NomMontre(), QStringLiteral("Charlie"));
    EXPECT_EQ(w.Bd().NoFiche, No("Charlie"));
    // The edit reached the in-memory index under Bravo's number, not only the file.
    EXPECT_EQ(w.Bd().Fiches.at(bravo).CP_CodeClient().toString(), QStringLiteral("CL42"));
    EXPECT_NE(Lire(Base() + QStringLiteral("Bravo.txt")), avant);
    EXPECT_EQ(Lignes(), 3);
    EXPECT_TRUE(SelectionDevient(w, Ligne("Charlie"))) << w.ListboxFichCP->listIndex();
}

TEST_F(FenetreFicheTest, ARecordTheUserGoesBackToStaysShown)
{
    WinMain &w = *m_win;
    w.OuvrFiche(Ligne("Bravo"), -1, -1);
    WinFiche &f = *WinFiche::Existing();
    f.ListboxEts->item(0, 0)->setText(QString());
    // The one question this switch raises gets answer 1; the checks show that answer keeps Bravo
    // shown with its blank name.
    testsupport::fakeUi().answers = {1};
    w.OuvrFiche(Ligne("Charlie"), -1, -1);
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(w.Bd().NoFiche, No("Bravo"));
    EXPECT_EQ(NomMontre(), QString());
    EXPECT_TRUE(SelectionDevient(w, Ligne("Bravo"))) << w.ListboxFichCP->listIndex();
}

TEST_F(FenetreFicheTest, ANewRecordGetsItsFileAndARowAtTheEnd)
{
    WinMain &w = *m_win;
    w.OuvrFiche(Ligne("Alpha"), -1, -1);
    // Row -2 asks for a new record: NoFiche becomes -1 and the list's selection follows to -1.
    w.OuvrFiche(-2, -1, -1);
    EXPECT_EQ(w.Bd().NoFiche, -1);
    EXPECT_TRUE(SelectionDevient(w, -1)) << w.ListboxFichCP->listIndex();

    // A QPointer, which turns null if the close deletes the window.
    QPointer<WinFiche> f = WinFiche::Existing();
    ASSERT_TRUE(f);
    f->ListboxEts->item(0, 0)->setText(QStringLiteral("Delta"));
    f->close();
    EXPECT_EQ(WinFiche::Existing(), nullptr);
    EXPECT_FALSE(w.BevButtEditFichCP->Value());
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Delta.txt")));
    // The new record gets a fourth row, appended at index 3 after the three, and that row is
    // selected.
    ASSERT_EQ(Lignes(), 4);
    EXPECT_EQ(w.ListboxFichCP->ficheModel()->recordNumber(3), No("Delta"));
    EXPECT_EQ(w.ListboxFichCP->listIndex(), 3);
}

TEST_F(FenetreFicheTest, NoRowAndNoRecordOnlyBeeps)
{
    const int bips = Fncts::BeepCount();
    // Row -1 with no record shown opens nothing: exactly one beep and no window.
    m_win->OuvrFiche(-1, -1, -1);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_EQ(WinFiche::Existing(), nullptr);
}

TEST_F(FenetreFicheTest, TheEndOfTheDesktopSessionWritesTheRecordWithoutAQuestion)
{
    WinMain &w = *m_win;
    w.OuvrFiche(Ligne("Alpha"), -1, -1);
    WinFiche::Existing()->TextFieldCodeClient->setText(QStringLiteral("CL9"));
    // The end-of-session close stores the typed code to the index and file without raising any
    // dialog.
    w.Sess().Fenetres.fiche->FermerSansQuestion();
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(WinFiche::Existing(), nullptr);
    EXPECT_EQ(w.Bd().Fiches.at(No("Alpha")).CP_CodeClient().toString(), QStringLiteral("CL9"));
    EXPECT_TRUE(Lire(Base() + QStringLiteral("Alpha.txt")).contains("CL9"));
}

// A new date order while a record is shown: its birth dates and reports are shown again in it,
// and what the user typed meanwhile stays (the record is not filled again from the index).
TEST_F(FenetreFicheTest, ANewDateOrderShowsTheDatesAgainAndKeepsTheEdits)
{
    WinMain &w = *m_win;
    w.OuvrFiche(Ligne("Alpha"), -1, -1);
    WinFiche &f = *WinFiche::Existing();
    f.TextFieldCodeClient->setText(QStringLiteral("tapé"));
    f.ListboxPers->setRowCount(1);
    // The new birth date goes at index slot of TpTabDateNaiss; the row's kColNoTpDate cell points
    // at it and kColDateId holds -1.
    const int slot = int(f.TpTabDateNaiss.size());
    f.TpTabDateNaiss.append(DateHeure(QDate(1980, 2, 29), QTime(12, 0)));
    f.ListboxPers->setItem(0, WinFiche::kColNoTpDate, new QTableWidgetItem(QString::number(slot)));
    f.ListboxPers->setItem(0, WinFiche::kColDateId, new QTableWidgetItem(QStringLiteral("-1")));
    f.RappVisDate = {DateHeure(QDate(2024, 3, 5), QTime(9, 30))};
    f.RappVisText = {QStringLiteral("Visite")};

    // Each of the date formats 0, 1 and 2 in turn: column 6 and the report text must match that
    // format, while the typed code stays.
    for (const int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        theApp().NoFormDate = format;
        f.ReafficherDates();
        EXPECT_EQ(f.ListboxPers->item(0, 6)->text(),
                  FicheEdit::TexteDateNaiss(f.TpTabDateNaiss.at(slot), format));
        EXPECT_TRUE(
            f.TexteRapports().contains(Store::DateHeureToTxt(f.RappVisDate.at(0), format, 2)))
            << f.TexteRapports().toStdString();
        EXPECT_EQ(f.TextFieldCodeClient->text(), QStringLiteral("tapé"));
    }
}

} // namespace tst_fenetrefiche
