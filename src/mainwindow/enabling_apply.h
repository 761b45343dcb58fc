#pragma once
// Applies the results of the enabling rules (enabling.h) to a window's controls, found by their
// object names, so that every window, and the stand-ins of the tests, is enabled the same way.

#include "mainwindow/enabling.h"

class QWidget;

namespace Enabling {

// Enables every control of window named name (the elements of a control array share it).
// A null window, or a window without such a control, is left alone.
void Activer(QWidget *window, const char *name, bool on);

// The main window's controls; the ten search boxes are found as "ChBoxRech" with or without
// their index in the name.
void AppliquerMain(QWidget *window, const MainControls &m);

} // namespace Enabling
