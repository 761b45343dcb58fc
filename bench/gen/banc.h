#pragma once
// The real program for the benchmarks that drive its windows one after the other: started once
// per size over the shared folder of n records (benchfen::LieuPartage), every window plugged in
// as main() does, and kept for the benchmarks of that size. It goes before the application
// object does.

#include "app/fenetres.h"
#include "gen/programme.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <map>
#include <memory>

namespace benchfen {

struct Banc
{
    Banc(int n, qint64 timeoutMs)
        : dossier(LieuPartage(n))
    {
        ok = Demarrer(programme, dossier.config, dossier.fiches, timeoutMs,
                      [](WinMain &w) { InstallerFenetres(w, w.Sess()); });
    }
    Lieu dossier;
    Programme programme;
    bool ok = false;
};

inline std::map<int, std::unique_ptr<Banc>> &Bancs()
{
    static std::map<int, std::unique_ptr<Banc>> bancs;
    return bancs;
}

// The program of the benchmark's size (one program at a time), or none (the benchmark skipped)
// when its list was not filled in time.
inline Banc *BancPret(benchmark::State &state, qint64 timeoutMs)
{
    auto &bancs = Bancs();
    const int n = int(state.range(0));
    if (!bancs.count(n)) {
        if (bancs.empty())
            qAddPostRoutine([] { Bancs().clear(); });
        bancs.clear();
        bancs[n] = std::make_unique<Banc>(n, timeoutMs);
    }
    Banc &b = *bancs[n];
    if (b.ok)
        return &b;
    state.SkipWithError("list not filled in time");
    return nullptr;
}

} // namespace benchfen
