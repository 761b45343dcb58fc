#pragma once
// What changed in the shared data, told to every window that follows it: the signals of the
// session and nothing else. The data object (donneessession.h) emits them where it makes the
// change, the session where its own work ends (a job, a second start); a window connects to them
// as it is made, with itself as context. Every signal is emitted and received on the main thread
// over direct connections, so each follower has followed before the change method returns.

#include "common/prefsok.h"

#include <QObject>

class AvisSession : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What changed in the event lists (evntsChanges).
    struct ChangementEvnts
    {
        enum class Quoi : quint8 {
            ListeRefaite,   // a list build after new records or a new folder (a job's end)
            FichesRetirees, // records left the index: their events went, the others renumbered
            DatesNaiss,     // a stored record's birth dates: the birthdays
            Marque,         // event evnt's important mark
            Texte,          // event evnt's text
            Date,           // event evnt's day
            Ajout,          // event evnt added, the last of the lists
            Retraits,       // events removed by the events window, the others renumbered
        };
        Quoi quoi = Quoi::ListeRefaite;
        int evnt = -1; // the event changed, -1 when the change is not one event's
        // Rows other than those of the events window's own edits may have changed: a list of the
        // events is made again. The events window shows its own edits as it makes them.
        bool ToutesLignes() const
        {
            return quoi == Quoi::ListeRefaite || quoi == Quoi::FichesRetirees
                   || quoi == Quoi::DatesNaiss;
        }
        friend bool operator==(const ChangementEvnts &, const ChangementEvnts &) = default;
    };

Q_SIGNALS:
    // The record shown in the record window is now record no (-1: a new one), chosen by the main
    // list or the turnover window (ChoisirFicheMontree): the open record and turnover windows show
    // it. Emitted at each choice, even of the record already shown.
    void ficheMontree(int no);
    // The record window stored record no into the index and wrote its file (EnregistrerFiche).
    void ficheEnregistree(int no);
    // Record no took a new name with its file (and turnover file): a new record's first write,
    // a rename (EcrireFiche). Emitted once the file bears the name.
    void ficheRenommee(int no);
    // The turnover window stored record no's turnover table (EnregistrerChiAff).
    void chiAffEnregistre(int no);
    // Records left the index: the end of a deletion, once the list has followed and the record
    // to show is chosen (MontrerApresRetrait).
    void fichesRetirees();
    // The event lists changed, as quoi says (a list build, a deletion, a stored birth date, an
    // edit of the events window).
    void evntsChanges(const AvisSession::ChangementEvnts &quoi);
    // The brand lists changed (EnregistrerMarques).
    void marquesChangees();
    // The preferences changed (ChangerOrdreDates, ChangerTypesFiche, ChangerHelpTags).
    void ordreDatesChange();
    void typesFicheChanges(const PrefsOk::PairesTypes &paires);
    void helpTagsChange();
    // An edit of a report in the record window, of a cell in the events window, ends into the
    // data (FinirEditionRapport, FinirEditionEvnts).
    void finEditionRapport();
    void finEditionEvnts();
    // A second start on the database folder asked this copy to come forward: the window the
    // user works in is raised and activated.
    void premierPlanDemande();
    // A job of the request executor started (its thread about to run) or ended (its last
    // request run on this thread, the list shown).
    void jobDemarre();
    void jobTermine();
};
