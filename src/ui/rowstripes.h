#pragma once
// The striped row backgrounds of the program's lists. The appearance is judged from the
// palette each time a row is painted (Qt 6.4 has no colour-scheme query), so a change of
// system theme shows at the next repaint.

#include <QColor>
#include <QStyledItemDelegate>

#include <memory>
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
//
// With KeepTextLayouts, the text of a one-line cell is laid out once and drawn again from that
// layout at the next paints of the same text in a cell of the same size and font: the style
// lays out every cell's text twice at every paint (to elide it, then to draw it), which is most
// of the time a long list takes to paint, and a list greyed or given back repaints every visible
// cell. What is drawn is the style's own drawing, pixel for pixel: the style still draws the
// cell (background, selection) and only the text comes from the layout, placed, elided and
// coloured as the style does it. A cell the layouts do not cover (several lines, wrapped text,
// an icon, a check box, the focus frame, a cell being edited) is drawn wholly by the style.
class Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(QObject *parent = nullptr);
    ~Delegate() override;

    void KeepTextLayouts();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    struct Layouts;
    std::unique_ptr<Layouts> m_layouts;
};

} // namespace RowStripes
