#include "rowstripes.h"

#include <QPalette>

namespace RowStripes {

bool IsDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

std::optional<QColor> Colour(int row, bool dark)
{
    const bool even = row % 2 == 0;
    if (dark)
        return even ? QColor(0x29, 0x26, 0x26) : QColor(0x21, 0x1E, 0x1E);
    if (even)
        return QColor(0xF3, 0xF6, 0xFA);
    return std::nullopt;
}

void Delegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->backgroundBrush.style() != Qt::NoBrush)
        return;
    if (const std::optional<QColor> c = Colour(index.row(), IsDark(option->palette)))
        option->backgroundBrush = *c;
}

} // namespace RowStripes
