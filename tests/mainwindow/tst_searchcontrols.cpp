// The search block: building the type segments and the brand pop-up, resetting, the filter
// button's three states, and the preparation seen from the controls.

#include "mainwindow/searchcontrols.h"
#include "ui/menuvariantes.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "mainwindow/segctrl.h"
#include "mainwindow/winmain_controls.h"
#include "printers.h"
#include "startedfixture.h"
#include "testsupport.h"
#include "ui/accessibilite.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tst_searchcontrols {

namespace {

// Fixture sharing one SearchControls per test; each test rebuilds the segments or brands it relies
// on, since the controls keep whatever the previous build gave them.
class Search : public StartedProgramTest
{
protected:
    // As at the program's start, before the controls are made: they are described once.
    static void SetUpTestSuite() { Ui::InstallerAccessibilite(); }

    void SetUp() override
    {
        StartedProgramTest::SetUp();
        // Five record types, so any segment count or last index compared below starts from five
        // segments, last index 4.
        settings.DiffTypes = {"Cl", "Pr", "Dp", "Fr", "Au"};
        // Sound effects on, so the first stop request in the filter-button test is expected to
        // play one sound.
        settings.Sfx = true;
    }
    // Titles in segment order, so comparing with DiffTypes checks order as well as content.
    QStringList segTitles() const
    {
        QStringList t;
        for (int i = 0; i < w.SegCtrlChType->segmentCount(); ++i)
            t.append(w.SegCtrlChType->segmentTitle(i));
        return t;
    }
    QList<bool> segSelected() const
    {
        QList<bool> s;
        for (int i = 0; i < w.SegCtrlChType->segmentCount(); ++i)
            s.append(w.SegCtrlChType->isSegmentSelected(i));
        return s;
    }
    // Row 0 is always the all-brands entry; brand rows follow it.
    QStringList brandRows() const
    {
        QStringList rows;
        for (int i = 0; i < w.PopMenuMarques->count(); ++i)
            rows.append(w.PopMenuMarques->itemText(i));
        return rows;
    }

    // Declared before window and w, so both exist when w is built from them; w is destroyed first,
    // in reverse order.
    AppSettings settings;
    QWidget window; // what the block's controls lie on, as on the main window's content
    // The block is created on window, which is why findChild on window finds the controls by name.
    SearchControls w{settings, CreateSearchBlock(&window)};
};

} // namespace

TEST_F(Search, ControlsCarryTheirNamesAndDesignedState)
{
    for (const char *name : {"TextFieldCherch", "BevButtInitFiltr", "PushButtFiltr",
                             "PopMenuChRang", "SegCtrlChType", "PopMenuMarques"}) {
        // Names are looked up under window, not under w, so each control must be parented into the
        // window's tree.
        QWidget *c = window.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
    }
    for (QWidget *c :
         std::initializer_list<QWidget *>{w.TextFieldCherch, w.BevButtInitFiltr, w.PopMenuChRang,
                                          w.SegCtrlChType, w.PopMenuMarques})
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(window.findChild<CheckBoxRech *>(QStringLiteral("ChBoxRech%1").arg(k)),
                  w.ChBoxRech[k]);
        EXPECT_EQ(w.ChBoxRech[k]->index(), k);
        EXPECT_FALSE(w.ChBoxRech[k]->isChecked());
        // Only box 9 carries a tooltip; boxes 0 to 8 have none.
        EXPECT_EQ(w.ChBoxRech[k]->toolTip().isEmpty(), k != 9);
    }
    EXPECT_EQ(w.ChBoxRech[0]->text(), Localisation::ChBoxRchEtabliss());
    EXPECT_EQ(w.ChBoxRech[8]->text(), Localisation::ChBoxRchCodeClient());
    EXPECT_EQ(w.PopMenuChRang->count(), 14);
    EXPECT_EQ(w.PopMenuChRang->currentText(), QStringLiteral(". . ."));
    EXPECT_EQ(brandRows(), QStringList{Localisation::Txt_TtesMarques()});
    // Before any FaireSegCtrlChType the segments keep the titles they were created with, not the
    // codes in DiffTypes.
    EXPECT_EQ(segTitles(), (QStringList{"Aaa", "Bbb", "Ccc", "Ddd", "Eee"}));
    EXPECT_EQ(w.PushButtFiltr->text(), Localisation::Btn_Filtrer());
    EXPECT_EQ(w.BevButtInitFiltr->toolTip(),
              Ui::AvecMenuVariantes(Localisation::Btn_InitCherch_HT()));
}

