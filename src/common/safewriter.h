#pragma once
// Writing a file whole, so that a crash, a kill, a power cut or a full disk at any moment
// leaves either the previous file or the new one, and nothing else of ours in the folder.
//
// The new contents go to a file that has no name yet (Linux O_TMPFILE), are written, synced,
// given the permissions (and, where allowed, the owner) of the file they replace, and only
// then get a name: a new file its own name straight away (linkat, which refuses a taken name),
// a replacing file a temporary name beside its target that rename(2) then gives the target's
// name. A file system without such files gets a named temporary file from the start. Every
// temporary name is ".~quellora-<pid>-<n>.tmp" (".ht.~quellora-<pid>-<n>.tmp" beside a file
// whose name begins with ".ht", which web servers refuse to serve): what a process that no
// longer runs left under such a name is removed by the next load or the next batch
// (TempFiles::RemoveAbandoned).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/stat.h>

namespace TempFiles {

// A name no other write uses, for a file being written beside the file named target.
QByteArray Name(QByteArrayView target);

// Whether name is such a name (or the ".~quellora-<pid>.tmp" of earlier versions); pid, when
// given, receives the number of the process that made it.
bool IsName(QByteArrayView name, qint64 *pid = nullptr);

// Whether a file named after process pid, whose status is st, was left by a process that no
// longer runs: there is no such process, or the one that now has that number started after
// the file was last changed (the number was given again).
bool Abandoned(qint64 pid, const struct stat &st);

// Removes the file name of the open folder dirFd when it is a regular file with a temporary name
// that was abandoned; true when it was removed (the folder is not synced).
bool RemoveIfAbandoned(int dirFd, const char *name);

// Removes from the open folder dirFd the regular files with a temporary name that were
// abandoned; the folder is synced when one was removed. Returns how many were removed.
int RemoveAbandoned(int dirFd);
// The same for the folder at that path (nothing when it cannot be opened).
int RemoveAbandoned(const QString &folder);
// The same among names, those of the folder's files its caller has listed already.
int RemoveAbandoned(int dirFd, const QList<QByteArray> &names);

} // namespace TempFiles

class SafeWriter
{
public:
    virtual ~SafeWriter() = default;

    // True when the file at path now holds exactly data: an existing file is replaced with its
    // permission bits (set-id and sticky bits included) and, where allowed, its owner and group
    // kept; a new file gets the permissions the folder and the umask give. A symbolic link is
    // written through into its target. Otherwise false, reason (when given) receives the
    // system's account of the failure ("No space left on device", "Read-only file system",
    // "Permission denied"...), and the file is as it was. An existing file without write
    // permission for us is never replaced. A failed folder sync does not make the write fail:
    // the file itself is whole and synced, only the durability of its name is left to the
    // system.
    bool WriteWhole(const QString &path, const QByteArray &data, QString *reason = nullptr) const;

    enum class Creation { Created, Taken, Failed };
    // Makes the file at path hold data only when no file bears that name: the name is taken in
    // one step that the system refuses, atomically, when it exists (Taken). Failed: reason tells
    // why. The folder is synced after.
    Creation CreateNew(const QString &path, const QByteArray &data,
                       QString *reason = nullptr) const;
    // The same for the file name of the open folder dirFd (folder: its path, for the reason),
    // made with the permission bits mode less the umask from its first moment, so that it is
    // never more open than that; the folder, not its path, is synced after.
    Creation CreateNewAt(int dirFd, const QString &folder, const QString &name,
                         const QByteArray &data, mode_t mode, QString *reason = nullptr) const;

    // Gives the file `from` of the open folder fromDir the second name `to` in the open folder
    // toDir, never replacing a file: a hard link, or, where the file system has none, a copy
    // with the same bytes, permissions and modification time (SameOrCopy then knows it). 0, or
    // the errno of the failure (EEXIST when `to` is taken, ENOENT when `from` is missing).
    // Neither folder is synced.
    int SecondName(int fromDir, const QByteArray &from, int toDir, const QByteArray &to) const;

    // Makes the list of names of folder durable (open it, fsync, close): called after every
    // replace or rename inside it. True when the system confirmed it.
    virtual bool SyncFolder(const QString &folder) const;
    // The same for an open folder (a handle opened O_PATH too).
    static bool SyncOpenFolder(int dirFd);

    // One file of a batch (HtAccess::EcrireLot): its new contents written and synced under no
    // name (Prepare), then put in its target's place (Replace). Closing it before Replace leaves
    // the target as it was and nothing else.
    class Pending
    {
    public:
        Pending() = default;
        ~Pending();
        Pending(Pending &&o) noexcept;
        Pending &operator=(Pending &&o) noexcept;
        Pending(const Pending &) = delete;
        Pending &operator=(const Pending &) = delete;

        // The system's errno of the failure, 0 while all goes well.
        int Error() const { return m_error; }
        // The folder that holds the target (a link followed), for its sync.
        const QString &Folder() const { return m_folder; }
        // The target existed when the new contents were made.
        bool Existed() const { return m_existed; }

    private:
        friend class SafeWriter;
        void release();
        int m_dir = -1;    // the target's folder, open
        int m_fd = -1;     // the new contents, open for writing
        QByteArray m_name; // the target's name in m_dir
        QByteArray m_temp; // the new contents' temporary name, when they have one
        QString m_folder;
        QString m_path;    // the target's path, for the messages
        QByteArray m_data; // the new contents
        struct stat m_model
        {}; // the file whose permissions (and times) the new one takes
        bool m_hasModel = false;
        mode_t m_mode = 0666; // a new file's, less the umask, when it has no model
        bool m_keepTimes = false;
        bool m_existed = false; // the target existed when the new contents were made
        int m_error = 0;        // errno of the failure; -1 for a failure without one
        qint64 m_written = 0;
    };
    // Writes data for the file at path (a link followed) into a new file of its folder that has
    // no name yet (or a temporary one), with the target's permissions, and syncs it. False (see
    // Error) when that failed; nothing is then left. With writableOnly, an existing file we may
    // not write is refused (EACCES), as WriteWhole does; without, it is replaced all the same,
    // keeping its permissions (an access file set read-only on a web host).
    bool Prepare(Pending &p, const QString &path, const QByteArray &data,
                 bool writableOnly = true) const;
    // Puts the new contents in the target's place (a temporary name, then rename(2)). False
    // when that failed: the target is as it was. The folder is not synced here.
    bool Replace(Pending &p) const;
    // The system's account of a failure of p, for the messages.
    QString Reason(const Pending &p) const;

protected:
    // Writes data through the open file; returns the count written, or -1 with errno set.
    virtual qint64 WriteBytes(int fd, const QByteArray &data) const;
    // Syncs the file's data to the disk (fdatasync).
    virtual bool SyncFile(int fd) const;
    // The link(2) of the writer (linkat with its arguments); 0 or -1 with errno set. Tests make
    // it fail as on a file system without hard links.
    virtual int LinkAt(int fromDir, const char *from, int toDir, const char *to, int flags) const;

private:
    bool prepareIn(Pending &p, bool named) const;
    Creation publishNew(Pending &p) const;
    bool nameUnnamed(Pending &p) const;
};

// Whether a and b, two names in open folders, are one file (same device and inode), or copies
// that SecondName made: both single regular files with the same size, modification time and
// bytes. sa is a's status.
bool SameOrCopy(const struct stat &sa, int dirA, const char *a, int dirB, const char *b);
