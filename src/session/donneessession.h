#pragma once
// The shared data and the changes made to it: the record index, the events and the brands
// (BaseDonnees), read by every window through Bd() and changed only through the methods below,
// each of which changes the data and tells it on the notifier (avissession.h) in the same call.
// The request executor's jobs change the data too (a load, a list build, a preference change, an
// import): only the executor reaches the writable index (Base(), private), as do the tests' and
// the benchmarks' set-up helpers (tests/support/donnees.h, bench/gen/donnees.h). QtCore only;
// main thread only.

#include "common/prefsok.h"
#include "store/evntsrows.h"
#include "store/fiche.h"
#include "store/fichestore.h"
#include "store/marques.h"
#include "store/suppfiche.h"

#include <QList>
#include <QString>
#include <QStringList>

class App;
class AvisSession;
class RequestExecutor;
class SafeWriter;
namespace SitesWeb {
struct FenetreFiche;
}
namespace testsupport {
struct TestAcces;
}
namespace benchfen {
struct BenchAcces;
}

class DonneesSession
{
public:
    DonneesSession(App &app, AvisSession &avis);
    DonneesSession(const DonneesSession &) = delete;
    DonneesSession &operator=(const DonneesSession &) = delete;

    App &Settings() const { return m_app; }
    AvisSession &Avis() const { return m_avis; }
    // The record index, events and brands, read-only.
    const BaseDonnees &Bd() const { return m_bd; }

    // How a record's write went (EcrireFiche, EnregistrerFiche).
    enum class Ecriture {
        Refusee,        // the record's file could not be read at load: never written back (told)
        NonEcrite,      // the write failed (told to the user); the record is marked for a retry
        Ecrite,         // written under its file's present name (a refused rename is retried)
        EcriteRenommee, // written, then given the name nom + ".txt" with its turnover file
    };

    // ---- the changes the windows make. Each changes the data and tells every window that shows
    // it (avissession.h) in the same call.
    //
    // The record the record window shows (BaseDonnees::NoFiche): ficheMontree(no), at each
    // choice. A new record the record window stores gets its number without news
    // (StockerFiche): the window shows it already.
    void ChoisirFicheMontree(int no);
    // The record window's close stores its form into the index (Store::AppliquerFinFiche):
    // answers the record's number, -1 when nothing was stored. Stored birth dates change the
    // birthdays the event lists show (evntsChanges(DatesNaiss)).
    int StockerFiche(const Store::ResultatFinFiche &r);
    // Writes stored record no under nom (EcrireFiche), then tells the record's followers
    // (ficheEnregistree(no)), written or not: the index holds the record either way.
    Ecriture EnregistrerFiche(int no, const QString &nom, bool showMessages = true,
                              const SafeWriter *writer = nullptr);
    // Record no's turnover table takes texte and its file is written (with the messages and
    // the sound); then chiAffEnregistre(no). writer: tests make the write fail.
    void EnregistrerChiAff(int no, const QString &texte, const SafeWriter *writer = nullptr);
    // Record no's turnover file is written again from the table it holds (its last write
    // failed); the table is unchanged, so nothing is told.
    void ReecrireChiAff(int no, const SafeWriter *writer = nullptr);
    // The brand lists take what the brands window's OK made of its rows (libelleBase: how its
    // base row reads). When their text changed, marquesChangees(); then the brand list file is
    // written when they changed or its last write failed.
    void EnregistrerMarques(const Store::MarquesValidees &v, const QString &libelleBase);
    // The events window's edits of the event lists: an event's important mark, text or day; an
    // event added (its new row answered); the events its "-" chose taken out of the lists and of
    // its rows (Store::AppliquerSuppEvnts). Each tells evntsChanges with what changed.
    void MarquerEvnt(int e, bool important);
    void EcrireTexteEvnt(int e, const QString &texte);
    void DaterEvnt(int e, const DateHeure &jour);
    Store::LignEvnt AjouterEvnt(const DateHeure &jour, int noFiche, int noFormDate);
    Store::ResultatSuppEvnts SupprimerEvnts(QList<Store::LignEvnt> &lignes, QList<bool> &selection,
                                            const Store::ChoixSuppEvnts &choix);
    // The end of a deletion, once the list has followed: the record the list chose (no) is the
    // one shown when the shown one was deleted, and the record and turnover windows show theirs
    // again (fichesRetirees).
    void MontrerApresRetrait(int no);
    // The preferences' OK: App takes the new date order, record types or help-tag setting, then
    // the windows follow (ordreDatesChange; typesFicheChanges with the pairs of old and new
    // names, which ChangerTypesFiche answers; helpTagsChange).
    void ChangerOrdreDates(int noFormDate);
    PrefsOk::PairesTypes ChangerTypesFiche(const QStringList &types);
    void ChangerHelpTags(bool affiches);
    // Before what reads the data (the quit's and the session end's writes, a change of
    // preferences or of database folder, the menu's command): an edit still open in a window
    // goes into the data.
    void FinirEditionRapport();
    void FinirEditionEvnts();

