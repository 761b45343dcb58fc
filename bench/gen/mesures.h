#pragma once
// Small measures the benchmarks share: a field of /proc/self/status, the median of figures.

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <vector>

namespace mesures {

// A field of /proc/self/status in kB ("VmRSS:": resident now, "VmHWM:": the peak), -1 if missing.
inline qint64 StatusKb(const char *champ)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(champ))
            return l.mid(int(qstrlen(champ)) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline double Mediane(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size() / 2;
    return v.size() % 2 ? v[k] : (v[k - 1] + v[k]) / 2;
}

} // namespace mesures
