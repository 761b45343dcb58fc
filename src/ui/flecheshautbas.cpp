/*
 * Builds the two arrow buttons and turns their clicks into the Up and Down signals. A click emits
 * its signal only when RefusedByBox returns false for that button. resizeEvent splits the widget's
 * height between the two arrows.
 */
#include "ui/flecheshautbas.h"

#include "ui/modalblock.h"

#include <QToolButton>

namespace Ui {

FlechesHautBas::FlechesHautBas(const QString &nom, const QString &nomHaut, const QString &nomBas,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nom);
    setFocusPolicy(Qt::NoFocus);
    Haut = new QToolButton(this);
    Haut->setObjectName(nom + QLatin1String("Haut"));
    Haut->setAccessibleName(nomHaut);
    Haut->setArrowType(Qt::UpArrow);
    Bas = new QToolButton(this);
    Bas->setObjectName(nom + QLatin1String("Bas"));
    Bas->setAccessibleName(nomBas);
    Bas->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {Haut, Bas})
        b->setAutoRepeat(true);
    // Behind a box of the program a press (a screen reader's) only beeps.
    connect(Haut, &QToolButton::clicked, this, [this] {
        if (!RefusedByBox(Haut))
            Q_EMIT Up();
    });
    connect(Bas, &QToolButton::clicked, this, [this] {
        if (!RefusedByBox(Bas))
            Q_EMIT Down();
    });
}

void FlechesHautBas::resizeEvent(QResizeEvent *)
{
    // With an odd height the lower arrow takes the extra pixel: height 21 gives h = 10, so Haut
    // covers y 0 to 9 and Bas starts at y 10 with height 11.
    const int h = height() / 2;
    Haut->setGeometry(0, 0, width(), h);
    Bas->setGeometry(0, h, width(), height() - h);
}

} // namespace Ui
