#pragma once
// Test writers: one that records the folders it syncs, and one that fails as a full disk does
// (the write stops short, or the final flush fails).

#include "common/fileitems.h"

#include <QByteArray>
#include <QFileDevice>
#include <QMutex>
#include <QStringList>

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
    explicit FailingWriter(Mode m) : mode(m) {}

protected:
    qint64 WriteBytes(QFileDevice &file, const QByteArray &data) const override
    {
        switch (mode) {
        case ShortWrite: return file.write(data.left(data.size() / 2)); // fewer bytes, no error set
        case WriteError: return -1;
        case FlushError: return file.write(data);
        }
        return -1;
    }
    bool FlushBytes(QFileDevice &file) const override
    {
        return mode != FlushError && SafeWriter::FlushBytes(file);
    }

private:
    Mode mode;
};
