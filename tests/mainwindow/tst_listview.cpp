// The record list: its model (checked by QAbstractItemModelTester through every kind of change),
// the turnover order, the fill that selects the shown record, the keys and the striped rows.

#include "mainwindow/listview.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "printers.h"
#include "startedfixture.h"
#include "system/disposal.h"
#include "testsupport.h"
#include "ui/rowstripes.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace tst_listview {

namespace {

// A list row: type, rank, name, postcode, town, country, CA N, CA N-1, date, record number.
QStringList row(const QString &name, const QString &caN, const QString &caN1, int no,
                const QString &type = QStringLiteral("Cl"))
{
    return {type,
            QStringLiteral("3★"),
            name,
            QStringLiteral("75001"),
            QStringLiteral("Paris"),
            QStringLiteral("France"),
            caN,
            caN1,
            QStringLiteral("2024-01-05 10:00:00"),
            QString::number(no)};
}

QStringList namesInOrder(const FicheListModel &m)
{
    QStringList names;
    for (int r = 0; r < m.rowCount(); ++r)
        names.append(m.cell(r, Store::ColNomEts));
    return names;
}

class ListView : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        view.resize(620, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void fill(const QStringList &names)
    {
        QList<QStringList> rows;
        for (int i = 0; i < names.size(); ++i)
            rows.append(row(names[i], QString(), QString(), i));
        view.fillList(rows, -1);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(&view, &press);
    }

    FicheListView view;
};

} // namespace

TEST(ListModel, PassesTheModelTesterThroughEveryChange)
{
    FicheListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({row("b", "1", "2", 0), row("a", "3", "", 1), row("c", "", "5", 2)});
    model.sort(Store::ColNomEts, Qt::AscendingOrder);
    model.sort(Store::ColCAN, Qt::DescendingOrder);
    model.setRowFields(1, row("z", "9", "9", 1));
    EXPECT_EQ(model.appendRow(row("d", "", "", 3)), 3);
    EXPECT_TRUE(model.removeRows(0, 2));
    EXPECT_FALSE(model.removeRows(1, 5));
    model.setRowTexts({QStringLiteral("Cl\t1★\tx\t\t\t\t1\t2\t\t7"), QStringLiteral("Pr")});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.cell(0, Store::ColNoFiche), QStringLiteral("7"));
    EXPECT_EQ(model.cell(1, Store::ColType), QStringLiteral("Pr"));
    EXPECT_EQ(model.cell(1, Store::ColNoFiche), QString());
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// A record's row holds its record's texts. An emptying before a build keeps the rows (and so
// those texts) for the build; an emptying for a reset of the index hands them to the disposal
// thread at once, so that the old records' texts do not outlive the index while it is read
// again. Whether a row still holds the texts shows in the record: its own block is written in
// place only while nothing else holds it.
TEST(ListModel, AnEmptyingForAResetLetsTheRecordsTextsGo)
{
    using T = Fiche::Texte;
    Fiche f;
    f.setCPEtsNom(QStringLiteral("\tAcme"));
    f.setCPPersDateId(QStringLiteral("\t1234"));
    FicheListModel model;
    const auto remplir = [&] {
        model.setSortedRows({ListRow::FromFiche(f, 0, 2024, false)}, model.sortSpec().column,
                            model.sortSpec().order);
        ASSERT_EQ(model.cell(0, Store::ColNomEts), QStringLiteral("Acme"));
    };
    remplir();
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(f.remplacerSurPlace(T::CPPersDateId, u"\t1"));
    EXPECT_EQ(model.takeEmptiedRows().size(), 1);
    EXPECT_TRUE(f.remplacerSurPlace(T::CPPersDateId, u"\t12"));

    remplir();
    model.clear(false);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.takeEmptiedRows().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(Disposal::Pending() == 0, 10000);
    EXPECT_TRUE(f.remplacerSurPlace(T::CPPersDateId, u"\t1"));
    EXPECT_EQ(f.CPPersDateId(), u"\t1");
}

TEST(ListModel, HeadingsAlignmentAndRecordLink)
{
    FicheListModel model;
    const QStringList headings = Localisation::ListFiche_TitreCol().split(QLatin1Char('\t'));
    ASSERT_EQ(model.columnCount(), 11);
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headings.value(c));
    model.setRows({row("a", "1", "2", 12), row("b", "", "", 3), row("c", "", "", 12)});
    for (int c = 0; c < 11; ++c) {
        const auto align =
            Qt::Alignment(model.data(model.index(0, c), Qt::TextAlignmentRole).toInt());
        const bool right = c == 1 || c == 3 || c == 6 || c == 7;
        EXPECT_EQ(bool(align & Qt::AlignRight), right) << "column " << c;
    }
    EXPECT_EQ(model.data(model.index(0, FicheListModel::ColVide)).toString(), QString());
    EXPECT_EQ(model.recordNumber(1), 3);
    EXPECT_EQ(model.recordNumber(7), -1);
    EXPECT_EQ(model.rowOfRecord(12), 2); // the later row wins
    EXPECT_EQ(model.rowOfRecord(4), -1);
}

// A record's row is the last one whose number cell is exactly the number's text: a cell that
// reads as the same number in another way ("007", " 7", "7 ") or is empty is not its row.
TEST(ListModel, RowOfRecordMatchesTheNumbersTextExactly)
{
    const auto ligne = [](const QString &no) {
        return QStringList{
            "Cl", "3★", "Nom", "75011", "Paris", "France", "", "", "2024-01-02 10:00:00", no};
    };
    FicheListModel model;
    model.setRows({ligne("7"), ligne("007"), ligne(" 7"), ligne("7 "), ligne(""), ligne("-1"),
                   ligne("12"), ligne("0")});
    EXPECT_EQ(model.rowOfRecord(7), 0);
    EXPECT_EQ(model.rowOfRecord(0), 7);
    EXPECT_EQ(model.rowOfRecord(-1), 5);
    EXPECT_EQ(model.rowOfRecord(12), 6);
    EXPECT_EQ(model.rowOfRecord(70), -1);
    model.setRows({ligne("007"), ligne("")});
    EXPECT_EQ(model.rowOfRecord(7), -1);
    EXPECT_EQ(model.rowOfRecord(0), -1);
}