    // ---- the changes the session's own work makes
    // A list build after new records or a new folder ended: evntsChanges(ListeRefaite).
    void ListeEvntsRefaite();
    // The records whose file left (numbers as the index stands) leave the index in one pass:
    // their events go, every number above them is lowered (events' links, NoFiche), and the
    // event lists' followers are told (evntsChanges(FichesRetirees)). Answers the renumbering.
    Store::Renumerotation RetirerFiches(const QList<int> &partis);
    // The same from an index a worker prepared from lu (Store::InstallerRetrait): false, and
    // nothing changed, when it cannot be put in place.
    bool InstallerRetrait(Store::ListesIndex &lu, Store::IndexRetire &&prep,
                          const Store::Renumerotation &ren);
    // Empties the record index, the brands and the events.
    void ReInitTout();
    // The web sites an import read merge into the records from start on, and into the record
    // window's field (fen: what it shows).
    void FusionnerSitesWeb(int start, const QString &text, SitesWeb::FenetreFiche &fen);

    // ---- writing the data's files
    // The event list file (its failure is marked for the quit).
    void SauvEvnts();
    // What only memory holds of the folder, written before its index goes (the quit, a change
    // of database folder): the records, turnover tables and brand list whose last write failed,
    // then the event list. Answers the texts naming what could not be written, empty when all
    // was. Without messages nobody can be asked (the desktop session ends, a signal quits): a new
    // record whose file cannot be made under its name (taken, or refused by the folder's file
    // system) is made under a free numbered name the folder accepts, noted for the next start
    // (App::FichesRenommees).
    QStringList SauverDonnees(bool showMessages = true);

    // ---- writing one record's file, when the record window stores it (ecrirefiche.cpp)
    // The path of the file "nom.txt" when it lies in the database folder without being the file
    // of record no (-1: a record not yet in the index) and the record would take that name (a
    // new record, or a change of name): a file the index does not know (made since the load, or
    // by another program), which a save must never replace; or, for a record that has a
    // turnover file and changes its name, the path of the turnover file's new name when another
    // file bears it. Empty when the name is free.
    QString FichierNomPris(int no, const QString &nom) const;
    // The first numbered name made from base (Store::NomNumeroteLibre) that no other record
    // bears and no file the index does not know for record no takes (FichierNomPris); "" when
    // every one is taken.
    QString NomLibre(int no, const QString &base) const;
    // The message that refuses such a name, naming the file.
    static QString TexteFichierNomPris(const QString &chemin);
    // The message of a new record file not made at chemin under the record name nom, with the
    // system's reason: when the name holds a character some file systems refuse, why and what
    // to do; else the file and the reason.
    static QString TexteCreationRefusee(const QString &chemin, const QString &nom,
                                        const QString &raison);
    // The message that refuses to write a record whose file could not be read, naming it.
    static QString TexteFichierIllisible(const QString &chemin);
    // Writes record no under nom, its cleaned record name. A record never written before gets
    // the new file "nom.txt", made without ever replacing a file, even one that appears during
    // the write. A written record goes on under its file's name and then, when nom is not its
    // record name (letter case counting), takes nom + ".txt" and its turnover file follows;
    // CP_NomFich and NomFichDisque change only once the file bears the new name. A written
    // record is stamped with the present time and its failure mark cleared; a failed write marks
    // it (EcritureEchouee) so that its next close and the quit write it again, stamps nothing,
    // and the user is told which file (with showMessages). writer: tests make it fail.
    Ecriture EcrireFiche(int no, const QString &nom, bool showMessages = true,
                         const SafeWriter *writer = nullptr);

private:
    // The writable data: the executor's jobs, and the tests' and benchmarks' set-up.
    friend class RequestExecutor;
    friend struct testsupport::TestAcces;
    friend struct benchfen::BenchAcces;
    BaseDonnees &Base() { return m_bd; }
    // A new record that could not be written under nom, written under a free numbered name
    // the folder takes, and noted for the next start; NonEcrite when no name would do.
    Ecriture EcrireSousNomLibre(int no, const QString &nom);

    App &m_app;
    AvisSession &m_avis;
    BaseDonnees m_bd;
};
