/*
 * Builds the texts of the main list's record rows. CelluleLigneCP takes the first six columns as
 * views into a record's texts, and FinLigneCP makes the turnovers, change date and record number.
 * TexteLigneCP joins all ten texts by TAB into one string and records where each begins. LigneCP
 * splits that string into a list, and ModifLignCP wraps the list for a single-row update and
 * checks the number the row already showed.
 */
#include "store/rows.h"

#include "common/localisation.h"
#include "store/chiaff.h"
#include "store/dates.h"

#include <algorithm>

namespace Store {

QStringView CelluleLigneCP(const Fiche::Textes &t, int k)
{
    using T = Fiche::Texte;
    switch (k) {
    case ColType:
        return t.texte(T::CP_Type);
    case ColRang:
        return t.texte(T::CP_Rang);
    case ColNomEts:
        return Item(t.texte(T::CPEtsNom), 1);
    case ColCodePost:
        return Item(t.texte(T::CPEtsCodePost), 1);
    case ColVille:
        return Item(t.texte(T::CPEtsVille), 1);
    case ColPays:
        return Item(t.texte(T::CPEtsPays), 1);
    default:
        return {};
    }
}

namespace {

// The texts joined by TAB into ligne, and where each begins.
template<std::size_t N>
void Joindre(QString &ligne, std::array<int, N> &debuts, const std::array<QStringView, N> &textes)
{
    // N texts need N - 1 TABs between them; for example, ten texts of 4 units each give 9 + 40 =
    // 49 units.
    qsizetype taille = qsizetype(N) - 1;
    for (QStringView t : textes)
        taille += t.size();
    // Made at its exact size: resize() would give a new string room to grow (a row's text of 40
    // units took 136 bytes instead of 104).
    if (ligne.isDetached() && ligne.capacity() >= taille)
        ligne.resize(taille);
    else
        ligne = QString(taille, Qt::Uninitialized);
    QChar *out = ligne.data();
    qsizetype pos = 0;
    // Every unit from 0 to taille is written, so none of the uninitialized contents is left.
    for (std::size_t k = 0; k < N; ++k) {
        if (k > 0)
            out[pos++] = u'\t';
        debuts[k] = int(pos);
        std::copy(textes[k].begin(), textes[k].end(), out + pos);
        pos += textes[k].size();
    }
}

} // namespace

TextesFinLigneCP FinLigneCP(const Fiche &f, int n, int anneeCAlist, bool masqValNul)
{
    const MontantsCA ca = LireMontantsCA(f.CP_ChiAff(), anneeCAlist);
    return {TexteMontantCA(ca.annee, masqValNul), TexteMontantCA(ca.anneePrec, masqValNul),
            f.CP_DateModif.SqlDateTime(), TexteNoFiche(n)};
}

void TexteLigneCP(QString &ligne, DebutsLigneCP &debuts, const Fiche &f, int n, int anneeCAlist,
                  bool masqValNul)
{
    const TextesFinLigneCP fin = FinLigneCP(f, n, anneeCAlist, masqValNul);
    std::array<QStringView, NbColLigneCP> textes;
    // Columns below NbColFicheLigneCP view the record's own texts, and the rest view fin, which
    // lives until Joindre has copied it.
    for (int k = 0; k < NbColLigneCP; ++k)
        textes[std::size_t(k)] = k < NbColFicheLigneCP
                                     ? CelluleLigneCP(f.textes(), k)
                                     : QStringView(fin[std::size_t(k - NbColFicheLigneCP)]);
    Joindre(ligne, debuts, textes);
}

QStringList LigneCP(const Fiche &f, int n, int anneeCAlist, bool masqValNul)
{
    QString ligne;
    DebutsLigneCP debuts;
    TexteLigneCP(ligne, debuts, f, n, anneeCAlist, masqValNul);
    QStringList l;
    l.reserve(NbColLigneCP);
    for (int k = 0; k < NbColLigneCP; ++k) {
        // Text k ends one unit before the next start, which leaves out the TAB; for example,
        // starts 0 and 5 give text 0 the units 0 to 3.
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
    // The comparison is of texts, so a hidden cell reading "007" differs from the "7" that
    // TexteNoFiche writes; the report is filled in, and the whole row is still returned for
    // writing.
    if (!nouvLigne && col9Actuelle != m.ligne.at(ColNoFiche)) {
        m.rapport =
            QStringLiteral("Error ! Please contact the authors, ModifLignCP\nShould be equal :\n")
            + col9Actuelle.toString() + u'\n' + m.ligne.at(ColNoFiche);
    }
    return m;
}

} // namespace Store
