#include "sounds.h"

#include "uihelpers.h"

#include "common/app.h"
#include "common/fncts.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

// The resources are compiled into a static library: nothing would pull their object file into
// the program unless something refers to it.
static void initQuelloraResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Main thread only, like the sound objects themselves.
struct SoundSlot
{
    bool loaded = false;
    QPointer<QSoundEffect> effect;
    qint64 askedAt = 0; // sound ticks when its file was last asked for
    int asked = 0;      // how many times
};

QHash<QString, SoundSlot> g_sounds;
QIcon g_icon;
QString g_assetFolder; // empty: the application's resources
std::function<qint64()> g_ticks;
bool g_stamped = false; // no sound played yet: the first one always plays
qint64 g_stamp = 0;     // ticks at the end of the last call that played
std::atomic<int> g_started{0};

constexpr int kSlackMs = 300; // loading and output latency allowed beyond a sound's own length
// Qt 6.4's sample cache can lose a load: a sound asked for while the cache's loading thread is
// ending (it ends once nothing is loading) stays in Loading for good, since the thread is not
// started again for it. A few hundred bytes load in milliseconds, so a sound still loading after
// this many ticks (3 s) is asked for again, each time waiting twice as long.
constexpr qint64 kStuckLoadTicks = 180;
const char *const kLengthProperty = "quelloraLengthMs";

QString assetPath(const QString &relative)
{
    if (g_assetFolder.isEmpty()) {
        initQuelloraResources();
        return QStringLiteral(":/") + relative;
    }
    return g_assetFolder + QLatin1Char('/') + relative;
}

QUrl assetUrl(const QString &path)
{
    return path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                             : QUrl::fromLocalFile(path);
}

// Length of a PCM WAV file in milliseconds, or -1 when it is not one.
int wavLengthMs(const QByteArray &data)
{
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    qint64 pos = 12;
    while (pos + 8 <= data.size()) {
        const QByteArray id = data.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + pos + 4);
        const qint64 body = pos + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= data.size()) {
            byteRate = qFromLittleEndian<quint32>(data.constData() + body + 8);
        } else if (id == "data") {
            if (byteRate == 0)
                return -1;
            const qint64 bytes = std::min<qint64>(size, data.size() - body);
            return int(bytes * 1000 / byteRate);
        }
        pos = body + size + (size & 1);
    }
    return -1;
}

int lengthOf(const QSoundEffect *sound)
{
    return sound->property(kLengthProperty).toInt();
}

qint64 soundTicks()
{
    return g_ticks ? g_ticks() : Ui::Ticks();
}

// A second voice of a sound that is still playing; it removes itself once it has played.
QSoundEffect *cloneOf(QSoundEffect *sound)
{
    auto *clone = new QSoundEffect(qApp);
    clone->setProperty(kLengthProperty, sound->property(kLengthProperty));
    clone->setVolume(sound->volume());
    clone->setSource(sound->source());
    QObject::connect(clone, &QSoundEffect::playingChanged, clone, [clone] {
        if (!clone->isPlaying())
            clone->deleteLater();
    });
    // With no audio output a sound may never report its end.
    QTimer::singleShot(lengthOf(sound) + 10 * kSlackMs, clone, &QObject::deleteLater);
    return clone;
}

// Lets the event loop turn until the voice has ended, without user input and with the commands
// refused: the caller's next step comes after the sound, as it would after a blocking play, but
// the program keeps painting and serving the workers. Bounded by the sound's length.
void waitForEnd(QSoundEffect *voice)
{
    QPointer<QSoundEffect> v(voice);
    QEventLoop loop;
    const auto checkEnd = [&] {
        if (!v || !v->isPlaying())
            loop.quit();
    };
    QObject::connect(voice, &QSoundEffect::playingChanged, &loop, checkEnd);
    QObject::connect(voice, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::chrono::milliseconds(lengthOf(voice) + kSlackMs), Qt::PreciseTimer,
                       &loop, &QEventLoop::quit);
    if (!v->isPlaying() && v->status() != QSoundEffect::Loading)
        return;
    Ui::ExecWaitLoop(loop);
}

// Beep queue: beeps closer than 10 ticks to the previous one wait their turn on a timer.
constexpr int kBeepGapMs = 10 * 1000 / 60;
int g_beepsPending = 0;
qint64 g_beepFreeAt = 0; // Ui::ElapsedMs()
std::function<void()> g_beepOutput;

void soundBeep()
{
    if (g_beepOutput)
        g_beepOutput();
    else
        QApplication::beep();
    g_beepFreeAt = Ui::ElapsedMs() + kBeepGapMs;
}

void scheduleNextBeep()
{
    const qint64 delay = std::max<qint64>(0, g_beepFreeAt - Ui::ElapsedMs());
    QTimer::singleShot(std::chrono::milliseconds(delay), Qt::PreciseTimer, qApp, [] {
        soundBeep();
        if (--g_beepsPending > 0)
            scheduleNextBeep();
    });
}

} // namespace

