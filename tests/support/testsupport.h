#pragma once
// Test doubles for the user-interface services: dialogs answered in advance, beeps and sounds
// counted, every message kept so a test can look at it.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#include "common/fncts.h"

namespace testsupport {

void installFakeUi();

struct FakeUi
{
    QList<Fncts::DialogRequest> dialogs;            // every three-button dialog shown
    std::function<void()> onDialog;                 // called as each of them is shown
    QStringList messages;                           // every plain message box
    std::function<void(const QString &)> onMessage; // called as each message box is shown
    QStringList sounds;                             // every sound asked for
    QList<int> answers; // next answers of the dialogs, first first; 0 when empty
    // Sounds a job waits for: their end is reported at once, unless held; a held end waits here
    // until the test reports it (EndHeldSounds).
    bool holdSoundEnds = false;
    QList<std::function<void()>> heldSoundEnds;
};

FakeUi &fakeUi();
void resetFakeUi();
// Reports the end of every held sound, first first.
void EndHeldSounds();

// Runs the disabled test `filter` ("Suite.DISABLED_Name") of this program again in a private
// mount namespace (unshare, root only), so that it may mount what it needs: the mounts die with
// the child, whatever happens. env: variables added to the child's environment. The child's
// exit and its one passed test are checked here. Answers "" when the child ran, else why it
// could not (no unshare, mounting not permitted; the child prints CHILD-CANNOT-MOUNT when its
// own mount fails): the caller then skips.
QString RunInPrivateMount(const QString &filter,
                          const QList<std::pair<QString, QString>> &env = {});

// In such a child: a small tmpfs mounted on a fresh folder, unmounted when it goes. When the mount
// is refused it prints CHILD-CANNOT-MOUNT (the parent then skips) and ok() is false: the child
// skips too.
class PetitTmpfs
{
public:
    explicit PetitTmpfs(const char *options = "size=64k");
    ~PetitTmpfs();
    PetitTmpfs(const PetitTmpfs &) = delete;
    PetitTmpfs &operator=(const PetitTmpfs &) = delete;
    bool ok() const { return m_ok; }
    // The mount point, with a final "/".
    QString Dossier() const;
    // The mount point as the system names it (for a remount).
    QByteArray Point() const;

private:
    QTemporaryDir m_point;
    bool m_ok = false;
};

// In such a child: a small exFAT file system mounted through FUSE on a fresh folder (a loop
// device over an image file), unmounted and detached when it goes. Like a USB stick, it ignores
// letter case and gives each spelling of a name an inode of its own. Without mkfs.exfat,
// losetup or mount.exfat-fuse, or when a step is refused, it prints CHILD-CANNOT-MOUNT and why
// (the parent then skips) and ok() is false.
class PetitExfat
{
public:
    PetitExfat();
    ~PetitExfat();
    PetitExfat(const PetitExfat &) = delete;
    PetitExfat &operator=(const PetitExfat &) = delete;
    bool ok() const { return m_ok; }
    // The mount point, with a final "/".
    QString Dossier() const;

private:
    QTemporaryDir m_travail; // the image and the mount point
    QString m_boucle;        // the loop device
    bool m_ok = false;
};

// The bytes the program puts on disk for a text it saves (App::SauvTxt): every line end made
// CR LF, a final CR LF, UTF-8.
QByteArray OctetsEcrits(const QString &texte);

// The number of a process that has ended (a short child waited for): a writer that no longer runs.
qint64 PidTermine();

} // namespace testsupport
