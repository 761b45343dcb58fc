/*
 * Tests the text-saving path of theApp() (SauvTxt), the sub-folder lookup (VrifCreerSsDoss) and
 * the record rename (RenomFiche) against real files in temporary folders. The AppFiles fixture
 * snapshots the AppSettings part of theApp() and resets the fake UI, so each test can change
 * settings and then read back the dialogs, messages, sounds and beeps it caused. Writers from
 * failingwriter.h are passed to the SauvTxt and RenomFiche overloads that take a writer, to fake
 * failing disks and to record folder syncs. The full-disk, read-only and killed-writer tests start
 * this same program again as a child running one DISABLED_ test by its gtest name, because they
 * need a private mount namespace, a dropped user or a process that can be killed mid-save.
 */
#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "failingwriter.h"
#include "printers.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace tst_app_files {

namespace {

// Each test gets its own temporary folder, and the settings it changes are put back afterwards.
class AppFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test ever writes
        // outside a valid temporary folder.
        ASSERT_TRUE(tmp.isValid());
        // The folder path ends in '/', so at("") names the folder itself; the sync tests compare
        // against that form.
        dir = tmp.path() + u'/';
        testsupport::resetFakeUi();
        // Only the AppSettings slice of theApp() is copied here, and TearDown assigns it back
        // through a reference to that base, so state outside the settings is left alone.
        saved = theApp();
        // Sound effects start on, so a test that expects no sound proves the caller's own flag is
        // what silenced it.
        theApp().Sfx = true;
    }
    void TearDown() override { static_cast<AppSettings &>(theApp()) = saved; }

    QString at(const QString &name) const { return dir + name; }

    QTemporaryDir tmp;
    QString dir;
    AppSettings saved;
};

} // namespace

// ---- what is written ---------------------------------------------------------------------------

TEST_F(AppFiles, WritesUtf8WithCrLfLineEndsAndOneFinalLineEnd)
{
    // Each row pairs a text with the exact bytes expected on disk. Every lone CR or LF becomes
    // CRLF, and one CRLF is added only when the text does not already end in a line end:
    // "x\r\ry\n\rz" becomes x, CRLF, CRLF, y, CRLF, CRLF, z, CRLF, and "a\r" becomes "a\r\n"
    // rather than "a\r\n\r\n".
    const struct
    {
        const char *what;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"empty text", "", "\r\n"},
        {"LF", "a\nb", "a\r\nb\r\n"},
        {"final CR not doubled", "a\r", "a\r\n"},
        {"two final line ends kept", "a\r\n\r\n", "a\r\n\r\n"},
        {"mixed line ends", "x\r\ry\n\rz", "x\r\n\r\ny\r\n\r\nz\r\n"},
        {"UTF-8 without BOM", QStringLiteral("é€"), "\xC3\xA9\xE2\x82\xAC\r\n"},
    };
    for (const auto &c : cases) {
        // Every row saves over the same f.txt with no new name, messages off and no sound, so each
        // row's bytes replace the previous row's.
        EXPECT_EQ(theApp().SauvTxt(c.text, dir, "f.txt", "", false, false), SauvResult::Written)
            << c.what;
        EXPECT_EQ(readBytes(at("f.txt")), c.bytes) << c.what;
    }
    // A shorter text over a longer file leaves only the new bytes.
    writeBytes(at("g.txt"), QByteArray(5000, 'x'));
    // A 5000-byte file replaced by "y" must hold exactly "y\r\n"; a save that wrote in place
    // without truncating would leave the old tail behind.
    EXPECT_EQ(theApp().SauvTxt("y", dir, "g.txt", "", false, false), SauvResult::Written);
    EXPECT_EQ(readBytes(at("g.txt")), QByteArray("y\r\n"));
    // Only the two saved files are listed, so no temporary file outlives a save.
    EXPECT_EQ(entries(dir), QStringList({"f.txt", "g.txt"}));
}

TEST_F(AppFiles, SoundOnlyWhenEffectsAndCallerBothAskForIt)
{
    // All four combinations of the effects setting and the caller's sound argument; a sound is
    // expected only when both are true.
    const struct
    {
        bool sfx;
        bool play;
        bool heard;
    } cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto &c : cases) {
        // The fake UI is reset per row, so sounds from an earlier row cannot satisfy a later one.
        testsupport::resetFakeUi();
        theApp().Sfx = c.sfx;
        // The fifth argument (messages) stays true throughout, so the sixth argument and the Sfx
        // setting alone decide the sound.
        ASSERT_EQ(theApp().SauvTxt("x", dir, "s.txt", "", true, c.play), SauvResult::Written);
        EXPECT_EQ(testsupport::fakeUi().sounds, c.heard ? QStringList{"Msg"} : QStringList{})
            << c.sfx << c.play;
    }
}

// ---- renaming ----------------------------------------------------------------------------------