TEST_F(Search, TypeSegmentsFollowTheRecordTypes)
{
    struct Case
    {
        QStringList types;
        const char *selected;
        QList<bool> expected;
        int width;
    };
    // The selection is tab-separated and matched without regard to case: "cl\tFR" selects Cl and
    // Fr; "Y" in the last case names no type and is ignored.
    const Case cases[] = {
        {{"Cl", "Pr", "Dp", "Fr", "Au"}, "cl\tFR", {true, false, false, true, false}, 39},
        {{"Cl", "Pr", "Dp"}, "Pr", {false, true, false}, 66}, // five to three: two removed
        {{"Cl", "Pr", "Dp", "Fr", "Au"}, "", {false, false, false, false, false}, 39},
        {{"X"}, "X\tY", {true}, 204},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        settings.DiffTypes = c.types;
        // Each call rebuilds the segments from settings.DiffTypes, shrinking or growing the
        // control to match.
        w.FaireSegCtrlChType(QString::fromUtf8(c.selected));
        EXPECT_EQ(segTitles(), c.types);
        EXPECT_EQ(segSelected(), c.expected);
        for (int i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(w.SegCtrlChType->segmentWidth(i), c.width);
    }
    // No case, including the unknown "Y", may raise an error message.
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST_F(Search, BrandPopUp)
{
    // This brand is never listed as a row, whatever its position in the list.
    const QString base = QStringLiteral("⊂  ⊃");
    struct Case
    {
        QStringList brands;
        const char *selected;
        QStringList rows; // after "Toutes marques"
        int chosen;
    };
    const Case cases[] = {
        {{base, "Sun", "Sunrise"}, "sunrise", {"Sun", "Sunrise"}, 2},
        {{"Sun", base, "Éclat"}, "Éclat", {"Sun", "Éclat"}, 2}, // wherever the base brand stands
        {{base, "Sun"}, "", {"Sun"}, 0},
        {{base, "Sun"}, "Gone", {"Sun"}, 0},
        {{base}, "Sun", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        QStringList files;
        for (int i = 0; i < c.brands.size(); ++i)
            files.append(QString());
        w.FairePopMarques(c.brands, files, QString::fromUtf8(c.selected));
        EXPECT_EQ(brandRows(), QStringList{Localisation::Txt_TtesMarques()} + c.rows);
        EXPECT_EQ(w.PopMenuMarques->currentIndex(), c.chosen);
        // selectedBrand reads rows[chosen - 1], shifted by the all-brands row.
        EXPECT_EQ(w.selectedBrand(), c.chosen ? c.rows.at(c.chosen - 1) : QString());
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());

    // Two brands against one file: the message gives the last indices, 1 and 0, and the pop-up is
    // not checked afterwards.
    w.FairePopMarques({base, "A"}, {QString()}, QString());
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.first(),
              QStringLiteral(
                  "Please contact the authors.\nFairePopMarques\nThey should have same count of "
                  "items :\nUBound(TabMarques) = 1\n UBound(TabMarqFich) = 0"));
}

TEST_F(Search, ResetClearsWhatItIsAskedTo)
{
    struct Case
    {
        bool boxes;
        bool filters;
    };
    // The four combinations trace as 0, 1, 10 and 11: tens for boxes, units for filters.
    for (const Case &c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(c.boxes * 10 + c.filters);
        w.FaireSegCtrlChType(QStringLiteral("Cl\tAu"));
        // No base brand here, so "Sun" is row 1 and a filter reset sends the pop-up back to row 0.
        w.FairePopMarques({"Sun"}, {QString()}, QStringLiteral("Sun"));
        w.TextFieldCherch->setText(QStringLiteral("dupont"));
        w.ChBoxRech[4]->setChecked(true);
        w.PopMenuChRang->setCurrentIndex(3);
        w.InitButtFiltr(c.boxes, c.filters);
        // The search text is cleared whatever the flags.
        EXPECT_TRUE(w.TextFieldCherch->text().isEmpty());
        EXPECT_EQ(w.ChBoxRech[4]->isChecked(), !c.boxes);
        EXPECT_EQ(w.selectedTypesText(), c.filters ? QString() : QStringLiteral("Cl\tAu"));
        // Clearing filters sets the rank pop-up to index 13; otherwise the chosen index 3 stays.
        EXPECT_EQ(w.PopMenuChRang->currentIndex(), c.filters ? 13 : 3);
        EXPECT_EQ(w.PopMenuMarques->currentIndex(), c.filters ? 0 : 1);
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());

    // DiffTypes now has one type while five segments remain, so a filter reset compares last index
    // 0 with last index 4 and reports "0 ≠ 4".
    settings.DiffTypes = {"Cl"};
    w.InitButtFiltr(false, true);
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{
                  QStringLiteral("Error ! Please contact the authors, BevButtInitCherch\n0 ≠ 4")});
}

TEST_F(Search, ResetButtonReadsTheModifiersOfItsClick)
{
    struct Case
    {
        Qt::KeyboardModifiers mods;
        bool boxesCleared;
        bool filtersCleared;
    };
    // Shift or Control clears the boxes, Alt clears the filters, and a plain click clears only the
    // text.
    const Case cases[] = {
        {Qt::NoModifier, false, false},
        {Qt::ShiftModifier, true, false},
        {Qt::ControlModifier, true, false},
        {Qt::AltModifier, false, true},
    };
    // Shown and exposed so the simulated click reaches the button.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mods));
        // A segment is selected each round, so an emptied selection can only come from the reset.
        w.FaireSegCtrlChType(QStringLiteral("Pr"));
        w.ChBoxRech[0]->setChecked(true);
        w.TextFieldCherch->setText(QStringLiteral("x"));
        QTest::mouseClick(w.BevButtInitFiltr, Qt::LeftButton, c.mods);
        EXPECT_TRUE(w.TextFieldCherch->text().isEmpty());
        EXPECT_EQ(w.ChBoxRech[0]->isChecked(), !c.boxesCleared);
        EXPECT_EQ(w.selectedTypesText().isEmpty(), c.filtersCleared);
    }
}

