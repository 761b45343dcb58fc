#include "ui/scrollbarbands.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <iterator>

namespace ScrollBarBands {

namespace {

// How far past its own rectangle a part of the scroll bar may draw (its frame, a shadow).
constexpr int kMarge = 4;

class StyleEnBandes : public QProxyStyle
{
public:
    // fusion: base is Fusion, whose scroll bars give the same pixels in bands.
    StyleEnBandes(QStyle *base, bool fusion)
        : QProxyStyle(base),
          m_fusion(fusion)
    {}

    bool EnBandes() const { return m_fusion; }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w) const override
    {
        const auto *barre = qstyleoption_cast<const QStyleOptionSlider *>(opt);
        if (cc != CC_ScrollBar || !barre || barre->orientation != Qt::Vertical
            || opt->rect.height() <= kHauteurBande || !Bandes(p)) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            return;
        }
        // Each band is drawn whole by the style in an image of its own height, which bounds
        // every fill, the style's own clips included, and is then copied in place. The style
        // first fills the whole bar with its opaque groove, so what lies beneath never shows.
        // A band asks only for the parts that reach it (with a margin of a few pixels for their
        // edges), the groove always: a part elsewhere draws nothing in it.
        const QRect r = opt->rect;
        const SubControl parties[] = {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSubPage,
                                      SC_ScrollBarAddPage, SC_ScrollBarFirst,   SC_ScrollBarLast,
                                      SC_ScrollBarSlider};
        QRect rects[std::size(parties)];
        for (size_t i = 0; i < std::size(parties); ++i)
            rects[i] = subControlRect(cc, opt, parties[i], w).adjusted(0, -kMarge, 0, kMarge);
        QStyleOptionSlider partiel = *barre;
        QImage bande(r.width(), kHauteurBande, QImage::Format_ARGB32_Premultiplied);
        for (int y = r.top(); y <= r.bottom(); y += kHauteurBande) {
            const int h = std::min(kHauteurBande, r.bottom() + 1 - y);
            const QRect zone(r.left(), y, r.width(), h);
            partiel.subControls = barre->subControls & SC_ScrollBarGroove;
            for (size_t i = 0; i < std::size(parties); ++i)
                if (rects[i].intersects(zone))
                    partiel.subControls |= barre->subControls & parties[i];
            bande.fill(Qt::transparent);
            {
                QPainter bp(&bande);
                bp.setRenderHints(p->renderHints());
                bp.setFont(p->font());
                bp.translate(-r.left(), -y);
                QProxyStyle::drawComplexControl(cc, &partiel, &bp, w);
            }
            p->drawImage(QPoint(r.left(), y), bande, QRect(0, 0, r.width(), h));
        }
    }

    void drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p,
                     const QWidget *w) const override
    {
        const auto *section = qstyleoption_cast<const QStyleOptionHeader *>(opt);
        if (ce != CE_HeaderSection || !section || section->orientation != Qt::Horizontal
            || opt->rect.width() < kLargeurColonne + kLargeurColonne / 2 || !Bandes(p)) {
            QProxyStyle::drawControl(ce, opt, p, w);
            return;
        }
        if (const auto *v2 = qstyleoption_cast<const QStyleOptionHeaderV2 *>(opt))
            SectionEnColonnes(*v2, p, w);
        else
            SectionEnColonnes(*section, p, w);
    }

private:
    // Columns of kLargeurColonne, the last one taking what is left: each is a section of that
    // width, drawn whole by the style, whose lines stay under the pool's threshold. The
    // section's own right edge (drawn unless it is the last or only section) is drawn on its
    // last column alone: the others are drawn as a last section, which has none.
    template<class Option>
    void SectionEnColonnes(Option colonne, QPainter *p, const QWidget *w) const
    {
        const QRect r = colonne.rect;
        const QStyleOptionHeader::SectionPosition position = colonne.position;
        for (int x = r.left(); x <= r.right();) {
            const int reste = r.right() + 1 - x;
            const bool derniere = reste < kLargeurColonne + kLargeurColonne / 2;
            const int largeur = derniere ? reste : kLargeurColonne;
            colonne.rect = QRect(x, r.top(), largeur, r.height());
            colonne.position = derniere ? position : QStyleOptionHeader::End;
            QProxyStyle::drawControl(CE_HeaderSection, &colonne, p, w);
            x += largeur;
        }
    }

    // Bands are drawn where the result is the same pixel for pixel: the style whose groove covers
    // the bar (Fusion, the program's on this platform), and a painter that draws as it is given
    // (opaque, source over) and only moves what it draws by whole pixels.
    bool Bandes(const QPainter *p) const
    {
        const QTransform t = p->deviceTransform();
        return m_fusion && t.type() <= QTransform::TxTranslate && t.dx() == qreal(int(t.dx()))
               && t.dy() == qreal(int(t.dy())) && p->device()->devicePixelRatio() == 1.0
               && p->opacity() == 1.0
               && p->compositionMode() == QPainter::CompositionMode_SourceOver;
    }

    const bool m_fusion;
};

// One proxy for every scroll bar painted in bands, made over the application's style and freed
// with the application.
QStyle *Style()
{
    static QPointer<StyleEnBandes> style;
    if (!style) {
        const QString nom = QApplication::style()->name();
        QStyle *base = QStyleFactory::create(nom);
        style = new StyleEnBandes(
            base, base && nom.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0);
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void PaintInBands(QScrollBar *bar)
{
    bar->setStyle(Style());
}

bool PaintsInBands(const QWidget *widget)
{
    const auto *style = dynamic_cast<const StyleEnBandes *>(widget->style());
    return style && style->EnBandes();
}

void PaintInBands(QHeaderView *header)
{
    header->setStyle(Style());
}

} // namespace ScrollBarBands