TEST_F(AppFiles, RenamesAfterWritingAndNeverReplacesAnotherFile)
{
    // The dialog text expected when the rename is refused, naming the old and the new file.
    const QString refused =
        QStringLiteral("Le fichier “Acme.txt” n'a pas pu être renommé en “Autre.txt”.");
    const struct
    {
        const char *what;
        QString newName;
        SauvResult result;
        QStringList filesAfter;
        // An empty dialog text means the row expects neither a dialog nor a beep.
        QString dialog; // empty: none
    } cases[] = {
        {"no new name", "", SauvResult::Written, {"Acme.txt", "Autre.txt"}, ""},
        {"same name", "Acme.txt", SauvResult::Written, {"Acme.txt", "Autre.txt"}, ""},
        {"new name", "Bcme.txt", SauvResult::WrittenRenamed, {"Autre.txt", "Bcme.txt"}, ""},
        {"letter case only", "ACME.txt", SauvResult::WrittenRenamed, {"ACME.txt", "Autre.txt"}, ""},
        {"onto an existing file",
         "Autre.txt",
         SauvResult::Written,
         {"Acme.txt", "Autre.txt"},
         refused},
    };
    // Every row starts from the same two files, Acme.txt to be saved and Autre.txt as the file a
    // rename must not replace.
    for (const auto &c : cases) {
        for (const QString &f : entries(dir))
            QFile::remove(at(f));
        writeBytes(at("Acme.txt"), "old\r\n");
        writeBytes(at("Autre.txt"), "other\r\n");
        testsupport::resetFakeUi();
        // BeepCount is cumulative over the whole run, so each row compares against the count read
        // before its own save.
        const int beeps = Fncts::BeepCount();

        // A new name equal to the old one counts as no rename and gives Written, while a change of
        // letter case alone gives WrittenRenamed.
        EXPECT_EQ(theApp().SauvTxt("new", dir, "Acme.txt", c.newName, true, false), c.result)
            << c.what;

        EXPECT_EQ(entries(dir), c.filesAfter) << c.what;
        // In the refused row the new text is still saved, under the old name, so the file to read
        // is Acme.txt unless the save reported a rename.
        const QString written =
            c.result == SauvResult::WrittenRenamed ? c.newName : QStringLiteral("Acme.txt");
        EXPECT_EQ(readBytes(at(written)), QByteArray("new\r\n")) << c.what;
        // Autre.txt keeps its contents in every row, including the one that tries to rename onto
        // it.
        EXPECT_EQ(readBytes(at("Autre.txt")), QByteArray("other\r\n")) << c.what;
        const auto &dialogs = testsupport::fakeUi().dialogs;
        if (c.dialog.isEmpty()) {
            EXPECT_TRUE(dialogs.isEmpty()) << c.what;
            EXPECT_EQ(Fncts::BeepCount(), beeps) << c.what;
        } else {
            // A refused rename shows exactly one dialog with an "Ok" button only, icon 1, and
            // beeps once.
            ASSERT_EQ(dialogs.size(), 1) << c.what;
            EXPECT_EQ(dialogs[0].message, c.dialog);
            EXPECT_EQ(dialogs[0].actionCaption, QStringLiteral("Ok"));
            EXPECT_TRUE(dialogs[0].cancelCaption.isEmpty());
            EXPECT_EQ(dialogs[0].icon, 1);
            EXPECT_EQ(Fncts::BeepCount(), beeps + 1) << c.what;
        }
    }
}

// With messages off a refused rename still saves the text under the old name and still beeps once,
// but no dialog appears.
TEST_F(AppFiles, RefusedRenameWithoutMessagesStillBeepsButShowsNothing)
{
    writeBytes(at("Autre.txt"), "other\r\n");
    const int beeps = Fncts::BeepCount();
    EXPECT_EQ(theApp().SauvTxt("new", dir, "Acme.txt", "Autre.txt", false, false),
              SauvResult::Written);
    EXPECT_EQ(Fncts::BeepCount(), beeps + 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(readBytes(at("Acme.txt")), QByteArray("new\r\n"));
}

// Four threads make 20 saves each through the shared theApp(), every save followed by a rename, so
// all 80 must report WrittenRenamed.
TEST_F(AppFiles, WorkersSaveSideBySide)
{
    // Workers write with messages and sound off; the writer keeps no state of its own.
    std::vector<std::thread> workers;
    std::atomic<int> written{0};
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 20; ++i) {
                // Names carry both the worker and the index, so no two threads ever touch the same
                // file; the test is about shared state, not about competing for one file.
                const QString name = QStringLiteral("w%1_%2.txt").arg(w).arg(i);
                const QString renamed = QStringLiteral("W%1_%2.txt").arg(w).arg(i);
                // The text length is 1000 plus the index, so a file's size shows which save it
                // came from: W3_19.txt must hold 1019 'x' followed by CRLF.
                if (theApp().SauvTxt(QString(1000 + i, u'x'), dir, name, renamed, false, false)
                    == SauvResult::WrittenRenamed)
                    ++written;
            }
        });
    }
    for (std::thread &t : workers)
        t.join();
    EXPECT_EQ(written.load(), 80);
    // Exactly 80 entries means every lower-case name was renamed away and no temporary file was
    // left.
    EXPECT_EQ(entries(dir).size(), 80);
    EXPECT_EQ(readBytes(at("W3_19.txt")), QByteArray(1019, 'x') + "\r\n");
}

// ---- the folder and the names ------------------------------------------------------------------

