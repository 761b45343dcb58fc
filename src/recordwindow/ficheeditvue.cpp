/*
 * Edits the record window's list cells and reads its text areas. CelluleDelegate builds on the
 * striped delegate. createEditor refuses columns past 5, reports the cell to debut and keeps the
 * editor in m_editeur. eventFilter sends that editor's Tab, Return and Enter keys to touche, and
 * setModelData calls validee only when the text changed. Finir and Editer let the window close an
 * edit and open another itself.
 */
#include "recordwindow/ficheeditvue.h"

#include "ui/keyboard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextDocument>

namespace RecordWindow {

CelluleDelegate::CelluleDelegate(bool pers, QTableWidget *liste)
    : RowStripes::Delegate(liste),
      m_pers(pers),
      m_liste(liste)
{}

bool CelluleDelegate::aDroite(int col) const
{
    return m_pers ? (col == 3 || col == 4 || col == 6) : col == 3;
}

void CelluleDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    RowStripes::Delegate::initStyleOption(option, index);
    if (aDroite(index.column()))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

QWidget *CelluleDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (!ColonneEditable(index.column()))
        return nullptr;
    // debut runs before the new editor exists, so during it m_editeur still holds the previous
    // editor or null.
    if (debut)
        debut(index.row(), index.column());
    QWidget *w = RowStripes::Delegate::createEditor(parent, option, index);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setMaxLength(32767);
        if (aDroite(index.column()))
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Kept in a mutable QPointer because createEditor is const; the pointer clears itself if the
    // editor is deleted elsewhere.
    m_editeur = w;
    return w;
}

void CelluleDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                   const QModelIndex &index) const
{
    const QString avant = index.data(Qt::EditRole).toString();
    RowStripes::Delegate::setModelData(editor, model, index);
    // An edit that changed nothing is no edit: a value shown as stored is left as it is.
    if (validee && index.data(Qt::EditRole).toString() != avant)
        validee(index.row(), index.column());
}

void CelluleDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the tracked editor is forgotten: destroying an older editor after a newer one opened
    // leaves m_editeur on the newer one.
    if (m_editeur == editor)
        m_editeur.clear();
    RowStripes::Delegate::destroyEditor(editor, index);
}

bool CelluleDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys typed in the tracked editor are taken, and only when touche is set; everything
    // else goes to the base filter.
    if (event->type() == QEvent::KeyPress && watched == m_editeur && touche) {
        // Tab goes from cell to cell; Ctrl+Tab ends the edit and leaves the list, so that no cell
        // keeps the keyboard.
        bool avant = true;
        if (Ui::IsCtrlTab(static_cast<QKeyEvent *>(event), avant)) {
            Finir();
            Ui::TabFrom(m_liste, avant);
            return true;
        }
        const auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        case Qt::Key_Tab:
            // Shift+Tab can arrive as Key_Tab with Shift or as Key_Backtab, so both give arriere
            // true.
            touche(true, k->modifiers() & Qt::ShiftModifier);
            return true;
        case Qt::Key_Backtab:
            touche(true, true);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            touche(false, false);
            return true;
        default:
            break;
        }
    }
    return RowStripes::Delegate::eventFilter(watched, event);
}

void CelluleDelegate::Finir()
{
    QWidget *e = m_editeur.data();
    if (!e)
        return;
    // The view forgets the editor on closeEditor; it is deleted later, so e stays valid here.
    Q_EMIT commitData(e);
    // commitData can run validee, whose handler may already have closed this edit or opened
    // another; closeEditor is sent only while e is still the tracked editor.
    if (m_editeur == e)
        Q_EMIT closeEditor(e, QAbstractItemDelegate::NoHint);
    m_editeur.clear();
}

bool CelluleDelegate::Editer(int row, int col)
{
    // The open edit is committed before the target is checked, so even a refused call ends it and
    // returns false.
    Finir();
    if (row < 0 || row >= m_liste->rowCount() || !ColonneEditable(col))
        return false;
    QTableWidgetItem *item = m_liste->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        m_liste->setItem(row, col, item);
    }
    // NoUpdate moves the current cell without changing the row selection.
    m_liste->setCurrentCell(row, col, QItemSelectionModel::NoUpdate);
    m_liste->scrollToItem(item);
    m_liste->editItem(item);
    // editItem may open no editor, so the answer is whether createEditor recorded one.
    return m_editeur != nullptr;
}

QString TexteZoneCR(const QPlainTextEdit *zone)
{
    // Unlike toPlainText, the raw text keeps paragraph and line separators, which become CR below:
    // typing a, Return, b gives "a\rb".
    QString t = zone->document()->toRawText();
    for (QChar &c : t)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\r';
    return t;
}

} // namespace RecordWindow
