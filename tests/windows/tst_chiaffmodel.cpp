// The turnover window's table model, checked by QAbstractItemModelTester through every kind of
// change the window makes: a table put in whole, a cell edited, and the table changed in place
// (a row or a year column gained or lost, a row dragged) and then shown again.

#include "windows/chiaffmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tst_chiaffmodel {

using TurnoverWindow::ChiAffModel;

namespace {

Store::TableChiAff Table(int annee, QList<QStringList> lignes)
{
    Store::TableChiAff t;
    t.AnneeCAlist = annee;
    t.NbColonnes = lignes.isEmpty() ? 2 : int(lignes.first().size());
    t.Lignes = std::move(lignes);
    return t;
}

TEST(ChiAffModel, PassesTheModelTesterThroughEveryChange)
{
    ChiAffModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy lignesAjoutees(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy lignesRetirees(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy colonnesAjoutees(&m, &QAbstractItemModel::columnsInserted);

    m.SetTable(Table(2026, {{QStringLiteral("Vis"), QStringLiteral("10")},
                            {QStringLiteral("Total\t"), QStringLiteral("10")}}));
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("2026"));
    EXPECT_TRUE(m.setData(m.index(0, 1), QStringLiteral("12")));
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("12"));

    // Changed in place, as the end of an edit or a drag does, then shown again: the views hear
    // of every row and column gained or lost before they read it.
    m.Table().Lignes.append({QStringLiteral("Clous"), QStringLiteral("3")});
    m.Rafraichir();
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(lignesAjoutees.count(), 1);
    m.Table().NbColonnes = 3;
    m.Rafraichir();
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(colonnesAjoutees.count(), 1);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("2025"));
    m.Table().Lignes.move(2, 0);
    m.Rafraichir();
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("Clous"));
    m.Table().Lignes.removeLast();
    m.Rafraichir();
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(lignesRetirees.count(), 1);

    m.SetTable(Table(2026, {}));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 2);
}

} // namespace

} // namespace tst_chiaffmodel
