// A scroll bar painted in bands shows exactly what the style paints without them: scroll bars of
// every height (shorter than a band, a band and one line, taller than the raster engine's
// threshold, a list's), range and position, enabled and greyed, horizontal ones, and the slider
// and arrows hovered or pressed, compared pixel for pixel.
#include "testsupport.h"

#include "ui/scrollbarbands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tst_scrollbarbands {

namespace {

// One scroll bar to draw: its orientation, its length in pixels along that orientation, its range,
// value and page step, and whether it is enabled.
struct Barre
{
    Qt::Orientation sens;
    int longueur;
    int min, max, valeur, page;
    bool active;
};

// Builds and shows a scroll bar from a case, painted in bands when asked. Both bars of a
// comparison come from the same case, so they differ only in the bands.
std::unique_ptr<QScrollBar> Faire(const Barre &b, bool bandes)
{
    auto barre = std::make_unique<QScrollBar>(b.sens);
    if (bandes)
        ScrollBarBands::PaintInBands(barre.get());
    barre->setRange(b.min, b.max);
    barre->setPageStep(b.page);
    barre->setValue(b.valeur);
    barre->setEnabled(b.active);
    // The smaller side of the size hint is the style's thickness across the bar, whatever its
    // orientation. For example, a hint of 17 by 100 gives 17, which becomes the width of a
    // vertical bar and the height of a horizontal one.
    const int epaisseur = std::min(barre->sizeHint().width(), barre->sizeHint().height());
    if (b.sens == Qt::Vertical)
        barre->resize(epaisseur, b.longueur);
    else
        barre->resize(b.longueur, epaisseur);
    barre->show();
    return barre;
}

} // namespace

TEST(ScrollBarBands, PaintWhatTheStylePaints)
{
    // The cases cover a huge range with a small page, both at mid value, a range ending at its
    // maximum, an empty range (0..0), a bar exactly one band long and one a pixel longer, a bar
    // shorter than a band, a negative minimum, and horizontal bars. Most cases come in an enabled
    // and a greyed pair.
    const Barre cases[] = {
        {Qt::Vertical, 341, 0, 320'030, 160'000, 17, true},
        {Qt::Vertical, 341, 0, 320'030, 160'000, 17, false},
        {Qt::Vertical, 263, 0, 199'990, 0, 12, true},
        {Qt::Vertical, 263, 0, 199'990, 199'990, 12, false},
        {Qt::Vertical, 600, 0, 0, 0, 30, true},
        {Qt::Vertical, 600, 0, 0, 0, 30, false},
        {Qt::Vertical, 97, 0, 10, 5, 5, true},
        {Qt::Vertical, ScrollBarBands::kHauteurBande, 0, 10, 3, 5, true},
        {Qt::Vertical, ScrollBarBands::kHauteurBande + 1, 0, 10, 10, 5, true},
        {Qt::Vertical, 20, 0, 10, 0, 5, false},
        {Qt::Vertical, 1000, -50, 50, -7, 1, true},
        {Qt::Horizontal, 400, 0, 100, 40, 10, true},
        {Qt::Horizontal, 400, 0, 100, 40, 10, false},
    };
    for (const Barre &b : cases) {
        SCOPED_TRACE(testing::Message() << (b.sens == Qt::Vertical ? "vertical " : "horizontal ")
                                        << b.longueur << " px, " << b.min << ".." << b.max << " at "
                                        << b.valeur << (b.active ? "" : ", greyed"));
        const auto style = Faire(b, false);
        const auto bandes = Faire(b, true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(style.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bandes.get()));
        // Checks that the bands were taken by one bar and not by the other. Without this, two
        // identical plain paintings would also pass.
        ASSERT_TRUE(ScrollBarBands::PaintsInBands(bandes.get()));
        ASSERT_FALSE(ScrollBarBands::PaintsInBands(style.get()));
        // QImage equality also compares sizes, so a size mismatch is reported here on its own
        // rather than as a failed image comparison.
        ASSERT_EQ(bandes->size(), style->size());
        // The plain bar's grab is the reference image that the banded bar must match exactly.
        const QImage attendue = style->grab().toImage();
        ASSERT_FALSE(attendue.isNull());
        EXPECT_EQ(bandes->grab().toImage(), attendue);
    }
}

// The states a mouse gives (a part hovered, a part pressed), painted straight by the style and
// by the bands' style over the same option.
TEST(ScrollBarBands, HoveredAndPressedPartsPaintWhatTheStylePaints)
{
    QScrollBar barre(Qt::Vertical);
    ScrollBarBands::PaintInBands(&barre);
    barre.setRange(0, 1000);
    barre.setPageStep(50);
    barre.setValue(420);
    barre.resize(barre.sizeHint().width(), 300);
    // The bar's own style, which the next line confirms is the bands' style. It is compared below
    // with the application style, which draws without bands.
    QStyle *bandes = barre.style();
    ASSERT_TRUE(ScrollBarBands::PaintsInBands(&barre));
    const QStyle::SubControl parties[] = {QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarAddLine,
                                          QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddPage,
                                          QStyle::SC_ScrollBarSubPage};
    for (const QStyle::SubControl partie : parties) {
        for (const bool presse : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "part " << int(partie) << (presse ? ", pressed" : ", hovered"));
            // The option is filled by hand the way a scroll bar fills it, so that one part can be
            // marked active. Hovered or pressed is then given by State_MouseOver or State_Sunken.
            QStyleOptionSlider opt;
            opt.initFrom(&barre);
            opt.orientation = Qt::Vertical;
            opt.minimum = barre.minimum();
            opt.maximum = barre.maximum();
            opt.sliderPosition = barre.sliderPosition();
            opt.sliderValue = barre.value();
            opt.singleStep = barre.singleStep();
            opt.pageStep = barre.pageStep();
            opt.subControls = QStyle::SC_All;
            opt.activeSubControls = partie;
            opt.state |= presse ? QStyle::State_Sunken : QStyle::State_MouseOver;
            // Each style paints into a transparent premultiplied image the bar's size, with the
            // same option and widget, so the style is the only difference between the two images.
            auto peindre = [&](const QStyle *s) {
                QImage img(barre.size(), QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter p(&img);
                s->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, &barre);
                // Ends the painter so that all drawing is finished before the image is returned
                // and compared.
                p.end();
                return img;
            };
            const QImage attendue = peindre(QApplication::style());
            EXPECT_EQ(peindre(bandes), attendue);
        }
    }
}

