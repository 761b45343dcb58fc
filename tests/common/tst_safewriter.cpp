// The safe writer itself: a rewritten file keeps its permission bits and owner, a new file takes
// the umask's, a new name is never taken twice, a second name is a link or a faithful copy, and
// the temporary names of a writer that no longer runs are recognised and removed.
#include "common/safewriter.h"

#include "failingwriter.h"
#include "printers.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_safewriter {

namespace {

// Fixture for the writer tests: each test gets a fresh QTemporaryDir, and dir holds its path with
// a trailing slash so at() can build a path by simple concatenation.
class SafeWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once if the temporary folder could not be made, since every path built
        // afterwards would point at nothing.
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.path() + u'/';
    }
    QString at(const QString &name) const { return dir + name; }
    static mode_t mode(const QString &path)
    {
        struct stat st
        {};
        // lstat examines a symbolic link itself, not its target. Only the permission and special
        // bits (07777) are kept. A failed lstat gives 01000000, which lies outside that range, so
        // a missing file never equals any expected mode.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777
                                                                      : 01000000;
    }
    static void chmodTo(const QString &path, mode_t m)
    {
        // A fatal assertion inside a void helper returns only from the helper, so the calling test
        // goes on after a failed chmod.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0);
    }
    // An open handle on the test folder, for the *at calls.
    struct Dossier
    {
        // The directory is opened with O_RDONLY | O_DIRECTORY and closed in the destructor, so the
        // object must outlive every *at call that uses fd.
        int fd;
        explicit Dossier(const QString &d)
            : fd(::open(QFile::encodeName(d).constData(), O_RDONLY | O_DIRECTORY))
        {}
        ~Dossier() { ::close(fd); }
    };

    QTemporaryDir tmp;
    QString dir;
};

// Every writer of a file of ours: the plain one, and the one of a file system without hard
// links or unnamed files (the temporary file then has a name from the start).
TEST_F(SafeWriterTest, ARewrittenFileKeepsItsPermissionBits)
{
    // Plain, group-only, owner-only, other-readable, set-group-id and read-only modes. Each one is
    // written over and must come back unchanged.
    QList<mode_t> modes{0644, 0640, 0600, 0604, 0664, 02664, 0444};
    // Root writes where the bits forbid it; a file no one may read or write is then kept so.
    if (::geteuid() == 0)
        modes << 0000 << 0200;
    const SafeWriter simple;
    const NoLinkWriter sansLiens;
    // The cast gives the initializer list a single element type, so one loop drives both writers
    // through SafeWriter's interface.
    for (const SafeWriter *w : {&simple, static_cast<const SafeWriter *>(&sansLiens)}) {
        for (const mode_t m : modes) {
            SCOPED_TRACE(QString::number(m, 8).toStdString());
            // Each mode gets its own file named after its octal value, so 0640 gives "f640.txt"
            // and any leftover names the mode that left it.
            const QString f = at(QStringLiteral("f%1.txt").arg(m, 0, 8));
            writeBytes(f, "old\r\n");
            chmodTo(f, m);
            // Without the owner-write bit 0200, a writer that is not root must be refused; for
            // 0444 this branch expects EACCES and an untouched mode.
            if (!(m & 0200) && ::geteuid() != 0) {
                // Not ours to write: refused, as before.
                QString why;
                EXPECT_FALSE(w->WriteWhole(f, "new\r\n", &why));
                EXPECT_EQ(why, qt_error_string(EACCES));
                EXPECT_EQ(mode(f), m);
                continue;
            }
            QString why;
            ASSERT_TRUE(w->WriteWhole(f, "new\r\n", &why)) << why.toStdString();
            EXPECT_EQ(mode(f), m);
            // The bits are reset to 0600 first, so readBytes can open the file whatever mode was
            // tested.
            chmodTo(f, 0600);
            EXPECT_EQ(readBytes(f), QByteArray("new\r\n"));
            // Removing each file leaves the folder empty only if neither writer left a temporary
            // name behind, which the final check relies on.
            QFile::remove(f);
        }
    }
    EXPECT_TRUE(entries(dir).isEmpty()) << entries(dir).join(u' ').toStdString();
}

