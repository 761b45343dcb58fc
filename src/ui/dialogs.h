#pragma once
// The program's modal dialogs (three-button message, plain message, open file, choose folder)
// and the tick-based pause.
//
// Every dialog here is application-modal, holds a Fncts::ModalGuard while it is up (so commands
// are refused behind it, and given back by every way out) and forces the arrow cursor. Each
// belongs to a window (Ui::OwnerWindow: the window that asks, else the modal dialog up or the
// active window): it is transient for that window, opens centred over it, has no minimize or
// maximize button, and leaves a control of its window with the keyboard however it closes, the
// control that had it first (Ui::GiveKeyboard).
// The three dialogs run on the main thread only; worker threads reach the three-button dialog
// and the plain message through Fncts::MyDialogBox and Fncts::MsgBox (src/common/fncts.h).

#include "common/fncts.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace Ui {

// Commands refused and arrow cursor for as long as it lives. Every modal window of the program
// can hold one while it is shown.
class DialogScope
{
public:
    DialogScope();
    ~DialogScope();
    DialogScope(const DialogScope &) = delete;
    DialogScope &operator=(const DialogScope &) = delete;

private:
    Fncts::ModalGuard m_guard;
};

// The keyboard back to the window a dialog or a modal window belongs to, whatever way that closed:
// made before it is shown, with its owner, this notes the control that has the keyboard then (while
// a menu bar has it, the control the bar took it from: Ui::UserControl);
// gone once it has closed, it activates that control's window (else the owner), unless another
// modal window is up over it, and gives that window the keyboard (Ui::GiveKeyboard), the control
// noted first. Without a window manager nothing else would: the keyboard of the window that
// closed would go nowhere. Every window of the program that closes back to its owner goes through
// one of these.
class KeyboardBack
{
public:
    explicit KeyboardBack(QWidget *owner);
    // The same for the control noted by the caller before (none: the owner's choice).
    KeyboardBack(QWidget *owner, QWidget *control);
    ~KeyboardBack();
    KeyboardBack(const KeyboardBack &) = delete;
    KeyboardBack &operator=(const KeyboardBack &) = delete;

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_focus;
};

// The three-button dialog behind Fncts::MyDialogBox: 1 action, 2 cancel, 3 alternate, 0 when it
// was closed another way and has no cancel button. Escape and the close box act as the cancel
// button when there is one. Asked over a window (request.owner), the box belongs to that window,
// whichever one the user is in: the window is brought forward first (Ui::BringToFront) and has
// the keyboard back once the box is answered.
int ShowDialogBox(const Fncts::DialogRequest &request);

// The plain message box with one button captioned Localisation::Btn_Ok, behind Fncts::MsgBox.
void ShowPlainMessage(const QString &text);

// The folder a file or folder dialog opens in, for the item the caller passes (empty for none):
// a folder itself; a file's parent folder; otherwise the user's Documents folder (the home folder
// when there is none).
QString DialogStartFolder(const QString &initial);

// Test seam for the file and folder dialogs: queued answers are taken, first first, instead of
// showing a dialog (an empty answer stands for Cancel). Everything else the dialog does (commands
// refused, cursor, start folder) still happens, and the call is recorded.
struct FileDialogCall
{
    bool folder = false; // choose-folder dialog (else open-file dialog)
    QString title;
    QString filter; // open-file dialog only
    QString startFolder;
    bool commandsAllowed = true; // Fncts::DrapMenu() while the dialog was "up"
};

class FileDialogSeam
{
public:
    static void setNextFileName(const QString &path);
    static void setNextDirName(const QString &path);
    static void clear();
    static int callCount();
    static FileDialogCall lastCall();
};

} // namespace Ui

namespace Fncts {

// Open-file dialog; filter is a Qt name filter ("Texte (*.txt)"), which also decides which hidden
// files (".htaccess") are listed. Returns the absolute path of the file chosen, or an empty
// string when cancelled. A chosen symbolic link is returned as the link.
// The dialog belongs to parent's window (Ui::OwnerWindow when null); it is application-modal
// either way.
QString MyDialogLoad(const QString &initial, const QString &title, const QString &filter,
                     QWidget *parent = nullptr);

// Choose-folder dialog; returns the absolute path of the folder chosen (no final "/"), or an
// empty string when cancelled. A chosen symbolic link is returned as the link.
QString MyDialogFolder(const QString &initial, const QString &title, QWidget *parent = nullptr);

// Waits ticks sixtieths of a second. On the main thread the event loop keeps turning (painting,
// timers, workers' requests) but user input waits and the commands are refused, so no command
// starts during the pause (Ui::ExecWaitLoop); on any other thread the thread sleeps. useDoEvents is a retired mode: it is reported as an internal
// error (once per call), lets user input through, and still waits the full time.
void Pause(int ticks, bool useDoEvents = false);

} // namespace Fncts