// The slider at every place along a bar, so that its edges meet every line of a band and the
// boundary between two.
TEST(ScrollBarBands, SliderAcrossTheBandsPaintsWhatTheStylePaints)
{
    // Page steps of 1, 40 and 400 give a small, a middle and a long slider. Values go up by 7 from
    // 0 to 994, since 1001 is past the end.
    for (const int page : {1, 40, 400}) {
        for (int valeur = 0; valeur <= 1000; valeur += 7) {
            SCOPED_TRACE(testing::Message() << "page " << page << ", at " << valeur);
            const Barre b{Qt::Vertical, 300, 0, 1000, valeur, page, true};
            const auto style = Faire(b, false);
            const auto bandes = Faire(b, true);
            ASSERT_TRUE(ScrollBarBands::PaintsInBands(bandes.get()));
            const QImage attendue = style->grab().toImage();
            ASSERT_FALSE(attendue.isNull());
            // ASSERT rather than EXPECT stops the loop at the first position that differs, instead
            // of reporting hundreds of failures.
            ASSERT_EQ(bandes->grab().toImage(), attendue);
        }
    }
}

// A header whose sections are painted in columns shows what the style paints: sections of every
// width around the columns' own (a column and a half, two, one pixel more or less), first,
// middle, last and only sections, the space past the last one, a sort indicator, greyed, and
// each section's states (hovered, pressed, selected, a drag target) drawn by the style over the
// same option.
TEST(ScrollBarBands, HeaderSectionsPaintWhatTheStylePaints)
{
    // The bands' column width. The section widths below sit around one and a half, two and three
    // times it.
    constexpr int C = ScrollBarBands::kLargeurColonne;
    struct Cas
    {
        QList<int> largeurs;
        int largeurVue;
        bool actif;
        int tri; // sorted column, -1 for none
    };
    // Case three's sections add up to 768 in a 900 view, leaving space past the last one. {453}
    // fills 453 of 600 and then exactly 453. {97, 500} exactly fills 597.
    const Cas cases[] = {
        {{20, 90, 230, C + C / 2 - 1, C + C / 2, C + C / 2 + 1, 2 * C, 2 * C + 1, 3 * C - 1},
         1400,
         true,
         2},
        {{20, 90, 230, C + C / 2 - 1, C + C / 2, C + C / 2 + 1, 2 * C, 2 * C + 1, 3 * C - 1},
         1400,
         false,
         2},
        {{30, 30, 251, 60, 167, 60, 70, 70, 30}, 900, true, -1},
        {{30, 30, 251, 60, 167, 60, 70, 70, 30}, 900, false, 4},
        {{453}, 600, true, 0},
        {{453}, 453, false, -1},
        {{97, 500}, 597, true, 1},
    };
    for (const Cas &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.largeurs.size() << " sections, " << (c.actif ? "enabled" : "greyed")
                     << ", view " << c.largeurVue);
        // A one-row model with one column per section, labelled "Colonne 0", "Colonne 1", and so
        // on, so each section draws a text.
        QStandardItemModel modele(1, int(c.largeurs.size()));
        for (int k = 0; k < c.largeurs.size(); ++k)
            modele.setHeaderData(k, Qt::Horizontal, QStringLiteral("Colonne %1").arg(k));
        // Builds one header, painted in bands or not. A minimum section size of 0 lets widths as
        // small as 20 stand. With no stretch on the last section, the space past the sections is
        // left as it is.
        auto faire = [&](bool colonnes) {
            auto h = std::make_unique<QHeaderView>(Qt::Horizontal);
            if (colonnes)
                ScrollBarBands::PaintInBands(h.get());
            h->setModel(&modele);
            h->setMinimumSectionSize(0);
            h->setStretchLastSection(false);
            for (int k = 0; k < c.largeurs.size(); ++k)
                h->resizeSection(k, c.largeurs[k]);
            if (c.tri >= 0) {
                h->setSortIndicatorShown(true);
                h->setSortIndicator(c.tri, Qt::AscendingOrder);
            }
            h->setEnabled(c.actif);
            // The height comes from the header's size hint. The width is the view's, which may be
            // wider than the sections.
            h->resize(c.largeurVue, h->sizeHint().height());
            h->show();
            return h;
        };
        const auto style = faire(false);
        const auto colonnes = faire(true);
        ASSERT_TRUE(ScrollBarBands::PaintsInBands(colonnes.get()));
        const QImage attendue = style->grab().toImage();
        ASSERT_FALSE(attendue.isNull());
        EXPECT_EQ(colonnes->grab().toImage(), attendue);
    }

    // The second half draws one section straight through each style, for every combination of
    // width, position, state and drag target. These states cannot be set on a shown header.
    QHeaderView h(Qt::Horizontal);
    ScrollBarBands::PaintInBands(&h);
    QStyle *colonnes = h.style();
    const QStyleOptionHeader::SectionPosition positions[] = {
        QStyleOptionHeader::Beginning, QStyleOptionHeader::Middle, QStyleOptionHeader::End,
        QStyleOptionHeader::OnlyOneSection};
    const QStyle::StateFlag etats[] = {QStyle::State_None, QStyle::State_MouseOver,
                                       QStyle::State_Sunken, QStyle::State_On,
                                       QStyle::State_Selected};
    for (const int largeur : {C + C / 2 - 1, C + C / 2, 2 * C + 5, 333}) {
        for (const auto position : positions) {
            for (const auto etat : etats) {
                for (const bool cible : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "width " << largeur << ", position " << int(position)
                                 << ", state " << int(etat) << (cible ? ", drag target" : ""));
                    // The V2 option carries the drag-target flag that the plain header option
                    // lacks.
                    QStyleOptionHeaderV2 opt;
                    opt.initFrom(&h);
                    // The section is 24 pixels high, and each image takes the rectangle's size.
                    opt.rect = QRect(0, 0, largeur, 24);
                    opt.orientation = Qt::Horizontal;
                    opt.position = position;
                    opt.state |= etat;
                    opt.isSectionDragTarget = cible;
                    auto peindre = [&](const QStyle *s) {
                        QImage img(opt.rect.size(), QImage::Format_ARGB32_Premultiplied);
                        img.fill(Qt::transparent);
                        QPainter p(&img);
                        s->drawControl(QStyle::CE_HeaderSection, &opt, &p, &h);
                        p.end();
                        return img;
                    };
                    // Compares the bands' style with the application style over the same option.
                    EXPECT_EQ(peindre(colonnes), peindre(QApplication::style()));
                }
            }
        }
    }
}

} // namespace tst_scrollbarbands
