#pragma once
// The hold a running copy of the program keeps on its database folder, so that two copies never
// write the same files (the last one to write would silently win).
//
// The hold is an exclusive flock() on the folder itself, opened read-only: it adds no file to the
// user's folder, and the kernel drops it when the process ends however it ends, so a copy that
// crashed or was killed never blocks the next start. The lock belongs to the open file
// description: a second hold taken in the same process on the same folder is refused too.
//
// Beside the lock, the holder listens on a local socket whose name is made from the user, the
// display, the home folder and the folder's identity (device and inode), in a folder only the
// user can enter (AppelPremierPlan::Dossier). A second start by the same user on the same display and home finds it and asks the
// holder to bring its front window forward; any other second start (another home, another user,
// another machine sharing the folder) does not, and tells the user instead.
//
// Where the file system keeps no such lock (flock() answers ENOLCK, EOPNOTSUPP or another error
// than "held"), the program runs as before, without a hold: it cannot tell another copy is there.
// Main thread. QtCore and QtNetwork only.

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class FolderHold
{
public:
    enum class Outcome {
        Held,          // this hold now keeps the folder
        Unheld,        // the folder could not be opened or its file system keeps no lock
        HeldElsewhere, // another open of the folder, in this process or another, holds it
    };

    ~FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;

    // Takes the folder's hold. On Held, hold is the new hold, and once it listens a second start
    // that reaches it runs raise (on the main thread): true when this copy came forward, false
    // when its quit has begun (the start is then not told it came forward). Otherwise hold is
    // null.
    static Outcome take(const QString &folder, std::unique_ptr<FolderHold> &hold,
                        std::function<bool()> raise = {});

    // Whether path names the folder this hold keeps (through any of its names).
    bool isFolder(const QString &path) const;

    // Asks the copy holding the folder, when the same user runs it on the same display with the
    // same home, to bring its front window forward (an answer from another user's process is
    // not believed). True once that copy has answered it came
    // forward; false when none listens for this folder, none answered within timeoutMs, or its
    // quit has begun. Blocks meanwhile.
    static bool askHolderToRaise(const QString &folder, int timeoutMs = 5000);

    // The local socket's path for the folder of that device and inode, under the present user,
    // display and home; empty when no folder only this user can enter is to be had.
    static QString socketPath(quint64 device, quint64 inode);

private:
    FolderHold(int fd, quint64 device, quint64 inode);
    void listen(std::function<bool()> raise);

    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QLocalServer *m_server = nullptr;
};
