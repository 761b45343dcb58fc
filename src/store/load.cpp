#include "store/load.h"

#include "common/dbnames.h"

namespace Store {

namespace {
constexpr int kMaxLignes = 20; // lines a message names; the others are counted
} // namespace

QString TexteListe(const QString &intro, const QStringList &lignes, const QString &fin)
{
    if (lignes.isEmpty())
        return {};
    QString t = intro + u'\n';
    for (int i = 0; i < lignes.size() && i < kMaxLignes; ++i)
        t += lignes.at(i) + u'\n';
    if (lignes.size() > kMaxLignes)
        t += QStringLiteral("… et %1 autres\n").arg(lignes.size() - kMaxLignes);
    return t + fin;
}

QString TexteListeFichiers(const QString &intro, const QStringList &noms, const QString &fin)
{
    QStringList cites = noms;
    for (int i = 0; i < cites.size() && i < kMaxLignes; ++i)
        cites[i] = QStringLiteral("“") + cites.at(i) + QStringLiteral("”");
    return TexteListe(intro, cites, fin);
}

QString TexteFichsIlisibles(const QStringList &noms)
{
    return TexteListeFichiers(
        QStringLiteral("Ces fichiers n'ont pas pu être lus, ou ne sont pas en UTF-8 :"), noms,
        QStringLiteral("Leurs fiches restent dans la liste, mais elles ne seront jamais "
                       "réenregistrées, pour que ces fichiers ne soient pas abîmés."));
}

QString TexteFichsEnDouble(const QStringList &noms)
{
    return TexteListeFichiers(
        QStringLiteral("Ces fichiers portent le nom d'une autre fiche, aux majuscules, "
                       "minuscules et blancs près :"),
        noms,
        QStringLiteral("Leurs fiches restent dans la liste, mais elles ne seront jamais "
                       "réenregistrées, pour ne pas être confondues avec l'autre fiche. "
                       "Renommez ces fichiers pour pouvoir les modifier."));
}

QString TexteEvntsDateIllisible(const QStringList &evnts)
{
    return TexteListe(
        QStringLiteral("Dans “") + DbNames::DossParametres + u'/' + DbNames::FichEvnts
            + QStringLiteral("”, la date de ces événements n'a pas pu être lue :"),
        evnts,
        QStringLiteral("Ils sont datés d'aujourd'hui. Le fichier n'est réenregistré que si "
                       "vous modifiez les événements."));
}

QString TexteCheminsMarquesGardes(const QStringList &chemins)
{
    return TexteListeFichiers(
        QStringLiteral("Dans “") + DbNames::DossParametres + u'/' + DbNames::FichMarques
            + QStringLiteral(
                "”, ces fichiers d'accès sont des liens symboliques dont la cible a un "
                "chemin contenant un saut de ligne ou une tabulation entre deux espaces :"),
        chemins,
        QStringLiteral(
            "Leurs marques gardent le chemin du lien tel qu'il est enregistré. Renommez le "
            "dossier ou le fichier de la cible, puis choisissez-le à nouveau."));
}

QString TexteFichsASignaler(const FichsASignaler &f)
{
    QStringList parties;
    for (const QString &t : {TexteFichsIlisibles(f.illisibles), TexteFichsEnDouble(f.enDouble),
                             TexteEvntsDateIllisible(f.evntsDateIllisible),
                             TexteCheminsMarquesGardes(f.cheminsMarquesGardes)})
        if (!t.isEmpty())
            parties.append(t);
    return parties.join(QStringLiteral("\n\n"));
}

} // namespace Store
