#include "store/rows.h"

#include "common/localisation.h"
#include "store/chiaff.h"
#include "store/dates.h"

namespace Store {

QStringList LigneCP(const Fiche &f, int n, int anneeCAlist, bool masqValNul)
{
    const MontantsCA ca = LireMontantsCA(f.CP_ChiAff, anneeCAlist);
    QStringList l;
    l.reserve(NbColLigneCP);
    l << f.CP_Type << f.CP_Rang << Item(f.CPEtsNom, 1).toString()
      << Item(f.CPEtsCodePost, 1).toString() << Item(f.CPEtsVille, 1).toString()
      << Item(f.CPEtsPays, 1).toString() << TexteMontantCA(ca.annee, masqValNul)
      << TexteMontantCA(ca.anneePrec, masqValNul) << f.CP_DateModif.SqlDateTime()
      << TexteNoFiche(n);
    return l;
}

QString TexteNoFiche(int n)
{
    return QString::number(n);
}

int LireNoFiche(QStringView texte)
{
    return ValEnt(texte);
}

QString TexteEtatListe(int nbListees, int nbFiches, int anneeCAlist)
{
    return FormatGroupes(nbListees) + QStringLiteral(" / ") + FormatGroupes(nbFiches)
        + QStringLiteral("     ") + Localisation::Txt_AnneeCA() + QString::number(anneeCAlist)
        + QStringLiteral(" - ") + QString::number(anneeCAlist - 1);
}

LigneModifiee ModifLignCP(bool nouvLigne, int row, int n, QStringView col9Actuelle, const Fiche &f,
                          int anneeCAlist, bool masqValNul)
{
    LigneModifiee m;
    m.ligne = LigneCP(f, n, anneeCAlist, masqValNul);
    m.ajout = nouvLigne;
    m.row = row;
    if (!nouvLigne && col9Actuelle != m.ligne.at(ColNoFiche)) {
        m.rapport = QStringLiteral("Error ! Please contact the authors, ModifLignCP\nShould be equal :\n")
            + col9Actuelle.toString() + u'\n' + m.ligne.at(ColNoFiche);
    }
    return m;
}

} // namespace Store
