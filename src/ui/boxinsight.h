#pragma once
// A box of the program never stays out of sight while it blocks the program.
//
// While a box is up (a message, a question, a modal window), the mouse and the keys reach no
// window it blocks. A window manager may still hide the box: it minimises a dialog with the window
// it belongs to, and lets a taskbar raise and activate another window of the program over it.
// The program would then look frozen: its windows drawn, one of them drawn active, none taking a
// click or a key. So every act of the user on a window the box blocks (a click in it, a key typed
// there, a screen reader's press or menu item: Ui::RefusedByBox) is refused with one beep, each
// act its own, and the box comes in front again, active, its own window back from minimised. A
// key so refused reaches nothing, the box it brings back included, and nor do the keys typed on
// after it, nor a key held down as it repeats, with no beep of their own: they answer the box only
// once the keyboard has rested a moment with the box in front, so that a user typing blind never
// answers a box he has not seen. Turning the mouse wheel over a blocked window is no click.
//
// A change of focus is no act of the user's: the program's own hand-back between two boxes, a
// window manager's focus following the pointer or handed on after a minimise, "show desktop", a
// workspace switch or a taskbar's activation bring nothing and ring nothing, so that a window the
// user minimises with its box stays minimised until he acts in a window the box blocks. Once the
// box is answered nothing is done any more. Main thread.

#include <cstdint>

namespace Ui {

// Installs the watch of the X events, once, on the running application (a QApplication).
void KeepBoxesInSight();

// The box up, if any, comes in front again, active, its own window back from minimised; once the
// event being handled is over. For a refusal of the user's act on a window the box blocks.
void BringBoxBack();

// Where no X server runs (tests): the XInput extension's opcode, as the X server would give it,
// so that the watch reads its events.
void SetXInputForTests(uint8_t opcode);

} // namespace Ui
