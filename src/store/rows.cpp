#include "store/rows.h"

#include "common/localisation.h"
#include "store/chiaff.h"
#include "store/dates.h"

#include <algorithm>

namespace Store {

void TexteLigneCP(QString &ligne, DebutsLigneCP &debuts, const Fiche &f, int n, int anneeCAlist,
                  bool masqValNul)
{
    const MontantsCA ca = LireMontantsCA(f.CP_ChiAff(), anneeCAlist);
    const QString caN = TexteMontantCA(ca.annee, masqValNul);
    const QString caN1 = TexteMontantCA(ca.anneePrec, masqValNul);
    const QString date = f.CP_DateModif.SqlDateTime();
    const QString no = TexteNoFiche(n);
    const std::array<QStringView, NbColLigneCP> textes = {
        f.CP_Type(), f.CP_Rang(), Item(f.CPEtsNom(), 1), Item(f.CPEtsCodePost(), 1), Item(f.CPEtsVille(), 1),
        Item(f.CPEtsPays(), 1), caN, caN1, date, no};
    qsizetype taille = NbColLigneCP - 1;
    for (QStringView t : textes)
        taille += t.size();
    ligne.resize(taille);
    QChar *out = ligne.data();
    qsizetype pos = 0;
    for (int k = 0; k < NbColLigneCP; ++k) {
        if (k > 0)
            out[pos++] = u'\t';
        debuts[k] = int(pos);
        std::copy(textes[k].begin(), textes[k].end(), out + pos);
        pos += textes[k].size();
    }
}

QStringList LigneCP(const Fiche &f, int n, int anneeCAlist, bool masqValNul)
{
    QString ligne;
    DebutsLigneCP debuts;
    TexteLigneCP(ligne, debuts, f, n, anneeCAlist, masqValNul);
    QStringList l;
    l.reserve(NbColLigneCP);
    for (int k = 0; k < NbColLigneCP; ++k) {
        const qsizetype fin = k + 1 < NbColLigneCP ? debuts[k + 1] - 1 : ligne.size();
        l << ligne.mid(debuts[k], fin - debuts[k]);
    }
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
