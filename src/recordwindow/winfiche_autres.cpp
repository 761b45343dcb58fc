// The other windows reached from the record: an event, its turnover table, its row in the main
// list.
#include "recordwindow/winfiche.h"

#include "common/fncts.h"

void WinFiche::BevButtAddEvnt_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtFiChiAff_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtFiAfWM_Action(Qt::KeyboardModifiers)
{
    if (Principale.avantPlan)
        Principale.avantPlan();
    else
        PasEncore();
}