TEST_F(AppFiles, UnreachableFolderWritesNothingAndSaysSo)
{
    // The setup holds a plain file, a real folder, a link to that folder and a link to that link.
    writeBytes(at("plain"), "x");
    QDir(dir).mkdir("real");
    ASSERT_TRUE(QFile::link(at("real"), at("link")));
    ASSERT_TRUE(QFile::link(at("link"), at("linkToLink")));
    // Rows marked ok all resolve to real/, so their file is expected at real/a.txt; a folder
    // reached through one link is accepted, a chain of two links is refused.
    const struct
    {
        const char *what;
        QString folder;
        bool ok;
    } cases[] = {
        {"no folder", "", false},
        {"missing folder", at("missing/"), false},
        {"a plain file", at("plain/"), false},
        {"a link to a link", at("linkToLink/"), false},
        {"a link to a folder", at("link/"), true},
        {"without the final slash", at("real"), true},
    };
    for (const auto &c : cases) {
        // Each folder is tried with messages on and off, since the beep and the silence must hold
        // in both modes.
        for (bool messages : {true, false}) {
            testsupport::resetFakeUi();
            const int beeps = Fncts::BeepCount();
            // The sound argument is true, so an unreachable folder must still play no sound, only
            // the beep.
            const SauvResult r = theApp().SauvTxt("x", c.folder, "a.txt", "", messages, true);
            if (c.ok) {
                EXPECT_EQ(r, SauvResult::Written) << c.what;
                EXPECT_EQ(readBytes(at("real/a.txt")), QByteArray("x\r\n")) << c.what;
                // The saved file is removed, so the next row's check of real/a.txt cannot pass on
                // an earlier row's file.
                QFile::remove(at("real/a.txt"));
                continue;
            }
            EXPECT_EQ(r, SauvResult::NotWritten) << c.what;
            EXPECT_EQ(Fncts::BeepCount(), beeps + 1) << c.what;
            EXPECT_TRUE(testsupport::fakeUi().sounds.isEmpty()) << c.what;
            const auto &dialogs = testsupport::fakeUi().dialogs;
            // With messages off nothing is shown, yet the beep above was still counted.
            if (!messages) {
                EXPECT_TRUE(dialogs.isEmpty()) << c.what;
                continue;
            }
            ASSERT_EQ(dialogs.size(), 1) << c.what;
            // No folder chosen at all (a first run left with "Continuer"): said so, with where
            // one is chosen; any other: the folder named.
            EXPECT_EQ(dialogs[0].message,
                      c.folder.isEmpty()
                          ? QStringLiteral(
                              "Aucun dossier de Base de données n'a été choisi, la sauvegarde "
                              "n'a pas été effectuée !\nVous pouvez en choisir un dans le menu "
                              "“Édition” > “Préférences…”, avec le bouton “Choisir dossier…”.")
                          : QStringLiteral(
                              "Le dossier contenant la base de données n'est plus accessible, la "
                              "sauvegarde n'a pas été effectuée !\nVous pouvez sélectionner ce "
                              "dossier dans les préférences."))
                << c.what;
            // The dialog's explanation field carries the folder path as given, which is empty for
            // the no-folder row.
            EXPECT_EQ(dialogs[0].explanation, c.folder) << "the message names the folder";
            EXPECT_EQ(dialogs[0].actionCaption, QStringLiteral("Ok"));
            EXPECT_EQ(dialogs[0].icon, 1);
        }
    }
    // Only the entries made in setup remain, so no failed row created anything.
    EXPECT_EQ(entries(dir), QStringList({"link", "linkToLink", "plain", "real"}));
}

TEST_F(AppFiles, NamesThatLeaveTheFolderOrLoseTheRecordNameAreRefused)
{
    QDir(dir).mkdir("db");
    // Every row is refused before anything is written: names leaving the folder, empty or dot
    // names, a bare extension, "_$.TXT", a path with a slash, and the same faults in the new name
    // of a rename.
    const struct
    {
        QString name;
        QString newName;
    } cases[] = {
        {"../out.txt", ""}, {"", ""},       {".", ""},       {"..", ""},
        {".txt", ""},       {"_$.TXT", ""}, {"a/b.txt", ""}, {"ok.txt", "../out.txt"},
        {"ok.txt", ".txt"},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        // Each refusal goes to the plain message list, not to the dialog list, one message per
        // refused call.
        EXPECT_EQ(theApp().SauvTxt("x", at("db"), c.name, c.newName, true, false),
                  SauvResult::NotWritten)
            << qPrintable(c.name) << " " << qPrintable(c.newName);
        EXPECT_EQ(testsupport::fakeUi().messages.size(), 1);
    }
    // Neither the parent folder nor db gained an entry from any row.
    EXPECT_EQ(entries(dir), QStringList({"db"}));
    EXPECT_TRUE(entries(at("db")).isEmpty());
}

// ---- failed writes ------------------------------------------------------------------------------

namespace {

// The text an internal-error box carries; a write failure must be shown as an ordinary failure,
// never with it.
const QString kInternalError = QStringLiteral("Please contact the authors");

// The one message of a file that could not be written: the file, then the reason on its own line.
void expectWriteFailureShown(const QString &path, const QString &reason, const std::string &what)
{
    // The check expects one dialog whose message is the file path in quotes, then the system's
    // reason on the next line, with an "Ok" button only and icon 1. An ASSERT in this helper ends
    // only the helper, so the caller's own checks still run.
    const auto &ui = testsupport::fakeUi();
    EXPECT_TRUE(ui.messages.isEmpty()) << what << ": no internal-error box";
    ASSERT_EQ(ui.dialogs.size(), 1) << what;
    const Fncts::DialogRequest &d = ui.dialogs[0];
    EXPECT_EQ(d.message, QStringLiteral("Le fichier “") + path
                             + QStringLiteral("” n'a pas pu être enregistré.\n") + reason)
        << what;
    EXPECT_FALSE(d.message.contains(kInternalError)) << what;
    EXPECT_EQ(d.actionCaption, QStringLiteral("Ok")) << what;
    EXPECT_TRUE(d.cancelCaption.isEmpty()) << what;
    EXPECT_EQ(d.icon, 1) << what;
}

} // namespace

TEST_F(AppFiles, FailedWriteKeepsTheOldFileAndIsNeverReportedAsWritten)
{
    const QByteArray old("old contents\r\n");
    // Each mode of FailingWriter is tried: half the bytes written with no error, a write returning
    // -1, and a flush that fails after a full write.
    for (FailingWriter::Mode m :
         {FailingWriter::ShortWrite, FailingWriter::WriteError, FailingWriter::FlushError}) {
        writeBytes(at("Acme.txt"), old);
        testsupport::resetFakeUi();
        const int beeps = Fncts::BeepCount();
        // A fresh writer per mode keeps the recorded syncs of one mode from reaching the next.
        const FailingWriter writer(m);
        QString reason;

        // A rename to Bcme.txt is asked for as well, so the test also proves a failed write stops
        // before the rename.
        const SauvResult r = theApp().SauvTxt(writer, QString(40000, u'n'), dir, "Acme.txt",
                                              "Bcme.txt", true, true, &reason);

        EXPECT_EQ(r, SauvResult::NotWritten) << m;
        // The old file keeps every byte, whichever step failed.
        EXPECT_EQ(readBytes(at("Acme.txt")), old) << m;
        EXPECT_EQ(entries(dir), QStringList{"Acme.txt"}) << "no rename, no stray file " << m;
        // No folder was synced: a sync follows only a completed replace, and there was none.
        EXPECT_TRUE(writer.Synced().isEmpty()) << "nothing replaced, nothing to sync " << m;
        EXPECT_TRUE(testsupport::fakeUi().sounds.isEmpty()) << m;
        // A failed write is expected to beep three times, unlike the single beep of a refused
        // rename or an unreachable folder.
        EXPECT_EQ(Fncts::BeepCount(), beeps + 3) << m;
        // The reason is filled in through the out argument whenever the write fails, and the
        // dialog must show that same text.
        EXPECT_FALSE(reason.isEmpty()) << m;
        expectWriteFailureShown(at("Acme.txt"), reason, "mode " + std::to_string(m));
    }
}

