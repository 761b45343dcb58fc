/*
 * Sets a font, or a widget's own font with its weight, to the asked size counted as pixels.
 */
#include "ui/polices.h"

#include <QFont>
#include <QWidget>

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

} // namespace Ui
