// The record's outside world: the mail program, the browser, the file manager, the clipboard.
#include "recordwindow/winfiche.h"

#include "common/fncts.h"

void WinFiche::BevButtEnvEmail_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtSiteWeb_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtRevelFich_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtCopiPers_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtCopiEts_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtCopiIdCode_Action(Qt::KeyboardModifiers) { PasEncore(); }
