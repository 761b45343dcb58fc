#pragma once
// Which widgets of a window are controls a user works with, for the tests that go through every
// control of every window (their names, their keyboard travel).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextEdit>
#include <QWidget>

namespace uitest {

// Whether a widget is one a user works with: buttons, fields, text areas, lists, pop-up lists,
// spin boxes, sliders, and any other widget that takes the keyboard focus. Parts of another
// control (a list's heading, a combo box's field, a spin box's field) are that control's. A menu
// bar is worked through its items.
inline bool EstControle(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return false;
    if (qobject_cast<const QHeaderView *>(w) || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractItemView *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QSlider *>(w)
           || (!qobject_cast<const QMenuBar *>(w) && w->focusPolicy() != Qt::NoFocus);
}

} // namespace uitest
