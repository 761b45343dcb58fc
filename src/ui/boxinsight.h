#pragma once
// A box of the program never stays out of sight while it blocks the program.
//
// While a box is up (a message, a question, a modal window), the mouse and the keys reach no
// window it blocks. A window manager may still hide the box: it minimises a dialog with the window
// it belongs to, and lets a taskbar raise and activate another window of the program over it.
// The program would then look frozen: its windows drawn, one of them drawn active, none taking a
// click or a key. So a user who goes to a window the box blocks (a click in it, its activation
// by a taskbar or Alt+Tab) hears a beep, as for any refused click, and finds the box in front
// again, active, with its own window brought back from minimised. Once the box is answered
// nothing is done any more: the window the user goes to is his. Main thread.

namespace Ui {

// Installs the watch, once, on the running application (a QApplication).
void KeepBoxesInSight();

} // namespace Ui
