#pragma once
// The events window's list view (WinEvnts, winevnts.h).

#include <QTableView>

namespace EventsWindow {

// The list: its rows come from EvntListModel. Alt-clicks on the date column and double-clicks
// are told to the window; a click that starts nothing of the window's is the list's own.
class EvntListView : public QTableView
{
    Q_OBJECT
public:
    explicit EvntListView(QWidget *parent = nullptr);

    // Puts an edit in progress into the list as if the user had committed it.
    void TerminerEdition();
    // A cell is being edited.
    bool EnEdition() const { return state() == QAbstractItemView::EditingState; }
    // Lays the rows out now (a fill lays them out later), so the scroll range is right at once.
    void MiseEnPageImmediate();
    // The top row shown (ScrollPosition), and setting it (held within the list by the scroll bar).
    int ScrollPosition() const;
    void SetScrollPosition(int row);
    // A click on cell ix with these keys, at `ou` (viewport coordinates): with Alt, told to the
    // window once the click is over (altClic). Mouse presses and the cells' context menu go here.
    void ClicCellule(const QModelIndex &ix, QPoint ou, Qt::KeyboardModifiers touches);
    // One row height for all, from the font, which the rows follow when the font changes.
    int HauteurLigne() const { return fontMetrics().height() + 6; }

Q_SIGNALS:
    // A press on a cell with Alt held: its row and column, and the press's distance from the
    // top of the cell and its global vertical position.
    void altClic(int row, int column, int yDansCellule, int yGlobal);
    void doubleClic();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;
};

} // namespace EventsWindow
