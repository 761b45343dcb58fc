#pragma once
// The desktop's own programs: the browser, the mail program and the application of a file
// through the desktop's opener, xdg-open (through QDesktopServices where there is none), the file
// manager through the freedesktop FileManager1 D-Bus interface. Nothing here waits for a program:
// an opener or a file manager that answers late or not at all never freezes a window. Main
// thread.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Bureau {

// When no program of the desktop takes what is asked, a message box (Fncts::MsgBox) tells the
// user so and names the address, the folder or the file: at once when there is no opener (the
// functions then return false), or once xdg-open has ended with a status other than 0, as it
// does when no program is registered for what it was given (the functions have returned true).

// Hands an address (a web page, a "mailto:" link) to the program the desktop associates with
// its scheme; a local folder to the file manager and a local file as OuvrirFichier does.
bool OuvrirUrl(const QUrl &url);

// A "mailto:" link whose recipients are already percent-encoded, taken as it is (QUrl would
// otherwise decode and re-encode the separators the recipients were protected from).
bool OuvrirMailto(const QByteArray &encoded);

// Opens the file with the application the desktop associates with it.
bool OuvrirFichier(const QString &path);

// Shows the file in the file manager, selected, where a file manager offers
// org.freedesktop.FileManager1.ShowItems on the session bus; otherwise, or when the call fails,
// opens the folder holding it. The call is answered asynchronously: the message that no file
// manager could show the folder may come after the function has returned.
void MontrerFichier(const QString &path);

// The openers started and still running, whose answer is still to come.
int OuverturesEnCours();

// The D-Bus names of the file manager's service.
inline constexpr const char *kServiceFileManager = "org.freedesktop.FileManager1";
inline constexpr const char *kCheminFileManager = "/org/freedesktop/FileManager1";

} // namespace Bureau
