#pragma once
// The local socket by which a second start asks the running copy to come forward, shared by the
// user's hold and the folder's: what the start writes, what the holder answers, and the holder's
// listening.

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>

class QLocalServer;

namespace AppelPremierPlan {

// What a second start writes, and what the holder answers: its window came forward, or its quit
// has begun.
inline constexpr char kRequest[] = "premier-plan\n";
inline constexpr char kAnswer[] = "ok\n";
inline constexpr char kEnding[] = "fin\n";

// Where the rendezvous of a hold lies: prefix followed by a hash of the user, the display, the
// home and the hold's own parts, in the user's runtime folder (mode 0700, emptied at logout) or,
// where there is none, the temporary folder.
QString Chemin(const QString &prefix, std::initializer_list<QByteArray> propres);

// Listens on path (a socket left there by a copy that ended without removing it is replaced, the
// caller holding the lock that proves it) and answers each request with raise()'s word; null when
// the socket cannot be made.
QLocalServer *Ecouter(const QString &path, std::function<bool()> raise);

} // namespace AppelPremierPlan
