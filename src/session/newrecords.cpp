#include "session/newrecords.h"

#include "common/fncts.h"

int AjouterNouvellesFiches(BaseDonnees &bd, NouvellesFiches &nf)
{
    if (nf.fiches.size() != nf.datesNaiss.size()) {
        Fncts::ErrorReport(QStringLiteral("AjouterNouvellesFiches\nfiches = %1, datesNaiss = %2")
                               .arg(nf.fiches.size())
                               .arg(nf.datesNaiss.size()));
        nf.datesNaiss.resize(nf.fiches.size());
    }
    if (nf.fiches.isEmpty())
        return -1;
    const int first = int(bd.Fiches.size());
    bd.Fiches.reserve(bd.Fiches.size() + nf.fiches.size());
    bd.TabDateNaiss.reserve(bd.TabDateNaiss.size() + nf.fiches.size());
    for (qsizetype i = 0; i < nf.fiches.size(); ++i) {
        Fiche &f = nf.fiches[i];
        f.CPPersDateId = u'\t' + QString::number(bd.TabDateNaiss.size());
        bd.TabDateNaiss.append(nf.datesNaiss.at(i));
        bd.Fiches.append(std::move(f));
    }
    nf.fiches.clear();
    nf.datesNaiss.clear();
    return first;
}
