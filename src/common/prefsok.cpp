/*
 * Implements the preferences window's OK decisions as plain functions over strings, with no widget
 * involved. DecisionDossier and DecisionTypes choose what happens to the folder and type fields,
 * FaireRR_Types pairs renamed types, TypeApresRenommage maps one type through those pairs, and
 * FaireTaches folds the results into the two task strings. NombreDebut parses the line-count text
 * that TexteLignesHtAcs then bounds. No state is shared between calls.
 */
#include "common/prefsok.h"

#include <limits>

namespace PrefsOk {

namespace {

// Linear scan for the first element equal to t with letter case ignored; -1 when none matches,
// including on an empty list.
qsizetype IndexSansCasse(const QStringList &l, const QString &t)
{
    for (qsizetype k = 0; k < l.size(); ++k)
        if (l.at(k).compare(t, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

} // namespace

// Example: anciens {A,B,C}, nouveaux {a,D}; "a" removes A, "D" is added, leaving {B,C} and {D},
// cut to one pair B→D.
PairesTypes FaireRR_Types(QStringList anciens, const QStringList &nouveaux)
{
    PairesTypes p;
    for (const QString &t : nouveaux) {
        const qsizetype a = IndexSansCasse(anciens, t);
        if (a < 0)
            p.nouveaux.append(t);
        else
            anciens.removeAt(a);
    }
    // Both lists are truncated to the shorter length, which keeps anciens[k] and nouveaux[k]
    // aligned.
    const qsizetype n = std::min(anciens.size(), p.nouveaux.size());
    p.anciens = anciens.mid(0, n);
    p.nouveaux = p.nouveaux.mid(0, n);
    return p;
}

QString TypeApresRenommage(const QString &type, const PairesTypes &paires)
{
    const qsizetype b = IndexSansCasse(paires.anciens, type);
    return b < 0 ? type : paires.nouveaux.at(b);
}

ChoixDossier DecisionDossier(const QString &dossierChoisi, bool choisiExiste,
                             const QString &dossBdD)
{
    if (dossierChoisi.isEmpty() || !choisiExiste)
        return ChoixDossier::Aucun;
    if (dossBdD.isEmpty())
        return ChoixDossier::Pris;
    // Path texts of folders end with "/"; one written without it names the same folder.
    auto sansSlash = [](QString s) {
        // Stops at one character, so a root "/" is never chopped to an empty text.
        while (s.size() > 1 && s.endsWith(u'/'))
            s.chop(1);
        return s;
    };
    return sansSlash(dossierChoisi) == sansSlash(dossBdD) ? ChoixDossier::Aucun
                                                          : ChoixDossier::Question;
}

ChgtTypes DecisionTypes(const QStringList &nettoyes, const QStringList &diffTypes)
{
    if (nettoyes.isEmpty())
        return ChgtTypes::Invalides;
    // Joining with TAB compares order and count together; codes hold no TAB, so the join cannot
    // merge two codes.
    if (nettoyes.join(u'\t').compare(diffTypes.join(u'\t'), Qt::CaseInsensitive) == 0)
        return ChgtTypes::Inchanges;
    return ChgtTypes::AConfirmer;
}

Taches FaireTaches(bool dossierPris, const QString &cheminDossier, int ancienFormat,
                   int nouveauFormat, const PairesTypes &paires)
{
    Taches t;
    // Example: folder "/x/" taken, formats 1 and 2, no pairs gives "\t1\tTout-Relancer" and
    // "\t\t/x/", the empty join adding the leading empty part.
    if (dossierPris) {
        t.ThrPt1 = QStringLiteral("\tTout-Relancer");
        t.ThrPt2 = QStringLiteral("\t") + cheminDossier;
    } else {
        t.ThrPt1 = QStringLiteral("\t");
        t.ThrPt2 = QStringLiteral("\t");
    }
    const QString partDate =
        ancienFormat == nouveauFormat ? QString() : QString::number(ancienFormat);
    t.ThrPt1 = QStringLiteral("\t") + partDate + t.ThrPt1;
    t.ThrPt2 = QStringLiteral("\t") + t.ThrPt2;
    t.ThrPt1 = paires.anciens.join(u'\t') + t.ThrPt1;
    t.ThrPt2 = paires.nouveaux.join(u'\t') + t.ThrPt2;
    return t;
}

int NombreDebut(const QString &texte)
{
    qsizetype i = 0;
    while (i < texte.size() && (texte.at(i) == u' ' || texte.at(i) == u'\t'))
        ++i;
    bool negatif = false;
    if (i < texte.size() && (texte.at(i) == u'-' || texte.at(i) == u'+')) {
        negatif = texte.at(i) == u'-';
        ++i;
    }
    qint64 n = 0;
    // Clamping each step keeps n within qint64 however many digits follow, and the negative result
    // stays at least -INT_MAX.
    const qint64 max = qint64(std::numeric_limits<int>::max());
    for (; i < texte.size() && texte.at(i) >= u'0' && texte.at(i) <= u'9'; ++i)
        n = std::min(n * 10 + (texte.at(i).unicode() - u'0'), max);
    // The decimal part is cut off: reading stops at the first character that is not a digit.
    return int(negatif ? -n : n);
}

QString TexteLignesHtAcs(const QString &texte, int nbLignHtAcs, bool *refuse)
{
    const int n = NombreDebut(texte);
    // A refused text falls back to the setting's current value rather than to a clamped one.
    const bool horsBornes = n < 0 || n > 99;
    if (refuse)
        *refuse = horsBornes;
    return QString::number(horsBornes ? nbLignHtAcs : n);
}

} // namespace PrefsOk