TEST_F(SafeWriterTest, ARewrittenFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    writeBytes(at("Acme.txt"), "old\r\n");
    // The file is handed to uid and gid 65534, an owner other than the running test's; only root
    // may do this, hence the skip above.
    ASSERT_EQ(::chown(QFile::encodeName(at("Acme.txt")).constData(), 65534, 65534), 0);
    chmodTo(at("Acme.txt"), 02640);
    ASSERT_TRUE(SafeWriter().WriteWhole(at("Acme.txt"), "new\r\n"));
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(at("Acme.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 02640u) << "the set-group-id bit survives the change of owner";
}

TEST_F(SafeWriterTest, ANewFileTakesTheUmasksPermissions)
{
    // With umask 027 the expected 0640 is what remains of 0666 once group write and every bit for
    // others are masked. The old umask is restored before the modes are checked.
    const mode_t avant = ::umask(027);
    const NoLinkWriter sansLiens;
    EXPECT_TRUE(SafeWriter().WriteWhole(at("a.txt"), "a"));
    EXPECT_TRUE(sansLiens.WriteWhole(at("b.txt"), "b"));
    EXPECT_EQ(SafeWriter().CreateNew(at("c.txt"), "c"), SafeWriter::Creation::Created);
    EXPECT_EQ(sansLiens.CreateNew(at("d.txt"), "d"), SafeWriter::Creation::Created);
    ::umask(avant);
    for (const char *f : {"a.txt", "b.txt", "c.txt", "d.txt"})
        EXPECT_EQ(mode(at(QLatin1String(f))), 0640u) << f;
    EXPECT_EQ(entries(dir), (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));
}

TEST_F(SafeWriterTest, ANewFileNeverTakesATakenName)
{
    writeBytes(at("Pris.txt"), "someone's\r\n");
    // Lien.txt is a dangling symbolic link. CreateNew must count it as taken and must not create
    // its target, which is checked further down.
    ASSERT_TRUE(QFile::link(at("nowhere"), at("Lien.txt")));
    const SafeWriter simple;
    const NoLinkWriter sansLiens;
    for (const SafeWriter *w : {&simple, static_cast<const SafeWriter *>(&sansLiens)}) {
        EXPECT_EQ(w->CreateNew(at("Pris.txt"), "mine"), SafeWriter::Creation::Taken);
        EXPECT_EQ(w->CreateNew(at("Lien.txt"), "mine"), SafeWriter::Creation::Taken)
            << "a link, even to nothing";
        QString why;
        // A missing parent folder is reported as Failed, not Taken, and why carries the ENOENT
        // text.
        EXPECT_EQ(w->CreateNew(at("missing/x.txt"), "mine", &why), SafeWriter::Creation::Failed);
        EXPECT_EQ(why, qt_error_string(ENOENT));
    }
    EXPECT_EQ(readBytes(at("Pris.txt")), QByteArray("someone's\r\n"));
    EXPECT_FALSE(QFileInfo::exists(at("nowhere")));
    EXPECT_EQ(entries(dir), (QStringList{"Lien.txt", "Pris.txt"}));
}

TEST_F(SafeWriterTest, ASecondNameIsALinkOrAFaithfulCopy)
{
    writeBytes(at("a_$.txt"), "table\r\n");
    chmodTo(at("a_$.txt"), 0640);
    const Dossier d(dir);
    struct stat sa
    {};
    ASSERT_EQ(::stat(QFile::encodeName(at("a_$.txt")).constData(), &sa), 0);

    // SecondName returns 0 or an errno value rather than a bool. The plain writer makes a hard
    // link, so both names share one inode.
    EXPECT_EQ(SafeWriter().SecondName(d.fd, "a_$.txt", d.fd, "b_$.txt"), 0);
    struct stat sb
    {};
    ASSERT_EQ(::stat(QFile::encodeName(at("b_$.txt")).constData(), &sb), 0);
    EXPECT_EQ(sb.st_ino, sa.st_ino);
    EXPECT_TRUE(SameOrCopy(sa, d.fd, "a_$.txt", d.fd, "b_$.txt"));
    // A second call with the same target gives EEXIST, so an existing second name is never
    // replaced.
    EXPECT_EQ(SafeWriter().SecondName(d.fd, "a_$.txt", d.fd, "b_$.txt"), EEXIST);
    EXPECT_EQ(SafeWriter().SecondName(d.fd, "none_$.txt", d.fd, "c_$.txt"), ENOENT);

    // Without hard links: the bytes, the permissions and the times are the file's.
    const NoLinkWriter sansLiens;
    // NoLinkWriter copies instead of linking: c_$.txt gets its own inode but must carry the same
    // bytes and mode 0640.
    EXPECT_EQ(sansLiens.SecondName(d.fd, "a_$.txt", d.fd, "c_$.txt"), 0);
    EXPECT_EQ(sansLiens.SecondName(d.fd, "a_$.txt", d.fd, "c_$.txt"), EEXIST);
    struct stat sc
    {};
    ASSERT_EQ(::stat(QFile::encodeName(at("c_$.txt")).constData(), &sc), 0);
    EXPECT_NE(sc.st_ino, sa.st_ino);
    EXPECT_EQ(sc.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(at("c_$.txt")), QByteArray("table\r\n"));
    ASSERT_EQ(::unlink(QFile::encodeName(at("b_$.txt")).constData()), 0); // a single name again
    // sa is read again because removing a name changes the file's link count and change time.
    ASSERT_EQ(::stat(QFile::encodeName(at("a_$.txt")).constData(), &sa), 0);
    EXPECT_TRUE(SameOrCopy(sa, d.fd, "a_$.txt", d.fd, "c_$.txt"));

    // The same bytes at another time, or other bytes at the same time, are another file.
    writeBytes(at("d_$.txt"), "table\r\n");
    // UTIME_OMIT leaves the access time alone; only the modification time moves, to ten seconds
    // before a_$.txt's.
    const struct timespec autre[2] = {{0, UTIME_OMIT}, {sa.st_mtim.tv_sec - 10, 0}};
    ASSERT_EQ(::utimensat(d.fd, "d_$.txt", autre, 0), 0);
    EXPECT_FALSE(SameOrCopy(sa, d.fd, "a_$.txt", d.fd, "d_$.txt"));
    writeBytes(at("e_$.txt"), "TABLE\r\n");
    // e_$.txt gets a_$.txt's exact modification time but different bytes, so SameOrCopy must
    // compare content as well as times.
    const struct timespec meme[2] = {{0, UTIME_OMIT}, sa.st_mtim};
    ASSERT_EQ(::utimensat(d.fd, "e_$.txt", meme, 0), 0);
    EXPECT_FALSE(SameOrCopy(sa, d.fd, "a_$.txt", d.fd, "e_$.txt"));
    EXPECT_EQ(entries(dir), (QStringList{"a_$.txt", "c_$.txt", "d_$.txt", "e_$.txt"}));
}

TEST(TempFiles, NamesAreRecognisedWithTheirProcess)
{
    // Two names asked for the same file must differ, so two writers in one process never collide.
    const QByteArray n1 = TempFiles::Name("Acme.txt");
    const QByteArray n2 = TempFiles::Name("Acme.txt");
    EXPECT_NE(n1, n2);
    qint64 pid = 0;
    // IsName extracts the process number written into the name; here it must be this process's
    // own.
    EXPECT_TRUE(TempFiles::IsName(n1, &pid));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_TRUE(TempFiles::Name(".htaccess").startsWith(".ht.~quellora-"))
        << "web servers refuse to serve it";
    EXPECT_TRUE(TempFiles::Name(".profile").startsWith(".~quellora-"));

    // Each case gives a name, whether it counts as a temporary name, and the process number it
    // should yield. Names with a bad number, an extra field, no leading dot, the wrong extension
    // or the wrong prefix are all rejected.
    const struct
    {
        const char *nom;
        bool ours;
        qint64 pid;
    } cas[] = {
        {".~quellora-123-4.tmp", true, 123},
        {".ht.~quellora-77-0.tmp", true, 77},
        {".~quellora-123.tmp", true, 123}, // the new records of earlier versions
        {".~quellora-.tmp", false, 0},
        {".~quellora-12a.tmp", false, 0},
        {".~quellora-1-.tmp", false, 0},
        {".~quellora-1-2-3.tmp", false, 0},
        {"~quellora-1-2.tmp", false, 0},
        {".~quellora-1-2.txt", false, 0},
        {".ht~quellora-1-2.tmp", false, 0},
        {".htaccess.~qlAbC123", false, 0},
        {"Acme.txt", false, 0},
    };
    for (const auto &c : cas) {
        qint64 p = 0;
        EXPECT_EQ(TempFiles::IsName(c.nom, &p), c.ours) << c.nom;
        // p is checked only for accepted names; its value after a rejection is not pinned down.
        if (c.ours) {
            EXPECT_EQ(p, c.pid) << c.nom;
        }
    }
}

TEST_F(SafeWriterTest, OnlyTheTemporaryFilesOfAWriterThatNoLongerRunsAreRemoved)
{
    // A process that has ended: its number names no process now (or a later one).
    const qint64 mort = testsupport::PidTermine();
    ASSERT_GT(mort, 0);
    // Three shapes of temporary name for the ended process, beside one for this process and one
    // for process 1, which is running.
    const QString deMort = QStringLiteral(".~quellora-%1-0.tmp").arg(mort);
    const QString deMortHt = QStringLiteral(".ht.~quellora-%1-3.tmp").arg(mort);
    const QString ancien = QStringLiteral(".~quellora-%1.tmp").arg(mort);
    const QString aMoi = QString::fromLatin1(TempFiles::Name("Acme.txt"));
    const QString deInit = QStringLiteral(".~quellora-1-0.tmp"); // runs, and began before the file
    for (const QString &n : {deMort, deMortHt, ancien, aMoi, deInit, QStringLiteral("Acme.txt"),
                             QStringLiteral(".~quellora-x.tmp")})
        writeBytes(at(n), "x");
    // A directory with a matching name must survive, just as names that do not parse must.
    ASSERT_TRUE(
        QDir(dir).mkdir(QStringLiteral(".~quellora-%1-9.tmp").arg(mort))); // not a file: kept

    const Dossier d(dir);
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(at(deMort)).constData(), &st), 0);
    // kill with signal 0 succeeds if the number already names a process again; the test then
    // cannot tell, so it is skipped rather than failed.
    if (mort > 0 && ::kill(pid_t(mort), 0) == 0)
        GTEST_SKIP() << "the number of the ended process was given again already";
    // Abandoned judges from a process number and the file's status: the ended process gives true,
    // while this process and process 1, both running, give false.
    EXPECT_TRUE(TempFiles::Abandoned(mort, st));
    EXPECT_FALSE(TempFiles::Abandoned(QCoreApplication::applicationPid(), st));
    EXPECT_FALSE(TempFiles::Abandoned(1, st));

    // Given a list, only the listed names are looked at: deMort goes, and "Acme.txt" is not a
    // temporary name and stays, so the count is 1.
    EXPECT_EQ(TempFiles::RemoveAbandoned(d.fd, {QFile::encodeName(deMort), "Acme.txt"}), 1);
    // Without a list the whole folder is scanned: deMortHt and ancien remain to be removed, hence
    // 2.
    EXPECT_EQ(TempFiles::RemoveAbandoned(d.fd), 2);
    QStringList reste{aMoi, deInit, QStringLiteral("Acme.txt"), QStringLiteral(".~quellora-x.tmp"),
                      QStringLiteral(".~quellora-%1-9.tmp").arg(mort)};
    // entries() is compared with alphabetically ordered lists elsewhere in this file, so the
    // expected list is sorted too.
    reste.sort();
    EXPECT_EQ(entries(dir), reste);
}

} // namespace

} // namespace tst_safewriter
