#include "ui/scrollbarbands.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace ScrollBarBands {

namespace {

class StyleEnBandes : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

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
        const QRect r = opt->rect;
        QImage bande(r.width(), kHauteurBande, QImage::Format_ARGB32_Premultiplied);
        for (int y = r.top(); y <= r.bottom(); y += kHauteurBande) {
            const int h = std::min(kHauteurBande, r.bottom() + 1 - y);
            bande.fill(Qt::transparent);
            {
                QPainter bp(&bande);
                bp.setRenderHints(p->renderHints());
                bp.setFont(p->font());
                bp.translate(-r.left(), -y);
                QProxyStyle::drawComplexControl(cc, opt, &bp, w);
            }
            p->drawImage(QPoint(r.left(), y), bande, QRect(0, 0, r.width(), h));
        }
    }

private:
    // Bands are drawn where the result is the same pixel for pixel: the style whose groove covers
    // the bar (Fusion, the program's on this platform), and a painter that only moves what it
    // draws, one pixel a pixel.
    bool Bandes(const QPainter *p) const
    {
        return m_fusion && p->transform().type() <= QTransform::TxTranslate
               && p->device()->devicePixelRatio() == 1.0 && p->transform().dx() == int(p->transform().dx())
               && p->transform().dy() == int(p->transform().dy());
    }

public:
    bool m_fusion = false;
};

// One proxy for every scroll bar painted in bands, made over the application's style and freed
// with the application.
QStyle *Style()
{
    static QPointer<StyleEnBandes> style;
    if (!style) {
        const QString nom = QApplication::style()->name();
        QStyle *base = QStyleFactory::create(nom);
        style = base ? new StyleEnBandes(base) : new StyleEnBandes;
        style->m_fusion = base && nom.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void PaintInBands(QScrollBar *bar)
{
    bar->setStyle(Style());
}

bool PaintsInBands(const QScrollBar *bar)
{
    const auto *style = dynamic_cast<const StyleEnBandes *>(bar->style());
    return style && style->m_fusion;
}

} // namespace ScrollBarBands
