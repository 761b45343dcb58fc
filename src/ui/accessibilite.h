#pragma once
// How screen readers see the program's windows and pop-up lists, installed once at start-up
// (before the first window is made; a second call does nothing):
// - a window made of a plain QWidget (the events and turnover windows) is a window named by its
//   title: Qt's own description makes any plain QWidget a pane ("filler" over AT-SPI), which a
//   screen reader does not announce as a window;
// - a pop-up list (QComboBox) keeps a name of its own ("Type", "Mois": its accessible name, or
//   the label whose buddy it is) and gives its current choice as its value: Qt's own description
//   on Linux names the list by its choice, so that nothing tells what the list is.
// - a list of columns shows only the columns a user sees (tableaccessible.h);
// - a button reads as Qt describes it, but a screen reader's press or toggle of it is refused
//   behind a box of the program (boutonaccessible.h);
// - a menu a screen reader opens from a window a box of the program blocks closes at once, with
//   one beep (the mouse and the keys cannot open it there);
// - a widget a user never acts on (a focus sink that only ends an edit) is not shown to screen
//   readers: it reports itself invisible and has no name (HorsLecteurs).
// The message boxes describe themselves (dialogs.cpp). Main thread.

class QWidget;

namespace Ui {

void InstallerAccessibilite();

// Keeps w out of what screen readers show: call it right after making w, before it is shown.
void HorsLecteurs(QWidget *w);

} // namespace Ui