TEST_F(AppFiles, WriteOntoAFolderIsToldWithTheSystemsReason)
{
    // A folder sits where the file should go, so the write itself fails with the system's EISDIR
    // text.
    QDir(dir).mkdir("Sub.txt");
    for (bool messages : {true, false}) {
        testsupport::resetFakeUi();
        QString reason;
        EXPECT_EQ(theApp().SauvTxt("x", dir, "Sub.txt", "", messages, false, &reason),
                  SauvResult::NotWritten);
        // The reason is reported through the out argument even with messages off.
        EXPECT_EQ(reason, qt_error_string(EISDIR));
        if (messages) {
            expectWriteFailureShown(at("Sub.txt"), qt_error_string(EISDIR), "onto a folder");
        } else {
            EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty()
                        && testsupport::fakeUi().messages.isEmpty());
        }
        // The folder standing in the file's place is left as it was.
        EXPECT_TRUE(QFileInfo(at("Sub.txt")).isDir());
    }
}

// ---- the folder is synced after every replace --------------------------------------------------

TEST_F(AppFiles, TheFolderIsSyncedAfterTheReplaceAndAfterTheRename)
{
    QDir(dir).mkdir("elsewhere");
    writeBytes(at("elsewhere/target.txt"), "old\r\n");
    // Link.txt is a symbolic link into another folder, so saving through it must replace the
    // target and sync the target's folder, not the one holding the link.
    ASSERT_TRUE(QFile::link(at("elsewhere/target.txt"), at("Link.txt")));
    const struct
    {
        const char *what;
        QString name, newName;
        SauvResult result;
        // Syncs are listed in the order they must happen: one after the replace and, when renamed,
        // a second after the rename.
        QStringList synced; // in order
    } cases[] = {
        {"new file", "Acme.txt", "", SauvResult::Written, {at("")}},
        {"replaced file", "Acme.txt", "Acme.txt", SauvResult::Written, {at("")}},
        {"written then renamed",
         "Acme.txt",
         "Bcme.txt",
         SauvResult::WrittenRenamed,
         {at(""), at("")}},
        {"through a link: the target's folder",
         "Link.txt",
         "",
         SauvResult::Written,
         {at("elsewhere")}},
    };
    for (const auto &c : cases) {
        // A fresh writer per row keeps Synced() limited to that row's save.
        const SyncRecordingWriter writer;
        EXPECT_EQ(theApp().SauvTxt(writer, "new", dir, c.name, c.newName, false, false), c.result)
            << c.what;
        const QStringList synced = writer.Synced();
        ASSERT_EQ(synced.size(), c.synced.size()) << c.what;
        // Paths are compared with Fncts::SamePath rather than ==, because the expected paths mix
        // forms with and without a final slash.
        for (qsizetype i = 0; i < synced.size(); ++i)
            EXPECT_TRUE(Fncts::SamePath(synced.at(i), c.synced.at(i)))
                << c.what << ": " << qPrintable(synced.at(i));
    }
    // The save through the link wrote the new text into the target file.
    EXPECT_EQ(readBytes(at("elsewhere/target.txt")), QByteArray("new\r\n"));
}

