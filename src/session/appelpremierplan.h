#pragma once
// The local socket by which a second start asks the running copy to come forward, shared by the
// user's hold and the folder's: what the start writes, what the holder answers, and the holder's
// listening.

#include <QString>

#include <functional>

class QLocalServer;

namespace AppelPremierPlan {

// What a second start writes, and what the holder answers: its window came forward, or its quit
// has begun.
inline constexpr char kRequest[] = "premier-plan\n";
inline constexpr char kAnswer[] = "ok\n";
inline constexpr char kEnding[] = "fin\n";

// Listens on path (a socket left there by a copy that ended without removing it is replaced, the
// caller holding the lock that proves it) and answers each request with raise()'s word; null when
// the socket cannot be made.
QLocalServer *Ecouter(const QString &path, std::function<bool()> raise);

} // namespace AppelPremierPlan
