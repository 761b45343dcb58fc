#include "ui/polices.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

#include <cmath>

namespace Ui {

void TaillePolice(QFont &font, int points)
{
    font.setPixelSize(points);
}

void TaillePolice(QWidget *widget, int points, bool bold)
{
    QFont f = widget->font();
    TaillePolice(f, points);
    f.setBold(bold);
    widget->setFont(f);
}

void InstallerPolice()
{
    QFont f = QApplication::font();
    const qreal points = f.pointSizeF();
    if (points <= 0) // already set in pixels
        return;
    TaillePolice(f, qMax(1, int(std::lround(points))));
    QApplication::setFont(f);
}

} // namespace Ui