TEST(ListModel, TurnoverColumnsSortAsNumbers)
{
    struct Case
    {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    };
    // name, CA N, CA N-1, record number
    const QList<QStringList> rows = {
        row("million", "1 234 567", "0", 0),
        row("milliers", "987 654", "0", 1),
        row("vide", "", "", 2), // hidden zero values read as 0
        row("zero", "0", "5", 3),
        row("egal-b", "10", "3", 5),
        row("egal-a", "10", "3", 4), // same amounts: record number decides
        row("texte", "n/a", "", 6),  // no number: after every number
        row("nbsp", "2\u00A0000", "", 7),
    };
    const Case cases[] = {
        {Store::ColCAN,
         Qt::AscendingOrder,
         {"vide", "zero", "egal-a", "egal-b", "nbsp", "milliers", "million", "texte"}},
        {Store::ColCAN,
         Qt::DescendingOrder,
         {"texte", "million", "milliers", "nbsp", "egal-b", "egal-a", "zero", "vide"}},
        {Store::ColCAN1,
         Qt::AscendingOrder,
         {"vide", "nbsp", "milliers", "million", "texte", "egal-a", "egal-b", "zero"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column * 10 + int(c.order));
        FicheListModel model;
        model.setRows(rows);
        model.sort(c.column, c.order);
        EXPECT_EQ(namesInOrder(model), c.expected);
    }
}

TEST(ListModel, ComparisonsAreStrictWeakOrderings)
{
    FicheListModel model;
    model.setRows({row("Alpha", "1 000", "", 3), row("alpha", "1000", "", 3),
                   row("Éric", "", "x", 1), row("eva", "x", "", 2), row("", "-5", "5", 0),
                   row("bravo", "1 000", "", 2), row("Zoé", "99999999999999999999999", "1", 4)});
    const int n = model.rowCount();
    for (int col : {0, 2, 6, 7, 9}) {
        for (int a = 0; a < n; ++a) {
            EXPECT_EQ(model.compareRows(a, a, col), 0);
            for (int b = 0; b < n; ++b) {
                const int ab = model.compareRows(a, b, col);
                EXPECT_EQ(ab<0, model.compareRows(b, a, col)> 0) << col << ' ' << a << ' ' << b;
                for (int c = 0; c < n; ++c) {
                    const int bc = model.compareRows(b, c, col);
                    const int ac = model.compareRows(a, c, col);
                    if (ab < 0 && bc < 0) {
                        EXPECT_LT(ac, 0) << col << ' ' << a << ' ' << b << ' ' << c;
                    }
                    if (ab == 0 && bc == 0) {
                        EXPECT_EQ(ac, 0) << col << ' ' << a << ' ' << b << ' ' << c;
                    }
                }
            }
        }
    }
}

TEST(ListModel, TextColumnsIgnoreLetterCaseAndKeepTiesInOrder)
{
    FicheListModel model;
    model.setRows({row("bravo", "", "", 0), row("Éric", "", "", 1), row("alpha", "", "", 2),
                   row("eva", "", "", 3), row("Alpha", "", "", 4), row("Charlie", "", "", 5)});
    model.sort(Store::ColNomEts, Qt::AscendingOrder);
    EXPECT_EQ(namesInOrder(model),
              (QStringList{"alpha", "Alpha", "bravo", "Charlie", "Éric", "eva"}));
    model.sort(Store::ColNomEts, Qt::DescendingOrder);
    EXPECT_EQ(namesInOrder(model),
              (QStringList{"eva", "Éric", "Charlie", "bravo", "alpha", "Alpha"}));
    // a later fill comes sorted the same way
    model.setRows({row("a", "", "", 0), row("c", "", "", 1), row("b", "", "", 2)});
    EXPECT_EQ(namesInOrder(model), (QStringList{"c", "b", "a"}));
}

TEST(ListModel, RowsSortedElsewhereAreSortedAgainOnlyWhenTheSortChanged)
{
    const QList<QStringList> rows = {row("bravo", "", "", 0), row("Éric", "", "", 1),
                                     row("alpha", "", "", 2), row("delta", "", "", 3)};
    const struct
    {
        const char *what;
        int modelColumn;
        Qt::SortOrder modelOrder;
        int sortedColumn; // what the rows handed over were sorted by
        Qt::SortOrder sortedOrder;
        QStringList expected;
    } cases[] = {
        {"same sort",
         Store::ColNomEts,
         Qt::DescendingOrder,
         Store::ColNomEts,
         Qt::DescendingOrder,
         {"Éric", "delta", "bravo", "alpha"}},
        {"direction changed meanwhile",
         Store::ColNomEts,
         Qt::AscendingOrder,
         Store::ColNomEts,
         Qt::DescendingOrder,
         {"alpha", "bravo", "delta", "Éric"}},
        {"column changed meanwhile",
         Store::ColNomEts,
         Qt::AscendingOrder,
         Store::ColNoFiche,
         Qt::DescendingOrder,
         {"alpha", "bravo", "delta", "Éric"}},
        {"no sort column now: record order",
         -1,
         Qt::AscendingOrder,
         Store::ColNomEts,
         Qt::AscendingOrder,
         {"bravo", "Éric", "alpha", "delta"}},
        {"handed over unsorted",
         Store::ColNomEts,
         Qt::AscendingOrder,
         -1,
         Qt::AscendingOrder,
         {"alpha", "bravo", "delta", "Éric"}},
    };
    for (const auto &c : cases) {
        FicheListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.sort(c.modelColumn, c.modelOrder);
        QList<ListRow> sorted;
        for (const QStringList &r : rows)
            sorted.append(ListRow::FromFields(r));
        ListOrder::Sort(sorted, c.sortedColumn, c.sortedOrder, ListOrder::MakeCollator());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setSortedRows(sorted, c.sortedColumn, c.sortedOrder);
        EXPECT_EQ(namesInOrder(model), c.expected) << c.what;
        EXPECT_EQ(resets.count(), 1) << c.what;
    }
}

TEST(ListModel, LargeListsSortedInPartsAsInOneStableSort)
{
    // Enough rows to be sorted in several parts at once, with many ties (names differing in
    // letter case and accents only, equal amounts): the result must be that of one stable sort
    // by the same comparison.
    static const char *const kNames[] = {"Dupont", "dupont", "Éclat", "eclat",
                                         "Martin", "martin", "Zoé",   ""};
    QList<QStringList> rows;
    for (int i = 0; i < 20'000; ++i)
        rows.append(row(QString::fromUtf8(kNames[(i * 7) % 8]) + QString::number(i % 5),
                        QString::number(i % 3 * 1000), QString::number(i % 2), i));
    for (int column : {Store::ColNomEts, Store::ColCAN}) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            FicheListModel model;
            model.setRows(rows);
            model.sort(column, order);
            std::vector<int> expected(rows.size());
            std::iota(expected.begin(), expected.end(), 0);
            FicheListModel unsorted;
            unsorted.setRows(rows);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int c = unsorted.compareRows(a, b, column);
                return order == Qt::DescendingOrder ? c > 0 : c < 0;
            });
            QList<int> got, want;
            for (int r = 0; r < model.rowCount(); ++r) {
                got << model.recordNumber(r);
                want << expected[std::size_t(r)];
            }
            EXPECT_EQ(got, want) << column << ' ' << int(order);
        }
    }
}

