#pragma once
// Small file helpers for tests that prepare files on disk or look at what was written there.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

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
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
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
    for (const QFileInfo &fi : src.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString dest = to + u'/' + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.filePath(), dest) : !QFile::copy(fi.filePath(), dest))
            return false;
    }
    return true;
}
