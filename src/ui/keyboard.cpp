#include "ui/keyboard.h"

#include "ui/modifierbutton.h"

#include "common/fncts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

bool IsEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Return or Enter on a push or tool button that has the focus clicks it. Qt leaves Return to a
// dialog's default button, and to nothing outside a dialog.
class EnterClicks : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !IsEnter(static_cast<QKeyEvent *>(e)))
            return false;
        // Held down, the key clicks once.
        if (!static_cast<QKeyEvent *>(e)->isAutoRepeat())
            static_cast<QAbstractButton *>(watched)->click();
        return true;
    }
};

EnterClicks &EnterFilter()
{
    static EnterClicks filtre;
    return filtre;
}

// Ctrl+Tab and Ctrl+Shift+Tab leave a multi-line field as Tab and Shift+Tab do.
class CtrlTabLeaves : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        bool forward = true;
        if (e->type() != QEvent::KeyPress || !Ui::IsCtrlTab(static_cast<QKeyEvent *>(e), forward))
            return false;
        Ui::TabFrom(static_cast<QWidget *>(watched), forward);
        return true;
    }
};

CtrlTabLeaves &CtrlTabFilter()
{
    static CtrlTabLeaves filtre;
    return filtre;
}

// The keyboard's way back to a window (Ui::GiveKeyboard): one per window, a child of it. A control
// that is disabled while it has the keyboard loses it for good (Qt moves it on, or nowhere when
// every control is off), and a window activated while all of its controls are off gives it to
// none: the keyboard comes back here once the controls do.
class KeyboardReturn : public QObject
{
public:
    explicit KeyboardReturn(QWidget *window)
        : QObject(window),
          m_window(window)
    {
        setObjectName(QStringLiteral("KeyboardReturn"));
        qApp->installEventFilter(this);
    }

    static KeyboardReturn *of(QWidget *window)
    {
        return window->findChild<KeyboardReturn *>(QStringLiteral("KeyboardReturn"),
                                                   Qt::FindDirectChildrenOnly);
    }

    void want(QWidget *control)
    {
        if (control)
            m_want = control;
    }

    // Gives the keyboard now; looks again once the event loop turns.
    void now()
    {
        look(true);
        later();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::EnabledChange:
            if (isOurs(watched))
                later();
            break;
        case QEvent::Hide:
            if (watched == m_window)
                finish();
            break;
        case QEvent::FocusOut:
            if (isOurs(watched))
                m_left = static_cast<QWidget *>(watched);
            break;
        case QEvent::FocusIn:
            // The user's own choice is kept, made while the program is busy or after. Qt moving
            // the keyboard on from a control that went off or away is no choice of the user's,
            // though it comes as a Tab.
            if (isOurs(watched) && Ui::FocusByUser(static_cast<QFocusEvent *>(e)->reason())
                && !movedOnByQt())
                finish();
            m_left.clear();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool isOurs(QObject *o) const
    {
        auto *w = qobject_cast<QWidget *>(o);
        return w && w->window() == m_window;
    }

    // Whether the control that has just lost the keyboard can no longer have it.
    bool movedOnByQt() const { return m_left && (!m_left->isEnabled() || !m_left->isVisible()); }

    bool busy() const
    {
        const QWidget *modal = QApplication::activeModalWidget();
        return !Fncts::DrapMenu() || (modal && modal != m_window);
    }

    bool usable(const QWidget *w) const
    {
        return w && w->window() == m_window && w->isVisible() && w->isEnabled()
               && w->focusPolicy() != Qt::NoFocus;
    }

    QWidget *choice() const
    {
        if (usable(m_want))
            return m_want;
        if (usable(m_window->focusWidget()))
            return m_window->focusWidget();
        for (QWidget *w = m_window->nextInFocusChain(); w && w != m_window;
             w = w->nextInFocusChain())
            if (usable(w) && (w->focusPolicy() & Qt::TabFocus))
                return w;
        return nullptr;
    }

    void later()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                look(false);
            },
            Qt::QueuedConnection);
    }

    void look(bool first)
    {
        if (m_done)
            return;
        if (!m_window->isVisible()) {
            finish();
            return;
        }
        const bool waiting = busy();
        // While the program is busy a control that has the keyboard keeps it: Qt gave it on from
        // a control that went off, or the user chose it.
        if (waiting && !first && usable(m_window->focusWidget()))
            return;
        QWidget *target = choice();
        // A control whose own child has the keyboard (a list's cell editor) has it.
        QWidget *focus = m_window->focusWidget();
        if (target && focus != target && !target->isAncestorOf(focus))
            target->setFocus(Qt::ActiveWindowFocusReason);
        if (target && !waiting)
            finish();
    }

    // Gone once the event loop turns; a call meanwhile makes a new one.
    void finish()
    {
        qApp->removeEventFilter(this);
        setObjectName(QString());
        m_done = true;
        deleteLater();
    }

    QWidget *m_window;
    QPointer<QWidget> m_want;
    QPointer<QWidget> m_left; // the control of the window that lost the keyboard last
    bool m_pending = false;
    bool m_done = false;
};

} // namespace

