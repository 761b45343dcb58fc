#include "windows/remplissageevnts.h"

#include "common/app.h"
#include "session/donneessession.h"
#include "session/evntlistmodel.h"
#include "system/disposal.h"

#include <optional>
#include <utility>

namespace EventsWindow {

// What a fill reads: shared copies of the index and the event lists (nothing copied: the commands
// are off, so nothing writes them meanwhile), the day and the date format, and the list's sort.
struct RemplissageEvnts::ListeLue
{
    BaseDonnees bd;
    DateHeure jour;
    int noFormDate = 0;
    int colonne = -1;
    bool croissant = true;
    // Once the rows are made: the rows, and the room taken in the window's heap for the list
    // view's header sections, whose pages a second run makes present before the rows go in.
    std::optional<ListeFaite> faite;
    Heaps::PagesAvance sections;
};

RemplissageEvnts::RemplissageEvnts(const DonneesSession &donnees)
    : m_donnees(donnees)
{}

RemplissageEvnts::~RemplissageEvnts() = default;

void RemplissageEvnts::Lancer(const EvntListModel &modele, int seuilSections, Livraison livrer,
                              Perimee perimee)
{
    m_modele = &modele;
    m_seuilSections = seuilSections;
    m_livrer = std::move(livrer);
    m_perimee = std::move(perimee);
    Executer({m_donnees.Bd(),
              DateHeure::Maintenant(),
              theApp().NoFormDate,
              m_modele->sortColumn(),
              m_modele->sortOrder() == Qt::AscendingOrder,
              {},
              {}});
    m_travail.set(true);
}

void RemplissageEvnts::Abandonner()
{
    if (m_tache.running())
        m_tache.cancel();
    Rendre();
    m_livrer = {};
    m_perimee = {};
}

void RemplissageEvnts::Executer(ListeLue &&lue)
{
    m_tache.start({
        .inputs = std::move(lue),
        .work =
            [](const ListeLue &l, std::stop_token) {
                if (l.faite) {
                    // The rows are made: the pages of the room their header sections will take
                    // are made present, away from the window.
                    l.sections.sectionsPresentes(l.faite->liste.Lignes.size());
                    return *l.faite;
                }
                ListeFaite res{Store::FaireLignesEvnts(l.bd, l.jour, l.noFormDate), {}};
                if (l.colonne >= 0 && l.colonne < EvntListModel::NbColonnes)
                    Store::TrierLignesEvnts(res.liste.Lignes, l.colonne, l.croissant);
                // Looked for here: a walk over 300,000 rows is a millisecond of the window's.
                res.aujDhui = Store::ChercheAujDhui(res.liste.Lignes);
                return res;
            },
        // The rows hold for the lists they were made from, sorted as the list sorts now.
        .unchanged =
            [this](const ListeLue &l) {
                const BaseDonnees &bd = m_donnees.Bd();
                return bd.Fiches.isSharedWith(l.bd.Fiches)
                       && bd.TabDateNaiss.isSharedWith(l.bd.TabDateNaiss)
                       && bd.TbEvntChM.isSharedWith(l.bd.TbEvntChM)
                       && bd.TbEvntDate.isSharedWith(l.bd.TbEvntDate)
                       && bd.TbEvntTxt.isSharedWith(l.bd.TbEvntTxt)
                       && bd.TbEvntNoF.isSharedWith(l.bd.TbEvntNoF)
                       && m_modele->sortColumn() == l.colonne
                       && (m_modele->sortOrder() == Qt::AscendingOrder) == l.croissant;
            },
        .deliver =
            [this](ListeLue &&l, ListeFaite &&res) {
                if (!l.faite && res.liste.Lignes.size() >= m_seuilSections) {
                    // Many rows: their view's header sections take megabytes of this thread's heap
                    // at once, in pages that may never have been used (10 to 25 ms of page faults at
                    // 320,000 rows, at a process's first opening). That room is taken here, now that
                    // the rows are counted, and the rows go in once a worker has made its pages
                    // present: the header then gets that same memory back.
                    l.sections = Heaps::PagesAvance::PourSections(res.liste.Lignes.size());
                    l.faite.emplace(std::move(res));
                    Executer(std::move(l));
                    return;
                }
                // The copies may be the last owners of lists replaced meanwhile: freed elsewhere.
                Disposal::Later(std::move(l.bd));
                l.faite.reset();
                Rendre();
                // Taken out first: what the window does with the rows may start the next fill.
                m_perimee = {};
                std::exchange(m_livrer, {})(std::move(res), std::move(l.sections));
            },
        // The lists or the sort changed meanwhile: the window builds the rows again itself.
        .stale =
            [this](ListeLue &&l) {
                l.sections.liberer();
                Disposal::Later(std::move(l.bd));
                if (l.faite)
                    Disposal::Later(std::exchange(l.faite->liste.Lignes, {}));
                Rendre();
                m_livrer = {};
                std::exchange(m_perimee, {})();
            },
    });
}

} // namespace EventsWindow
