#include "ui/modalblock.h"

#include "ui/boxinsight.h"

#include "common/fncts.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace Ui {

bool BlockedByBox(const QWidget *control)
{
    if (LocalWait::active())
        return true;
    const QWidget *box = QApplication::activeModalWidget();
    if (!box)
        return Fncts::ModalDepth() > 0;
    // The box's own controls act, and those of a window it owns (a window's owner is its
    // parent widget).
    for (const QWidget *w = control ? control->window() : nullptr; w; w = w->parentWidget())
        if (w == box)
            return false;
    return true;
}

bool RefusedByBox(const QWidget *control)
{
    if (!BlockedByBox(control))
        return false;
    Fncts::Beep();
    // The box the act was refused for comes in front, should another window hide it.
    if (QApplication::activeModalWidget() && !LocalWait::active())
        BringBoxBack();
    return true;
}

void OnItemChosen(QAction *item, const QObject *context, std::function<void()> f)
{
    QObject::connect(item, &QAction::triggered, context, [item, f = std::move(f)](bool coche) {
        if (!RefusedByBox(nullptr)) {
            f();
            return;
        }
        // The program's checkable items are in no group, where QAction may leave the mark alone.
        if (item->isCheckable() && !item->actionGroup())
            item->setChecked(!coche);
    });
}

} // namespace Ui
