#pragma once
// The record list ListboxFichCP: a table view over its own FicheListModel, with the list's
// keyboard (type-to-find, arrows, deletion), clicks and striped rows. It never opens, closes or
// deletes anything itself: it tells the main window through its signals, and the main window
// decides from the state of its other windows.

#include "session/listmodel.h"

#include <QTableView>

class FicheListView : public QTableView
{
    Q_OBJECT
public:
    // The designed column widths (also what the "+" button restores with ⌘⌥).
    static QString DefLargeCol() { return QStringLiteral("30,30,3*,90,2*,60,70,70,30,0,0"); }

    explicit FicheListView(QWidget *parent = nullptr);

    FicheListModel *ficheModel() const { return m_model; }

    // Fills the list in one step with the rows of a build, sorted by the present sort column;
    // the row of the record shown in the record window (noFiche, -1 for none) becomes the only
    // selected row. Returns that row, or -1 when the record is not listed.
    int fillList(const QList<QStringList> &rows, int noFiche);
    // Removes every row (before a build; FicheListModel::clear).
    void emptyList(bool keepForBuild = true);
    // After records left the index: their rows go and the others are renumbered in one step
    // (FicheListModel::removeRecords); the rows that stay keep their selection, the current row
    // stays current, and the row shown at the top stays there. Returns, for every row before,
    // its row after (-1 for a row that went).
    QList<int> removeRecords(const Store::Renumerotation &ren);
    // The same with rows prepared away from the main thread (FicheListModel::prepareRemoval
    // from snapshot); false, nothing changed, when the rows changed since the snapshot.
    bool installRemoval(QList<ListRow> &snapshot, FicheListModel::RowsAfterRemoval &prep);
    // The rows follow the end of a deletion (SuppressionSession::FinirSuppression): those a worker
    // prepared from lues are put in when lues are the rows as they stand, else the rows follow ren
    // here. Returns the row that now stands where the top removed row stood (-1 when none was
    // removed).
    int followRemoval(const Store::Renumerotation &ren, QList<ListRow> &lues,
                      FicheListModel::RowsAfterRemoval &prep);
    // The rows of the records nos (a deletion's, about to leave) leave the selection; the other
    // selected rows keep it. Done before the rows go, so that no paint meanwhile tests each cell
    // against thousands of selected ranges that are about to go anyway.
    void deselectRecords(const QList<int> &nos);
    // Nothing selected any more, the rows shown painted again. The view is not told range by
    // range: with thousands of selected ranges, working out the region each one covers took
    // milliseconds, far more than painting the rows shown (a deletion's job start).
    void clearSelectionAtOnce();
    // That row, or the new last row when it lies beyond, joins the selection. Returns its record
    // number, -1 when there is no such row.
    int selectAfterRemoval(int row);
    // Selects again the rows of the records nos that stood at rows (ascending) before they were
    // stored: a row still holding its record is taken where it is, another is looked for. The
    // records in gone are left out; when none is left, the selection stays as it is.
    void selectAgain(const QList<int> &rows, const QList<int> &nos, QList<int> gone = {});

    // Column widths in the text form of ColumnWidths; columns 9 and 10 stay hidden whatever the
    // text says.
    void setColumnWidthsText(const QString &text);
    QString columnWidthsText() const;

    // The sort column (HeadingIndex, -1 when none) and its direction. Setting them sorts the
    // rows present (none at start-up) and every later fill.
    int headingIndex() const;
    Qt::SortOrder sortDirection() const;
    void setHeadingIndex(int column, Qt::SortOrder order);

    // Rows selected, in increasing order; the first of them (ListIndex), -1 when none.
    QList<int> selectedRowNumbers() const;
    // The selection as ranges of rows (top, bottom), and the rows they make, in increasing
    // order, each once: what selectedRowNumbers answers, from ranges a worker may be given.
    using Plages = QList<std::pair<int, int>>;
    Plages selectedRanges() const;
    static QList<int> rowsOfRanges(const Plages &plages);
    int listIndex() const;
    // The record number of each of those rows, -1 for a row that holds none.
    QList<int> recordsOfRows(const QList<int> &rows) const;
    // Makes row the only selected row (and the current one), or clears the selection for -1.
    void selectOnly(int row);

    // Type-to-find: the first row from the top whose text in the column starts with a character
    // that does not sort below key (an upper-case letter or digit), by the list's collator; -1
    // when none. An empty cell never qualifies.
    int typeToFindRow(QChar key, int column) const;

Q_SIGNALS:
    // Open the record of this row as a double-click does (row -1: nothing selected, or the
    // record double-clicked no longer listed).
    void recordActivated(int row);
    // The selection moves to this row by a click or by Up/Down: an open record or turnover
    // window should follow it. Emitted before the list moves its own selection.
    void followRequested(int row);
    // Backspace or Delete: delete the records of the selected rows (after asking).
    void deleteRequested();
    // Return or Enter: open the selected records as the "Ouvrir" command does.
    void openRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyboardSearch(const QString &) override {} // type-to-find is the list's own rule

private:
    void onClicked(const QModelIndex &index);
    // Runs retirer (which answers, for every row before, its row after) keeping the selection,
    // the current row and the top row on the rows that stay.
    template<typename Removal>
    QList<int> keepStateAcross(Removal &&removal);
    void hideLinkColumns();
    // One row height for all, from the font; the rows follow the font when it changes (a desktop
    // font made larger gives taller rows).
    int HauteurLigne() const;
    void changeEvent(QEvent *e) override;

    FicheListModel *m_model;
    // The record under the pointer at the list's last press (-1 on no row) and the press's time:
    // a double click opens the record its first press was on, wherever its row stands by then.
    int m_pressedRecord = -1;
    quint64 m_pressTime = 0;
};