TEST_F(Search, ResetButtonTakesTheKeysFromTheClickEventItself)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A plain click elsewhere leaves the application's keyboard state at "no key".
    QTest::mouseClick(w.TextFieldCherch, Qt::LeftButton);
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);

    // The click's own events carry ⇧, which the keyboard state never saw: the event decides.
    w.ChBoxRech[0]->setChecked(true);
    // Centre in the button's own coordinates, mapped to global for the events' second position.
    const QPointF at = QRectF(w.BevButtInitFiltr->rect()).center();
    const QPointF global = w.BevButtInitFiltr->mapToGlobal(at);
    // Both press and release carry Shift, so whichever event the button reads, it sees Shift.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::ShiftModifier);
    QCoreApplication::sendEvent(w.BevButtInitFiltr, &press);
    QCoreApplication::sendEvent(w.BevButtInitFiltr, &release);
    EXPECT_FALSE(w.ChBoxRech[0]->isChecked());
    // The button records the modifiers of the click it received, here Shift.
    EXPECT_EQ(w.BevButtInitFiltr->ClickModifiers(), Qt::ShiftModifier);
}

TEST_F(Search, FilterButtonStartsStopsOrComplains)
{
    QSignalSpy build(&w, &SearchControls::buildRequested);
    QSignalSpy stop(&w, &SearchControls::stopRequested);

    // idle: a build, also with no filter set
    QTest::mouseClick(w.PushButtFiltr, Qt::LeftButton);
    // With nothing entered the idle button still asks for a build.
    EXPECT_EQ(build.size(), 1);
    // Return in the search field does the same
    QTest::keyClick(w.TextFieldCherch, Qt::Key_Return);
    // Return and Enter each count, so two key clicks bring the total from 1 to 3.
    QTest::keyClick(w.TextFieldCherch, Qt::Key_Enter);
    EXPECT_EQ(build.size(), 3);

    // building: the first press asks to stop (with the sound), the second changes nothing
    Fncts::SetJobRunning(true);
    // While a job runs, a press sets the emergency-stop flag, emits stopRequested and plays "Zoum"
    // since Sfx is on.
    w.ActButtFiltr();
    EXPECT_TRUE(Fncts::ArretUrg.load());
    EXPECT_EQ(stop.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().sounds, QStringList{QStringLiteral("Zoum")});
    // With ArretUrg already set, a second press neither signals nor plays a sound.
    w.ActButtFiltr();
    EXPECT_EQ(stop.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().sounds.size(), 1);
    // Clearing the flag lets the next press stop again; Sfx off means no sound this time.
    Fncts::ArretUrg = false;
    settings.Sfx = false;
    w.ActButtFiltr();
    EXPECT_EQ(stop.size(), 2);
    EXPECT_EQ(testsupport::fakeUi().sounds.size(), 1);
    Fncts::SetJobRunning(false);

    // blocked: no job and no commands allowed
    Fncts::SetStartupDone(false);
    const int beeps = Fncts::BeepCount();
    w.ActButtFiltr();
    EXPECT_EQ(Fncts::BeepCount(), beeps + 1);
    EXPECT_EQ(
        testsupport::fakeUi().messages,
        QStringList{QStringLiteral("Error ! Please contact the authors, PushButtFiltr\n"
                                   "ProcessEnCours and DrapMenu are False at the same time !")});
    EXPECT_EQ(build.size(), 3);
}

