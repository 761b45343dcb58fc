/*
 * Reads the import's text into name and site items, fills empty web-site fields from them, then
 * writes the records concerned. ImpSitesWeb runs Lire, shows RapportTerminateurs' report when a
 * line has text after its last TAB, and calls Fusionner on the index and the window's view.
 * Fusionner only changes fields and fen and lists record numbers. ImpSitesWeb then writes each
 * listed record and stamps or marks it by how the write went.
 */
#include "session/sitesweb.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "session/prefsthread.h"
#include "store/fichefile.h"

#include <QHash>

namespace SitesWeb {

TexteSites Lire(const QString &texte)
{
    TexteSites t;
    const QStringList lignes = texte.split(u'\r');
    const QString ligneNoms = lignes.value(0);
    if (ligneNoms.isEmpty())
        return t;
    t.noms = ligneNoms.split(u'\t');
    t.sites = lignes.value(1).split(u'\t');
    // takeLast removes what follows the last TAB: "a\tb\t" splits into "a", "b", "", so resteNoms
    // is "". With no TAB at all, the single name becomes the leftover and noms is empty.
    t.resteNoms = t.noms.takeLast();
    t.resteSites = t.sites.takeLast();
    // A missing sites item is an empty one; a surplus one belongs to no name.
    t.sites.resize(t.noms.size());
    return t;
}

QString RapportTerminateurs(const TexteSites &t)
{
    if (t.resteNoms.isEmpty() && t.resteSites.isEmpty())
        return {};
    return QStringLiteral("Error ! Please contact the authors, ImpSitesWeb\nThey should be '' :\n"
                          "TpTextA = '")
           + t.resteNoms + QStringLiteral("'\nTpTextB = '") + t.resteSites + u'\'';
}

namespace {

QString SansSeparateur(QString s)
{
    if (s.endsWith(QStringLiteral(" , ")))
        s.chop(3);
    return s;
}

} // namespace

Fusion Fusionner(QList<Fiche> &fiches, int start, const TexteSites &t, FenetreFiche &fen)
{
    Fusion res;
    if (t.noms.isEmpty())
        return res;
    // The first item of each name counts.
    QHash<QString, qsizetype> index;
    index.reserve(t.noms.size());
    // Walking from the last name back to the first lets an earlier item overwrite a later one. For
    // names "A", "B", "a", looking up "a" gives 0.
    for (qsizetype j = t.noms.size() - 1; j >= 0; --j)
        index.insert(t.noms.at(j).toCaseFolded(), j);
    const auto item = [&](QStringView nom) -> qsizetype {
        const auto it = index.constFind(nom.toString().toCaseFolded());
        return it == index.cend() ? -1 : *it;
    };

    bool toutEcrire = true;
    // start -1 writes only the records whose field gets filled. It also fills a new, unstored
    // record's window field from its typed name.
    if (start == -1) {
        start = 0;
        toutEcrire = false;
        if (fen.ouverte && fen.noFiche == -1) {
            const qsizetype j = item(fen.nomSaisi);
            if (j >= 0 && fen.siteWeb.isEmpty()) {
                fen.siteWeb = SansSeparateur(t.sites.at(j));
                res.fenetreChangee = true;
            }
        }
    }
    // Any other negative start is read as 0.
    start = std::max(start, 0);
    for (int n = start; n < fiches.size(); ++n) {
        Fiche &f = fiches[n];
        if (f.LectureEchouee)
            continue;
        bool ecrire = toutEcrire;
        const qsizetype j = item(f.CP_NomFich());
        if (j >= 0) {
            // The shown record is changed only through fen, never in the index. It is listed for
            // writing only when every record from start is.
            if (fen.ouverte && n == fen.noFiche) {
                if (fen.siteWeb.isEmpty()) {
                    fen.siteWeb = SansSeparateur(t.sites.at(j));
                    res.fenetreChangee = true;
                }
            } else if (f.CP_SiteWeb().isEmpty()) {
                const QString s = SansSeparateur(t.sites.at(j));
                // A site that is empty after " , " is cut leaves the field empty and the record
                // unwritten.
                if (!s.isEmpty()) {
                    f.setCP_SiteWeb(s);
                    ecrire = true;
                }
            }
        }
        if (ecrire)
            res.aEcrire.append(n);
    }
    return res;
}

void ImpSitesWeb(BaseDonnees &bd, int start, const QString &texte, FenetreFiche &fen,
                 const App &app, const SafeWriter *writer)
{
    const TexteSites t = Lire(texte);
    if (t.noms.isEmpty())
        return;
    const QString rapport = RapportTerminateurs(t);
    if (!rapport.isEmpty())
        Fncts::MsgBox(rapport);

    const Fusion fusion = Fusionner(bd.Fiches, start, t, fen);
    const SafeWriter defaultWriter;
    const SafeWriter &w = writer ? *writer : defaultWriter;
    FichsNonEcrits nonEcrits;
    for (const int n : fusion.aEcrire) {
        Fiche &f = bd.Fiches[n];
        // A record whose first write failed has no file of its own yet: writing it here would
        // replace whatever file holds its name. It keeps its new site in the index, and its next
        // close or the quit makes its file, never replacing another.
        if (f.NomFichDisque().isEmpty())
            continue;
        QString raison;
        const SauvResult r = app.SauvTxt(w, Store::CreerTxtFiche(bd, n), app.DossBdD,
                                         f.NomFichEcriture(), QString(), false, false, &raison);
        // Any result but NotWritten counts as written: a new modification date and the failure
        // flag cleared. A failed record is marked, and its file is named in the single message
        // shown after the loop.
        if (r != SauvResult::NotWritten) {
            f.CP_DateModif = DateHeure::Maintenant();
            f.EcritureEchouee = false;
        } else {
            f.EcritureEchouee = true;
            nonEcrits.Ajouter(app.DossBdD, f.NomFichEcriture(), raison);
        }
    }
    if (!nonEcrits.isEmpty())
        Fncts::MsgBox(nonEcrits.Texte());
}

} // namespace SitesWeb
