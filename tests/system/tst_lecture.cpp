// Reading an open file to its end, asked again when a signal interrupts a read.

#include "system/lecture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace tst_lecture {

namespace {

std::atomic<int> g_signaux{0};

void compter(int)
{
    g_signaux.fetch_add(1);
}

// Both ends of a pipe, closed when it goes.
struct Tube
{
    int fd[2] = {-1, -1};
    Tube() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC), 0); }
    ~Tube()
    {
        for (int f : fd)
            if (f >= 0)
                ::close(f);
    }
    void fermerEcriture()
    {
        ::close(fd[1]);
        fd[1] = -1;
    }
};

} // namespace

// The bytes already there stay, the new ones follow them, and what comes past the size given is
// read too while each read fills what it was given.
TEST(Lecture, ReadsToTheEndAfterTheBytesAlreadyThere)
{
    const struct
    {
        const char *quoi;
        QByteArray donnees;
        qsizetype taille;
    } cas[] = {
        {"the size given", "abcdefghij", 10},
        {"more than the size given", "abcdefghijklmnopqrstuvwxyz", 3},
        {"nothing", "", 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        Tube t;
        ASSERT_EQ(::write(t.fd[1], c.donnees.constData(), size_t(c.donnees.size())),
                  c.donnees.size());
        t.fermerEcriture();
        QByteArray octets("AB");
        qsizetype lu = 2;
        ASSERT_TRUE(Lecture::JusquAuBout(t.fd[0], c.taille + 2, octets, lu));
        EXPECT_EQ(octets.left(lu), "AB" + c.donnees);
    }
    // A read error is told, errno set.
    QByteArray octets;
    qsizetype lu = 0;
    errno = 0;
    EXPECT_FALSE(Lecture::JusquAuBout(-1, 4, octets, lu));
    EXPECT_EQ(errno, EBADF);
}

// A signal that interrupts a read waiting for its bytes (a handler installed without
// SA_RESTART, so the read fails with EINTR) makes the read asked again: the bytes written after
// it are read all the same.
TEST(Lecture, AReadInterruptedByASignalIsAskedAgain)
{
    struct sigaction action
    {
    }, avant{};
    action.sa_handler = compter;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &avant), 0);
    g_signaux = 0;

    Tube t;
    const pthread_t lecteur = ::pthread_self();
    std::thread ecrivain([&] {
        // Signals until one has reached the reader, then the bytes.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_signaux.load() < 3 && std::chrono::steady_clock::now() < fin) {
            ::pthread_kill(lecteur, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(::write(t.fd[1], "xyz", 3), 3);
        t.fermerEcriture();
    });
    QByteArray octets;
    qsizetype lu = 0;
    const bool ok = Lecture::JusquAuBout(t.fd[0], 3, octets, lu);
    ecrivain.join();
    ::sigaction(SIGUSR1, &avant, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_GE(g_signaux.load(), 3);
    EXPECT_EQ(octets.left(lu), QByteArray("xyz"));
}

} // namespace tst_lecture
