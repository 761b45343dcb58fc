#pragma once
// The user drags the right edge of a list's column, as with the mouse: pressed on the edge in the
// heading, moved with the button held, released.

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

namespace uitest {

inline void dragColumnEdge(QHeaderView *header, int section, int width)
{
    QWidget *vue = header->viewport();
    const int y = header->height() / 2;
    const int bord = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    const QPoint depart(bord, y);
    const QPoint arrivee(bord + width - header->sectionSize(section), y);
    QTest::mousePress(vue, Qt::LeftButton, Qt::NoModifier, depart);
    QMouseEvent move(QEvent::MouseMove, QPointF(arrivee), QPointF(vue->mapToGlobal(arrivee)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vue, &move);
    QTest::mouseRelease(vue, Qt::LeftButton, Qt::NoModifier, arrivee);
}

} // namespace uitest