// A screen reader's toggle of a search box or a type segment (Qt's own goes through neither its
// click nor its nextCheckState): behind a box of the program it is refused, with one beep, the
// control left as it was and no selection told; with no box up it clicks the control as the user
// does, a segment's selection told.
TEST_F(Search, AScreenReadersToggleBehindABoxLeavesBoxesAndSegmentsAsTheyWere)
{
    // Only Pr is selected, so segment 1 starts checked and segment 2 unchecked.
    w.FaireSegCtrlChType(QStringLiteral("Pr"));
    window.show();
    const struct
    {
        const char *quoi;
        QAbstractButton *controle;
        bool segment;
    } controles[] = {{"the search box Ville", w.ChBoxRech[Recherche::ChVille], false},
                     {"the type segment Pr, selected", w.SegCtrlChType->segment(1), true},
                     {"the type segment Dp", w.SegCtrlChType->segment(2), true}};
    // The box-up pass runs first and changes nothing, so the no-box pass starts from the same
    // states.
    for (const bool boiteLevee : {true, false}) {
        for (const auto &c : controles) {
            SCOPED_TRACE(std::string(c.quoi) + (boiteLevee ? ", a box up" : ", no box up"));
            QSignalSpy selection(w.SegCtrlChType, &SegCtrl::selectionChanged);
            const bool avant = c.controle->isChecked();
            // A fresh modal dialog per round, shown only in the box-up pass and destroyed at the
            // end of the round.
            QDialog boite(&window);
            boite.setModal(true);
            if (boiteLevee)
                boite.show();
            const int bips = Fncts::BeepCount();
            QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c.controle);
            ASSERT_TRUE(i && i->actionInterface());
            i->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            EXPECT_EQ(c.controle->isChecked(), boiteLevee ? avant : !avant);
            EXPECT_EQ(Fncts::BeepCount(), bips + (boiteLevee ? 1 : 0));
            // A selection signal comes only from a segment toggled with no box up; a search box
            // never emits it.
            EXPECT_EQ(selection.size(), !boiteLevee && c.segment ? 1 : 0);
        }
    }
}

