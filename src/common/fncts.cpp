#include "fncts.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>

namespace Fncts {

std::atomic<bool> ArretUrg{false};
bool AlertVerAjour = false;
QString TexteVerMaJ;

namespace {
std::atomic<bool> g_startupDone{false};
std::atomic<bool> g_jobRunning{false};
std::atomic<int> g_modalDepth{0};
std::atomic<int> g_beeps{0};
UiHooks g_hooks;
std::function<void()> g_commandsBack; // main thread only
} // namespace

bool DrapMenu()
{
    return g_startupDone.load() && !g_jobRunning.load() && g_modalDepth.load() == 0;
}

void SetStartupDone(bool done) { g_startupDone = done; }
bool StartupDone() { return g_startupDone.load(); }
void SetJobRunning(bool running) { g_jobRunning = running; }
bool JobRunning() { return g_jobRunning.load(); }
int ModalDepth() { return g_modalDepth.load(); }

ModalGuard::ModalGuard() { ++g_modalDepth; }

ModalGuard::~ModalGuard()
{
    if (--g_modalDepth == 0 && IsMainThread() && g_commandsBack)
        g_commandsBack();
}

void SetCommandsBackHook(std::function<void()> hook) { g_commandsBack = std::move(hook); }

void SetUiHooks(UiHooks hooks) { g_hooks = std::move(hooks); }
const UiHooks &CurrentUiHooks() { return g_hooks; }

bool IsMainThread()
{
    const QCoreApplication *a = QCoreApplication::instance();
    return !a || QThread::currentThread() == a->thread();
}

void RunOnMainThread(const std::function<void()> &fn)
{
    QCoreApplication *a = QCoreApplication::instance();
    if (!a || IsMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(a, fn, Qt::BlockingQueuedConnection);
}

int MyDialogBox(const QString &message, const QString &explanation, const QString &actionCaption,
                const QString &cancelCaption, const QString &alternateCaption, int icon)
{
    const DialogRequest req{message, explanation, actionCaption, cancelCaption, alternateCaption, icon};
    int result = 0;
    RunOnMainThread([&] {
        if (g_hooks.dialogBox)
            result = g_hooks.dialogBox(req);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    return result;
}

void MsgBox(const QString &text)
{
    RunOnMainThread([&] {
        if (g_hooks.plainMessage)
            g_hooks.plainMessage(text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

void ErrorReport(const QString &placeAndValues)
{
    MsgBox(QStringLiteral("Error ! Please contact the authors.\n") + placeAndValues);
}

void Beep()
{
    ++g_beeps;
    if (!g_hooks.beep)
        return;
    if (IsMainThread()) {
        g_hooks.beep();
    } else if (QCoreApplication *a = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(a, [] { if (g_hooks.beep) g_hooks.beep(); }, Qt::QueuedConnection);
    }
}

void BeepNbT(int n)
{
    for (int i = 0; i < n; ++i)
        Beep();
}

int BeepCount() { return g_beeps.load(); }

void PlayT(const QString &name, bool wait)
{
    if (!g_hooks.playSound)
        return;
    if (IsMainThread()) {
        g_hooks.playSound(name, wait);
    } else if (QCoreApplication *a = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(a, [name, wait] { if (g_hooks.playSound) g_hooks.playSound(name, wait); },
                                  Qt::QueuedConnection);
    }
}

QDateTime MemeDate(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // Moving back by the milliseconds keeps the offset the date has, even in the hour that a
    // change to winter time repeats.
    return date.addMSecs(-date.time().msec());
}

} // namespace Fncts
