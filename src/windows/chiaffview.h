#pragma once
// The turnover window's table view (WinChiAff, winchiaff.h).

#include <QTableView>

namespace TurnoverWindow {

// The table's view. An edit ended by Tab, Return or Enter moves on from the recorded cell
// (navigation); Return and Enter without an edit in progress go to the window (toucheRetour);
// dragging a row by its header moves it in the table (ligneDeplacee).
class ChiAffView : public QTableView
{
    Q_OBJECT
public:
    explicit ChiAffView(QWidget *parent = nullptr);
    // Starts editing the cell (row, col).
    void EditerCellule(int ligne, int col);
    // Ends an edit in progress, its text committed to the model.
    void FinirEdition();
    bool EnEdition() const { return state() == QAbstractItemView::EditingState; }
    // The editor of the cell being edited, or null.
    QWidget *Editeur() const;

Q_SIGNALS:
    void navigation(bool tab); // true Tab, false Return or Enter
    void toucheRetour();
    void ligneDeplacee(int de, int vers);
    void editionCommencee(int ligne, int col);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    using QTableView::edit;

private:
    void sectionDeplacee(int logical, int oldVisual, int newVisual);
    bool m_retourHeader = false;
};

} // namespace TurnoverWindow
