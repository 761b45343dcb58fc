/*
 * Appends an import's records to the record index, each linked to its birth date by position, and
 * on the main thread takes an import's last request: the records go in, and a web-site import's
 * request carries the index of the first new record.
 */
#include "session/newrecords.h"

#include "common/fncts.h"
#include "session/threadrequests.h"

int AjouterNouvellesFiches(BaseDonnees &bd, NouvellesFiches &nf)
{
    if (nf.fiches.size() != nf.datesNaiss.size()) {
        Fncts::ErrorReport(QStringLiteral("AjouterNouvellesFiches\nfiches = %1, datesNaiss = %2")
                               .arg(nf.fiches.size())
                               .arg(nf.datesNaiss.size()));
        // Reported, then padded with default dates or cut, so every record gets exactly one.
        nf.datesNaiss.resize(nf.fiches.size());
    }
    // -1 tells the caller nothing was added.
    if (nf.fiches.isEmpty())
        return -1;
    const int first = int(bd.Fiches.size());
    bd.Fiches.reserve(bd.Fiches.size() + nf.fiches.size());
    bd.TabDateNaiss.reserve(bd.TabDateNaiss.size() + nf.fiches.size());
    for (qsizetype i = 0; i < nf.fiches.size(); ++i) {
        Fiche &f = nf.fiches[i];
        // Index before the append: with 12 dates already, this record gets TAB "12" and its date
        // lands at 12.
        f.setCPPersDateId(u'\t' + QString::number(bd.TabDateNaiss.size()));
        bd.TabDateNaiss.append(nf.datesNaiss.at(i));
        bd.Fiches.append(std::move(f));
    }
    nf.fiches.clear();
    nf.datesNaiss.clear();
    return first;
}

// ---- on the main thread: an import's last request -------------------------------------------

void RequestExecutor::ExecNewRecords(ThrRequest &req)
{
    auto *ajouts = req.Payload<std::shared_ptr<NouvellesFiches>>();
    if (!ajouts || !*ajouts)
        return;
    // The import's records go in whole before the merge numbers them from its start.
    const int first = AjouterNouvellesFiches(Base(), **ajouts);
    if (first >= 0 && req.ThrPt1.compare(ThrMot::FaireImpSitesWeb, Qt::CaseInsensitive) == 0)
        req.ThrPn1 = first;
    req.payload = std::monostate();
}
