#pragma once
// A diagnostic for the stall meter, off unless QUELLORA_STALL_PROBE names a threshold in ms:
// a thread of its own that, while the main thread's tick is overdue by more than that, reads
// every 0.5 ms what the main thread is doing as the kernel sees it (its state, the call it is in,
// where it sleeps, its kernel stack; while it is runnable, the machine's other runnable threads on
// its processor, a walk over /proc that takes a few ms) and, once the tick comes, prints the stall
// with how much of it the main thread ran, waited runnable for a processor, or slept, and the
// distinct samples met. It also prints each time it is itself woken late by more than half the
// threshold: it then waited as the main thread may have (for a processor, or a virtual machine's
// processor not run), and a stall it spans can go unprinted.
// Linux only; the kernel stack needs the right to read /proc/self/task/<tid>/stack.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

class StallProbe
{
public:
    static StallProbe &instance()
    {
        static StallProbe p;
        return p;
    }
    bool enabled() const { return m_seuilNs > 0; }
    // On the main thread, at each tick (and at the meter's start).
    void tick()
    {
        if (m_seuilNs > 0)
            m_last.store(now(), std::memory_order_relaxed);
    }
    // Names the stretch the stalls printed from now on fall in.
    void phase(const char *nom)
    {
        if (m_seuilNs > 0)
            std::fprintf(stderr, "PHASE %s\n", nom);
    }
    void running(bool on)
    {
        if (on)
            tick();
        m_running.store(on, std::memory_order_relaxed);
    }

private:
    StallProbe()
    {
        const char *e = std::getenv("QUELLORA_STALL_PROBE");
        if (!e || !*e)
            return;
        m_seuilNs = std::atoll(e) * 1000000LL;
        if (m_seuilNs <= 0)
            return;
        m_tid = int(syscall(SYS_gettid));
        std::thread([this] { boucle(); }).detach();
    }

    static long long now()
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return ts.tv_sec * 1000000000LL + ts.tv_nsec;
    }
    std::string lire(const char *quoi) const
    {
        std::ifstream f("/proc/self/task/" + std::to_string(m_tid) + "/" + quoi);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // schedstat: ns on a processor, ns waiting runnable.
    void schedstat(long long &run, long long &wait) const
    {
        std::istringstream s(lire("schedstat"));
        s >> run >> wait;
    }
    char etat() const
    {
        const std::string st = lire("stat");
        const auto p = st.rfind(')');
        return p != std::string::npos && p + 2 < st.size() ? st[p + 2] : '?';
    }
    // The processor a stat line names (field 39) and its state; -1 when unreadable.
    static int processeur(const std::string &st, char &e, std::string &nom)
    {
        const auto a = st.find('(');
        const auto p = st.rfind(')');
        if (a == std::string::npos || p == std::string::npos || p + 2 >= st.size())
            return -1;
        nom = st.substr(a + 1, p - a - 1);
        e = st[p + 2];
        std::istringstream in(st.substr(p + 2));
        std::string champ;
        for (int i = 3; i <= 39 && (in >> champ); ++i)
            if (i == 39)
                return std::atoi(champ.c_str());
        return -1;
    }
    // The other runnable threads of the whole system on the main thread's processor.
    std::string voisins() const
    {
        char e;
        std::string nom;
        const int cpu = processeur(lire("stat"), e, nom);
        std::string out = "cpu" + std::to_string(cpu) + ":";
        DIR *procs = opendir("/proc");
        if (!procs)
            return out;
        while (dirent *d = readdir(procs)) {
            if (d->d_name[0] < '1' || d->d_name[0] > '9')
                continue;
            const std::string base = std::string("/proc/") + d->d_name + "/task";
            DIR *tasks = opendir(base.c_str());
            if (!tasks)
                continue;
            while (dirent *t = readdir(tasks)) {
                if (t->d_name[0] == '.' || std::atoi(t->d_name) == m_tid)
                    continue;
                std::ifstream f(base + "/" + t->d_name + "/stat");
                std::string st;
                std::getline(f, st);
                char e2 = 0;
                std::string nom2;
                if (processeur(st, e2, nom2) == cpu && (e2 == 'R' || e2 == 'D'))
                    out += " " + nom2 + "[" + e2 + "]";
            }
            closedir(tasks);
        }
        closedir(procs);
        return out;
    }
    void boucle()
    {
        bool dedans = false;
        long long debut = 0, run0 = 0, wait0 = 0;
        std::map<std::string, int> piles;
        std::map<char, int> etats;
        for (;;) {
            const long long avant = now();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            if (!m_running.load(std::memory_order_relaxed)) {
                dedans = false;
                continue;
            }
            const long long last = m_last.load(std::memory_order_relaxed);
            const long long t = now();
            // This thread woken late too: what held it no state read here can show.
            if (t - avant > m_seuilNs / 2)
                std::fprintf(stderr, "PROBE itself woken %.1f ms late\n",
                             double(t - avant) / 1e6 - 0.5);
            if (!dedans && t - last > m_seuilNs / 2) {
                dedans = true;
                debut = last;
                schedstat(run0, wait0);
                piles.clear();
                etats.clear();
            }
            if (dedans && last != debut) {
                long long run1 = 0, wait1 = 0;
                schedstat(run1, wait1);
                const double ms = double(last - debut) / 1e6;
                if (last - debut > m_seuilNs) {
                    std::fprintf(
                        stderr,
                        "STALL %.1f ms: ran %.2f ms, runnable waiting %.2f ms, rest asleep; states",
                        ms, double(run1 - run0) / 1e6, double(wait1 - wait0) / 1e6);
                    for (const auto &[c, n] : etats)
                        std::fprintf(stderr, " %c:%d", c, n);
                    std::fprintf(stderr, "\n");
                    for (const auto &[pile, n] : piles)
                        std::fprintf(stderr, "  x%d %s\n", n, pile.c_str());
                }
                dedans = false;
                continue;
            }
            if (dedans && t - last > m_seuilNs / 2) {
                const char e = etat();
                ++etats[e];
                if (e == 'R')
                    ++piles["[R] " + voisins()];
                if (e != 'R') {
                    std::string pile = "[";
                    pile += e;
                    pile += "] syscall ";
                    pile += lire("syscall").substr(0, 4);
                    pile += " wchan ";
                    pile += lire("wchan");
                    pile += '\n';
                    pile += lire("stack");
                    ++piles[pile];
                }
            }
        }
    }

    long long m_seuilNs = 0;
    int m_tid = 0;
    std::atomic<long long> m_last{0};
    std::atomic<bool> m_running{false};
};