TEST_F(AppFiles, AFailedFolderSyncIsNotAFailedWrite)
{
    SyncRecordingWriter writer;
    // Every sync reports failure, yet the save and rename must count as done, with no dialog and
    // no message.
    writer.syncFails = true;
    EXPECT_EQ(theApp().SauvTxt(writer, "new", dir, "Acme.txt", "Bcme.txt", true, false),
              SauvResult::WrittenRenamed);
    // Both syncs were still attempted, one after the replace and one after the rename.
    EXPECT_EQ(writer.Synced().size(), 2);
    EXPECT_EQ(readBytes(at("Bcme.txt")), QByteArray("new\r\n"));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST_F(AppFiles, SyncFolderSyncsOnlyAFolder)
{
    writeBytes(at("plain"), "x");
    const struct
    {
        const char *what;
        QString item;
        bool synced;
    } cases[] = {
        {"a folder", dir, true},
        {"without its final slash", tmp.path(), true},
        {"a missing folder", at("missing/"), false},
        {"a plain file", at("plain"), false},
    };
    // A default-constructed SafeWriter is used directly, the same base whose SyncFolder the
    // recording writer calls.
    for (const auto &c : cases)
        EXPECT_EQ(SafeWriter().SyncFolder(c.item), c.synced) << c.what;
}

// ---- a full disk, for real ----------------------------------------------------------------------
//
// Runs this test program again in a private mount namespace (unshare, root only), where the
// child mounts a 64 KB tmpfs, fills it and saves over an existing file. The mount dies with the
// child, whatever happens.

namespace {

// Fills the file system of folder, then frees about keepFree bytes.
void fillLeaving(const QString &filler, qint64 keepFree)
{
    QFile f(filler);
    // The unbuffered open makes each write reach the file system, so the loop stops at the first
    // page the disk will not fully take.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::Truncate));
    const QByteArray page(4096, 'f');
    while (f.write(page) == page.size()) {
    }
    f.close();
    // Shrinking the filler frees about keepFree bytes: a filler that reached 61440 bytes is cut to
    // 57344. qMax keeps the size at zero when less than keepFree was written.
    ASSERT_TRUE(f.resize(qMax<qint64>(0, f.size() - keepFree)));
}

} // namespace

// The DISABLED_ prefix keeps this body out of ordinary runs; SauvTxtDiskFull below starts it by
// its full name through testsupport::RunInPrivateMount.
TEST(SauvTxtDiskFullChild, DISABLED_InPrivateMount)
{
    const testsupport::PetitTmpfs tmpfs;
    if (!tmpfs.ok())
        GTEST_SKIP();
    const QString dir = tmpfs.Dossier();
    testsupport::resetFakeUi();

    // The old file is 3002 bytes; it must survive every failed save byte for byte.
    const QByteArray old = QByteArray(3000, 'o') + "\r\n";
    // Larger than the free space, one write larger than 16 KB, and one under it: both meet the
    // full disk, whatever buffering the writer does.
    for (const int size : {30000, 10000}) {
        // The old file is written again each round, before the disk is filled, so every round
        // starts from the same state.
        writeBytes(dir + "Acme.txt", old);
        // About 4096 bytes stay free, less than either save needs: 30002 or 10002 bytes once the
        // CRLF is added.
        fillLeaving(dir + "filler", 4096);
        const QString text(size, u'n');
        EXPECT_EQ(theApp().SauvTxt(text, dir, "Acme.txt", "", true, false), SauvResult::NotWritten)
            << size;
        EXPECT_EQ(readBytes(dir + "Acme.txt"), old) << size;
        // Only the old file and the filler remain, so the failed save left no temporary file on
        // the full disk.
        EXPECT_EQ(entries(dir), QStringList({"Acme.txt", "filler"})) << size;
        // The dialog must give the system's ENOSPC text as the reason.
        expectWriteFailureShown(dir + "Acme.txt", qt_error_string(ENOSPC),
                                "size " + std::to_string(size));
        testsupport::resetFakeUi();

        // With room again the same save goes through.
        ASSERT_TRUE(QFile::remove(dir + "filler"));
        // With the filler gone the same text is saved, as its UTF-8 bytes followed by CRLF.
        EXPECT_EQ(theApp().SauvTxt(text, dir, "Acme.txt", "", true, false), SauvResult::Written)
            << size;
        EXPECT_EQ(readBytes(dir + "Acme.txt"), text.toUtf8() + "\r\n") << size;
    }
}

TEST(SauvTxtDiskFull, OldFileKeptAndFailureReported)
{
    // Without root no private mount can be made, so the test is skipped rather than failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root and unshare to mount a small file system";
    const QString why = testsupport::RunInPrivateMount(
        QStringLiteral("SauvTxtDiskFullChild.DISABLED_InPrivateMount"));
    // A non-empty answer from RunInPrivateMount becomes a skip carrying that text.
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

// ---- a read-only file system and refused permissions, for real -----------------------------------
//
// The child (this program again, in a private mount namespace) mounts a tmpfs, makes it read-only,
// then writable again, and finally drops root's rights so that a folder's or a file's permissions
// hold. Without root, only the permissions part runs, in this process.

namespace {

// Folder 0555 holding a writable file, and a 0444 file in a writable folder: both refused.
void expectPermissionsRefused(const QString &dir)
{
    // Both files are written before any permission is lowered, since creating a file in the locked
    // folder needs write permission on it.
    ASSERT_TRUE(QDir(dir).mkdir("locked"));
    writeBytes(dir + "locked/Acme.txt", "old\r\n");
    writeBytes(dir + "Lu.txt", "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(dir + "locked/Acme.txt").constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir + "locked").constData(), 0555), 0);
    // The three chmod calls give a writable file in a read-only folder, and a read-only file in a
    // writable folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir + "Lu.txt").constData(), 0444), 0);
    const struct
    {
        const char *what;
        QString folder, name;
    } cases[] = {
        {"file in a read-only folder", dir + "locked/", "Acme.txt"},
        {"new file in a read-only folder", dir + "locked/", "Bcme.txt"},
        {"read-only file", dir, "Lu.txt"},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        EXPECT_EQ(theApp().SauvTxt("new", c.folder, c.name, "", true, false),
                  SauvResult::NotWritten)
            << c.what;
        expectWriteFailureShown(c.folder + c.name, qt_error_string(EACCES), c.what);
    }
    // The old contents of both files are kept, and the locked folder gained no temporary file.
    EXPECT_EQ(readBytes(dir + "locked/Acme.txt"), QByteArray("old\r\n"));
    EXPECT_EQ(readBytes(dir + "Lu.txt"), QByteArray("old\r\n"));
    EXPECT_EQ(entries(dir + "locked"), QStringList{"Acme.txt"});
    ::chmod(QFile::encodeName(dir + "locked").constData(), 0755);
}

} // namespace

TEST(SauvTxtReadOnlyChild, DISABLED_InPrivateMount)
{
    // The mount point is the parent's: once this child gives up root it can remove nothing, and
    // the mount ends with its namespace.
    const QString mountPoint = qEnvironmentVariable("QUELLORA_RO_DIR");
    // The parent supplies the mount point through the environment; without it the child has
    // nothing to mount on.
    ASSERT_FALSE(mountPoint.isEmpty());
    const QByteArray mp = QFile::encodeName(mountPoint);
    // The tmpfs is mounted with mode 0777 so the folder stays writable after this process gives up
    // root further down.
    if (::mount("tmpfs", mp.constData(), "tmpfs", 0, "size=256k,mode=0777") != 0) {
        // If the child cannot mount, it prints a marker line on stdout and skips.
        std::printf("CHILD-CANNOT-MOUNT\n");
        GTEST_SKIP();
    }
    const QString dir = mountPoint + u'/';
    // The file is written while the mount is still writable, so the read-only part has an existing
    // file to replace.
    writeBytes(dir + "Acme.txt", "old\r\n");

    // Once the mount is read-only, replacing the existing file and creating a new one must both
    // fail with the system's EROFS text.
    ASSERT_EQ(::mount(nullptr, mp.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    for (const char *name : {"Acme.txt", "Nouveau.txt"}) {
        testsupport::resetFakeUi();
        QString reason;
        EXPECT_EQ(theApp().SauvTxt("new", dir, name, "", true, false, &reason),
                  SauvResult::NotWritten)
            << name;
        EXPECT_EQ(reason, qt_error_string(EROFS)) << name;
        expectWriteFailureShown(dir + name, qt_error_string(EROFS), name);
    }
    EXPECT_EQ(readBytes(dir + "Acme.txt"), QByteArray("old\r\n"));
    // Nothing new appeared on the read-only mount.
    EXPECT_EQ(entries(dir), QStringList{"Acme.txt"});

    // The mount is made writable again, so in the permission checks that follow only the
    // permissions can refuse a write.
    ASSERT_EQ(::mount(nullptr, mp.constData(), nullptr, MS_REMOUNT, nullptr), 0);
    // Root passes over permissions: the rest runs as "nobody".
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    // The group id is changed while still root: after setresuid drops root, setresgid would be
    // refused.
    ASSERT_EQ(::setresgid(65534, 65534, 65534), 0);
    ASSERT_EQ(::setresuid(65534, 65534, 65534), 0);
    // Running as the other user, the permission checks run on the tmpfs just as in the
    // unprivileged path.
    expectPermissionsRefused(dir);
}

TEST(SauvTxtReadOnly, RefusedWritesNameTheFileAndTheSystemsReason)
{
    // Without root only the permission checks can run, and they run in this process on a temporary
    // folder.
    if (::geteuid() != 0) {
        // Permissions hold for this user as they are.
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        expectPermissionsRefused(tmp.path() + u'/');
        GTEST_SKIP() << "a read-only file system needs root and unshare to mount";
    }
    // The parent creates the mount point and removes it after the child ends; the child's mount
    // goes away with the child's namespace.
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    // The mount point's path is passed to the child through the environment variable that the
    // child reads.
    const QString why = testsupport::RunInPrivateMount(
        QStringLiteral("SauvTxtReadOnlyChild.DISABLED_InPrivateMount"),
        {{QStringLiteral("QUELLORA_RO_DIR"), mountPoint.path()}});
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

// ---- a writer killed mid-save -------------------------------------------------------------------
//
// A child (this program again) saves two large texts in turn over one file as fast as it can;
// it is killed at various moments. The file must hold one of the two texts whole, and nothing
// else may be left in the folder.

namespace {

QString bigText(char16_t c)
{
    // 4194304 ASCII characters give 4194306 bytes on disk with the final CRLF, large enough that a
    // kill often lands in the middle of a write.
    return QString(4 * 1024 * 1024, QChar(c));
}

} // namespace

TEST(SauvTxtKillChild, DISABLED_SaveLoop)
{
    // The parent passes the target folder through the environment.
    const QString dir = qEnvironmentVariable("QUELLORA_KILL_DIR");
    ASSERT_FALSE(dir.isEmpty());
    // Saves alternate between the all-'a' and all-'b' texts, so any whole file equals one of them
    // exactly.
    const QString texts[2] = {bigText(u'a'), bigText(u'b')};
    for (int i = 0;; ++i) {
        // The loop never ends on its own; the parent kills the process.
        ASSERT_EQ(theApp().SauvTxt(texts[i % 2], dir, "Acme.txt", "", false, false),
                  SauvResult::Written);
        if (i == 0) {
            // One marker line after the first complete save tells the parent a whole version
            // exists; the flush is needed because stdout is a pipe here.
            std::printf("saved\n");
            std::fflush(stdout);
        }
    }
}

TEST(SauvTxtKill, KilledWriterLeavesOneWholeVersion)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + u'/';
    const QByteArray a = bigText(u'a').toUtf8() + "\r\n";
    const QByteArray b = bigText(u'b').toUtf8() + "\r\n";

    // Six rounds, each killing the child at a different point of its save loop.
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUELLORA_KILL_DIR"), dir);
        child.setProcessEnvironment(env);
        // The child is this same program, running only the disabled save loop.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests",
                     "--gtest_filter=SauvTxtKillChild.DISABLED_SaveLoop"});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        // Output is read until the marker appears, or until 60 seconds pass with nothing new.
        while (!out.contains("saved\n") && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("saved\n")) << out.toStdString();
        // The wait after the marker grows by 7 ms per round, from 0 to 35 ms.
        QThread::msleep(7 * round); // a different moment of the save loop each round
        // The child is killed without warning, so no cleanup of its own can run.
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        const QByteArray now = readBytes(dir + "Acme.txt");
        // The file must be one of the two texts whole, never a mix and never cut short.
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        // Between the new file's temporary name and its rename a kill leaves that name: it is
        // the dead writer's, and the next load or batch removes it.
        for (const QString &e : entries(dir))
            EXPECT_TRUE(e == QLatin1String("Acme.txt") || TempFiles::IsName(QFile::encodeName(e)))
                << "round " << round << ": " << e.toStdString();
        // RemoveAbandoned takes an open descriptor of the folder, not a path.
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        TempFiles::RemoveAbandoned(fd);
        ::close(fd);
        // After the cleanup only the record file is left.
        EXPECT_EQ(entries(dir), QStringList{"Acme.txt"}) << "round " << round;
    }
}

// ---- sub-folders ---------------------------------------------------------------------------------

TEST_F(AppFiles, VrifCreerSsDossGivesOrMakesTheSubFolder)
{
    // The database folder holds a plain file named @@_Parametres and a real folder @@_ChiAff.
    QDir(dir).mkdir("db");
    const QString db = at("db/");
    writeBytes(db + "@@_Parametres", "a plain file");
    QDir(db).mkdir("@@_ChiAff");

    const struct
    {
        const char *what;
        QString dossBdD;
        QString name;
        bool noCheck;
        // The expected result is the sub-folder path with a final slash, or an empty string when
        // the call refuses.
        QString expected;
    } cases[] = {
        {"existing folder", db, "@@_ChiAff", false, db + "@@_ChiAff/"},
        {"created", db, "@@_FichsSupp", true, db + "@@_FichsSupp/"},
        {"a plain file of that name", db, "@@_Parametres", false, ""},
        {"no database folder", "", "@@_ChiAff", true, ""},
        {"database folder gone", at("gone/"), "@@_ChiAff", false, ""},
        {"a name leaving the folder", db, "../x", false, ""},
        {"database folder without final slash", at("db"), "@@_ChiAff", false, db + "@@_ChiAff/"},
    };
    for (const auto &c : cases) {
        // DossBdD is changed per row; the fixture's TearDown restores it.
        theApp().DossBdD = c.dossBdD;
        EXPECT_EQ(theApp().VrifCreerSsDoss(c.name, c.noCheck), c.expected) << c.what;
    }
    // Only @@_FichsSupp was created; the plain file of a sub-folder's name was not replaced by a
    // folder.
    EXPECT_EQ(entries(db), QStringList({"@@_ChiAff", "@@_FichsSupp", "@@_Parametres"}));
    EXPECT_TRUE(QFileInfo(db + "@@_Parametres").isFile());
    // No row created anything next to db, including the one whose name leaves the folder.
    EXPECT_EQ(entries(dir), QStringList{"db"}) << "nothing made outside the database folder";
}

// ---- a record renamed with its turnover file -----------------------------------------------------

TEST_F(AppFiles, RenomFicheTakesTheTurnoverFileAlong)
{
    const QString db = at("db/");
    const QString ca = db + "@@_ChiAff/";
    ASSERT_TRUE(QDir(dir).mkpath("db/@@_ChiAff"));
    // Clears both folders, where QFile::remove leaves the @@_ChiAff folder in place, then writes
    // one record and its turnover table afresh.
    const auto preparer = [&] {
        for (const QString &f : entries(db))
            QFile::remove(db + f);
        for (const QString &f : entries(ca))
            QFile::remove(ca + f);
        writeBytes(db + "Acme.txt", "record\r\n");
        writeBytes(ca + "Acme_$.txt", "2024-0\r\n");
        testsupport::resetFakeUi();
    };
    const struct
    {
        const char *what;
        QString newName, caNewName;
        bool withCA;
        // With withCA false an empty table name is passed, so the existing Acme_$.txt must stay
        // under its name.
        QStringList records, tables;
    } cases[] = {
        {"another name", "Bcme.txt", "Bcme_$.txt", true, {"Bcme.txt"}, {"Bcme_$.txt"}},
        {"letter case only", "ACME.txt", "ACME_$.txt", true, {"ACME.txt"}, {"ACME_$.txt"}},
        {"a turnover file that is another record's stays",
         "Bcme.txt",
         "Bcme_$.txt",
         false,
         {"Bcme.txt"},
         {"Acme_$.txt"}},
    };
    for (const auto &c : cases) {
        preparer();
        const SyncRecordingWriter w;
        // Arguments run: writer, database folder, old record name, new record name, old table
        // name, new table name, and true as the last argument.
        EXPECT_TRUE(theApp().RenomFiche(w, db, "Acme.txt", c.newName, c.withCA ? "Acme_$.txt" : "",
                                        c.caNewName, true))
            << c.what;
        QStringList records = entries(db);
        // @@_ChiAff is a folder inside db, so it is removed from the listing before the records
        // are compared.
        records.removeAll("@@_ChiAff");
        EXPECT_EQ(records, c.records) << c.what;
        EXPECT_EQ(entries(ca), c.tables) << c.what;
        // The table keeps its contents under whatever name it ends up with.
        EXPECT_EQ(readBytes(ca + c.tables.first()), QByteArray("2024-0\r\n")) << c.what;
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty()) << c.what;
        // Each step's folder synced before the next: the table's, the record's, the table's.
        const QStringList synced = w.Synced();
        if (c.withCA) {
            // Three syncs in order: the table's folder, the record's folder, then the table's
            // folder again.
            ASSERT_EQ(synced.size(), 3) << c.what;
            EXPECT_TRUE(Fncts::SamePath(synced.at(0), ca) && Fncts::SamePath(synced.at(1), db)
                        && Fncts::SamePath(synced.at(2), ca))
                << synced.join(u' ').toStdString();
        }
    }

    // Without a turnover file, or without "@@_ChiAff": the record alone, nothing said.
    preparer();
    // The table is missing here, so the rename must still succeed with the record alone.
    QFile::remove(ca + "Acme_$.txt");
    EXPECT_TRUE(theApp().RenomFiche(SafeWriter(), db, "Acme.txt", "Bcme.txt", "Acme_$.txt",
                                    "Bcme_$.txt", true));
    EXPECT_TRUE(entries(ca).isEmpty());
    // With the whole @@_ChiAff folder gone the rename still succeeds and shows nothing.
    ASSERT_TRUE(QDir(ca).removeRecursively());
    EXPECT_TRUE(theApp().RenomFiche(SafeWriter(), db, "Bcme.txt", "Ccme.txt", "Bcme_$.txt",
                                    "Ccme_$.txt", true));
    EXPECT_EQ(entries(db), QStringList{"Ccme.txt"});
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    ASSERT_TRUE(QDir(dir).mkpath("db/@@_ChiAff"));
}

TEST_F(AppFiles, RenomFicheNeverGivesATableAnotherOnesName)
{
    const QString db = at("db/");
    const QString ca = db + "@@_ChiAff/";
    ASSERT_TRUE(QDir(dir).mkpath("db/@@_ChiAff"));
    writeBytes(db + "Acme.txt", "record\r\n");
    writeBytes(ca + "Acme_$.txt", "mine\r\n");
    writeBytes(ca + "Autre_$.txt", "other\r\n");

    // The new table name is another file's: nothing renamed, both tables kept, the user told.
    const int beeps = Fncts::BeepCount();
    // The new table name belongs to another table, so the call fails, both tables and the record
    // keep their names, one beep sounds and one dialog shows.
    EXPECT_FALSE(theApp().RenomFiche(SafeWriter(), db, "Acme.txt", "Autre.txt", "Acme_$.txt",
                                     "Autre_$.txt", true));
    EXPECT_EQ(entries(db), QStringList({"@@_ChiAff", "Acme.txt"}));
    EXPECT_EQ(entries(ca), QStringList({"Acme_$.txt", "Autre_$.txt"}));
    EXPECT_EQ(readBytes(ca + "Autre_$.txt"), QByteArray("other\r\n"));
    EXPECT_EQ(Fncts::BeepCount(), beeps + 1);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    // The dialog text comes from TexteChiAffPris with the full path of the table that holds the
    // name.
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].message, TexteChiAffPris(ca + "Autre_$.txt"));

    // The record's new name is taken: the table's second name goes again, nothing else moves.
    testsupport::resetFakeUi();
    // A file already holding the record's new name makes the call fail with the record rename
    // message, and the tables end as they were.
    writeBytes(db + "Bcme.txt", "another program's\r\n");
    EXPECT_FALSE(theApp().RenomFiche(SafeWriter(), db, "Acme.txt", "Bcme.txt", "Acme_$.txt",
                                     "Bcme_$.txt", true));
    EXPECT_EQ(entries(ca), QStringList({"Acme_$.txt", "Autre_$.txt"}));
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].message,
              QStringLiteral("Le fichier “Acme.txt” n'a pas pu être renommé en “Bcme.txt”."));

    // Where letter case counts, a name that differs in letter case only is another file's: the
    // record's, then the table's; nothing moves.
    for (const QString &autre : {db + "ACME.txt", ca + "ACME_$.txt"}) {
        testsupport::resetFakeUi();
        QFile::remove(db + "Bcme.txt");
        // The stranger file is written under the new name differing from the old in letter case
        // only, once among the records and once among the tables.
        writeBytes(autre, "another record's\r\n");
        EXPECT_FALSE(theApp().RenomFiche(SafeWriter(), db, "Acme.txt", "ACME.txt", "Acme_$.txt",
                                         "ACME_$.txt", true));
        EXPECT_EQ(readBytes(autre), QByteArray("another record's\r\n"));
        EXPECT_EQ(readBytes(db + "Acme.txt"), QByteArray("record\r\n"));
        EXPECT_EQ(readBytes(ca + "Acme_$.txt"), QByteArray("mine\r\n"));
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        // The stranger is removed, so the next pass meets only its own.
        ASSERT_TRUE(QFile::remove(autre));
    }
    EXPECT_EQ(entries(ca), QStringList({"Acme_$.txt", "Autre_$.txt"}));

    // A second name a stopped rename left (the same file): the rename goes on from there.
    testsupport::resetFakeUi();
    // A hard link gives the table a second name, Ccme_$.txt, for the same file; the rename then
    // ends with only that name left and the contents kept.
    ASSERT_EQ(::link(QFile::encodeName(ca + "Acme_$.txt").constData(),
                     QFile::encodeName(ca + "Ccme_$.txt").constData()),
              0);
    EXPECT_TRUE(theApp().RenomFiche(SafeWriter(), db, "Acme.txt", "Ccme.txt", "Acme_$.txt",
                                    "Ccme_$.txt", true));
    EXPECT_EQ(entries(ca), QStringList({"Autre_$.txt", "Ccme_$.txt"}));
    EXPECT_EQ(readBytes(ca + "Ccme_$.txt"), QByteArray("mine\r\n"));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

