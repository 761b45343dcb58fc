// quellora_gendb <folder> <count>: fills an empty (or new) folder with a generated database.
#include "gen/gendb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

// Builds a generated database from the command line: it checks the arguments, refuses a folder
// that already holds anything, runs GenDb::Generer under a timer and prints either its error or a
// one-line summary of the counts it returns and the elapsed ms. Exit code 2 is bad usage, 1 a
// refused folder or failed generation.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    // With any other argument count, ok stays false, so a missing count and a non-integer one such
    // as "abc" both reach the usage message.
    const int count = args.size() == 3 ? args.at(2).toInt(&ok) : 0;
    if (!ok || count < 0) {
        std::fprintf(stderr, "usage: quellora_gendb <folder> <count>\n");
        return 2;
    }
    // Made absolute so the summary and the error messages name the full path.
    const QString folder = QDir(args.at(1)).absolutePath();
    // Never mix generated records into a folder that already holds something.
    if (QDir(folder).exists()
        && !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        std::fprintf(stderr, "quellora_gendb: %s is not empty\n", qPrintable(folder));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    const GenDb::Stats st = GenDb::Generer(folder, count);
    if (!st.ok) {
        std::fprintf(stderr, "quellora_gendb: %s\n", qPrintable(st.erreur));
        return 1;
    }
    std::printf("%s: %d records, %d persons, %d turnover files, %d events, %lld bytes, %lld ms\n",
                qPrintable(folder), st.fiches, st.personnes, st.chiAff, st.evenements,
                static_cast<long long>(st.octets), static_cast<long long>(t.elapsed()));
    return 0;
}
