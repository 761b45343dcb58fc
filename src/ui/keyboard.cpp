#include "ui/keyboard.h"

#include "ui/modifierbutton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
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

} // namespace

namespace Ui {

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
