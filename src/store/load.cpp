/*
 * Builds the texts of a load's messages to the user. TexteListe lays out an introduction, at most
 * kMaxLignes lines, a count of the rest and a closing sentence. TexteListeFichiers quotes file
 * names before that layout, and each Texte… function supplies its own localized introduction and
 * end. TexteFichsASignaler joins the parts that have something to say.
 */
#include "store/load.h"

#include "common/dbnames.h"
#include "common/localisation.h"

namespace Store {

namespace {
constexpr int kMaxLignes = 20; // lines a message names; the others are counted
} // namespace

QString TexteListe(const QString &intro, const QStringList &lignes, const QString &fin)
{
    // An empty list gives "", so TexteFichsASignaler leaves that part out rather than showing a
    // bare introduction.
    if (lignes.isEmpty())
        return {};
    QString t = intro + u'\n';
    for (int i = 0; i < lignes.size() && i < kMaxLignes; ++i)
        t += lignes.at(i) + u'\n';
    // With 25 lines, 20 are written and Txt_EtAutres gets 5.
    if (lignes.size() > kMaxLignes)
        t += Localisation::Txt_EtAutres().arg(lignes.size() - kMaxLignes) + u'\n';
    return t + fin;
}

QString TexteListeFichiers(const QString &intro, const QStringList &noms, const QString &fin)
{
    QStringList cites = noms;
    // Only the names that will be shown are quoted; the rest are only counted.
    for (int i = 0; i < cites.size() && i < kMaxLignes; ++i)
        cites[i] = QStringLiteral("“") + cites.at(i) + QStringLiteral("”");
    return TexteListe(intro, cites, fin);
}

QString TexteFichsIlisibles(const QStringList &noms)
{
    return TexteListeFichiers(Localisation::Txt_FichsIlisibles(), noms,
                              Localisation::Txt_FichsIlisiblesFin());
}

QString TexteFichsEnDouble(const QStringList &noms)
{
    return TexteListeFichiers(Localisation::Txt_FichsEnDouble(), noms,
                              Localisation::Txt_FichsEnDoubleFin());
}

QString TexteEvntsDateIllisible(const QStringList &evnts)
{
    return TexteListe(Localisation::Txt_EvntsDateIllisible().arg(QString(DbNames::DossParametres)
                                                                 + u'/' + DbNames::FichEvnts),
                      evnts, Localisation::Txt_EvntsDateIllisibleFin());
}

QString TexteCheminsMarquesGardes(const QStringList &chemins)
{
    return TexteListeFichiers(Localisation::Txt_CheminsMarquesGardes().arg(
                                  DbNames::DossParametres + u'/' + DbNames::FichMarques),
                              chemins, Localisation::Txt_CheminsMarquesGardesFin());
}

QString TexteFichsASignaler(const FichsASignaler &f)
{
    QStringList parties;
    // The parts keep this order: unreadable files, duplicates, undated events, kept access paths.
    for (const QString &t : {TexteFichsIlisibles(f.illisibles), TexteFichsEnDouble(f.enDouble),
                             TexteEvntsDateIllisible(f.evntsDateIllisible),
                             TexteCheminsMarquesGardes(f.cheminsMarquesGardes)})
        if (!t.isEmpty())
            parties.append(t);
    // A blank line separates two parts.
    return parties.join(QStringLiteral("\n\n"));
}

} // namespace Store
