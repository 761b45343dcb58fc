/*
 * Holds the program-wide state that the core shares across threads, and carries the requests to
 * the user made here. The busy state is kept in atomic counters. JobHolder adds one to g_jobs for
 * each holder that is on, and JobsLifted and ModalGuard raise their own counts while they live.
 * DrapMenu and JobRunning read these counters together. Each user-facing call first asks
 * IsMainThread: on a worker it becomes a MainThreadAsk handed to the installed road, and on the
 * main thread it goes through the UiHooks, or to the standard error while a NoAnswerGuard lives or
 * no hook is set. Maintenant reads one atomic word that SetClock fixes or resets.
 */
#include "fncts.h"

#include "fileitems.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <limits>

namespace Fncts {

std::atomic<bool> ArretUrg{false};
std::atomic<bool> QuitDemande{false};
bool AlertVerAjour = false;
QString TexteVerMaJ;

namespace {
// Set by SetStartupDone. It stays false until the start-up reports it is done, so DrapMenu refuses
// commands before then.
std::atomic<bool> g_startupDone{false};
// Changed only by JobHolder::set, and by one only when a holder's state really flips.
std::atomic<int> g_jobs{0};  // holders on
std::atomic<int> g_lifts{0}; // JobsLifted alive
// The one holder behind SetJobRunning. Its destructor turns it off at exit, taking its one off
// g_jobs if it was on.
JobHolder g_executorJobs;    // SetJobRunning's
// Raised and lowered only by ModalGuard. DrapMenu refuses commands while it is above zero.
std::atomic<int> g_modalDepth{0};
// Counts every Beep call, from any thread, whether or not a hook plays it.
std::atomic<int> g_beeps{0};
// The time a test fixed, in milliseconds since the epoch; kHorlogeSysteme when the system's clock
// answers. One atomic word, so that a worker reading the clock never sees half a change.
constexpr qint64 kHorlogeSysteme = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_horlogeFixee{kHorlogeSysteme};
UiHooks g_hooks;
// Run by the ModalGuard that brings the depth back to zero.
std::function<void()> g_commandsBack; // main thread only
// A plain int, not atomic, because only the main thread changes or reads it.
int g_noAnswer = 0;                   // main thread only: NoAnswerGuards alive
// A function pointer that workers read while the main thread may set it. While it is null,
// AskMainThread answers 0.
std::atomic<WorkerRoad> g_road{nullptr};
} // namespace

bool DrapMenu()
{
    // Example: start-up done, one JobHolder on and no dialog gives false. The same state with a
    // JobsLifted alive gives true, since JobRunning then reports no job.
    return g_startupDone.load() && !JobRunning() && g_modalDepth.load() == 0;
}

void SetStartupDone(bool done)
{
    g_startupDone = done;
}
bool StartupDone()
{
    return g_startupDone.load();
}
void SetJobRunning(bool running)
{
    g_executorJobs.set(running);
}
bool JobRunning()
{
    // A live JobsLifted overrides every holder. With g_jobs at 2 and one lift alive this is false,
    // while JobCount still answers 2.
    return g_jobs.load() > 0 && g_lifts.load() == 0;
}
int JobCount()
{
    return g_jobs.load();
}
int ModalDepth()
{
    return g_modalDepth.load();
}

void JobHolder::set(bool on)
{
    // exchange returns the previous state, so the count moves only on a real change. Calling
    // set(true) twice adds one, and then calling set(false) twice takes one.
    if (m_on.exchange(on) != on)
        g_jobs += on ? 1 : -1;
}

JobsLifted::JobsLifted()
{
    ++g_lifts;
}
JobsLifted::~JobsLifted()
{
    --g_lifts;
}

ModalGuard::ModalGuard()
{
    ++g_modalDepth;
}

ModalGuard::~ModalGuard()
{
    // Only the guard that brings the depth to zero runs the hook: of two nested guards, the inner
    // one leaves 1 and runs nothing. A last guard ending on a worker runs no hook.
    if (--g_modalDepth == 0 && IsMainThread() && g_commandsBack)
        g_commandsBack();
}

void SetCommandsBackHook(std::function<void()> hook)
{
    g_commandsBack = std::move(hook);
}

void SetUiHooks(UiHooks hooks)
{
    g_hooks = std::move(hooks);
}
const UiHooks &CurrentUiHooks()
{
    return g_hooks;
}

bool IsMainThread()
{
    const QCoreApplication *a = QCoreApplication::instance();
    // With no application object, every thread counts as the main one, so calls go straight to the
    // hooks or the standard error.
    return !a || QThread::currentThread() == a->thread();
}

bool IsAnswered(const MainThreadAsk &ask)
{
    // A sound is answered only when its asker waits for its end; a beep or a URL never is.
    if (const auto *sound = std::get_if<SoundAsk>(&ask))
        return sound->wait;
    return std::holds_alternative<DialogRequest>(ask)
           || std::holds_alternative<PlainMessageAsk>(ask);
}

void SetWorkerRoad(WorkerRoad road)
{
    g_road.store(road);
}

namespace {
void toStderr(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}
} // namespace

void Console(const QString &ligne)
{
    std::fprintf(stderr, "%s\n", ligne.toUtf8().constData());
    std::fflush(stderr);
}

NoAnswerGuard::NoAnswerGuard()
{
    ++g_noAnswer;
}

NoAnswerGuard::~NoAnswerGuard()
{
    --g_noAnswer;
}

bool NoAnswerPossible()
{
    return g_noAnswer > 0;
}

namespace {
// A dialog nobody can answer: its words on the standard error, answered as its cancel.
int unanswered(const DialogRequest &d)
{
    Console(d.explanation.isEmpty() ? d.message : d.message + u'\n' + d.explanation);
    return 0;
}
} // namespace

int AskMainThread(MainThreadAsk ask)
{
    // The text is taken before ask is moved into the road, so it can still go to the standard
    // error afterwards.
    QString text;
    if (const auto *d = std::get_if<DialogRequest>(&ask))
        text = d->message;
    else if (const auto *m = std::get_if<PlainMessageAsk>(&ask))
        text = m->text;
    if (const WorkerRoad road = g_road.load()) {
        // An engaged answer is returned as it is, 0 included. An empty one falls through to the
        // standard error.
        if (const std::optional<int> answer = road(std::move(ask)))
            return *answer;
    }
    // Only dialogs and plain messages carry text. A beep, a sound or a URL that gets no answer
    // ends here silently with 0.
    if (!text.isEmpty())
        toStderr(text);
    return 0;
}

void PerformAsk(const MainThreadAsk &ask, std::function<void(int)> done)
{
    // Holds a reference to done, so the sound branch can move the callback out of PerformAsk's own
    // parameter into startSound's completion.
    struct Performer
    {
        std::function<void(int)> &done;
        void operator()(const DialogRequest &d) const
        {
            int answer = 0;
            // While nobody can answer, the dialog's words go to the standard error and the answer
            // is 0, before any hook is tried.
            if (NoAnswerPossible())
                answer = unanswered(d);
            else if (g_hooks.dialogBox)
                answer = g_hooks.dialogBox(d);
            else
                toStderr(d.message);
            done(answer);
        }
        void operator()(const PlainMessageAsk &m) const
        {
            if (NoAnswerPossible())
                Console(m.text);
            else if (g_hooks.plainMessage)
                g_hooks.plainMessage(m.text);
            else
                toStderr(m.text);
            done(0);
        }
        void operator()(const BeepAsk &) const
        {
            if (g_hooks.beep)
                g_hooks.beep();
            done(0);
        }
        void operator()(const SoundAsk &s) const
        {
            // A waited sound with no startSound hook falls back to playSound without waiting, and
            // done then runs at once with 0.
            if (s.wait && g_hooks.startSound) {
                // done is moved into the completion, so the answer is given only once the sound
                // has ended.
                g_hooks.startSound(s.name, [d = std::move(done)] { d(0); });
                return;
            }
            if (g_hooks.playSound)
                g_hooks.playSound(s.name, false);
            done(0);
        }
        void operator()(const OpenUrlAsk &u) const
        {
            ShowURL(u.url);
            done(0);
        }
    };
    // Each alternative calls done once, either directly or through startSound's completion.
    std::visit(Performer{done}, ask);
}

int MyDialogBox(const QString &message, const QString &explanation, const QString &actionCaption,
                const QString &cancelCaption, const QString &alternateCaption, int icon)
{
    return MyDialogBox(
        DialogRequest{message, explanation, actionCaption, cancelCaption, alternateCaption, icon});
}

int MyDialogBox(DialogRequest req)
{
    // The owner and the keyboard target belong to the main thread. They are cleared before the
    // request crosses threads, so the box is asked over the window the user is in.
    if (!IsMainThread()) {
        req.owner = nullptr;
        req.keyboardTo = nullptr;
        return AskMainThread(std::move(req));
    }
    // Checked before the hook, so no window opens while a NoAnswerGuard lives.
    if (NoAnswerPossible())
        return unanswered(req);
    if (g_hooks.dialogBox)
        return g_hooks.dialogBox(req);
    toStderr(req.message);
    return 0;
}

void MsgBox(const QString &text)
{
    // Same order as for a dialog: the worker's road first, then the guard, then the hook, and the
    // standard error last.
    if (!IsMainThread())
        AskMainThread(PlainMessageAsk{text});
    else if (NoAnswerPossible())
        Console(text);
    else if (g_hooks.plainMessage)
        g_hooks.plainMessage(text);
    else
        toStderr(text);
}

void ErrorReport(const QString &placeAndValues)
{
    MsgBox(QStringLiteral("Error ! Please contact the authors.\n") + placeAndValues);
}

void Beep()
{
    // Counted before the thread check, so a beep asked from a worker counts even when it has no
    // road and is never heard.
    ++g_beeps;
    if (!IsMainThread())
        AskMainThread(BeepAsk{});
    else if (g_hooks.beep)
        g_hooks.beep();
}

void BeepNbT(int n)
{
    // An n of 0 or below beeps nothing.
    for (int i = 0; i < n; ++i)
        Beep();
}

int BeepCount()
{
    return g_beeps.load();
}

void PlayT(const QString &name, bool wait)
{
    // On the main thread a sound is skipped while a NoAnswerGuard lives. On a worker, the ask goes
    // to the road whatever the guard.
    if (!IsMainThread())
        AskMainThread(SoundAsk{name, wait});
    else if (!NoAnswerPossible() && g_hooks.playSound)
        g_hooks.playSound(name, wait);
}

QDateTime Maintenant()
{
    // A single load, so one reading never mixes a fixed time with the switch back to the system
    // clock.
    const qint64 fixee = g_horlogeFixee.load();
    return fixee == kHorlogeSysteme ? QDateTime::currentDateTime()
                                    : QDateTime::fromMSecsSinceEpoch(fixee);
}

QDate Aujourdhui()
{
    return Maintenant().date();
}

void SetClock(const QDateTime &maintenant)
{
    // Example: SetClock(QDateTime()) stores kHorlogeSysteme, and Maintenant follows the system
    // clock again.
    g_horlogeFixee = maintenant.isValid() ? maintenant.toMSecsSinceEpoch() : kHorlogeSysteme;
}

QDateTime MemeDate(const QDateTime &date)
{
    // Example: 12:34:56.789 becomes 12:34:56.000. An invalid date gives a default-constructed,
    // null QDateTime.
    if (!date.isValid())
        return {};
    // Moving back by the milliseconds keeps the offset the date has, even in the hour that a
    // change to winter time repeats.
    return date.addMSecs(-date.time().msec());
}

} // namespace Fncts
