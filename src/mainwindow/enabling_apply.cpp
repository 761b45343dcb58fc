#include "mainwindow/enabling_apply.h"

#include <QWidget>

namespace Enabling {

void AppliquerParNom(QWidget *window, const QHash<QString, bool> &etats)
{
    if (!window)
        return;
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
}

} // namespace Enabling
