#pragma once
// A file writer that fails as a full disk does: the write stops short, or the final flush fails.

#include "common/fileitems.h"

#include <QByteArray>
#include <QFileDevice>

class FailingWriter : public SafeWriter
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
