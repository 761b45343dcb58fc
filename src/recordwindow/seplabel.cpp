#include "recordwindow/seplabel.h"

#include "common/localisation.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>

namespace RecordWindow {

SepLabel::SepLabel(QWidget *parent)
    : QLabel(QStringLiteral("•"), parent)
{
    setAlignment(Qt::AlignCenter);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0x77, 0x77, 0x77));
    setPalette(pal);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Without a description of its own, screen readers would read the help tag, the bare height
    // of the pane above ("36"); they are told what the splitter does instead.
    setAccessibleDescription(Localisation::AccFiche_SepDescription());
}

void SepLabel::mousePressEvent(QMouseEvent *e)
{
    // Taking the press brings this press's moves and release here.
    e->accept();
    Q_EMIT MouseDown(int(e->position().y()));
}

void SepLabel::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        Q_EMIT MouseDrag(int(e->position().y()));
}

void SepLabel::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    Q_EMIT MouseUp();
}

void SepLabel::enterEvent(QEnterEvent *)
{
    window()->setCursor(Qt::SplitVCursor);
}

void SepLabel::leaveEvent(QEvent *)
{
    window()->setCursor(Qt::ArrowCursor);
}

} // namespace RecordWindow
