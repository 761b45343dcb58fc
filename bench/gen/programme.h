#pragma once
// The real program for the benchmarks that drive its windows: a generated database folder with a
// preferences folder naming it, the main window with its application shell as main() builds
// them, the flags of a program that has not started yet, and a wait for the work to end.

#include "app/appshell.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "common/fncts.h"
#include "common/prefs.h"
#include "gen/gendb.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "session/listmodel.h"
#include "session/threadrequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace benchfen {

// Writes into the folder config a preferences file naming the database folder dossBdD (sorted by
// name, no rank filter, every type shown).
inline void EcrirePrefs(const QString &config, const QString &dossBdD)
{
    App app;
    app.DossierPref = config + u'/';
    app.DossBdD = dossBdD;
    app.AutoCheckUpdt = false;
    app.Sfx = false;
    app.DateDuJour = QDateTime::currentDateTime();
    app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                     QStringLiteral("Fr"), QStringLiteral("Au")};
    PrefsWinMain pw;
    pw.Bounds = {20, 60, 860, 640};
    pw.ColumnWidths = QStringLiteral("30,30,3*,60,2*,60,70,70,30,0,0");
    pw.HeadingIndex = 2; // sorted by name
    pw.RankIndex = 13;   // ". . .": no rank filter
    for (const QString &t : std::as_const(app.DiffTypes))
        pw.TypeSegments.append({t, false});
    if (app.PrefsSauver(false, pw) != PrefsSauvResult::Written)
        std::fprintf(stderr, "preferences not written\n");
}

// A generated folder of n records and a preferences folder whose file names it.
struct Dossier : GenDb::DossierTemp
{
    explicit Dossier(int n)
        : DossierTemp(n),
          fiches(stats.fiches)
    {
        EcrirePrefs(config.path(), path);
    }
    QTemporaryDir config;
    int fiches = 0;
};

// Where a benchmark's folder of n records lies: its path (ending with "/"), the folder of its
// preferences and its records.
struct Lieu
{
    QString path;
    QString config;
    int fiches = 0;
};

// The main window with the application shell, as main() builds them; installer plugs in the
// windows a benchmark needs beside it, retirer takes them out again.
struct Programme
{
    std::unique_ptr<WinMain> win;
    std::unique_ptr<WinMainCommands> commandes;
    std::unique_ptr<AppShell> shell;
    std::function<void()> retirer;

    void construire(const std::function<void(WinMain &)> &installer = {})
    {
        win = std::make_unique<WinMain>();
        win->QuitApplication = [] {};
        commandes = std::make_unique<WinMainCommands>(*win);
        shell = std::make_unique<AppShell>(*commandes);
        BrancherShell(*win, *shell);
        if (installer)
            installer(*win);
        win->resize(win->width(), win->height() + win->menuBar()->sizeHint().height());
    }
    ~Programme()
    {
        if (retirer)
            retirer();
        win.reset(); // before the shell it reaches
    }
};

// Flags and settings as a program that has not started yet has them, its preferences in config.
inline void Reinitialiser(const QString &config)
{
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    static_cast<AppSettings &>(theApp()) = AppSettings();
    Fncts::SetStartupDone(false);
    Fncts::SetJobRunning(false);
    Fncts::ArretUrg = false;
    Fncts::AlertVerAjour = false;
}

inline void Reinitialiser(const Dossier &d)
{
    Reinitialiser(d.config.path());
}

inline int Lignes(WinMain &w)
{
    return w.ListboxFichCP->ficheModel()->rowCount();
}

// Runs the event loop until the work started has ended and commands are allowed again (and,
// with rows >= 0, the list has that many rows). False after timeoutMs.
inline bool Attendre(WinMain &w, int rows, qint64 timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!(Fncts::DrapMenu() && w.Executor().Idle() && (rows < 0 || Lignes(w) == rows))) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The folder of n records, made once per size and process (it is only read).
inline Dossier &DossierPartage(int n)
{
    static std::map<int, std::unique_ptr<Dossier>> cache;
    auto &d = cache[n];
    if (!d)
        d = std::make_unique<Dossier>(n);
    return *d;
}

// The folder of n records a benchmark only reads: made once per size and process, or kept in the
// folder QUELLORA_BENCH_DOSSIER names (<folder>/<n>/base, its preferences in <folder>/<n>/config),
// made by the first run and used again by the next ones and by other builds' runs, so that
// neither the making nor the removal of 200,000 files weighs on a run.
inline Lieu LieuPartage(int n)
{
    const QString garde = qEnvironmentVariable("QUELLORA_BENCH_DOSSIER");
    if (garde.isEmpty()) {
        const Dossier &d = DossierPartage(n);
        return {d.path, d.config.path(), d.fiches};
    }
    const QString racine = garde + u'/' + QString::number(n);
    Lieu l{racine + QStringLiteral("/base/"), racine + QStringLiteral("/config"), 0};
    if (!QDir(l.path).exists()) {
        QDir().mkpath(l.config);
        const GenDb::Stats st = GenDb::Generer(l.path, n);
        if (!st.ok)
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(st.erreur));
        EcrirePrefs(l.config, l.path);
    }
    l.fiches = int(QDir(l.path).entryList({QStringLiteral("*.txt")}, QDir::Files).size());
    return l;
}

// The program started over the folder of preferences config as a first start does, installer
// plugging in the windows the benchmark needs; true once the list holds fiches rows, false after
// timeoutMs.
inline bool Demarrer(Programme &p, const QString &config, int fiches, qint64 timeoutMs,
                     const std::function<void(WinMain &)> &installer = {})
{
    Reinitialiser(config);
    p.construire(installer);
    p.win->Event_Open();
    return Attendre(*p.win, fiches, timeoutMs);
}

inline bool Demarrer(Programme &p, const Dossier &d, qint64 timeoutMs,
                     const std::function<void(WinMain &)> &installer = {})
{
    return Demarrer(p, d.config.path(), d.fiches, timeoutMs, installer);
}

} // namespace benchfen
