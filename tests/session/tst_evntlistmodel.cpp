/*
 * Checks the event list model: one call fills it, rows are kept in day order with equal days in
 * the order given, a new sort carries persistent indexes along with their rows, and only the text
 * column accepts edits. The second test drives every filling and editing method under
 * QAbstractItemModelTester in fatal mode, so a row count or change notification that disagrees
 * with the rows aborts the run.
 */
#include "printers.h"
#include "session/evntlistmodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

namespace tst_evntlistmodel {

using namespace Store;

namespace {

// Builds one event line whose DateTxt is the day written d/MM/yyyy, so 1 January 2024 gives
// "1/01/2024". The record number is left as LignEvnt leaves it, and the model shows it as -1.
LignEvnt Evnt(int no, QDate jour, const char *texte)
{
    LignEvnt l;
    l.Marque = MarqEvnt.toString();
    l.DateTxt = jour.toString(u"d/MM/yyyy");
    l.Texte = QString::fromUtf8(texte);
    l.NoEvnt = no;
    l.Jour = jour;
    return l;
}

TEST(EventsListModel, FilledInOneStepSortedAndFollowedBySelection)
{
    EvntListModel m;
    EXPECT_EQ(m.columnCount(), 6);
    EXPECT_EQ(m.sortColumn(), EvntListModel::ColDate);
    m.setLignes({Evnt(0, QDate(2024, 1, 1), "b"), Evnt(1, QDate(2023, 12, 31), "a"),
                 Evnt(2, QDate(2023, 12, 31), "c")});
    ASSERT_EQ(m.rowCount(), 3);
    // By day, equal days in the order given.
    EXPECT_EQ(m.index(0, EvntListModel::ColTexte).data().toString(), u"a");
    EXPECT_EQ(m.index(1, EvntListModel::ColTexte).data().toString(), u"c");
    EXPECT_EQ(m.index(2, EvntListModel::ColCle).data().toString(), u"2024-01-01");
    EXPECT_EQ(m.index(2, EvntListModel::ColNoEvnt).data().toString(), u"0");
    EXPECT_EQ(m.index(2, EvntListModel::ColNoFiche).data().toString(), u"-1");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Événements"));

    const QPersistentModelIndex suivi(m.index(0, EvntListModel::ColTexte)); // "a"
    // Descending by day puts b (2024) first. a and c share a day and keep their given order, so
    // the tracked "a" moves to row 1.
    m.sort(EvntListModel::ColDate, Qt::DescendingOrder);
    EXPECT_EQ(m.index(0, EvntListModel::ColTexte).data().toString(), u"b");
    EXPECT_EQ(suivi.row(), 1);
    EXPECT_EQ(suivi.data().toString(), u"a");

    // Only the text column is editable.
    EXPECT_TRUE(m.flags(m.index(0, EvntListModel::ColTexte)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, EvntListModel::ColDate)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.setData(m.index(0, EvntListModel::ColDate), QStringLiteral("x")));
    EXPECT_TRUE(m.setData(m.index(0, EvntListModel::ColTexte), QStringLiteral("neuf")));
    EXPECT_EQ(m.ligne(0).Texte, u"neuf");
}

TEST(EventsListModel, PassesTheModelTesterThroughEveryChange)
{
    EvntListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setLignes({Evnt(0, QDate(2024, 1, 1), "b"), Evnt(1, QDate(2023, 12, 31), "a")});
    m.sort(EvntListModel::ColTexte, Qt::DescendingOrder);
    m.sort(EvntListModel::ColDate, Qt::AscendingOrder);
    m.setLigne(0, Evnt(1, QDate(2025, 2, 3), "z"));
    m.insererLigne(1, Evnt(2, QDate(2024, 6, 1), "c"));
    m.insererLigne(m.rowCount(), Evnt(3, QDate(2024, 6, 2), "d"));
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_TRUE(m.setData(m.index(2, EvntListModel::ColTexte), QStringLiteral("e")));
    m.modifierLignes([](QList<LignEvnt> &l) { l.removeAt(0); });
    EXPECT_EQ(m.rowCount(), 3);
    // echangerLignes installs the new lines and hands back the three that were there before.
    const QList<LignEvnt> avant = m.echangerLignes({Evnt(4, QDate(2022, 1, 1), "f")});
    EXPECT_EQ(avant.size(), 3);
    m.setLignesTelles({});
    EXPECT_EQ(m.rowCount(), 0);
    m.setLignesTelles({Evnt(5, QDate(2021, 1, 1), "g"), Evnt(6, QDate(2020, 1, 1), "h")});
    EXPECT_EQ(m.rowCount(), 2);
}

} // namespace

} // namespace tst_evntlistmodel