TEST(ListRow, KeepsTheTenFieldsAsOneText)
{
    const struct
    {
        const char *what;
        QString text;
        QString kept;   // the row's text
        QString field2; // its name field
    } cases[] = {
        {"ten fields", "Cl\t3★\tAcme\t1\t2\t3\t1 000\t\t2024-01-05 10:00:00\t7",
         "Cl\t3★\tAcme\t1\t2\t3\t1 000\t\t2024-01-05 10:00:00\t7", "Acme"},
        {"missing fields are empty", "Cl\t3★\tAcme", "Cl\t3★\tAcme\t\t\t\t\t\t\t", "Acme"},
        {"extra fields are dropped", "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl",
         "a\tb\tc\td\te\tf\tg\th\ti\tj", "c"},
        {"empty text", "", "\t\t\t\t\t\t\t\t\t", ""},
    };
    for (const auto &c : cases) {
        const ListRow r = ListRow::FromText(c.text);
        EXPECT_EQ(r.Text(), c.kept) << c.what;
        EXPECT_EQ(r.cell(Store::ColNomEts), c.field2) << c.what;
        EXPECT_EQ(ListRow::FromFields(c.kept.split(u'\t')).Text(), c.kept) << c.what;
    }

    // A field that holds a TAB itself stays one field when the row is made from its fields.
    const ListRow tab = ListRow::FromFields(row("A\tB", "1 000", "", 4));
    EXPECT_EQ(tab.cell(Store::ColNomEts), QStringLiteral("A\tB"));
    EXPECT_EQ(tab.cell(Store::ColCAN), QStringLiteral("1 000"));
    EXPECT_EQ(tab.caKey(0).value, 1000);
    EXPECT_EQ(tab.noKey().value, 4);

    // The record number is the last field: renumbering rewrites it and its key.
    ListRow renumbered = ListRow::FromFields(row("Acme", "", "", 12));
    renumbered.SetRecordNumberText(u"3");
    EXPECT_EQ(renumbered.cell(Store::ColNoFiche), QStringLiteral("3"));
    EXPECT_EQ(renumbered.noKey().value, 3);
    EXPECT_EQ(renumbered.cell(Store::ColDateModif), QStringLiteral("2024-01-05 10:00:00"));
}

TEST(ListModel, RetirerFichesDropsAndRenumbersInOnePass)
{
    // Rows sorted by name, so that row order and record order differ.
    FicheListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.sort(Store::ColNomEts, Qt::AscendingOrder);
    model.setRows({row("e", "", "", 0), row("d", "", "", 1), row("c", "", "", 2),
                   row("b", "", "", 3), row("a", "", "", 4),
                   row("x", "", "", -1)}); // a row without a record stays as it is
    const QList<int> nouvelle = model.removeRecords(Store::Renumerotation(5, {1, 3}));
    // Before: a4 b3 c2 d1 e0 x-1
    EXPECT_EQ(nouvelle, (QList<int>{0, -1, 1, -1, 2, 3}));
    EXPECT_EQ(namesInOrder(model), (QStringList{"a", "c", "e", "x"}));
    QList<int> nos;
    for (int r = 0; r < model.rowCount(); ++r)
        nos << model.recordNumber(r);
    EXPECT_EQ(nos, (QList<int>{2, 1, 0, -1}));
    // The keys follow the new numbers: sorting by the record number still works.
    model.sort(Store::ColNoFiche, Qt::AscendingOrder);
    EXPECT_EQ(namesInOrder(model), (QStringList{"x", "e", "c", "a"}));
}

