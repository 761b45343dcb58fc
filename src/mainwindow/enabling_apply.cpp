#include "mainwindow/enabling_apply.h"

#include "common/fncts.h"
#include "ui/keyboard.h"

#include <QPointer>
#include <QWidget>

namespace Enabling {

void AppliquerParNom(QWidget *window, const QHash<QString, bool> &etats)
{
    if (!window)
        return;
    const QPointer<QWidget> clavier = window->focusWidget() && window->focusWidget()->isEnabled()
                                          ? window->focusWidget()
                                          : nullptr;
    const auto ctrls = window->findChildren<QWidget *>();
    for (QWidget *w : ctrls) {
        const QString nom = w->objectName();
        auto it = etats.constFind(nom);
        if (it == etats.cend()) {
            qsizetype fin = nom.size();
            while (fin > 0 && nom.at(fin - 1) >= u'0' && nom.at(fin - 1) <= u'9')
                --fin;
            if (fin == nom.size() || fin == 0)
                continue;
            it = etats.constFind(nom.left(fin));
            if (it == etats.cend())
                continue;
        }
        w->setEnabled(*it);
    }
    // Qt gives the keyboard on from a control that goes off, and never back: the control that
    // had it when the commands were refused has it again once they are back, unless the user
    // gives it to another meanwhile.
    if (clavier && !clavier->isEnabled() && !Fncts::DrapMenu())
        Ui::KeyboardBackTo(clavier);
}

} // namespace Enabling
