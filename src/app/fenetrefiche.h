#pragma once
// The main window's side of the record window: its record opening (OuvrFiche). The record list's
// row after a store is the main window's own (WinMain::EcrireLigneFiche).

class WinMain;

// WinMain.OuvrFiche: row -2 a new record, -1 the record noFiche (which, when set, goes before
// the row's record number); mode -1 chooses 1 (the window is open: its record is stored first,
// then it shows the other one and comes to the front) or 0 (it opens on the record), 2 stores
// and shows the other record where the window stands. The row of the record shown is then
// selected, once the present event has ended.
void OuvrirFiche(WinMain &win, int row, int mode, int noFiche);
