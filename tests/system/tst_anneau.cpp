#include "system/anneau.h"

#include "seccomp_refus.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <thread>

namespace tst_anneau {

namespace {

// Files opened, read and closed through the ring give what the system calls give one by one:
// the bytes from the current position on (a second read goes on where the first stopped), an
// empty file, a missing file (-ENOENT), a folder (opened, read refused), closes.
TEST(Anneau, OperationsGiveWhatTheSystemCallsGive)
{
    if (!Anneau::Disponible())
        GTEST_SKIP() << "this system refuses io_uring: only the one-by-one path runs here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString p = dir.path() + u'/';
    writeBytes(p + "abc.txt", "abcdef");
    writeBytes(p + "vide.txt", "");
    ASSERT_TRUE(QDir(p).mkdir("dossier.txt"));
    const int dos = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dos, 0);

    Anneau a(8);
    ASSERT_TRUE(a.ok());
    const char *noms[] = {"abc.txt", "vide.txt", "absent.txt", "dossier.txt"};
    std::map<quint64, int> fds;
    for (quint64 k = 0; k < 4; ++k)
        a.ouvrir(dos, noms[k], O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, k);
    ASSERT_TRUE(a.soumettre([&](quint64 k, int res) { fds[k] = res; }));
    ASSERT_EQ(fds.size(), 4u);
    EXPECT_GE(fds[0], 0);
    EXPECT_GE(fds[1], 0);
    EXPECT_EQ(fds[2], -ENOENT);
    EXPECT_GE(fds[3], 0);

    char tampons[3][16] = {};
    std::map<quint64, int> lus;
    a.lire(fds[0], tampons[0], 2, 0);
    a.lire(fds[1], tampons[1], 16, 1);
    a.lire(fds[3], tampons[2], 16, 3);
    ASSERT_TRUE(a.soumettre([&](quint64 k, int res) { lus[k] = res; }));
    EXPECT_EQ(lus[0], 2);
    EXPECT_EQ(QByteArray(tampons[0], 2), "ab");
    EXPECT_EQ(lus[1], 0);
    EXPECT_EQ(lus[3], -EISDIR);
    a.lire(fds[0], tampons[0], 16, 0);
    ASSERT_TRUE(a.soumettre([&](quint64 k, int res) { lus[k] = res; }));
    EXPECT_EQ(lus[0], 4);
    EXPECT_EQ(QByteArray(tampons[0], 4), "cdef");

    // The advice a regular file and a folder take and a FIFO refuses, each followed by a read
    // linked to it: done after advice taken, not done after advice refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(p + "fifo.txt").constData(), 0644), 0);
    const int fifo = ::openat(dos, "fifo.txt", O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    ASSERT_GE(fifo, 0);
    const int abc = ::openat(dos, "abc.txt", O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    ASSERT_GE(abc, 0);
    char lusLies[3][16] = {};
    std::map<quint64, int> conseils;
    const int lies[] = {abc, fds[3], fifo};
    for (quint64 k = 0; k < 3; ++k) {
        a.conseiller(lies[k], 10 + k);
        a.lier();
        a.lire(lies[k], lusLies[k], 16, 20 + k);
    }
    ASSERT_TRUE(a.soumettre([&](quint64 k, int res) { conseils[k] = res; }));
    EXPECT_EQ(conseils,
              (std::map<quint64, int>{
                  {10, 0}, {11, 0}, {12, -ESPIPE}, {20, 6}, {21, -EISDIR}, {22, -ECANCELED}}));
    EXPECT_EQ(QByteArray(lusLies[0], 6), "abcdef");
    ::close(fifo);
    ::close(abc);

    std::map<quint64, int> fermes;
    for (const quint64 k : {0, 1, 3})
        a.fermer(fds[k], k);
    ASSERT_TRUE(a.soumettre([&](quint64 k, int res) { fermes[k] = res; }));
    EXPECT_EQ(fermes, (std::map<quint64, int>{{0, 0}, {1, 0}, {3, 0}}));
    for (const quint64 k : {0, 1, 3})
        EXPECT_EQ(::fcntl(fds[k], F_GETFD), -1) << "descriptor " << fds[k] << " still open";
    ::close(dos);
}

// A system that refuses the ring leaves it not ok, and nothing else happens: a seccomp filter
// on the setup call or on the check of its operations (each errno a filter or a kernel gives),
// and the switch for tests.
TEST(Anneau, ARefusedRingIsNotOk)
{
    struct Cas
    {
        const char *nom;
        long appel;
        int errnum;
    };
    const Cas cas[] = {
        {"setup ENOSYS", __NR_io_uring_setup, ENOSYS},
        {"setup EPERM", __NR_io_uring_setup, EPERM},
        {"setup EACCES", __NR_io_uring_setup, EACCES},
        {"register EINVAL", __NR_io_uring_register, EINVAL},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        bool installe = false, ok = true;
        std::thread([&] {
            installe = seccomprefus::Refuser(c.appel, c.errnum);
            if (installe)
                ok = Anneau(8).ok();
        }).join();
        ASSERT_TRUE(installe) << "seccomp filter refused";
        EXPECT_FALSE(ok);
    }
    Anneau::RefuserPourTests(true);
    EXPECT_FALSE(Anneau(8).ok());
    EXPECT_FALSE(Anneau::Disponible());
    Anneau::RefuserPourTests(false);
}

} // namespace

} // namespace tst_anneau