TEST_F(AppFiles, RenomFicheWithoutHardLinksCopiesTheTable)
{
    const QString db = at("db/");
    const QString ca = db + "@@_ChiAff/";
    ASSERT_TRUE(QDir(dir).mkpath("db/@@_ChiAff"));
    writeBytes(db + "Acme.txt", "record\r\n");
    writeBytes(ca + "Acme_$.txt", "mine\r\n");
    // A mode other than the default shows whether the table's mode survives the move.
    ASSERT_EQ(::chmod(QFile::encodeName(ca + "Acme_$.txt").constData(), 0640), 0);
    struct stat avant
    {};
    ASSERT_EQ(::stat(QFile::encodeName(ca + "Acme_$.txt").constData(), &avant), 0);

    // With this writer the table ends under its new name with the same contents, the same
    // permission bits and the same modification time to the nanosecond.
    const NoLinkWriter w;
    EXPECT_TRUE(
        theApp().RenomFiche(w, db, "Acme.txt", "Bcme.txt", "Acme_$.txt", "Bcme_$.txt", true));
    EXPECT_EQ(entries(ca), QStringList{"Bcme_$.txt"});
    struct stat apres
    {};
    ASSERT_EQ(::stat(QFile::encodeName(ca + "Bcme_$.txt").constData(), &apres), 0);
    EXPECT_EQ(readBytes(ca + "Bcme_$.txt"), QByteArray("mine\r\n"));
    // Only the permission bits are compared; the mask drops the file-type bits of st_mode.
    EXPECT_EQ(apres.st_mode & 07777, 0640u);
    EXPECT_EQ(apres.st_mtim.tv_sec, avant.st_mtim.tv_sec);
    EXPECT_EQ(apres.st_mtim.tv_nsec, avant.st_mtim.tv_nsec);
}

} // namespace tst_app_files
