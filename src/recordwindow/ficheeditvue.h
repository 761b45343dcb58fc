#pragma once
// The widget side of the record window's editing: the delegate through which the two lists'
// cells are edited, and the reading of a text area's text as the record stores it. Main thread.

#include "ui/rowstripes.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class QPlainTextEdit;
class QTableWidget;

namespace RecordWindow {

// The delegate of ListboxEts and ListboxPers. Only columns 0 to 5 are edited, on one line each;
// the postcode and phone columns (and the birth date) are shown right-aligned. Every edit that
// opens tells debut its cell first, whatever opened it (a click, F2, a key handler), so the
// window always knows the cell being edited. Tab, Shift+Tab, Return and Enter typed in the editor
// go to touche, which moves the edit itself; every committed edit that changed the cell's text
// then goes to validee, which cleans the cell (one that changed nothing leaves it as it was).
class CelluleDelegate : public RowStripes::Delegate
{
    Q_OBJECT
public:
    CelluleDelegate(bool pers, QTableWidget *liste);

    std::function<void(int row, int col)> debut;
    // tab: Tab or Shift+Tab (arriere), else Return or Enter.
    std::function<void(bool tab, bool arriere)> touche;
    std::function<void(int row, int col)> validee;

    // The editor open in the list, or null.
    QWidget *EditeurOuvert() const { return m_editeur.data(); }
    // Commits the open edit (validee runs) and closes its editor; nothing when none is open.
    void Finir();
    // Ends the open edit, then opens the edit of cell (row, col), the cell made first when the
    // row has none. Answers whether an editor opened.
    bool Editer(int row, int col);

    static bool ColonneEditable(int col) { return col >= 0 && col <= 5; }

protected:
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool aDroite(int col) const;

    bool m_pers;
    QTableWidget *m_liste;
    mutable QPointer<QWidget> m_editeur;
};

// Hands the events of the objects it watches to a function; true stops the event there.
class FiltreEvenements : public QObject
{
public:
    FiltreEvenements(std::function<bool(QObject *, QEvent *)> f, QObject *parent)
        : QObject(parent),
          m_f(std::move(f))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_f(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_f;
};

// A text area's text exactly as typed or set, its line ends as CR. The area keeps CR, LF and
// CR LF alike as paragraph ends (and Shift+Return types a line separator), so only their kind is
// lost; non-breaking spaces and every other character stay as they are (toPlainText would turn
// non-breaking spaces into spaces).
QString TexteZoneCR(const QPlainTextEdit *zone);

} // namespace RecordWindow