namespace Ui {

namespace {

std::function<QWidget *()> &DerriereBarre()
{
    static std::function<QWidget *()> avant;
    return avant;
}

} // namespace

QWidget *UserControl()
{
    QWidget *focus = QApplication::focusWidget();
    if (!qobject_cast<QMenuBar *>(focus) && !qobject_cast<QMenu *>(focus))
        return focus;
    return DerriereBarre() ? DerriereBarre()() : nullptr;
}

void SetControlBehindBar(std::function<QWidget *()> avant)
{
    DerriereBarre() = std::move(avant);
}

bool FocusByUser(Qt::FocusReason r)
{
    return r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason
           || r == Qt::ShortcutFocusReason;
}

ChoixClavier::ChoixClavier(QWidget *window, QTimer *timer)
    : QObject(window),
      m_fenetre(window),
      m_minuterie(timer)
{
    connect(timer, &QTimer::timeout, this, [this] { qApp->removeEventFilter(this); });
}

void ChoixClavier::Demarrer()
{
    qApp->installEventFilter(this);
    m_minuterie->start();
}

bool ChoixClavier::eventFilter(QObject *watched, QEvent *e)
{
    // Also while the window's controls are destroyed, after the timer (one of its members) is.
    const QEvent::Type t = e->type();
    if ((t != QEvent::FocusIn && t != QEvent::MouseButtonPress && t != QEvent::KeyPress
         && t != QEvent::ShortcutOverride)
        || !m_minuterie || !m_minuterie->isActive())
        return false;
    const auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != m_fenetre)
        return false;
    bool choisi = false;
    if (t == QEvent::FocusIn) {
        choisi = FocusByUser(static_cast<QFocusEvent *>(e)->reason());
    } else {
        // The control that has the keyboard already (given by the window's activation) gets no
        // focus event when the user clicks or types in it. A shortcut's key (F1) comes to it as
        // the override asked first, never as a key press.
        const QWidget *clavier = m_fenetre->focusWidget();
        choisi = clavier && (w == clavier || clavier->isAncestorOf(w));
    }
    if (choisi) {
        m_minuterie->stop();
        qApp->removeEventFilter(this);
    }
    return false;
}

void GiveKeyboard(QWidget *window, QWidget *want)
{
    if (!window)
        return;
    window = window->window();
    KeyboardReturn *r = KeyboardReturn::of(window);
    if (!r)
        r = new KeyboardReturn(window);
    r->want(want);
    r->now();
}

void KeyboardBackTo(QWidget *control)
{
    if (!control)
        return;
    QWidget *window = control->window();
    // A watch already under way waits for the control it was given: the one that goes off now
    // may be where Qt moved the keyboard meanwhile, no choice of the user's.
    if (KeyboardReturn *r = KeyboardReturn::of(window))
        r->now();
    else
        GiveKeyboard(window, control);
}

void ChainTabOrder(const QList<QWidget *> &order)
{
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void KeyboardButton(QAbstractButton *button)
{
    button->setFocusPolicy(Qt::TabFocus);
    // A modifier button reads the keys of the Return itself; check and radio buttons are worked
    // with Space, Return being the dialog's.
    if (!qobject_cast<ModifierButton *>(button)
        && (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
        button->installEventFilter(&EnterFilter());
}

void KeyboardButtons(QWidget *root)
{
    const QList<QAbstractButton *> boutons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : boutons)
        KeyboardButton(b);
}

void LeaveOnTab(QAbstractScrollArea *zone)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(zone))
        p->setTabChangesFocus(true);
    else if (auto *t = qobject_cast<QTextEdit *>(zone))
        t->setTabChangesFocus(true);
    zone->installEventFilter(&CtrlTabFilter());
}

bool IsCtrlTab(const QKeyEvent *e, bool &forward)
{
    if (!(e->modifiers() & Qt::ControlModifier))
        return false;
    if (e->key() == Qt::Key_Backtab
        || (e->key() == Qt::Key_Tab && (e->modifiers() & Qt::ShiftModifier))) {
        forward = false;
        return true;
    }
    if (e->key() == Qt::Key_Tab) {
        forward = true;
        return true;
    }
    return false;
}

void TabFrom(QWidget *w, bool forward)
{
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(w, &tab);
}

} // namespace Ui
