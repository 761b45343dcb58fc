#pragma once
// The load's floor: listing the database folder and its turnover folder, then reading every file
// the load reads whole through the system calls, one thread per core the process may run on, each
// over a contiguous run of the files. Nothing is decoded, parsed or kept.

#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace plancher {

// Every file the load reads in folder dossier (ending with "/"): its record files, then its
// turnover files, encoded for the system calls.
inline QList<QByteArray> Fichiers(const QString &dossier)
{
    QList<QByteArray> chemins;
    for (const QString &sous : {QString(), QStringLiteral("@@_ChiAff/")}) {
        QDirIterator it(dossier + sous, QDir::Files | QDir::NoSymLinks);
        while (it.hasNext()) {
            const QString f = it.next();
            if (sous.isEmpty() && !f.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
                continue;
            chemins << QFile::encodeName(f);
        }
    }
    return chemins;
}

// Reads every file of paths [debut, fin) whole through the system calls; the bytes read.
inline qint64 LirePlage(const QList<QByteArray> &chemins, qsizetype debut, qsizetype fin)
{
    std::vector<char> buf(1 << 16);
    qint64 total = 0;
    for (qsizetype i = debut; i < fin; ++i) {
        const int fd = ::open(chemins.at(i).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
            total += n;
        ::close(fd);
    }
    return total;
}

inline qsizetype Lister(const QString &dossier)
{
    qsizetype n = 0;
    if (DIR *dir = ::opendir(QFile::encodeName(dossier).constData())) {
        while (::readdir(dir))
            ++n;
        ::closedir(dir);
    }
    return n;
}

// The floor once, in ms, over folder dossier whose files are chemins.
inline double UneFoisMs(const QString &dossier, const QList<QByteArray> &chemins)
{
    const int nbThreads = std::max(1, QThread::idealThreadCount());
    const qsizetype n = chemins.size();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Lister(dossier) + Lister(dossier + QStringLiteral("@@_ChiAff/")));
    std::vector<qint64> lus(std::size_t(nbThreads), 0);
    std::vector<std::thread> threads;
    for (int k = 1; k < nbThreads; ++k)
        threads.emplace_back([&, k] {
            lus[std::size_t(k)] = LirePlage(chemins, n * k / nbThreads, n * (k + 1) / nbThreads);
        });
    lus[0] = LirePlage(chemins, 0, n / nbThreads);
    for (std::thread &t : threads)
        t.join();
    benchmark::DoNotOptimize(lus.data());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace plancher
