#include "ui/modifierbutton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

ModifierButton::ModifierButton(const QString &caption, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    // The click is emitted from inside the event that makes it (the mouse button or the space
    // bar let go), so the keys of that event are still at hand.
    connect(this, &QToolButton::clicked, this, [this] {
        if (!m_fromEvent)
            m_mods = QGuiApplication::keyboardModifiers();
        Q_EMIT Action(m_mods);
    });
}

void ModifierButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The keys held when the button is let go are those of the click.
    m_mods = e->modifiers();
    m_fromEvent = true;
    QToolButton::mouseReleaseEvent(e);
    m_fromEvent = false;
}

void ModifierButton::keyReleaseEvent(QKeyEvent *e)
{
    m_mods = e->modifiers();
    m_fromEvent = true;
    QToolButton::keyReleaseEvent(e);
    m_fromEvent = false;
}
