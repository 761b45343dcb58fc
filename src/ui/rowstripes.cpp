#include "rowstripes.h"

#include <QApplication>
#include <QCache>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <utility>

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

// The kept layouts' key and value are named outside the anonymous namespace: the delegate's
// cache, declared in the header, holds them.

// What decides how a one-line text is laid out and placed in its cell (the font aside: the
// layouts are all of one font, and forgotten when it changes).
struct Cle
{
    QString texte;
    QSize taille;
    int alignement = 0;
    int sens = 0;
    int coupure = 0;
    bool operator==(const Cle &o) const
    {
        return taille == o.taille && alignement == o.alignement && sens == o.sens
               && coupure == o.coupure && texte == o.texte;
    }
};

size_t qHash(const Cle &c, size_t seed = 0)
{
    return qHashMulti(seed, c.texte, c.taille.width(), c.taille.height(), c.alignement, c.sens,
                      c.coupure);
}

// A text as the cell shows it (elided where it is too wide), laid out, and where it is drawn
// from the top left corner of the cell's text area.
struct Mise
{
    QTextLayout layout;
    QPointF decalage;
};

namespace {

// Lines of a layout, each the given width, one under the other, as the style sets them.
// maxHeight > 0: stops once the next line would go below it.
void PoserLignes(QTextLayout &layout, int largeur, int hauteurMax = -1)
{
    qreal hauteur = 0;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(largeur);
        line.setPosition(QPointF(0, hauteur));
        hauteur += line.height();
        if (hauteurMax > 0 && hauteur + line.height() > hauteurMax)
            break;
    }
    layout.endLayout();
}

// The text option the style lays a cell's text out with.
QTextOption OptionTexte(const QStyleOptionViewItem &opt)
{
    QTextOption o;
    o.setWrapMode(QTextOption::ManualWrap);
    o.setTextDirection(opt.direction);
    o.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    return o;
}

// The text of one line, laid out in an area of that size: elided when it is wider, placed
// vertically by the cell's alignment.
std::unique_ptr<Mise> Disposer(const QStyleOptionViewItem &opt, QSize zone)
{
    const QTextOption option = OptionTexte(opt);
    QTextLayout mesure(opt.text, opt.font);
    mesure.setTextOption(option);
    PoserLignes(mesure, zone.width(), zone.height());
    if (mesure.lineCount() == 0)
        return nullptr;
    const QRect cadre(QPoint(0, 0), zone);
    const QRect place = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                            mesure.boundingRect().size().toSize(), cadre);
    const bool coupe = mesure.lineAt(0).naturalTextWidth() > zone.width();
    auto m = std::make_unique<Mise>();
    m->layout.setText(
        coupe ? QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, zone.width())
              : opt.text);
    m->layout.setFont(opt.font);
    m->layout.setTextOption(option);
    // Its glyphs kept past the layout: drawing it again shapes nothing.
    m->layout.setCacheEnabled(true);
    PoserLignes(m->layout, zone.width());
    m->decalage = QPointF(0, place.top());
    return m;
}

// Whether the text of this cell is drawn from a kept layout: one line, and nothing the style
// draws over or beside the text.
bool Couvert(const QStyleOptionViewItem &opt)
{
    if (opt.text.isEmpty() || !opt.showDecorationSelected)
        return false;
    if (opt.features
        & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator
           | QStyleOptionViewItem::HasDecoration))
        return false;
    if (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    for (const QChar c : opt.text) {
        const char16_t u = c.unicode();
        // Line and paragraph breaks, and the marks a text gives its shorter variants with.
        if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0x9C || u == 0x85)
            return false;
    }
    return true;
}

} // namespace

struct Delegate::Layouts
{
    QFont police;
    // The cells of a few screens of a long list (a layout of 26 characters with its glyphs takes
    // 1.8 KB: at most about 4 MB).
    QCache<Cle, Mise> mises{2000};
};

Delegate::Delegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

Delegate::~Delegate() = default;

void Delegate::KeepTextLayouts()
{
    if (!m_layouts)
        m_layouts = std::make_unique<Layouts>();
}

void Delegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->backgroundBrush.style() != Qt::NoBrush)
        return;
    if (const std::optional<QColor> c = Colour(index.row(), IsDark(option->palette)))
        option->backgroundBrush = *c;
}

void Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const
{
    if (!m_layouts) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!Couvert(opt)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The cell without its text, as the style draws it; the text area does not depend on the
    // text when the decoration is shown selected (a table's cells).
    QString texte = std::exchange(opt.text, QString());
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const int marge = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect zone = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                           .adjusted(marge, 0, -marge, 0);
    opt.text = std::move(texte);

    Layouts &l = *m_layouts;
    if (!(opt.font == l.police)) {
        l.mises.clear();
        l.police = opt.font;
    }
    Cle cle{opt.text, zone.size(), int(opt.displayAlignment), int(opt.direction),
            int(opt.textElideMode)};
    const Mise *m = l.mises.object(cle);
    std::unique_ptr<Mise> nouvelle;
    if (!m) {
        nouvelle = Disposer(opt, zone.size());
        if (!nouvelle)
            return;
        m = nouvelle.get();
    }

    // The style's text colours: the disabled group for a greyed list, the inactive group for a
    // list in a window in the background.
    QPalette::ColorGroup groupe =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (groupe == QPalette::Normal && !(opt.state & QStyle::State_Active))
        groupe = QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(
        groupe, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    m->layout.draw(painter, zone.topLeft() + m->decalage);
    painter->restore();
    if (nouvelle)
        l.mises.insert(std::move(cle), nouvelle.release());
}

} // namespace RowStripes
