#pragma once
// Small file helpers for tests that prepare files on disk or look at what was written there.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Creates or replaces the file (its folder must exist).
inline void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(data), data.size()) << qPrintable(path);
}

// Every entry of a folder, hidden ones included, sorted: shows stray temporary files.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The folder of the test data files (tests/data), named by the variable CTest sets, with a
// final "/"; "" when the variable is not set.
inline QString testDataDir()
{
    const QString d = qEnvironmentVariable("QUELLORA_TEST_DATA");
    return d.isEmpty() || d.endsWith(u'/') ? d : d + u'/';
}

// Copies a folder and everything below it into `to` (created when missing); test data is never
// written where it is kept.
inline bool copyTree(const QString &from, const QString &to)
{
    const QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    for (const QFileInfo &fi :
         src.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString dest = to + u'/' + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.filePath(), dest) : !QFile::copy(fi.filePath(), dest))
            return false;
    }
    return true;
}

// A folder in which no file can be made or replaced, whoever runs the test: its permissions
// for a user, its immutable attribute for root (who passes over permissions). Undone when it
// goes.
class DossierFige
{
public:
    explicit DossierFige(const QString &dossier)
        : m_chemin(QFile::encodeName(dossier))
    {
        if (::geteuid() != 0) {
            m_ok = ::chmod(m_chemin.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(m_chemin.constData(), O_RDONLY | O_DIRECTORY);
        int attrs = 0;
        m_ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &attrs) == 0
               && (attrs |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &attrs) == 0);
        if (fd >= 0)
            ::close(fd);
    }
    ~DossierFige()
    {
        if (!m_ok)
            return;
        if (::geteuid() != 0) {
            ::chmod(m_chemin.constData(), 0755);
            return;
        }
        const int fd = ::open(m_chemin.constData(), O_RDONLY | O_DIRECTORY);
        int attrs = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &attrs) == 0) {
            attrs &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &attrs);
        }
        if (fd >= 0)
            ::close(fd);
    }
    DossierFige(const DossierFige &) = delete;
    DossierFige &operator=(const DossierFige &) = delete;
    bool ok() const { return m_ok; }

private:
    QByteArray m_chemin;
    bool m_ok = false;
};
