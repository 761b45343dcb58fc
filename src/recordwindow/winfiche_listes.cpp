// The record window's two lists: establishments and persons.
#include "recordwindow/winfiche.h"

#include "common/fncts.h"

void WinFiche::BevButtAddEts_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtDelEts_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtAddPers_Action(Qt::KeyboardModifiers) { PasEncore(); }
void WinFiche::BevButtDelPers_Action(Qt::KeyboardModifiers) { PasEncore(); }
