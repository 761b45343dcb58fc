#include "ui/windowframe.h"

#include <QGuiApplication>

namespace Ui {

void PlaceControls(EdgeLockLayout &layout, QWidget *content, std::span<const ControlPlace> places)
{
    for (const ControlPlace &p : places)
        if (QWidget *w =
                content->findChild<QWidget *>(QLatin1String(p.name), Qt::FindDirectChildrenOnly))
            layout.addWidget(w, p.design, p.locks);
}

void NameControls(QWidget *content, std::span<const ControlName> names)
{
    for (const ControlName &n : names)
        if (QWidget *w =
                content->findChild<QWidget *>(QLatin1String(n.name), Qt::FindDirectChildrenOnly))
            w->setAccessibleName(QString::fromUtf8(n.text));
}

void BringToFront(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace Ui
