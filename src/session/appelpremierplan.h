#pragma once
// The local socket by which a second start asks the running copy to come forward, shared by the
// user's hold and the folder's: where it lies, what the start writes, what the holder answers,
// and the holder's listening.

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>

class QLocalServer;
class QLocalSocket;

namespace AppelPremierPlan {

// What a second start writes, and what the holder answers: its window came forward, or its quit
// has begun.
inline constexpr char kRequest[] = "premier-plan\n";
inline constexpr char kAnswer[] = "ok\n";
inline constexpr char kEnding[] = "fin\n";

// Where the rendezvous of a hold lies: prefix followed by a hash of the user, the display (in its
// normal form), the home, the machine and the hold's own parts, in a folder only the user can
// enter (Dossier). Empty when there is no such folder: the hold then goes without a rendezvous.
QString Chemin(const QString &prefix, std::initializer_list<QByteArray> propres);

// The folder of the rendezvous whose socket name is nomMax bytes long at most: the first of
//  - the user's runtime folder ($XDG_RUNTIME_DIR), emptied at logout;
//  - "quellora-<uid>" in the temporary folder, made here, where $XDG_RUNTIME_DIR is unset or
//    cannot be used (it belongs to another user after su or sudo, or cannot be written);
//  - "quellora-<uid>" in the user's cache folder, where another user took that name first;
// that is private (Prive) and leaves room for the name in a socket path (107 bytes). Empty when
// none is.
QString Dossier(int nomMax);

// Whether path is a folder only this user can enter: a real folder, not a link, owned by this
// user, with no permission for the group or others, and that this user can write in and search.
// Anything else may be another user's, or let another user put a lock or a socket there first.
bool Prive(const QString &path);

// The display named in one form, whatever way it is written: the screen number is dropped and
// the host of a local display ("" or "unix") left out, so ":0", ":0.0", "unix:0" and "unix:0.1"
// are one display, and "machine:10.0" is "machine:10".
QByteArray AffichageNormal(const QByteArray &display);

// Whether the process at the other end of a connected socket runs as this user (the socket's
// peer credentials): an answer or a request from anyone else is never believed.
bool MemeUtilisateur(const QLocalSocket &socket);

// Listens on path (a socket left there by a copy that ended without removing it is replaced, the
// caller holding the lock that proves it) and answers each request of this user with raise()'s
// word; a connection from another user is closed unanswered. Null when the socket cannot be
// made.
QLocalServer *Ecouter(const QString &path, std::function<bool()> raise);

} // namespace AppelPremierPlan
