#include "store/htaccess.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "store/fiche.h"
#include "store/load.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace HtAccess {

namespace {

const QString kSepMarques = QStringLiteral("    ");

QStringList LignesNonVides(QStringView texte)
{
    QStringList lignes;
    for (QStringView l : texte.split(u'\r'))
        if (!l.isEmpty())
            lignes.append(l.toString());
    return lignes;
}

QString TriJoint(QStringList lignes)
{
    std::sort(lignes.begin(), lignes.end());
    return lignes.join(u'\r');
}

} // namespace

QStringList MarquesFiche(QStringView cpMarque)
{
    QStringList noms;
    for (QStringView n : cpMarque.split(kSepMarques))
        if (!n.isEmpty())
            noms.append(n.toString());
    return noms;
}

QHash<QString, QList<int>> FichesParMarque(const QList<Fiche> &fiches)
{
    QHash<QString, QList<int>> index;
    // Many records share the same brands text: each distinct text is cut into case-folded
    // names once, each name once, so a record is listed once per brand.
    QHash<QString, QStringList> clesParTexte;
    for (int no = 0; no < fiches.size(); ++no) {
        const QString &texte = fiches.at(no).CP_Marque;
        if (texte.isEmpty())
            continue;
        auto it = clesParTexte.constFind(texte);
        if (it == clesParTexte.constEnd()) {
            QStringList cles;
            for (const QString &nom : MarquesFiche(texte)) {
                const QString cle = nom.toCaseFolded();
                if (!cles.contains(cle))
                    cles.append(cle);
            }
            it = clesParTexte.insert(texte, cles);
        }
        for (const QString &cle : *it)
            index[cle].append(no);
    }
    return index;
}

std::optional<QString> NouveauTexte(QStringView ancien, const QStringList &idsCodes, int nbLignHtAcs)
{
    const QStringList vieux = LignesNonVides(ancien);
    QStringList nouveau = vieux.mid(0, std::max(nbLignHtAcs, 0));
    QSet<QString> presents;
    for (const QString &l : std::as_const(nouveau))
        presents.insert(l.toCaseFolded());
    for (const QString &v : idsCodes) {
        if (v == QLatin1String(":") || v.isEmpty())
            continue;
        const QString cle = v.toCaseFolded();
        if (presents.contains(cle))
            continue;
        presents.insert(cle);
        nouveau.append(v);
    }
    // A file this function wrote holds its lines in this very order: the common case is settled
    // without sorting; lines of another count always differ.
    if (vieux == nouveau)
        return std::nullopt;
    if (vieux.size() == nouveau.size() && TriJoint(vieux) == TriJoint(nouveau))
        return std::nullopt;
    return nouveau.join(u'\r') + u'\r';
}

bool FichierAcces(const QString &path)
{
    if (!Fncts::PasNil_Existe_Alias(path, true))
        return false;
    const QFileInfo fi(path);
    return fi.isFile() && fi.fileName().startsWith(QLatin1String(".ht"));
}

bool AutreFichierChoisi(const QString &path)
{
    return !path.isEmpty() && Fncts::PasNil_Existe_Alias(path, true) && !FichierAcces(path);
}

QString MessageNonAcces(const QStringList &chemins)
{
    return QStringLiteral("Ces fichiers choisis comme fichiers d'accès des marques ne sont pas des fichiers "
                          "dont le nom commence par « .ht » ; ils n'ont pas été modifiés :\n")
        + chemins.join(u'\n');
}

QString MessageIlisible(const QString &chemin)
{
    return QStringLiteral("Le fichier d'accès “%1” n'a pas pu être lu ; il n'a pas été modifié.").arg(chemin);
}

bool CreerHtAccess(const BaseDonnees &bd, const App &app, QStringList *nonEcrits)
{
    if (bd.TabMarques.size() != bd.TabMarqFich.size()) {
        Fncts::ErrorReport(QStringLiteral("CreerHtAccess\nTabMarques = %1, TabMarqFich = %2")
                               .arg(bd.TabMarques.size()).arg(bd.TabMarqFich.size()));
        return false;
    }
    bool ecrit = false;
    QHash<QString, QList<int>> parMarque;
    bool indexFait = false;
    QStringList autres;
    for (qsizetype i = 0; i < bd.TabMarques.size(); ++i) {
        const QString chemin = bd.TabMarqFich.at(i);
        if (chemin.isEmpty() || !FichierAcces(chemin)) {
            // A missing file is no error (nothing is ever created here); a file that exists but
            // is not an access file is never rewritten, and the user is told why.
            if (AutreFichierChoisi(chemin) && !autres.contains(chemin))
                autres.append(chemin);
            continue;
        }
        // From a brand list that was not valid UTF-8, a name with an undecodable character is
        // not the brand's real name: no record would match it, and its file would lose every
        // line. The user was told at the load that the brand list could not be read.
        if (bd.MarquesIllisibles && bd.TabMarques.at(i).contains(QChar::ReplacementCharacter))
            continue;
        const Store::TexteLu lu = Store::LireTxt(chemin);
        if (!lu.ok()) {
            // Its header and its lines are not known: replacing it would lose them.
            Fncts::Beep();
            Fncts::MsgBox(MessageIlisible(chemin));
            continue;
        }
        if (!indexFait) {
            parMarque = FichesParMarque(bd.Fiches);
            indexFait = true;
        }
        QStringList ids;
        for (int no : parMarque.value(bd.TabMarques.at(i).toCaseFolded()))
            ids.append(bd.Fiches.at(no).CP_IdCodeAcces);
        const std::optional<QString> texte = NouveauTexte(lu.texte, ids, app.NbLignHtAcs);
        if (!texte)
            continue;
        const QFileInfo fi(chemin);
        const SauvResult r = app.SauvTxt(*texte, Fncts::AbsPath_f(fi.absolutePath(), true), fi.fileName(),
                                         QString(), true, false);
        if (r != SauvResult::NotWritten)
            ecrit = true;
        else if (nonEcrits)
            nonEcrits->append(chemin);
    }
    if (!autres.isEmpty()) {
        Fncts::Beep();
        Fncts::MsgBox(MessageNonAcces(autres));
    }
    return ecrit;
}

} // namespace HtAccess
