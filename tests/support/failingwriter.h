#pragma once
// Test writers: one that records the folders it syncs, one that fails as a full disk does (the
// write stops short, or the final sync fails), and one on a file system without hard links.

#include "common/fileitems.h"

#include <QByteArray>
#include <QMutex>
#include <QStringList>

#include <cerrno>

// Syncs for real (unless told the sync fails) and keeps the folders synced, in order.
class SyncRecordingWriter : public SafeWriter
{
public:
    bool SyncFolder(const QString &folder) const override
    {
        {
            QMutexLocker lock(&mutex);
            synced.append(folder);
        }
        return SafeWriter::SyncFolder(folder) && !syncFails;
    }
    QStringList Synced() const
    {
        QMutexLocker lock(&mutex);
        return synced;
    }

    bool syncFails = false;

private:
    mutable QMutex mutex;
    mutable QStringList synced;
};

class FailingWriter : public SyncRecordingWriter
{
public:
    enum Mode { ShortWrite, WriteError, FlushError };
    explicit FailingWriter(Mode m)
        : mode(m)
    {}

protected:
    qint64 WriteBytes(int fd, const QByteArray &data) const override
    {
        switch (mode) {
        case ShortWrite:
            return SafeWriter::WriteBytes(fd,
                                          data.left(data.size() / 2)); // fewer bytes, no error set
        case WriteError:
            errno = ENOSPC;
            return -1;
        case FlushError:
            return SafeWriter::WriteBytes(fd, data);
        }
        return -1;
    }
    bool SyncFile(int fd) const override { return mode != FlushError && SafeWriter::SyncFile(fd); }

private:
    Mode mode;
};

// A file system without hard links (FAT, exFAT, some network ones): every link(2) is refused,
// the unnamed files too, as such a system has none.
class NoLinkWriter : public SyncRecordingWriter
{
protected:
    int LinkAt(int, const char *, int, const char *, int) const override
    {
        errno = EPERM;
        return -1;
    }
};
