#include "mainwindow/enabling_apply.h"

#include <QRegularExpression>
#include <QWidget>

namespace Enabling {

void Activer(QWidget *window, const char *name, bool on)
{
    if (!window)
        return;
    const auto ctrls = window->findChildren<QWidget *>(QString::fromLatin1(name));
    for (QWidget *w : ctrls)
        w->setEnabled(on);
}

void AppliquerMain(QWidget *window, const MainControls &m)
{
    if (!window)
        return;
#define ACTIVER(field) Activer(window, #field, m.field)
    ACTIVER(ListboxFichCP);
    ACTIVER(BevButtEvnt);
    ACTIVER(BevButtCopiEmail);
    ACTIVER(BevButtChiAff);
    ACTIVER(BevButtEditFichCP);
    ACTIVER(BevButtDelFichCP);
    ACTIVER(BevButtAddFichCP);
    ACTIVER(TextFieldCherch);
    ACTIVER(BevButtInitFiltr);
    ACTIVER(PushButtFiltr);
    ACTIVER(PopMenuChRang);
    ACTIVER(PopMenuMarques);
    ACTIVER(SegCtrlChType);
#undef ACTIVER
    static const QRegularExpression boxes(QStringLiteral("^ChBoxRech\\d*$"));
    const auto found = window->findChildren<QWidget *>(boxes);
    for (QWidget *w : found)
        w->setEnabled(m.ChBoxRech);
}

} // namespace Enabling
