// Column widths text: parsing and the share of the leftover width, as a table; then one header
// to see the widths applied, hidden columns hidden and star columns following the width.

#include "ui/columnwidths.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace tst_columnwidths {

namespace {

// A table of the given number of columns, 400 wide and shown, whose header lets a column go
// down to zero width.
struct ShownTable
{
    explicit ShownTable(int columns)
        : model(0, columns)
    {
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(400, 200);
        view.show();
        header()->setMinimumSectionSize(0);
    }
    QHeaderView *header() const { return view.horizontalHeader(); }

    QStandardItemModel model;
    QTableView view;
};

} // namespace

TEST(ColumnWidths, Compute)
{
    struct Case
    {
        const char *text;
        int columns;
        int available;
        QList<int> widths;
    };
    const Case cases[] = {
        // the record list's designed widths: 350 fixed, 3* and 2* share the 270 left
        {"30,30,3*,60,2*,60,70,70,30,0,0", 11, 620, {30, 30, 162, 60, 108, 60, 70, 70, 30, 0, 0}},
        // rounding remainder goes to the last star column, so together they fill the width
        {"1*,1*,1*", 3, 100, {33, 33, 34}},
        {"*,2*", 2, 90, {30, 60}},
        {" 10 , 2 * ", 2, 50, {10, 40}},
        // the fixed columns take more than there is: star columns get nothing
        {"80,1*", 2, 50, {80, 0}},
        // missing and unreadable entries count as 1*; extra entries are ignored
        {"50", 3, 150, {50, 50, 50}},
        {"abc,40", 2, 100, {60, 40}},
        {"", 2, 100, {50, 50}},
        {"10,20,30,40", 2, 100, {10, 20}},
        // negative widths count as 0 (hidden), zero shares as one share
        {"-5,0*", 2, 30, {0, 30}},
        {"0,0", 2, 100, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColumnWidths::Compute(QString::fromUtf8(c.text), c.columns, c.available),
                  c.widths);
    }
}

TEST(ColumnWidths, HiddenEntriesAndText)
{
    const QList<ColumnWidths::Entry> e = ColumnWidths::Parse(QStringLiteral("0,5,0*,*"), 4);
    ASSERT_EQ(e.size(), 4);
    EXPECT_TRUE(e[0].hidden());
    EXPECT_FALSE(e[1].hidden());
    EXPECT_FALSE(e[2].hidden()); // "0*" is a share, never a hidden column
    EXPECT_FALSE(e[3].hidden());
    EXPECT_EQ(ColumnWidths::ToText({245, 30, 0, -3}), QStringLiteral("245,30,0,0"));
}

TEST(ColumnWidths, AppliedToAHeader)
{
    ShownTable t(5);
    QTableView &view = t.view;
    QHeaderView *h = t.header();
    const int avail = h->width();
    ColumnWidths::Apply(h, QStringLiteral("50,1*,0,1*,20"));
    EXPECT_TRUE(h->isSectionHidden(2));
    EXPECT_FALSE(h->isSectionHidden(1));
    EXPECT_EQ(h->sectionSize(0), 50);
    EXPECT_EQ(h->sectionSize(4), 20);
    EXPECT_EQ(h->sectionSize(1) + h->sectionSize(3), avail - 70);
    // what was applied is what is saved, not the pixels the star columns have now
    EXPECT_EQ(ColumnWidths::Current(h), QStringLiteral("50,1*,0,1*,20"));

    // the star columns follow the width until a column is resized by hand
    view.resize(600, 200);
    EXPECT_EQ(h->sectionSize(1) + h->sectionSize(3), h->width() - 70);
    // a resize by the view itself (not a drag by the user) keeps the star columns following
    h->resizeSection(4, 25);
    view.resize(500, 200);
    EXPECT_EQ(h->sectionSize(1) + h->sectionSize(3), h->width() - 70);
    // the user drags the edge of column 0
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionSize(0) - 1, 5));
    h->resizeSection(0, 90);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(89, 5));
    const int s1 = h->sectionSize(1);
    view.resize(300, 200);
    EXPECT_EQ(h->sectionSize(1), s1);
    EXPECT_EQ(h->sectionSize(0), 90);
    // resized by hand: the widths are the user's, in pixels
    EXPECT_EQ(ColumnWidths::Current(h),
              ColumnWidths::ToText({90, s1, 0, h->sectionSize(3), h->sectionSize(4)}));

    // applying again shows what was hidden and hides what is now "0"
    ColumnWidths::Apply(h, QStringLiteral("0,1*,1*,1*,1*"));
    EXPECT_TRUE(h->isSectionHidden(0));
    EXPECT_FALSE(h->isSectionHidden(2));
}

TEST(ColumnWidths, AppliedBeforeTheColumnsExist)
{
    // The list view applies its widths before its model has columns; the star columns must
    // still get their share once the columns come, not open at zero width.
    ShownTable t(0);
    QHeaderView *h = t.header();
    ColumnWidths::Apply(h, QStringLiteral("50,1*,1*"));
    t.model.setColumnCount(3);
    EXPECT_EQ(h->sectionSize(0), 50);
    EXPECT_EQ(h->sectionSize(1) + h->sectionSize(2), h->width() - 50);
    EXPECT_GT(h->sectionSize(1), 0);
}

TEST(ColumnWidths, WhatWasAppliedIsSavedUntilTheUserResizesAColumn)
{
    struct Case
    {
        const char *applied;
        int columns;
        const char *saved;
    };
    const Case cases[] = {
        // the brands list's designed widths
        {"22,*,2*,0,0", 5, "22,*,2*,0,0"},
        {" 10 , 2 * ", 2, "10,2*"},
        // one entry per column: a missing entry is the "1*" it stands for, extra ones go
        {"50", 3, "50,1*,1*"},
        {"10,20,30,40", 2, "10,20"},
        {"abc,40", 2, "1*,40"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.applied);
        ShownTable t(c.columns);
        ColumnWidths::Apply(t.header(), QString::fromUtf8(c.applied));
        // the window is resized: the star columns follow, the text saved does not change
        t.view.resize(520, 200);
        EXPECT_EQ(ColumnWidths::Current(t.header()), QString::fromUtf8(c.saved));
    }

    // Nothing applied, or an empty text: the present widths.
    ShownTable t(2);
    EXPECT_EQ(
        ColumnWidths::Current(t.header()),
        QStringLiteral("%1,%2").arg(t.header()->sectionSize(0)).arg(t.header()->sectionSize(1)));
    ColumnWidths::Apply(t.header(), QString());
    EXPECT_EQ(
        ColumnWidths::Current(t.header()),
        QStringLiteral("%1,%2").arg(t.header()->sectionSize(0)).arg(t.header()->sectionSize(1)));

    // A column the view hides since counts as hidden.
    ColumnWidths::Apply(t.header(), QStringLiteral("40,*"));
    t.header()->setSectionHidden(1, true);
    EXPECT_EQ(ColumnWidths::Current(t.header()), QStringLiteral("40,0"));
}

} // namespace tst_columnwidths
