#pragma once
// Program-wide flags, the user-interface services that the core calls, the clock and a date copy.
//
// The core (src/common, src/store) never includes a widget header. When it must ask the user,
// beep or play a sound it calls the functions below; the GUI layer installs the real
// implementations at start-up (src/ui), tests install fakes (tests/support).

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <variant>

class QObject;

namespace Fncts {

// ---- flags -------------------------------------------------------------------------------

// Stop requested: set by Escape or the filter button while work runs, polled by the workers.
extern std::atomic<bool> ArretUrg;
// A quit signal (SIGTERM, SIGHUP, SIGINT) came: the program is ending, whatever it does yet.
// Set from the signal's handler (src/app/quitsignals.h).
extern std::atomic<bool> QuitDemande;

// Commands allowed. Computed, never saved and restored: true when start-up has finished, no
// background job runs and no modal dialog is up.
bool DrapMenu();
void SetStartupDone(bool done);
bool StartupDone();
// The jobs of the request executor, and the steps of the main window that hand the busy state
// from one of them to the next, hold it on or off as one holder (see JobHolder).
void SetJobRunning(bool running);
// Some holder holds the busy state, and no JobsLifted lives.
bool JobRunning();
// How many holders hold the busy state (a lift aside).
int JobCount();
int ModalDepth();

// One holder of the busy state. Commands are off while any holder is on: a job that can run
// beside another (the events window's fill on a worker beside a job of the request executor)
// holds its own, so that whichever ends first cannot give the commands back while the other
// still runs. Turning a holder on (or off) twice counts once; it lets go when it goes. Set from
// one thread at a time; the count it keeps is read from any thread.
class JobHolder
{
public:
    JobHolder() = default;
    ~JobHolder() { set(false); }
    JobHolder(const JobHolder &) = delete;
    JobHolder &operator=(const JobHolder &) = delete;
    void set(bool on);
    bool isOn() const { return m_on.load(); }

private:
    std::atomic<bool> m_on{false};
};

// While it lives, no holder keeps JobRunning() true: for the windows a job closes itself (a
// folder change closes the record windows), which refuse to close while a job runs. Main thread.
class JobsLifted
{
public:
    JobsLifted();
    ~JobsLifted();
    JobsLifted(const JobsLifted &) = delete;
    JobsLifted &operator=(const JobsLifted &) = delete;
};

// Raises the modal depth for as long as it lives, so that every way out of a dialog (a button,
// Escape, the close box, an exception) gives the commands back. A local wait (for a sound's end,
// Fncts::Pause) holds one too: timers and the workers' requests run during it, and nothing that
// checks DrapMenu() may start behind it.
class ModalGuard
{
public:
    ModalGuard();
    ~ModalGuard();
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;
};

// While one lives, nobody can answer the program (the desktop session ends, a signal quits it):
// on the main thread a dialog or a message goes to the standard error instead of a window, a
// dialog counts as answered by its cancel (0), and no sound is played or waited for, so that
// the quit ends whatever fails. Main thread only.
class NoAnswerGuard
{
public:
    NoAnswerGuard();
    ~NoAnswerGuard();
    NoAnswerGuard(const NoAnswerGuard &) = delete;
    NoAnswerGuard &operator=(const NoAnswerGuard &) = delete;
};
// True while a NoAnswerGuard lives.
bool NoAnswerPossible();

// Run on the main thread each time the last ModalGuard goes. An enabling pass made while a
// dialog or a wait was up saw the commands refused (a list build that ended meanwhile, say);
// the main window installs a hook that makes such a pass again. None by default.
void SetCommandsBackHook(std::function<void()> hook);

// Update check: report mode and the answer waiting to be evaluated (main thread only).
extern bool AlertVerAjour;
extern QString TexteVerMaJ;

// ---- user-interface services ---------------------------------------------------------------

struct DialogRequest
{
    QString message;
    QString explanation;
    QString actionCaption;
    QString cancelCaption;
    QString alternateCaption;
    int icon = 0; // 0 note, 1 caution
    // The window the box is asked over (main thread only; none: the window the user is in). The
    // box belongs to it: that window comes forward first, so that the user sees what the box is
    // about, and has the keyboard back once the box is answered.
    QObject *owner = nullptr;
    // Set by an asker that knows where each answer leads: the window (or a control in it) to have
    // the keyboard once the asker has acted on answer (the box's return value), or none when the
    // asker gives it itself afterwards. The box activates that window as it is answered, before it
    // closes, and gives the keyboard to no other; the asker then moves the keyboard within that
    // window only. One activation per answer: two asked one after the other (the box's window,
    // then another) leave the window manager's choice and the program's apart.
    std::function<QObject *(int answer)> keyboardTo = nullptr;
};

struct UiHooks
{
    // Modal three-button dialog; returns 1 action, 2 cancel, 3 alternate, 0 anything else.
    std::function<int(const DialogRequest &)> dialogBox;
    // Plain message box with one OK button (internal-error reports).
    std::function<void(const QString &)> plainMessage;
    // The system beep.
    std::function<void()> beep;
    // Plays one of the program's sounds (Bip, Whit, Msg, Zoum, Coup_de_freins); with wait, returns
    // once it has ended (a local wait of the main thread).
    std::function<void(const QString &name, bool wait)> playSound;
    // Plays one of the program's sounds and calls ended, on the main thread, once it has ended (at
    // once when it is not played). Nothing waits meanwhile: this is how a job waits for a sound.
    std::function<void(const QString &name, std::function<void()> ended)> startSound;
};

// Installs the implementations; called once on the main thread before any worker starts.
void SetUiHooks(UiHooks hooks);
const UiHooks &CurrentUiHooks();

bool IsMainThread();

// ---- the road from a worker thread to the main thread ------------------------------------
//
// The core runs on the jobs' threads too (a store function reports a fault, a save asks what to
// do). What such a thread asks of the user is one of these values; it never touches a dialog or
// a sound itself. The session carries the value to the main thread as a request of its channel,
// behind the requests posted before it and under the same rules (one request at a time, the
// walks of the main window), and the thread waits for the answer when there is one to wait for.

struct PlainMessageAsk
{
    QString text;
};
struct BeepAsk
{};
struct SoundAsk
{
    QString name;
    bool wait = false; // the asking thread goes on once the sound has ended
};
struct OpenUrlAsk
{
    QString url;
};
using MainThreadAsk = std::variant<DialogRequest, PlainMessageAsk, BeepAsk, SoundAsk, OpenUrlAsk>;

// True for the asks whose answer the asking thread waits for: dialogs, messages (it goes on once
// the message is dismissed) and the sounds it waits for.
bool IsAnswered(const MainThreadAsk &ask);

// Hands an ask of the calling thread (never the main thread) to the main thread; when the ask is
// answered, waits for the answer. Answers nothing when this thread has no road to the main
// thread; the caller then goes on with 0, as after a cancel. A plain function, set once by the
// session before its first job starts: workers read it while the main thread runs.
using WorkerRoad = std::optional<int> (*)(MainThreadAsk ask);
void SetWorkerRoad(WorkerRoad road);

// A worker thread's ask, through the road: the answer, or 0 at once (the text of a dialog or a
// message then goes to the standard error) when this thread has no road to the main thread.
int AskMainThread(MainThreadAsk ask);

// Main thread: does what an ask says through the hooks and calls done with the answer (the button
// of a dialog, else 0): at once, or once the sound has ended for a sound that is waited for.
void PerformAsk(const MainThreadAsk &ask, std::function<void(int)> done);

// The three-button dialog. From a worker thread the question is shown by the main thread and the
// worker waits for the answer.
int MyDialogBox(const QString &message, const QString &explanation, const QString &actionCaption,
                const QString &cancelCaption = {}, const QString &alternateCaption = {},
                int icon = 0);
// The same dialog from a whole request, its owner window given (the main thread's only: a worker's
// request never names one).
int MyDialogBox(DialogRequest request);

// Plain message box with one OK button; shown by the main thread, whichever thread reports.
void MsgBox(const QString &text);

// One line on the standard error, for what happens when nobody can be asked (a quit on a signal,
// the end of the desktop session).
void Console(const QString &ligne);

// Internal-error report: "Error ! Please contact the authors." + line end + where and what.
void ErrorReport(const QString &placeAndValues);

// Every beep of the program goes through here, so that tests can count them.
void Beep();
void BeepNbT(int n);
int BeepCount();

// Plays a sound when sound effects are on and the caller asks for it; a missing sound is skipped.
// Never blocks the event loop. With wait the caller goes on once the sound has ended: on the
// main thread through a local wait, on a worker by waiting for the main thread's report.
void PlayT(const QString &name, bool wait);

// ---- dates ----------------------------------------------------------------------------------

// The local date and time now, and today's date. Every reading of the calendar in the program
// goes through here (not the measures of elapsed time, nor the ages of files), so that one seam
// decides what "now" is: the system's clock, or the time a test fixed with SetClock, whatever day
// the test runs. Any thread.
QDateTime Maintenant();
QDate Aujourdhui();
// Fixes the time Maintenant answers from now on; an invalid time gives the system's clock back.
// Called while no job runs (the load and the preference change read the clock on their threads).
void SetClock(const QDateTime &maintenant);

// A copy of a date and time to the whole second, as its SQL text "yyyy-MM-dd HH:mm:ss" reads
// back: the fraction of a second is dropped, the time zone kept. An invalid date gives a null
// one. The copy is a value of its own: changing it never changes the date given. Any thread.
QDateTime MemeDate(const QDateTime &date);

} // namespace Fncts
