#pragma once
// The program's sounds and picture, and the sound player behind Fncts::PlayT.
//
// Everything here lives on the main thread: QSoundEffect objects belong to it, and workers ask
// for sounds through Fncts::PlayT, which hands the request to the main thread.

#include <QIcon>
#include <QString>

#include <functional>

class QSoundEffect;

namespace Fncts {

// Each sound is loaded from the application's resources on its first call and kept for the rest
// of the run; nullptr when its file is missing or unreadable (not tried again).
QSoundEffect *Bip();
QSoundEffect *Whit();
QSoundEffect *Msg();
QSoundEffect *Zoum();
QSoundEffect *Coup_de_freins();

// The application picture (128 x 128, with 2x and 3x representations). Null until its files
// could be read; every call tries again until then.
QIcon IconApp_128();

// Plays a sound unless it is asked for at most 5 ticks after the end of the previous call that
// played; a sound still playing plays again over itself. With wait, returns once the sound has
// ended: meanwhile the event loop keeps turning (painting, timers, workers' requests) but user
// input waits and the commands are refused (Ui::ExecWaitLoop), so the caller's next step follows
// the sound without freezing the program. The
// wait is bounded by the sound's length, so a silent machine never hangs. Main thread only.
// Not an overload of Fncts::PlayT(name, wait): a null pointer passed to one name would fit
// both.
void PlayEffect(QSoundEffect *sound, bool wait);

} // namespace Fncts

namespace Ui {

// The hook behind Fncts::PlayT(name, wait): plays Bip, Whit, Msg, Zoum or Coup_de_freins when
// sound effects are on (App::Sfx); a sound that is missing is skipped.
void PlaySoundNamed(const QString &name, bool wait);

// The hook behind a job's Fncts::PlayT(name, true): plays the sound like PlaySoundNamed and calls
// ended once it has ended (bounded by its length), or at once when it is not played. The main
// thread does not wait meanwhile. Main thread only.
void StartSoundNamed(const QString &name, std::function<void()> ended);

// The sound of the given name (one of the five above), or nullptr.
QSoundEffect *SoundNamed(const QString &name);

// Beeps, keeping 10 ticks between two beeps without blocking: a series (Fncts::BeepNbT) is spread
// out by a timer. Main thread; the program reaches it only through Fncts::Beep.
void SystemBeep();

// Test seams. Forget every loaded asset and the play time stamp, and read assets from folder
// (holding sounds/ and images/ like the resources) instead of the resources; empty = resources.
void ResetAssetsForTests(const QString &folder = QString());
// Replaces the tick counter used for the play time stamp; an empty function restores it.
void SetSoundTicksForTests(std::function<qint64()> ticks);
// Sounds started since the program began (clones included).
int SoundsStarted();
// Replaces the system beep's output (for counting what the queue lets through).
void SetBeepOutputForTests(std::function<void()> output);

} // namespace Ui
