#pragma once
// The events window's list fill on a worker (RemplissageEvnts): the rows are built and sorted on
// a thread of their own from shared copies of the session's lists, and handed back to the window
// on the main thread once they are made. The window decides when a fill goes to a worker
// (WinEvnts::SeuilEnFond) and puts the rows in place; this file holds what runs away from it and
// the hand-over.
//
// While a fill runs it holds the commands off through a busy-state holder of its own, which a job
// of the request executor running beside it neither gives back nor is given back by. Main thread.

#include "common/fncts.h"
#include "session/backgroundtask.h"
#include "store/evntsrows.h"
#include "system/heaps.h"

#include <functional>

class DonneesSession;
class EvntListModel;

namespace EventsWindow {

// What the worker makes: the rows, sorted, and where the today line lies among them.
struct ListeFaite
{
    Store::ListeLignEvnts liste;
    Store::TrouveAujDhui aujDhui;
};

class RemplissageEvnts
{
public:
    // The fills read the session's lists in donnees.
    explicit RemplissageEvnts(const DonneesSession &donnees);
    // A fill still in flight is dropped: it only reads its own copies.
    ~RemplissageEvnts();
    RemplissageEvnts(const RemplissageEvnts &) = delete;
    RemplissageEvnts &operator=(const RemplissageEvnts &) = delete;

    // On this thread, once the rows are made: the rows, and the room taken in this thread's heap
    // for the list view's header sections, to give back right before the rows go in.
    using Livraison = std::function<void(ListeFaite &&, Heaps::PagesAvance &&)>;
    // On this thread, instead of the delivery: the lists or the sort changed meanwhile, nothing is
    // delivered, and the window builds the rows again itself.
    using Perimee = std::function<void()>;

    // Starts a fill from the session's lists as they are now, today, the date format and the sort
    // of modele (the window's list, whose sort is read again when the rows are made); the commands are held off until it is delivered, found stale or dropped. From
    // seuilSections rows, the room for the header sections is taken here once the rows are
    // counted, and a second run on a worker makes its pages present before the rows are delivered
    // (Heaps::PagesAvance).
    void Lancer(const EvntListModel &modele, int seuilSections, Livraison livrer, Perimee perimee);
    // A fill has started and is neither delivered, stale nor dropped.
    bool EnCours() const { return m_tache.running(); }
    // Whether the fill's hold on the commands is on.
    bool TientCommandes() const { return m_travail.isOn(); }
    // Drops the fill in flight, if any (nothing is delivered) and gives the commands back.
    void Abandonner();

private:
    struct ListeLue;
    // Runs the worker from what it reads.
    void Executer(ListeLue &&lue);
    // The hold on the commands given back.
    void Rendre() { m_travail.set(false); }

    const DonneesSession &m_donnees;
    const EvntListModel *m_modele = nullptr;
    BackgroundTask<ListeLue, ListeFaite> m_tache;
    Fncts::JobHolder m_travail;
    int m_seuilSections = 0;
    Livraison m_livrer;
    Perimee m_perimee;
};

} // namespace EventsWindow