namespace Ui {

QSoundEffect *SoundNamed(const QString &name)
{
    static const QStringList known{QStringLiteral("Bip"), QStringLiteral("Whit"),
                                   QStringLiteral("Msg"), QStringLiteral("Zoum"),
                                   QStringLiteral("Coup_de_freins")};
    if (!known.contains(name))
        return nullptr;
    // The slot is looked up again after a deletion: what that deletion ends may ask for another
    // sound, whose first slot can move the table's entries.
    const auto demander = [&name](const QUrl &source, int length) {
        auto *effect = new QSoundEffect(qApp);
        effect->setObjectName(name);
        effect->setProperty(kLengthProperty, length);
        effect->setSource(source);
        SoundSlot &slot = g_sounds[name];
        slot.effect = effect;
        slot.askedAt = soundTicks();
        ++slot.asked;
    };
    SoundSlot &slot = g_sounds[name];
    if (!slot.loaded) {
        slot.loaded = true;
        const QString path = assetPath(QStringLiteral("sounds/") + name + QStringLiteral(".wav"));
        QFile file(path);
        const int length = file.open(QIODevice::ReadOnly) ? wavLengthMs(file.readAll()) : -1;
        if (length >= 0)
            demander(assetUrl(path), length);
    } else if (QSoundEffect *perdu = slot.effect;
               perdu && perdu->status() == QSoundEffect::Loading
               && soundTicks() - slot.askedAt >= (kStuckLoadTicks << std::min(slot.asked - 1, 5))) {
        // A new sound object asks the cache anew, which starts the loading thread when it is not
        // running. The old one goes first: that gives its sample up, which leaves the cache when
        // no second voice still holds it (else the new object would get it back, still stuck),
        // and takes with it any report of a load that ended meanwhile, still queued to it, which
        // the same object would otherwise take for its next sample. A wait for the old one's end
        // ends with it (they watch its destruction); a sound asked for meanwhile, from what that
        // end starts, finds none and is skipped.
        const QUrl source = perdu->source();
        const int length = lengthOf(perdu);
        slot.effect = nullptr;
        delete perdu;
        demander(source, length);
    }
    return g_sounds.value(name).effect;
}

void PlaySoundNamed(const QString &name, bool wait)
{
    if (!theApp().Sfx)
        return;
    if (QSoundEffect *sound = SoundNamed(name))
        Fncts::PlayEffect(sound, wait);
}

void StartSoundNamed(const QString &name, std::function<void()> ended)
{
    QSoundEffect *sound = theApp().Sfx ? SoundNamed(name) : nullptr;
    if (!sound || (g_stamped && soundTicks() <= g_stamp + 5)) {
        ended();
        return;
    }
    QSoundEffect *voice = sound->isPlaying() ? cloneOf(sound) : sound;
    voice->play();
    ++g_started;
    // One report, whichever comes first: the voice stops, goes away, or outlasts its length
    // (with no audio output a sound may never report its end).
    auto report = std::make_shared<std::function<void()>>(std::move(ended));
    auto *watch = new QObject(qApp);
    const auto finish = [report, watch] {
        if (!*report)
            return;
        const std::function<void()> f = std::exchange(*report, {});
        watch->deleteLater();
        g_stamp = soundTicks();
        g_stamped = true;
        f();
    };
    QPointer<QSoundEffect> v(voice);
    QObject::connect(voice, &QSoundEffect::playingChanged, watch, [v, finish] {
        if (!v || !v->isPlaying())
            finish();
    });
    QObject::connect(voice, &QObject::destroyed, watch, finish);
    QTimer::singleShot(std::chrono::milliseconds(lengthOf(voice) + kSlackMs), Qt::PreciseTimer,
                       watch, finish);
    if (!voice->isPlaying() && voice->status() != QSoundEffect::Loading)
        finish();
}

void SystemBeep()
{
    if (g_beepsPending == 0 && Ui::ElapsedMs() >= g_beepFreeAt) {
        soundBeep();
        return;
    }
    if (++g_beepsPending == 1)
        scheduleNextBeep();
}

void ResetAssetsForTests(const QString &folder)
{
    for (SoundSlot &slot : g_sounds)
        delete slot.effect.data();
    g_sounds.clear();
    g_icon = QIcon();
    g_assetFolder = folder;
    g_stamped = false;
    g_stamp = 0;
}

void SetSoundTicksForTests(std::function<qint64()> ticks)
{
    g_ticks = std::move(ticks);
}
int SoundsStarted()
{
    return g_started.load();
}
void SetBeepOutputForTests(std::function<void()> output)
{
    g_beepOutput = std::move(output);
}

} // namespace Ui

namespace Fncts {

QSoundEffect *Bip()
{
    return Ui::SoundNamed(QStringLiteral("Bip"));
}
QSoundEffect *Whit()
{
    return Ui::SoundNamed(QStringLiteral("Whit"));
}
QSoundEffect *Msg()
{
    return Ui::SoundNamed(QStringLiteral("Msg"));
}
QSoundEffect *Zoum()
{
    return Ui::SoundNamed(QStringLiteral("Zoum"));
}
QSoundEffect *Coup_de_freins()
{
    return Ui::SoundNamed(QStringLiteral("Coup_de_freins"));
}

QIcon IconApp_128()
{
    if (g_icon.isNull()) {
        const QString base = assetPath(QStringLiteral("images/IconApp_128"));
        if (QFile::exists(base + QStringLiteral(".png"))) {
            QIcon icon;
            icon.addFile(base + QStringLiteral(".png"), QSize(128, 128));
            for (int scale : {2, 3}) {
                const QString file = base + QStringLiteral("@%1x.png").arg(scale);
                if (QFile::exists(file))
                    icon.addFile(file, QSize(128 * scale, 128 * scale));
            }
            if (!icon.pixmap(QSize(128, 128)).isNull())
                g_icon = icon;
        }
    }
    return g_icon;
}

void PlayEffect(QSoundEffect *sound, bool wait)
{
    if (!sound)
        return;
    if (g_stamped && soundTicks() <= g_stamp + 5)
        return;
    QSoundEffect *voice = sound->isPlaying() ? cloneOf(sound) : sound;
    voice->play();
    ++g_started;
    if (wait)
        waitForEnd(voice);
    g_stamp = soundTicks();
    g_stamped = true;
}

} // namespace Fncts
