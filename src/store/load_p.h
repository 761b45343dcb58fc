// What the pieces of the load share: the folder's files as the system lists them, the runs of
// record files the threads sort out and read, and the duplicate check's names. Internal to
// src/store (load.h is the interface).
#pragma once

#include "store/load.h"
#include "system/fdouvert.h"
#include "system/zone.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace Store::Chargement {

constexpr qsizetype kFichsParLotMin = 500; // below this a thread costs more than it saves

enum class Disparu { Non, Oui };

// A folder kept open for the files read in it; closed when it goes.
class DossOuvert : public FdOuvert
{
public:
    explicit DossOuvert(const QByteArray &chemin, bool noFollow)
        : FdOuvert(::open(chemin.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0)))
    {}
};

// The names of the regular files directly inside a folder (links and everything else passed
// over), in the order the folder lists them, as the system gives them: one block of names each
// ended by a NUL, so listing 200,000 files allocates nothing per name, and a name goes to openat
// as it is, never encoded again. Both blocks are zones (system/zone.h), their pages made present
// ahead of use.
class NomsSysteme
{
public:
    qsizetype size() const { return m_nb; }
    const char *nul(qsizetype i) const { return m_octets.data() + debut(i); }
    QByteArrayView vue(qsizetype i) const
    {
        const qsizetype fin = i + 1 < m_nb ? debut(i + 1) : m_taille;
        return QByteArrayView(nul(i), fin - debut(i) - 1);
    }

    // Room for names of about octets bytes in all, taken at once.
    void reserver(qsizetype octets)
    {
        m_octets.reserver(octets);
        m_debuts.reserver(octets / 2);
    }

    // Appends a name of longueur bytes (without its NUL).
    void ajouter(const char *nom, qsizetype longueur)
    {
        m_octets.assurer(m_taille + longueur + 1);
        m_debuts.assurer(qsizetype(sizeof(qsizetype)) * (m_nb + 1));
        std::memcpy(m_octets.data() + m_taille, nom, std::size_t(longueur) + 1);
        std::memcpy(m_debuts.data() + sizeof(qsizetype) * std::size_t(m_nb), &m_taille,
                    sizeof(qsizetype));
        m_taille += longueur + 1;
        ++m_nb;
    }

private:
    qsizetype debut(qsizetype i) const
    {
        qsizetype d;
        std::memcpy(&d, m_debuts.data() + sizeof(qsizetype) * std::size_t(i), sizeof d);
        return d;
    }

    Zone m_octets, m_debuts;
    qsizetype m_taille = 0, m_nb = 0;
};

// Whether a record file's record name was taken by a record before it, letter case ignored.
enum class Doublon : quint8 {
    Non,
    Casse, // the same name in other letters ("ACME" after "Acme"): a turnover file of its own
    Exact, // the same name ("Acme" from "Acme.TXT" after "Acme.txt"): the same turnover file
};

// A record name as the duplicate check compares it: as an event names a record (NomLien: a TAB,
// CR or LF is a blank) and case-folded, so that no two records written back can be named alike
// in the event list. A name all in ASCII (nearly every one) is folded on the fly wherever it is
// compared, never copied (in ASCII, case folding only lowers A to Z); any other is folded once
// into plie. The hash is that of the folded name either way; it picks the part of the check that
// sees the name.
struct NomPlie
{
    QString plie; // null for a name all in ASCII
    size_t hachage = 0;
};
// One contiguous run of the folder's files, sorted out and checked by one thread.
struct Lot
{
    qsizetype debutBrut = 0, finBrut = 0; // the run in the folder's list of files
    QStringList noms;                     // its record files' names, in the folder's order
    QList<qsizetype> bruts;               // each one's position in the folder's list
    QList<NomPlie> plies;                 // each one's record name, folded (its name less ".txt")
    qsizetype debut = 0;                  // the position of its first record file among all of them
    QStringList ilisibles;                // record files whose name is no text
};

// The record files are read in small contiguous runs handed out in order to whichever thread is
// free, so a thread the system lets wait (other programs, a slow disk) holds up no one: the
// load ends when the work does, not when its slowest fixed share does. Each run keeps its own
// results, put together in run order afterwards.
constexpr qsizetype kFichsParTranche = 256;

struct Tranche
{
    QList<DateHeure> naiss; // the run's birth-date slots; CPPersDateId counts from 0 here
    QStringList ilisibles;
    QStringList enDouble;
    QList<qsizetype> disparus; // positions of files deleted while the folder was being read
};

// A record already in the index when the load begins: its name (a view into its block, which
// stays until the check is done) and its folding.
struct NomDeja
{
    QStringView nom;
    NomPlie p;
};

// What every reader of one load shares, read-only.
struct Contexte
{
    const DossOuvert &dos;
    const DossOuvert &dosChiAff;
    // The turnover folder's file names, as the system gives them, with their place in its list.
    const QHash<QByteArrayView, qsizetype> &fichsChiAff;
    quint8 *prisesChiAff; // one per turnover file: set when a record took it (each by one thread)
    const NomsSysteme &bruts;
    const Doublon *doublons; // one per record file, in order
    // The digits each person's slot number is given room for in the record's block while the
    // files are read (see numeroterSlots).
    int chiffresSlot;
};

// The turnover file's suffix after the record name, as the system has it.
constexpr QByteArrayView kSuffixeChiAff = "_$.txt";

class HeureLocale;

// load_lecture.cpp: the folder listed, a file read, the runs of record files read.
Disparu lireFichier(int dirFd, const char *chemin, TexteLu &r, DateHeure *modif, HeureLocale *heure,
                    bool noFollow, QByteArray &octets);
NomsSysteme fichiersReguliers(const DossOuvert &dossier);
void lireTranches(const Contexte &ctx, Fiche *dest, const std::vector<Lot> &lots,
                  std::vector<Tranche> &tranches, qsizetype n, std::atomic<qsizetype> &suivante);

// load_noms.cpp: the record files' names sorted out, folded and checked for duplicates.
NomPlie plier(QStringView nomFiche);
void trierLot(const NomsSysteme &bruts, Lot &lot);
void doublons(const std::vector<NomDeja> &deja, const std::vector<Lot> &lots, Doublon *result,
              qsizetype n);

// load_restes.cpp: what a stopped write left.
void rangerRestes(BaseDonnees &bd, qsizetype base, const QString &dossier, const DossOuvert &dos,
                  const NomsSysteme &bruts, const DossOuvert &dosChiAff, const NomsSysteme &chiAff,
                  const QHash<QByteArrayView, qsizetype> &fichsChiAff,
                  std::vector<quint8> &prisesChiAff);

} // namespace Store::Chargement