TEST_F(ListView, RetirerFichesKeepsTheSelectionTheCurrentRowAndTheTopRow)
{
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
    fill(names);
    QItemSelectionModel *sel = view.selectionModel();
    for (int r : {5, 60, 61, 70})
        sel->select(view.ficheModel()->index(r, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->setCurrentIndex(view.ficheModel()->index(60, 0), QItemSelectionModel::NoUpdate);
    view.verticalScrollBar()->setValue(50);
    ASSERT_EQ(view.verticalScrollBar()->value(), 50);

    QList<int> partis = {5, 61};
    for (int i = 20; i < 30; ++i)
        partis << i;
    view.removeRecords(Store::Renumerotation(100, partis));

    ASSERT_EQ(view.ficheModel()->rowCount(), 88);
    QStringList selected;
    for (int r : view.selectedRowNumbers())
        selected << view.ficheModel()->cell(r, Store::ColNomEts);
    EXPECT_EQ(selected, (QStringList{"n60", "n70"}));
    EXPECT_EQ(view.ficheModel()->cell(view.currentIndex().row(), Store::ColNomEts),
              QStringLiteral("n60"));
    EXPECT_EQ(view.ficheModel()->recordNumber(view.currentIndex().row()), 49);
    // n50 was the top row; it still is.
    EXPECT_EQ(view.ficheModel()->cell(view.verticalScrollBar()->value(), Store::ColNomEts),
              QStringLiteral("n50"));
}

// The rows prepared from a snapshot (as on a worker) and put in place: the same rows, order,
// record numbers, selection, current row and top row as the one-pass removal; the snapshot's
// rows are never written.
TEST_F(ListView, PreparedRemovalKeepsWhatTheOnePassRemovalKeeps)
{
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("n%1").arg((i * 37) % 100, 2, 10, QLatin1Char('0'));
    QList<int> partis = {0, 5, 61, 99};
    for (int i = 20; i < 30; ++i)
        partis << i;
    const Store::Renumerotation ren(100, partis);
    view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);

    struct Etat
    {
        QStringList noms;
        QList<int> nos, selection;
        int courante = -1, haut = -1;
    };
    const auto preparer = [&] {
        fill(names);
        QItemSelectionModel *sel = view.selectionModel();
        for (int r : {0, 5, 60, 61, 70, 99})
            sel->select(view.ficheModel()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel->setCurrentIndex(view.ficheModel()->index(60, 0), QItemSelectionModel::NoUpdate);
        view.verticalScrollBar()->setValue(50);
    };
    const auto etat = [&] {
        Etat e;
        e.noms = namesInOrder(*view.ficheModel());
        for (int r = 0; r < view.ficheModel()->rowCount(); ++r)
            e.nos << view.ficheModel()->recordNumber(r);
        e.selection = view.selectedRowNumbers();
        e.courante = view.currentIndex().row();
        e.haut = view.verticalScrollBar()->value();
        return e;
    };

    preparer();
    const QList<int> nouvelleAttendue = view.removeRecords(ren);
    const Etat attendu = etat();

    preparer();
    QList<ListRow> snapshot = view.ficheModel()->rowsSnapshot();
    const QList<ListRow> avant = snapshot;
    FicheListModel::RowsAfterRemoval prep = FicheListModel::prepareRemoval(snapshot, ren);
    for (qsizetype i = 0; i < avant.size(); ++i)
        ASSERT_EQ(view.ficheModel()->cell(int(i), Store::ColNoFiche),
                  avant.at(i).cell(Store::ColNoFiche));
    QSignalSpy resets(view.ficheModel(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(view.installRemoval(snapshot, prep));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(snapshot.isEmpty());
    EXPECT_EQ(prep.newRows, nouvelleAttendue);
    const Etat e = etat();
    EXPECT_EQ(e.noms, attendu.noms);
    EXPECT_EQ(e.nos, attendu.nos);
    EXPECT_EQ(e.selection, attendu.selection);
    EXPECT_EQ(e.courante, attendu.courante);
    EXPECT_EQ(e.haut, attendu.haut);
}

TEST_F(ListView, PreparedRemovalIsRefusedWhenTheRowsChanged)
{
    fill({"a", "b", "c"});
    const Store::Renumerotation ren(3, {1});
    QList<ListRow> snapshot = view.ficheModel()->rowsSnapshot();
    FicheListModel::RowsAfterRemoval prep = FicheListModel::prepareRemoval(snapshot, ren);
    view.ficheModel()->setRowFields(2, row("c2", "", "", 2));
    view.selectionModel()->select(view.ficheModel()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(view.installRemoval(snapshot, prep));
    EXPECT_EQ(namesInOrder(*view.ficheModel()), (QStringList{"a", "b", "c2"}));
    EXPECT_EQ(view.selectedRowNumbers(), QList<int>{2});
}

TEST_F(ListView, FillSelectsTheShownRecordOnly)
{
    const QList<QStringList> rows = {row("a", "", "", 4), row("b", "", "", 7), row("c", "", "", 9)};
    EXPECT_EQ(view.fillList(rows, 7), 1);
    EXPECT_EQ(view.selectedRowNumbers(), QList<int>{1});
    EXPECT_EQ(view.fillList(rows, -1), -1);
    EXPECT_TRUE(view.selectedRowNumbers().isEmpty());
    EXPECT_EQ(view.fillList(rows, 5), -1);
    EXPECT_TRUE(view.selectedRowNumbers().isEmpty());
    EXPECT_EQ(view.fillList({}, 7), -1);
    EXPECT_EQ(view.ficheModel()->rowCount(), 0);
}

TEST_F(ListView, SortingKeepsTheSelectionOnItsRecords)
{
    view.fillList({row("c", "", "", 0), row("a", "", "", 1), row("b", "", "", 2)}, 0);
    view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), Store::ColNomEts);
    ASSERT_EQ(view.selectedRowNumbers(), QList<int>{2});
    EXPECT_EQ(view.ficheModel()->recordNumber(2), 0);
    // a click on a heading sorts by that column
    view.horizontalHeader()->setSortIndicator(Store::ColNoFiche, Qt::DescendingOrder);
    EXPECT_EQ(view.headingIndex(), Store::ColNoFiche);
    EXPECT_EQ(view.ficheModel()->recordNumber(0), 2);
}

TEST_F(ListView, LinkColumnsStayHiddenAndWidthsSurviveAFill)
{
    EXPECT_TRUE(view.isColumnHidden(9));
    EXPECT_TRUE(view.isColumnHidden(10));
    view.setColumnWidthsText(QStringLiteral("30,30,100,60,50,60,70,70,30,40,40"));
    EXPECT_TRUE(view.isColumnHidden(9));
    EXPECT_TRUE(view.isColumnHidden(10));
    EXPECT_EQ(view.columnWidth(2), 100);
    fill({"x", "y"});
    EXPECT_EQ(view.columnWidth(2), 100);
    EXPECT_EQ(view.columnWidthsText(), QStringLiteral("30,30,100,60,50,60,70,70,30,0,0"));
    EXPECT_EQ(view.objectName(), QStringLiteral("ListboxFichCP"));
    EXPECT_FALSE(view.accessibleName().isEmpty());
}

TEST_F(ListView, TypeToFind)
{
    struct Case
    {
        Qt::Key key;
        const char *text;
        int selected; // -2: selection unchanged
    };
    // sorted by name, ascending; the key finds the first row not sorting below it
    const Case cases[] = {
        {Qt::Key_M, "m", 3},        {Qt::Key_M, "M", 3},      {Qt::Key_B, "b", 2},
        {Qt::Key_A, "a", 1},        {Qt::Key_Z, "z", -1}, // every name begins lower: nothing stays selected
        {Qt::Key_4, "4", 1},                              // digits sort before letters
        {Qt::Key_unknown, "é", -2}, {Qt::Key_Minus, "-", -2}, {Qt::Key_Space, " ", -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        fill({"alpha", "Bravo", "", "mike", "Mini", "oscar", "papa", "quebec"});
        view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
        // order now: "", alpha, Bravo, mike, Mini, oscar, papa, quebec -> the empty cell never qualifies
        view.selectOnly(6);
        key(c.key, Qt::NoModifier, QString::fromUtf8(c.text));
        EXPECT_EQ(view.listIndex(), c.selected == -2 ? 6 : c.selected);
        EXPECT_LE(view.selectedRowNumbers().size(), 1);
    }
}

// Each row's first character compared with the key, one row after the other: the row the walk
// must find, whatever order the rows stand in.
int FirstRowAtOrAfter(const FicheListModel &m, QChar key, int column)
{
    const QString k(key.toUpper());
    for (int i = 0; i < m.rowCount(); ++i) {
        const QString text = m.cell(i, column);
        if (text.isEmpty())
            continue;
        const qsizetype len = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
        if (m.collator().compare(text.left(len).toUpper(), k) >= 0)
            return i;
    }
    return -1;
}

TEST_F(ListView, TypeToFindFindsTheFirstRowAtOrAfterTheKeyInAnyOrder)
{
    // Accented and lower-case first letters, one that grows when upper-cased, characters outside
    // the basic plane, a lone surrogate, digits, blanks and empty cells, the same first letters
    // met again further down.
    const QStringList names = {
        QStringLiteral("zulu"),       QStringLiteral("École"), QStringLiteral("eb"),
        QStringLiteral(""),           QStringLiteral("ßeta"),  QStringLiteral("\U0001D49Cbc"),
        QStringLiteral("\U0001F600"), QString(QChar(0xD835)),  QStringLiteral("9 rue"),
        QStringLiteral(" blanc"),     QStringLiteral("Ärger"), QStringLiteral("ärger"),
        QStringLiteral("Øre"),        QStringLiteral("Ωmega"), QStringLiteral("Mike"),
        QStringLiteral("mike"),       QStringLiteral("Éa"),    QStringLiteral("Ea"),
        QStringLiteral("1"),          QStringLiteral("zz"),    QStringLiteral("\U0001D49Cz"),
        QStringLiteral("yankee"),     QStringLiteral("Bravo"), QStringLiteral("ǆ")};
    QList<QStringList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append(row(names[i], QString::number((i * 7) % 5), QString(), i,
                        i % 3 ? QStringLiteral("Pr") : QStringLiteral("Cl")));
    const QString keys = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    struct Ordre
    {
        int column;
        Qt::SortOrder order;
    };
    const Ordre ordres[] = {{-1, Qt::AscendingOrder},
                            {Store::ColNomEts, Qt::AscendingOrder},
                            {Store::ColNomEts, Qt::DescendingOrder},
                            {Store::ColType, Qt::DescendingOrder},
                            {Store::ColCAN, Qt::AscendingOrder},
                            {Store::ColNoFiche, Qt::DescendingOrder}};
    for (const Ordre &o : ordres) {
        view.fillList(rows, -1);
        if (o.column >= 0)
            view.setHeadingIndex(o.column, o.order);
        const FicheListModel &m = *view.ficheModel();
        for (const int column : {int(Store::ColType), int(Store::ColNomEts), int(Store::ColCAN),
                                 int(Store::ColNoFiche)})
            for (const QChar k : keys) {
                SCOPED_TRACE(QStringLiteral("sorted by %1 (%2), column %3, key %4")
                                 .arg(o.column)
                                 .arg(int(o.order))
                                 .arg(column)
                                 .arg(k)
                                 .toStdString());
                EXPECT_EQ(view.typeToFindRow(k, column), FirstRowAtOrAfter(m, k, column));
            }
        // A column the rows have no text in finds nothing.
        EXPECT_EQ(view.typeToFindRow(QChar(u'A'), FicheListModel::NbChampsLigne), -1);
        EXPECT_EQ(view.typeToFindRow(QChar(u'A'), -1), -1);
    }
    // The rows found are those the key press selects.
    view.fillList(rows, -1);
    view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
    key(Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    EXPECT_EQ(view.listIndex(),
              FirstRowAtOrAfter(*view.ficheModel(), QChar(u'E'), Store::ColNomEts));
    EXPECT_GE(view.listIndex(), 0);
}

TEST_F(ListView, TypeToFindOverALongListFindsTheFirstRowWhereverItLies)
{
    // Long enough to be walked in several parts side by side: the row found is the first one
    // from the top, in whichever part it lies, whether a later part found one too or not.
    const int n = 4 * 16384 + 101;
    QList<QStringList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.append(row(i % 7 ? QStringLiteral("alpha") : QString(), QString(), QString(), i));
    view.fillList(rows, -1);
    ASSERT_EQ(view.headingIndex(), -1);
    FicheListModel &m = *view.ficheModel();
    const auto nommer = [&](int r, const QString &nom) {
        m.setRowFields(r, row(nom, QString(), QString(), r));
    };
    const int q = n / 4;
    struct Case
    {
        const char *trace;
        QList<int> mike; // rows named "mike", the others "alpha" or empty
        int trouvee;
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"first row", {0, q, n - 1}, 0},
        {"last row of the first quarter", {q - 1, 2 * q + 5}, q - 1},
        {"first row of the second quarter", {q, 3 * q}, q},
        {"only in the last quarter, then near the end", {3 * q + 17, n - 1}, 3 * q + 17},
        {"last row alone", {n - 1}, n - 1},
        {"two in the third quarter", {2 * q + 300, 2 * q + 3}, 2 * q + 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trace);
        for (const int r : c.mike)
            nommer(r, QStringLiteral("mike"));
        EXPECT_EQ(view.typeToFindRow(QChar(u'M'), Store::ColNomEts), c.trouvee);
        EXPECT_EQ(view.typeToFindRow(QChar(u'M'), Store::ColNomEts),
                  FirstRowAtOrAfter(m, QChar(u'M'), Store::ColNomEts));
        EXPECT_EQ(view.typeToFindRow(QChar(u'A'), Store::ColNomEts), c.mike.contains(0) ? 0 : 1);
        EXPECT_EQ(view.typeToFindRow(QChar(u'N'), Store::ColNomEts), -1);
        for (const int r : c.mike)
            nommer(r, r % 7 ? QStringLiteral("alpha") : QString());
    }
}

TEST_F(ListView, TypeToFindUsesColumnZeroWhenUnsortedAndKeepsTheRowAboveVisible)
{
    QList<QStringList> rows;
    for (int i = 0; i < 200; ++i)
        rows.append(row(QStringLiteral("n%1").arg(i), "", "", i,
                        i < 150 ? QStringLiteral("Au") : QStringLiteral("Pr")));
    view.fillList(rows, -1);
    ASSERT_EQ(view.headingIndex(), -1);
    key(Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    EXPECT_EQ(view.listIndex(), 150);
    EXPECT_EQ(view.rowAt(0), 149);
}

TEST_F(ListView, ArrowsDeleteAndOpen)
{
    fill({"a", "b", "c", "d"});
    QSignalSpy follow(&view, &FicheListView::followRequested);
    QSignalSpy open(&view, &FicheListView::recordActivated);
    QSignalSpy del(&view, &FicheListView::deleteRequested);

    view.selectOnly(2);
    key(Qt::Key_Up);
    ASSERT_EQ(follow.size(), 1);
    EXPECT_EQ(follow.takeFirst().at(0).toInt(), 1);
    EXPECT_EQ(view.listIndex(), 1); // the list moved its own selection too
    view.selectOnly(0);
    key(Qt::Key_Up);
    EXPECT_EQ(follow.takeFirst().at(0).toInt(), 0);
    view.selectOnly(3);
    key(Qt::Key_Down);
    EXPECT_EQ(follow.takeFirst().at(0).toInt(), 3);

    view.selectOnly(2);
    key(Qt::Key_Right);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(view.listIndex(), 2);

    // None selected: the framed current row is taken as the selected one.
    view.selectOnly(-1);
    key(Qt::Key_Left);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(view.selectedRowNumbers(), QList<int>{2});

    // Left or Right with none selected and none current, or several selected: a beep and
    // nothing else
    const int beeps = Fncts::BeepCount();
    view.selectOnly(-1);
    view.selectionModel()->clearCurrentIndex();
    key(Qt::Key_Left);
    view.selectAll();
    key(Qt::Key_Right);
    EXPECT_EQ(open.size(), 0);
    EXPECT_EQ(Fncts::BeepCount(), beeps + 2);

    key(Qt::Key_Delete);
    key(Qt::Key_Backspace);
    EXPECT_EQ(del.size(), 2);
}

// No key acts with Control held; in a list of one row, selected, only the keys that open its
// record do (Left, Right, Return).
TEST_F(ListView, NoKeyActsWithControlHeldAndOnlyOpeningOnAOneRowList)
{
    QSignalSpy follow(&view, &FicheListView::followRequested);
    QSignalSpy open(&view, &FicheListView::recordActivated);
    QSignalSpy ouvrir(&view, &FicheListView::openRequested);
    QSignalSpy del(&view, &FicheListView::deleteRequested);
    fill({"a", "b", "c"});
    view.selectOnly(1);
    for (int k : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Delete, Qt::Key_Return})
        key(k, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    EXPECT_EQ(follow.size() + open.size() + ouvrir.size() + del.size(), 0);
    fill({"a"});
    view.selectOnly(0);
    for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete})
        key(k);
    key(Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(follow.size() + open.size() + ouvrir.size() + del.size(), 0);
    EXPECT_EQ(view.listIndex(), 0);
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(open.size(), 2);
    EXPECT_EQ(ouvrir.size(), 1);
}

// With no row selected the first Up or Down selects the first row (the window follows it),
// whatever the current cell and however many rows the list has.
TEST_F(ListView, FirstArrowWithoutSelectionSelectsTheFirstRow)
{
    const struct
    {
        QStringList noms;
        int touche;
        int courante; // the current row before the key, -1 for none
    } cases[] = {{{"a"}, Qt::Key_Down, -1},
                 {{"a"}, Qt::Key_Up, 0},
                 {{"a", "b", "c"}, Qt::Key_Down, 0},
                 {{"a", "b", "c"}, Qt::Key_Up, 2},
                 {{"a", "b", "c"}, Qt::Key_Down, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.noms.join(u',').toStdString() + " " + std::to_string(c.touche));
        fill(c.noms);
        view.selectOnly(-1);
        view.selectionModel()->setCurrentIndex(c.courante < 0 ? QModelIndex()
                                                              : view.model()->index(c.courante, 2),
                                               QItemSelectionModel::NoUpdate);
        ASSERT_FALSE(view.selectionModel()->hasSelection());
        QSignalSpy follow(&view, &FicheListView::followRequested);
        key(c.touche);
        EXPECT_EQ(view.selectedRowNumbers(), QList<int>{0});
        ASSERT_EQ(follow.size(), 1);
        EXPECT_EQ(follow.first().at(0).toInt(), 0);
    }
}

TEST_F(ListView, CommandsNotAllowedOnlyBeep)
{
    fill({"a", "b", "c"});
    view.selectOnly(1);
    QSignalSpy follow(&view, &FicheListView::followRequested);
    QSignalSpy open(&view, &FicheListView::recordActivated);
    QSignalSpy del(&view, &FicheListView::deleteRequested);
    Fncts::SetJobRunning(true);
    const int beeps = Fncts::BeepCount();
    key(Qt::Key_Down);
    key(Qt::Key_Delete);
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    const QRect r = view.visualRect(view.ficheModel()->index(0, 2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
    Fncts::SetJobRunning(false);
    EXPECT_EQ(follow.size() + open.size() + del.size(), 0);
    EXPECT_GE(Fncts::BeepCount(), beeps + 5);
    EXPECT_EQ(view.listIndex(), 0); // the list's own handling still moved the selection
}

TEST_F(ListView, ClicksFollowAndDoubleClickOpens)
{
    fill({"a", "b", "c"});
    QSignalSpy follow(&view, &FicheListView::followRequested);
    QSignalSpy open(&view, &FicheListView::recordActivated);
    const QRect r = view.visualRect(view.ficheModel()->index(2, 2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_GE(follow.size(), 1);
    EXPECT_EQ(follow.first().at(0).toInt(), 2);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first().at(0).toInt(), 2);
}

// A double click opens the record its first press was on, and selects that row alone, whatever
// the first click's work did to the rows before the second press (the main window stores a new
// record shown in the record window: its row is added at the end and selected, and the list
// scrolls to it). A double click whose first press was on no row, or not the list's within the
// interval, opens the row selected as the list's own handling leaves it.
TEST_F(ListView, DoubleClickOpensTheRecordPressed)
{
    enum class Travail { Rien, NouvelleLigne, Tri };
    const struct Cas
    {
        const char *quoi;
        int nbLignes;
        Travail travail; // what the first click's work does to the rows
        int pressee;     // the row pressed first, -1 below the last row
        int doublee;     // the row under the pointer at the second press (as shown before the work)
        bool tardif;     // the first press the list got was longer ago than the interval
        int attendue;    // the record opened, -1 for none
    } cas[] = {
        {"nothing moved", 3, Travail::Rien, 1, 1, false, 1},
        {"a new record's row added and selected", 3, Travail::NouvelleLigne, 1, 1, false, 1},
        {"a new record's row added and selected, the list scrolled", 40, Travail::NouvelleLigne, 39,
         39, false, 39},
        {"the rows sorted the other way", 40, Travail::Tri, 38, 38, false, 38},
        {"below the last row", 3, Travail::Rien, -1, -1, false, -1},
        {"the list's last press long before, on another row", 3, Travail::Rien, 0, 2, true, 2},
    };
    const quint64 intervalle = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    quint64 temps = 1000;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        QStringList noms;
        for (int i = 0; i < c.nbLignes; ++i)
            noms.append(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')));
        view.setHeadingIndex(Store::ColNomEts, Qt::AscendingOrder);
        fill(noms);
        view.scrollToBottom();
        const auto point = [&](int ligne) {
            if (ligne < 0)
                return QPoint(view.viewport()->width() / 2,
                              view.rowViewportPosition(c.nbLignes - 1) + view.rowHeight(0) * 3 / 2);
            return view.visualRect(view.ficheModel()->index(ligne, Store::ColNomEts)).center();
        };
        const QPoint ici = point(c.pressee), la = point(c.doublee);
        ASSERT_TRUE(view.viewport()->rect().contains(ici) && view.viewport()->rect().contains(la));

        QObject travail;
        QObject::connect(&view, &FicheListView::followRequested, &travail, [&] {
            if (c.travail == Travail::NouvelleLigne)
                view.selectOnly(view.ficheModel()->appendRow(row("Zqak", "", "", c.nbLignes)));
            else if (c.travail == Travail::Tri)
                view.setHeadingIndex(Store::ColNomEts, Qt::DescendingOrder);
        });
        QSignalSpy open(&view, &FicheListView::recordActivated);
        const auto souris = [&](QEvent::Type type, QPoint p) {
            QMouseEvent e(type, p, view.viewport()->mapToGlobal(p), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
            e.setTimestamp(temps += 10);
            QApplication::sendEvent(view.viewport(), &e);
        };
        souris(QEvent::MouseButtonPress, ici);
        souris(QEvent::MouseButtonRelease, ici);
        if (c.tardif)
            temps += intervalle;
        // The work moved another record under the pointer, or the selection to another row.
        if (c.travail != Travail::Rien) {
            EXPECT_TRUE(view.ficheModel()->recordNumber(view.indexAt(la).row()) != c.attendue
                        || view.recordsOfRows(view.selectedRowNumbers()) != QList{c.attendue});
        }
        QSignalSpy follow(&view, &FicheListView::followRequested);
        souris(QEvent::MouseButtonDblClick, la);
        souris(QEvent::MouseButtonRelease, la);

        const auto fiche = [&](const QList<QVariant> &signal) {
            const int r = signal.at(0).toInt();
            return r < 0 ? -1 : view.ficheModel()->recordNumber(r);
        };
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(fiche(open.first()), c.attendue);
        // No other record is followed once the double click is over.
        for (const QList<QVariant> &suivie : follow)
            EXPECT_EQ(fiche(suivie), c.attendue);
        EXPECT_EQ(view.recordsOfRows(view.selectedRowNumbers()),
                  c.attendue < 0 ? QList<int>{} : QList<int>{c.attendue});
        temps += intervalle;
    }
}

TEST(RowStripes, ColoursByAppearance)
{
    struct Case
    {
        int row;
        bool dark;
        QRgb colour; // 0: none painted
    };
    const Case cases[] = {
        {0, true, 0x292626},  {1, true, 0x211E1E}, {2, true, 0x292626},
        {0, false, 0xF3F6FA}, {1, false, 0},       {4, false, 0xF3F6FA},
    };
    for (const Case &c : cases) {
        const auto col = RowStripes::Colour(c.row, c.dark);
        EXPECT_EQ(col.has_value(), c.colour != 0) << c.row << c.dark;
        if (col) {
            EXPECT_EQ(col->rgb() & 0xFFFFFF, c.colour) << c.row << c.dark;
        }
    }
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    EXPECT_FALSE(RowStripes::IsDark(light));
    EXPECT_TRUE(RowStripes::IsDark(dark));
}

TEST_F(ListView, TheDelegateDrawsTurnoversRightAligned)
{
    struct Probe : RowStripes::Delegate
    {
        using RowStripes::Delegate::initStyleOption;
    } probe;
    fill({"a"});
    for (int c : {2, 6}) {
        QStyleOptionViewItem opt;
        opt.initFrom(&view);
        probe.initStyleOption(&opt, view.ficheModel()->index(0, c));
        EXPECT_EQ(bool(opt.displayAlignment & Qt::AlignRight), c == 6);
    }
}

TEST_F(ListView, RowsArePaintedWithTheirStripes)
{
    fill({"a", "b", "c"});
    view.selectOnly(-1);
    for (bool darkMode : {false, true}) {
        QPalette p = view.palette();
        p.setColor(QPalette::Window,
                   darkMode ? QColor(0x20, 0x20, 0x20) : QColor(0xEF, 0xEF, 0xEF));
        p.setColor(QPalette::Base, darkMode ? QColor(0x10, 0x10, 0x10) : QColor(Qt::white));
        view.setPalette(p);
        const QImage img = view.viewport()->grab().toImage();
        for (int r = 0; r < 2; ++r) {
            // the right end of the country column: no text is drawn there
            const QRect cell = view.visualRect(view.ficheModel()->index(r, 5));
            const QColor got = img.pixelColor(cell.right() - 2, cell.center().y());
            const auto want = RowStripes::Colour(r, darkMode).value_or(p.color(QPalette::Base));
            EXPECT_EQ(got.rgb() & 0xFFFFFF, want.rgb() & 0xFFFFFF)
                << "row " << r << " dark " << darkMode;
        }
    }
}

// A large list is sorted on a worker thread: until the order is ready the rows stay where they
// were; then they land exactly where the sort on the main thread puts them, the selection with
// them. Rows changed meanwhile are sorted as they are then; a fill meanwhile makes the sort
// needless.
TEST_F(ListView, LargeListSortsOnAWorkerAndKeepsTheSelection)
{
    const int n = FicheListModel::SortSurPlace + 500;
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows.append(row(QStringLiteral("Nom %1").arg((i * 7919) % n, 6, 10, QLatin1Char('0')),
                        QString::number((i * 31) % 1000), QString(), i));
    enum class Pendant { Rien, LigneChangee, Remplissage };
    for (const Pendant pendant : {Pendant::Rien, Pendant::LigneChangee, Pendant::Remplissage}) {
        SCOPED_TRACE(int(pendant));
        FicheListModel *model = view.ficheModel();
        view.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        model->sort(-1);
        model->setRows(rows);
        view.selectionModel()->select(model->index(10, 0), QItemSelectionModel::ClearAndSelect
                                                               | QItemSelectionModel::Rows);
        const int noChoisi = model->recordNumber(10);
        const QStringList avant = namesInOrder(*model);

        QSignalSpy installe(model, &FicheListModel::sortInstalled);
        QHeaderView *h = view.horizontalHeader();
        if (pendant == Pendant::Rien) {
            // What the user does: two clicks on the heading, ascending then descending.
            const QPoint centre(h->sectionViewportPosition(Store::ColNomEts)
                                    + h->sectionSize(Store::ColNomEts) / 2,
                                h->height() / 2);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centre);
            ASSERT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
        } else {
            h->setSortIndicator(Store::ColNomEts, Qt::DescendingOrder);
        }
        ASSERT_TRUE(model->sortPending());
        EXPECT_EQ(namesInOrder(*model), avant);
        EXPECT_EQ(model->sortColumn(), Store::ColNomEts);

        QList<QStringList> attendu = rows;
        if (pendant == Pendant::LigneChangee) {
            QStringList r =
                row(QStringLiteral("ZZZ d'abord"), QString(), QString(), model->recordNumber(20));
            model->setRowFields(20, r);
            attendu[model->recordNumber(20)] = r;
        } else if (pendant == Pendant::Remplissage) {
            attendu = rows.mid(0, 50);
            model->setRows(attendu);
        }

        if (pendant == Pendant::Remplissage) {
            // The fill came sorted the new way: nothing is left to install.
            QTest::qWait(300);
            EXPECT_EQ(installe.count(), 0);
        } else {
            ASSERT_TRUE(installe.wait(10000));
        }
        EXPECT_FALSE(model->sortPending());

        FicheListModel reference;
        reference.sort(Store::ColNomEts, Qt::DescendingOrder);
        reference.setRows(attendu);
        EXPECT_EQ(namesInOrder(*model), namesInOrder(reference));
        if (pendant != Pendant::Remplissage) {
            const QModelIndexList choisis = view.selectionModel()->selectedRows();
            ASSERT_EQ(choisis.size(), 1);
            EXPECT_EQ(model->recordNumber(choisis.first().row()), noChoisi);
        }
    }
}

namespace {

// The selection read from its ranges: the rows each once in increasing order, the first of them,
// and their records, whatever ranges a user's clicks left (overlapping, out of order, one row
// each, or every row as Ctrl+A selects them).
TEST_F(ListView, SelectionReadFromItsRanges)
{
    fill({"a", "b", "c", "d", "e", "f", "g", "h"});
    struct Cas
    {
        QList<std::pair<int, int>> plages;
        QList<int> lignes;
    };
    const Cas cas[] = {
        {{}, {}},
        {{{5, 5}}, {5}},
        {{{4, 6}, {1, 2}}, {1, 2, 4, 5, 6}},
        {{{2, 5}, {3, 7}, {0, 0}}, {0, 2, 3, 4, 5, 6, 7}},
        {{{0, 7}}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Cas &c : cas) {
        QItemSelection sel;
        for (const auto &[haut, bas] : c.plages)
            sel.append(
                QItemSelectionRange(view.ficheModel()->index(haut, 0),
                                    view.ficheModel()->index(bas, FicheListModel::NbColonnes - 1)));
        view.selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(view.selectedRowNumbers(), c.lignes);
        EXPECT_EQ(FicheListView::rowsOfRanges(view.selectedRanges()), c.lignes);
        EXPECT_EQ(view.listIndex(), c.lignes.isEmpty() ? -1 : c.lignes.first());
        QList<int> nos;
        for (int r : c.lignes)
            nos << view.ficheModel()->recordNumber(r);
        EXPECT_EQ(view.recordsOfRows(c.lignes), nos);
        const QList<int> horsListe{-1, 99};
        EXPECT_EQ(
            FicheListModel::recordNumbers(view.ficheModel()->rowsSnapshot(), c.lignes + horsListe),
            nos + QList<int>(2, -1));
    }
    view.selectAll();
    EXPECT_EQ(view.listIndex(), 0);
    // The headings show no selection: their own stays empty.
    EXPECT_FALSE(view.horizontalHeader()->selectionModel()->hasSelection());
}

// Before a deletion's rows go, the rows of its records leave the selection and the other selected
// rows keep it, in one range per run of consecutive rows; the current row stays.
TEST_F(ListView, DeselectRecordsKeepsTheOtherSelectedRows)
{
    fill({"a", "b", "c", "d", "e", "f", "g", "h"});
    struct Cas
    {
        const char *quoi;
        QList<int> nos;    // the records leaving
        QList<int> restes; // the rows still selected after
        int plages;        // in that many ranges
    };
    const Cas cas[] = {
        {"no record", {}, {1, 2, 3, 5, 6}, 2},
        {"every selected record", {1, 2, 3, 5, 6}, {}, 0},
        {"some of them", {2, 5}, {1, 3, 6}, 3},
        {"records not selected", {0, 7}, {1, 2, 3, 5, 6}, 2},
        {"the ends of a run", {1, 3, 6}, {2, 5}, 2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        QItemSelection sel;
        for (const auto &[haut, bas] : {std::pair{1, 3}, std::pair{5, 6}})
            sel.select(view.ficheModel()->index(haut, 0),
                       view.ficheModel()->index(bas, FicheListModel::NbColonnes - 1));
        view.selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        view.selectionModel()->setCurrentIndex(view.ficheModel()->index(5, 0),
                                               QItemSelectionModel::NoUpdate);
        ASSERT_EQ(view.recordsOfRows({1, 2, 3, 5, 6}), (QList<int>{1, 2, 3, 5, 6}));

        view.deselectRecords(c.nos);
        EXPECT_EQ(view.selectedRowNumbers(), c.restes);
        EXPECT_EQ(view.selectionModel()->selection().size(), c.plages);
        EXPECT_EQ(view.currentIndex().row(), 5);
    }
}

} // namespace

} // namespace tst_listview
