// Text sizes: a size the windows give in points is drawn as that many pixels; the default text is
// the desktop's.
#include "testsupport.h"

#include "ui/polices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace tst_polices {

namespace {

// The application's font put back at the end of each case.
class Polices : public ::testing::Test
{
protected:
    void TearDown() override { QApplication::setFont(m_avant); }

    const QFont m_avant = QApplication::font();
};

} // namespace

// The default text is the desktop's font at its size in points; the sizes the windows give stay
// one pixel per point whatever that size.
TEST_F(Polices, TheDesktopsSizeIsTheDefaultTextsAndTheWindowsSizesStayInPixels)
{
    const struct
    {
        int points;
        int pixels; // at 96 dpi
    } cas[] = {{9, 12}, {10, 13}, {12, 16}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.points);
        QFont bureau = m_avant;
        bureau.setPointSize(c.points);
        QApplication::setFont(bureau);
        QLabel parDefaut(QStringLiteral("Code Postal"));
        EXPECT_EQ(QFontInfo(parDefaut.font()).pixelSize(), c.pixels);
        EXPECT_EQ(parDefaut.font().family(), bureau.family());
        QLabel taille(QStringLiteral("Quellora"));
        Ui::TaillePolice(&taille, 10);
        EXPECT_EQ(QFontInfo(taille.font()).pixelSize(), 10);
        EXPECT_EQ(taille.font().family(), bureau.family());
    }
}

TEST_F(Polices, AWidgetsSizeInPointsIsDrawnInPixelsBoldOrNot)
{
    QLabel l(QStringLiteral("Quellora"));
    Ui::TaillePolice(&l, 16, true);
    EXPECT_EQ(l.font().pixelSize(), 16);
    EXPECT_TRUE(l.font().bold());
    Ui::TaillePolice(&l, 10);
    EXPECT_EQ(l.font().pixelSize(), 10);
    EXPECT_FALSE(l.font().bold());
}

} // namespace tst_polices
