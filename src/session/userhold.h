#pragma once
// The one running copy of the program for a user, a display and a home folder: a second start
// (a second click on the program's icon) reaches the running copy and brings it forward,
// whatever database folder either would open, so that one copy only reads and writes the
// preferences of that home.
//
// The hold is an exclusive flock() on a lock file in a folder only the user can enter (their
// runtime folder, else one of theirs made for it: AppelPremierPlan::Dossier), named from the
// user, the display and the home folder: the kernel drops it when the process ends however it
// ends, so a copy that crashed or was killed never blocks the next start. Beside it the holder
// listens on a local socket of the same name. A start that finds the lock held asks through the
// socket: the holder, when it runs as the same user, brings its front window forward and
// answers, and the start ends without a window. A holder whose quit has begun answers that it is
// ending instead: the start then waits for the lock to come free (the quit's last writes done,
// the preferences among them) and takes it, for at most the given time.
//
// The database folder keeps its own hold (folderhold.h): another home, another user or another
// machine on the same folder is refused there, and this hold is left out where it cannot be had
// (no private folder to be had, a file system that keeps no lock, another user answering on the
// socket).
// Main thread. QtCore and QtNetwork only.

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class UserHold
{
public:
    enum class Outcome {
        Held,   // this copy is now the one running copy
        Unheld, // no hold could be had (or none within the wait): the start goes on without it
        Raised, // the running copy came forward: this start ends
    };

    // How long a start waits for a running copy to answer, or to end once its quit has begun.
    static constexpr int kWaitMs = 5000;

    ~UserHold();
    UserHold(const UserHold &) = delete;
    UserHold &operator=(const UserHold &) = delete;

    // Takes the hold, or asks the copy that has it to come forward. On Held, hold is the new
    // hold, and a later start that reaches it runs raise on the main thread: true when this copy
    // came forward, false when its quit has begun. Otherwise hold is null. Blocks meanwhile.
    static Outcome take(std::unique_ptr<UserHold> &hold, std::function<bool()> raise,
                        int waitMs = kWaitMs);

    // The lock file's path under the present user, display and home; the socket's is the same
    // without ".lock". Empty when no folder only this user can enter is to be had.
    static QString lockPath();

private:
    explicit UserHold(int fd);
    void listen(const QString &socket, std::function<bool()> raise);

    int m_fd = -1;
    QLocalServer *m_server = nullptr;
};
