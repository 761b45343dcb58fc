#include "ui/modifierbutton.h"

#include "ui/modalblock.h"
#include "ui/polices.h"
#include "ui/uihelpers.h"

#include <QKeyEvent>
#include <QMouseEvent>

ModifierButton::ModifierButton(const QString &caption, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    setFocusPolicy(Qt::TabFocus);
    // The click is emitted from inside the event that makes it (the mouse button or the space
    // bar let go), so the keys of that event are still at hand; a click that comes with no event
    // (a screen reader's) acts with the keys held at that moment. While a box of the program is
    // up over this button's window, a click only beeps.
    connect(this, &QToolButton::clicked, this, [this] {
        if (Ui::RefusedByBox(this))
            return;
        if (!m_fromEvent)
            m_mods = Ui::TouchesTenues();
        Q_EMIT Action(m_mods);
    });
}

void ModifierButton::ClickWith(Qt::KeyboardModifiers modifiers)
{
    m_mods = modifiers;
    m_fromEvent = true;
    click();
    m_fromEvent = false;
}

void ModifierButton::nextCheckState()
{
    // A click refused behind a box leaves the button as it was.
    if (!Ui::BlockedByBox(this))
        QToolButton::nextCheckState();
}

void ModifierButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The keys held when the button is let go are those of the click.
    m_mods = e->modifiers();
    m_fromEvent = true;
    QToolButton::mouseReleaseEvent(e);
    m_fromEvent = false;
}

void ModifierButton::keyPressEvent(QKeyEvent *e)
{
    // Return and Enter click the button as Space does; held down, they click once. The keys held
    // with them are the click's (the keypad's mark is not one of them).
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!e->isAutoRepeat())
            ClickWith(e->modifiers() & ~Qt::KeypadModifier);
        e->accept();
        return;
    }
    QToolButton::keyPressEvent(e);
}

void ModifierButton::keyReleaseEvent(QKeyEvent *e)
{
    m_mods = e->modifiers();
    m_fromEvent = true;
    QToolButton::keyReleaseEvent(e);
    m_fromEvent = false;
}

SymbolButton::SymbolButton(const QString &symbol, QWidget *parent)
    : ModifierButton(symbol, parent)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

SymbolButton *SymbolButton::Make(QWidget *parent, const char *name, const QString &symbol,
                                 int points, const QString &tip)
{
    auto *b = new SymbolButton(symbol, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    if (points > 0)
        Ui::TaillePolice(b, points);
    return b;
}
