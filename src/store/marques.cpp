#include "store/marques.h"

#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "store/fichefile.h"
#include "store/load.h"

#include <QFileInfo>

namespace Store {

namespace {

// Whether the second and third characters (code points) of a name are two blanks.
bool BlancsEnDeuxEtTrois(QStringView nom)
{
    qsizetype i = 1;
    if (nom.size() >= 2 && nom.at(0).isHighSurrogate() && nom.at(1).isLowSurrogate())
        i = 2;
    return nom.size() >= i + 2 && nom.at(i) == u' ' && nom.at(i + 1) == u' ';
}

} // namespace

ListeMarques LireTexteMarques(QStringView texte)
{
    ListeMarques l;
    bool baseVue = false;
    for (const QStringView ligne : texte.tokenize(u'\r')) {
        const qsizetype sep1 = ligne.indexOf(SepInLigne);
        const QStringView nom = sep1 < 0 ? ligne : ligne.left(sep1);
        if (nom.isEmpty())
            continue;
        QStringView chemin;
        if (sep1 >= 0) {
            const qsizetype debChemin = sep1 + SepInLigne.size();
            const qsizetype sep2 = ligne.indexOf(SepInLigne, debChemin);
            chemin = sep2 < 0 ? ligne.sliced(debChemin) : ligne.sliced(debChemin, sep2 - debChemin);
        }
        if (BlancsEnDeuxEtTrois(nom)) {
            baseVue = true;
            l.noms.append(MarqueBase.toString());
        } else {
            l.noms.append(nom.toString());
        }
        l.chemins.append(chemin.toString());
    }
    if (!baseVue) {
        l.noms.prepend(MarqueBase.toString());
        l.chemins.prepend(QString());
    }
    return l;
}

namespace {

QString RapportMarques(const BaseDonnees &bd, const char *quoi)
{
    return QStringLiteral("Please contact the authors.\nLireMarques\n") + QLatin1String(quoi)
        + QStringLiteral("\nUBound(TabMarques) = %1\n UBound(TabMarqFich) = %2")
              .arg(bd.TabMarques.size() - 1)
              .arg(bd.TabMarqFich.size() - 1);
}

} // namespace

bool LireMarques(BaseDonnees &bd, const QString &dossBdD)
{
    if (!bd.TabMarques.isEmpty() || !bd.TabMarqFich.isEmpty())
        Fncts::MsgBox(RapportMarques(bd, "They should be empty :"));

    TexteLu lu;
    if (!dossBdD.isEmpty()) {
        const QString dossier = Fncts::ChildPath(dossBdD, DbNames::DossParametres);
        if (QFileInfo(dossier).isDir()) {
            const QString chemin = Fncts::ChildPath(dossier, DbNames::FichMarques);
            const QFileInfo fi(chemin);
            if (fi.exists() || fi.isSymLink())
                lu = LireTxt(chemin);
        }
    }
    bd.MarquesIllisibles = !lu.ok();
    const ListeMarques l = LireTexteMarques(lu.texte);
    // Replaced whole, never appended to, so the two lists can never fall out of step.
    bd.TabMarques = l.noms;
    bd.TabMarqFich.clear();
    bd.TabMarqFich.reserve(l.chemins.size());
    for (const QString &c : l.chemins)
        bd.TabMarqFich.append(c.isEmpty() ? QString() : Fncts::GetFitemAbsPath(c, false));
    return lu.ok();
}

} // namespace Store
