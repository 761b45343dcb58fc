// The other windows reached from the record: an event, its turnover table, its row in the main
// list.
#include "recordwindow/winfiche.h"

#include "common/fncts.h"
#include "windows/winchiaff.h"

void WinFiche::BevButtAddEvnt_Action(Qt::KeyboardModifiers) { PasEncore(); }
// The turnover window of the record shown, opened when it is closed.
void WinFiche::BevButtFiChiAff_Action(Qt::KeyboardModifiers) { WinChiAff::Montrer(); }
void WinFiche::BevButtFiAfWM_Action(Qt::KeyboardModifiers) { PasEncore(); }
