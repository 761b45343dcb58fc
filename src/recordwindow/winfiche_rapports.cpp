// The record window's visit reports.
#include "recordwindow/winfiche.h"

#include "common/fncts.h"

#include <QToolButton>

void WinFiche::BevButtAddRapp_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtDelRapp_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtEditRapp_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtDateRapp_Action(Qt::KeyboardModifiers) { PasEncore(); }

void WinFiche::EditRapp(bool ouvrir)
{
    // No report can be opened for editing yet, so there is never one to put back.
    if (ouvrir)
        PasEncore();
}
