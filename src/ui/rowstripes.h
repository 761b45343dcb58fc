#pragma once
// The striped row backgrounds of the program's lists. The appearance is judged from the
// palette each time a row is painted (Qt 6.4 has no colour-scheme query), so a change of
// system theme shows at the next repaint.

#include <QColor>
#include <QStyledItemDelegate>

#include <optional>

class QPalette;

namespace RowStripes {

// Dark appearance: the window colour is dark.
bool IsDark(const QPalette &palette);

// The background of a row: in dark appearance every row is painted, even rows 0x292626 and
// odd rows 0x211E1E; in light appearance even rows are 0xF3F6FA and odd rows keep the list's own
// background (no colour).
std::optional<QColor> Colour(int row, bool dark);

// An item delegate that gives every cell its row's stripe, under the selection highlight.
// A cell whose model gives its own background keeps it.
class Delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace RowStripes