TEST_F(Search, PreparationFromTheControls)
{
    w.FaireSegCtrlChType(QStringLiteral("Pr\tAu"));
    w.FairePopMarques({"Sun"}, {QString()}, QStringLiteral("Sun"));
    // Rank index 9 turns into "3★ 4★ 5★" in ThrPtT[1].
    w.PopMenuChRang->setCurrentIndex(9);
    w.ChBoxRech[2]->setChecked(true);
    // The newline is removed from the field itself, giving "dupont*".
    w.TextFieldCherch->setText(QStringLiteral("du\npont*"));
    // With this setting on, the prepared text is " dupont": a leading space is added and the
    // trailing star is dropped.
    settings.FiltrChJocker = true;
    const Recherche::Result r = w.InitRecherche();
    EXPECT_EQ(w.TextFieldCherch->text(), QStringLiteral("dupont*"));
    EXPECT_EQ(r.params.ThrPt2, QStringLiteral(" dupont"));
    EXPECT_TRUE(r.params.ThrPdT[2]);
    // Selected type codes are joined with no separator: Pr and Au give "PrAu".
    EXPECT_EQ(r.params.ThrPtT[0], QStringLiteral("PrAu"));
    EXPECT_EQ(r.params.ThrPtT[1], QStringLiteral("3★ 4★ 5★"));
    EXPECT_EQ(r.params.ThrPtT[2], QStringLiteral("Sun"));
    EXPECT_TRUE(r.active);
    // An active preparation switches the button caption to stop; setStopCaption(false) restores
    // it.
    EXPECT_EQ(w.PushButtFiltr->text(), Localisation::Btn_Arreter());
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    w.setStopCaption(false);
    EXPECT_EQ(w.PushButtFiltr->text(), Localisation::Btn_Filtrer());
}

TEST_F(Search, TextWithoutFieldBeepsExplainsAndKeepsTheText)
{
    // No type selected, so the text has no field to search.
    w.FaireSegCtrlChType(QString());
    w.TextFieldCherch->setText(QStringLiteral("dupont"));
    const int beeps = Fncts::BeepCount();
    const Recherche::Result r = w.InitRecherche();
    EXPECT_EQ(Fncts::BeepCount(), beeps + 1);
    // One OK-only dialog with no explanation, cancel or alternate button.
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    const Fncts::DialogRequest &d = testsupport::fakeUi().dialogs.first();
    EXPECT_EQ(d.message, Localisation::Txt_ChpsRechPasUtil());
    EXPECT_TRUE(d.explanation.isEmpty());
    EXPECT_EQ(d.actionCaption, Localisation::Btn_Ok());
    EXPECT_TRUE(d.cancelCaption.isEmpty());
    EXPECT_TRUE(d.alternateCaption.isEmpty());
    // The text is kept so the user can pick a type and search again.
    EXPECT_EQ(w.TextFieldCherch->text(), QStringLiteral("dupont"));
    EXPECT_FALSE(r.active);
    EXPECT_EQ(w.PushButtFiltr->text(), Localisation::Btn_Filtrer());
}

TEST_F(Search, TypesChangedWithoutRebuildingSegmentsIsReported)
{
    w.FaireSegCtrlChType(QStringLiteral("Cl"));
    // Six types against five built segments: last indices 5 and 4 give "5 ≠ 4".
    settings.DiffTypes = {"Cl", "Pr", "Dp", "Fr", "Au", "Zz"};
    const Recherche::Result r = w.InitRecherche();
    // The types are still read from the segments as built, so only Cl is prepared.
    EXPECT_EQ(r.params.ThrPtT[0], QStringLiteral("Cl"));
    EXPECT_EQ(
        testsupport::fakeUi().messages,
        QStringList{QStringLiteral("Error ! Please contact the authors, InitRecherche\n5 ≠ 4")});
}

} // namespace tst_searchcontrols
