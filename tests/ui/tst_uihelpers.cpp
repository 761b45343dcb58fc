/*
 * Tests the UI helpers against the fake interface from testsupport, which records each message
 * shown, while Fncts::BeepCount counts beeps. SelLignListe picks the row an arrow key moves to and
 * reports a third argument it cannot use. DecPosCtrl moves some controls down, WAcrashWinClose
 * empties pop-up menus, PressPapTxt writes the clipboard, KbAsyncShCutKey reads Ctrl, and
 * InstallUiHooks sets the services. Tests that read messages reset the fake first, so only their
 * own calls are counted.
 */
#include "testsupport.h"

#include "common/fncts.h"
#include "ui/uihelpers.h"
#include "ui/uihooks.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <initializer_list>

namespace tst_uihelpers {

namespace {

// One arrow-key case: a list with rows rows, the rows in selected chosen, a step of -1, 1 or 0,
// and the row SelLignListe must return.
struct SelCase
{
    const char *what;
    int rows;
    std::initializer_list<int> selected;
    int step;
    int expected;
};

// With several rows selected, up goes to the topmost selected row and down to the bottommost, so
// {3, 4, 7} gives 3 or 7 and never a row beyond them. At the first or last row the answer stays
// put. With no selection, even in an empty list, it is 0.
const SelCase kSelCases[] = {
    {"one row, up", 10, {5}, -1, 4},
    {"one row, down", 10, {5}, 1, 6},
    {"one row, stay", 10, {5}, 0, 5},
    {"first row, up stays", 10, {0}, -1, 0},
    {"last row, down stays", 10, {9}, 1, 9},
    {"several, up goes to the topmost", 10, {3, 4, 7}, -1, 3},
    {"several, down goes to the bottommost", 10, {3, 4, 7}, 1, 7},
    {"none, up", 10, {}, -1, 0},
    {"none, down", 10, {}, 1, 0},
    {"empty list, up", 0, {}, -1, 0},
    {"empty list, down", 0, {}, 1, 0},
};

TEST(SelLignListe, ArrowKeysInAMultiSelectionList)
{
    for (const SelCase &c : kSelCases) {
        SCOPED_TRACE(c.what);
        testsupport::resetFakeUi();
        QListWidget list;
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < c.rows; ++i)
            list.addItem(QString::number(i));
        for (int r : c.selected)
            list.item(r)->setSelected(true);
        const int beeps = Fncts::BeepCount();
        // The last row is passed as rows - 1, which is -1 for the empty list; the answer is still
        // 0.
        EXPECT_EQ(Ui::SelLignListe(&list, c.step, c.rows - 1), c.expected);
        // None of these cases beeps or shows a message.
        EXPECT_EQ(Fncts::BeepCount(), beeps);
        EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    }
}

TEST(SelLignListe, AnUnknownStepWithSeveralRowsIsReported)
{
    testsupport::resetFakeUi();
    const int beeps = Fncts::BeepCount();
    // With 0 as the third argument the call beeps once, shows one error naming nNbre = 0 and
    // returns 0.
    EXPECT_EQ(Ui::SelLignListe(3, 7, 0, 9), 0);
    EXPECT_EQ(Fncts::BeepCount(), beeps + 1);
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.first(),
              QStringLiteral("Error ! Please contact the authors.\nSelLignListe\nnNbre = 0"));
    // The step itself is the answer when it is a row of the list.
    EXPECT_EQ(Ui::SelLignListe(3, 7, 2, 9), 2);
}

TEST(WindowHelpers, DecPosCtrlLowersSlidersAndProgressBarsEachTime)
{
    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    auto *progress = new QProgressBar(&window);
    auto *label = new QLabel(QStringLiteral("Nom"), &window);
    auto *field = new QLineEdit(&window);
    auto *arrows = new QSpinBox(&window);
    QWidget *const controls[] = {slider, progress, label, field, arrows};
    int y = 10;
    for (QWidget *w : controls) {
        w->move(20, y);
        y += 30;
    }
    QDialog child(&window); // a window of its own: its controls are not this window's
    auto *childSlider = new QSlider(&child);
    childSlider->move(0, 0);

    Fncts::DecPosCtrl(&window);
    Fncts::DecPosCtrl(&window);

    // Each call moves a slider 2 pixels down and a progress bar 3, so two calls give 10 + 4 and 40
    // + 6. The label, line edit and spin box stay, x is kept, and the child dialog's slider is not
    // touched.
    EXPECT_EQ(slider->y(), 10 + 4);
    EXPECT_EQ(progress->y(), 40 + 6);
    EXPECT_EQ(label->y(), 70);
    EXPECT_EQ(field->y(), 100);
    EXPECT_EQ(arrows->y(), 130);
    EXPECT_EQ(slider->x(), 20);
    EXPECT_EQ(childSlider->y(), 0);
}

TEST(WindowHelpers, WAcrashWinCloseEmptiesOnlyThePopUpMenus)
{
    QWidget window;
    auto *type = new QComboBox(&window);
    type->addItems({QStringLiteral("Cl"), QStringLiteral("Pr")});
    auto *rank = new QComboBox(&window);
    rank->addItems({QStringLiteral("★"), QStringLiteral("★★")});
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("Acme")});

    // Only the two combo boxes are emptied; the list widget keeps its item.
    Fncts::WAcrashWinClose(&window);

    EXPECT_EQ(type->count(), 0);
    EXPECT_EQ(rank->count(), 0);
    EXPECT_EQ(list->count(), 1);
}

TEST(WindowHelpers, PressPapTxtReplacesTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("ancien contenu"));
    // A text with a tab, CR LF and non-ASCII letters must come back unchanged, replacing the
    // earlier content.
    const QString text = QStringLiteral("a@exemple.fr, b@exemple.fr\tÉts Dupont\r\n");
    Fncts::PressPapTxt(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

TEST(WindowHelpers, KbAsyncShCutKeyReadsControlNow)
{
    QLineEdit field;
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    // The answer follows the Ctrl press and release sent to the field.
    EXPECT_FALSE(Fncts::KbAsyncShCutKey());
    QTest::keyPress(&field, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(Fncts::KbAsyncShCutKey());
    QTest::keyRelease(&field, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(Fncts::KbAsyncShCutKey());
}

TEST(WindowHelpers, InstallUiHooksInstallsEveryService)
{
    Ui::InstallUiHooks();
    const Fncts::UiHooks &h = Fncts::CurrentUiHooks();
    // The services are read before the fake ones are put back, and checked after, so later tests
    // run against the fake services whatever the result.
    const bool all = h.dialogBox && h.plainMessage && h.beep && h.playSound && h.startSound;
    testsupport::installFakeUi();
    EXPECT_TRUE(all);
}

} // namespace

} // namespace tst_uihelpers
