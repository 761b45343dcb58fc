#pragma once
// Small helpers that every window shares: clipboard, the modifier keys held now, control nudges,
// emptying pop-up menus before a window closes, arrow-key moves in multi-selection lists, the
// current row taken for a selected one, and the tick counter.

#include <QString>
#include <QtGlobal>

#include <functional>

class QAbstractItemView;
class QEventLoop;
class QMainWindow;
class QSize;
class QWidget;

namespace Ui {

// Milliseconds, and sixtieths of a second (the unit of Fncts::Pause and of the sound timing),
// since the program first asked. Any thread.
qint64 ElapsedMs();
qint64 Ticks();

// Whether a top-level widget is one of the program's windows: an ordinary window or a dialog
// (parented dialogs included). Qt's own top-level helpers (tool tips, pop-up menus, the lists of
// combo boxes and completers, rubber bands) are of other window types and are not windows here.
bool IsAppWindow(const QWidget *w);

// The modifier keys held at this very moment, asked of the window system. A press that comes
// with no input event of its own (a screen reader's, code's) acts with them, as a click with those
// keys held would. Qt's keyboardModifiers() are the keys of the last input event the program
// saw: a key let go while another program had the keyboard stays held there, and a key pressed
// there was never seen. Main thread.
Qt::KeyboardModifiers TouchesTenues();
// Test seam: what the window system answers. Offscreen, Qt has no one to ask and answers with the
// keys of the last input event it saw; a test standing for the window system sets this.
inline std::function<Qt::KeyboardModifiers()> TouchesDuSysteme;

// A window with a menu bar inside it: the height Qt's layout gives the bar above the content
// at the given width (0 without a bar, or with one hidden on purpose or shown by the desktop
// outside the window), and the window's size that gives its content the size `contenu`, and
// back. They hold before the window is first shown as well, when its layout has not made room
// for the bar yet. A window's saved size is its content's.
int HauteurBarreMenus(const QMainWindow *window, int largeur);
QSize TailleFenetrePour(const QMainWindow *window, QSize contenu);
QSize TailleContenuPour(const QMainWindow *window, QSize fenetre);

// Every local wait of the main thread (a sound's end, Fncts::Pause): turns loop until it quits,
// painting, firing timers and serving the workers' requests, with the commands refused
// meanwhile (a Fncts::ModalGuard), so that a timer or a request that checks them waits for the
// end of the wait rather than starting in the middle of the caller's sequence. User input waits
// as well, unless userInput.
void ExecWaitLoop(QEventLoop &loop, bool userInput = false);

// The row an arrow key goes to in a list where several rows may be selected. first and last are
// the lowest and highest selected rows (first = lastRow + 1 and last = -1 when none is selected).
// One selected row: that row plus step, kept within 0..lastRow. Several or none: the topmost
// selected row for step -1, the bottommost for +1; any other step is an internal error (reported,
// with a beep) and gives 0. A result outside 0..lastRow becomes 0.
int SelLignListe(int first, int last, int step, int lastRow);

// The same for a list view: reads the lowest and highest selected rows among 0..lastRow.
int SelLignListe(const QAbstractItemView *list, int step, int lastRow);

// A list where no row is selected acts on its current row (the framed one: the focus coming in
// by Tab makes a row current without selecting it), as on a selected one: that row is selected
// alone and returned. -1, and nothing changes, when a row is selected already or none is current.
int SelectCurrentRowIfNone(QAbstractItemView *list);

} // namespace Ui

namespace Fncts {

// Replaces the clipboard's whole content with text. Main thread.
void PressPapTxt(const QString &text);

// True while Control (the shortcut modifier here) is held down at this very moment, read from the
// keyboard rather than from the event being handled. Main thread.
bool KbAsyncShCutKey();

// Lowers the window's sliders by 2 pixels and its progress bars by 3; other controls stay.
// Called once when a window opens; a second call moves them again.
void DecPosCtrl(QWidget *window);

// Empties every pop-up menu (combo box) of the window; called just before the window closes.
void WAcrashWinClose(QWidget *window);

} // namespace Fncts
