// Text sizes: a size in points is drawn as that many pixels, the application's default font too.
#include "testsupport.h"

#include "ui/polices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace {

// The application's font put back at the end of each case.
class Polices : public ::testing::Test
{
protected:
    void TearDown() override { QApplication::setFont(m_avant); }

    const QFont m_avant = QApplication::font();
};

} // namespace

TEST_F(Polices, TheDefaultFontTakesTheDesktopsSizeInPointsAsPixelsOnce)
{
    const struct
    {
        qreal points;
        int pixels;
    } cas[] = {{9, 9}, {11, 11}, {10.6, 11}, {0.4, 1}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.points);
        QFont bureau = m_avant;
        bureau.setPointSizeF(c.points);
        QApplication::setFont(bureau);
        Ui::InstallerPolice();
        EXPECT_EQ(QApplication::font().pixelSize(), c.pixels);
        EXPECT_EQ(QApplication::font().family(), bureau.family());
        // A second call finds the size in pixels already and leaves it.
        Ui::InstallerPolice();
        EXPECT_EQ(QApplication::font().pixelSize(), c.pixels);
        // A widget made afterwards draws the default text at that size.
        QLabel l(QStringLiteral("Code Postal"));
        EXPECT_EQ(QFontInfo(l.font()).pixelSize(), c.pixels);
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
