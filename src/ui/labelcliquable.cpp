/*
 * Turns a press of an accepted mouse button, followed by its release within the label, into a
 * click that emits clic with the release's modifiers, and draws the style's focus frame over the
 * label while it has the focus.
 */
#include "ui/labelcliquable.h"

#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace Ui {

LabelCliquable::LabelCliquable(const QString &text, QWidget *parent, Qt::MouseButtons boutons)
    : QLabel(text, parent),
      m_boutons(boutons)
{}

void LabelCliquable::Cliquer(Qt::KeyboardModifiers touches)
{
    if (isEnabled())
        Q_EMIT clic(touches);
}

void LabelCliquable::mousePressEvent(QMouseEvent *e)
{
    if (!(m_boutons & e->button())) {
        QLabel::mousePressEvent(e);
        return;
    }
    // Claiming the press keeps the release with this label wherever it happens.
    m_presse = true;
    e->accept();
}

void LabelCliquable::mouseReleaseEvent(QMouseEvent *e)
{
    // A release with no claimed press, or one of a button not accepted, is handled as a plain
    // label's.
    if (!m_presse || !(m_boutons & e->button())) {
        QLabel::mouseReleaseEvent(e);
        return;
    }
    m_presse = false;
    e->accept();
    const QPoint p = e->position().toPoint();
    // Edges are inclusive: on a label 100 pixels wide, a release at x 100 still clicks, and one at
    // 101 does not.
    if (p.x() >= 0 && p.x() <= width() && p.y() >= 0 && p.y() <= height())
        Cliquer(e->modifiers());
}

void LabelCliquable::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    QStylePainter p(this);
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.backgroundColor = palette().color(backgroundRole());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, o);
}

} // namespace Ui
