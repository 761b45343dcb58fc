/*
 * Turns the brand list file into two parallel lists held in the database, names in TabMarques and
 * paths in TabMarqFich, and turns the brands window's rows back into that file's text. LireMarques
 * reads the file, parses it with LireTexteMarques and resolves each path. ValiderMarques and
 * AppliquerMarques rebuild both lists from the rows, and SauvListeMarques writes their text. Two
 * flags in the database link these steps: MarquesIllisibles, set at reading, makes saving refuse
 * to overwrite, and MarquesEcritureEchouee, set by a failed save, lets ResauverListeMarques retry.
 * CochesMarques and RegleCoches work out which brands a record has checked.
 */
#include "store/marques.h"

#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "store/fichefile.h"
#include "store/load.h"

#include "common/app.h"

#include <QFileInfo>
#include <QSet>

namespace Store {

namespace {

// Whether the second and third characters (code points) of a name are two blanks.
bool BlancsEnDeuxEtTrois(QStringView nom)
{
    // The second code point starts at index 1, or at 2 when the first is a surrogate pair: "X
    // Acme" gives true, and "X Acme" gives false.
    qsizetype i = 1;
    if (nom.size() >= 2 && nom.at(0).isHighSurrogate() && nom.at(1).isLowSurrogate())
        i = 2;
    return nom.size() >= i + 2 && nom.at(i) == u' ' && nom.at(i + 1) == u' ';
}

} // namespace

// Lines end at CR. Each line is a name, then optionally the separator and a path. Lines with an
// empty name are skipped. The returned lists always hold the base brand, which is prepended with
// an empty path when no line matched it.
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
            // Anything after a second separator is ignored.
            chemin = sep2 < 0 ? ligne.sliced(debChemin) : ligne.sliced(debChemin, sep2 - debChemin);
        }
        // The base brand's line is written with a label after it (see LigneMarque); that label is
        // replaced by MarqueBase itself.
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

// The sizes are given minus one, as upper bounds.
QString RapportMarques(const BaseDonnees &bd, const char *quoi)
{
    return QStringLiteral("Please contact the authors.\nLireMarques\n") + QLatin1String(quoi)
           + QStringLiteral("\nUBound(TabMarques) = %1\n UBound(TabMarqFich) = %2")
                 .arg(bd.TabMarques.size() - 1)
                 .arg(bd.TabMarqFich.size() - 1);
}

} // namespace

bool LireMarques(BaseDonnees &bd, const QString &dossBdD, QStringList *cheminsGardes)
{
    // The lists are replaced below anyway; this only reports that they were not empty.
    if (!bd.TabMarques.isEmpty() || !bd.TabMarqFich.isEmpty())
        Fncts::MsgBox(RapportMarques(bd, "They should be empty :"));

    TexteLu lu;
    if (!dossBdD.isEmpty()) {
        const QString dossier = Fncts::ChildPath(dossBdD, DbNames::DossParametres);
        if (QFileInfo(dossier).isDir()) {
            const QString chemin = Fncts::ChildPath(dossier, DbNames::FichMarques);
            const QFileInfo fi(chemin);
            // A link whose target is missing is still read, so the read fails and the list counts
            // as unreadable instead of absent.
            if (fi.exists() || fi.isSymLink())
                lu = LireTxt(chemin);
        }
    }
    // Once set, this stops SauvListeMarques from overwriting a file that could not be read.
    bd.MarquesIllisibles = !lu.ok();
    const ListeMarques l = LireTexteMarques(lu.texte);
    // Replaced whole, never appended to, so the two lists can never fall out of step.
    bd.TabMarques = l.noms;
    bd.TabMarqFich.clear();
    bd.TabMarqFich.reserve(l.chemins.size());
    for (const QString &c : l.chemins) {
        if (c.isEmpty()) {
            bd.TabMarqFich.append(QString());
            continue;
        }
        // A link whose target the brand list file could not hold keeps its stored path: the
        // target, written back at the next OK of the brands window, would cut the brand's line.
        const std::optional<QString> f = CheminAccesMarque(c, true);
        if (!f && cheminsGardes)
            cheminsGardes->append(c);
        bd.TabMarqFich.append(f.value_or(c));
    }
    return lu.ok();
}

} // namespace Store

// ---- The brands window's rules ----

namespace Store {

// CR, LF and the separator would end the path's field or line in the list file.
bool CheminMarqueValide(QStringView chemin)
{
    return !chemin.contains(u'\r') && !chemin.contains(u'\n') && !chemin.contains(SepInLigne);
}

// When the resolved path could not be stored, nullopt is returned and the caller decides what to
// keep.
std::optional<QString> CheminAccesMarque(const QString &chemin, bool suivreLien)
{
    const QString f = suivreLien ? Fncts::GetFitemAbsPath(chemin, false) : Fncts::MemeItem(chemin);
    if (!CheminMarqueValide(f))
        return std::nullopt;
    return f;
}

QString NettoieNomMarque(const QString &saisie, const App &app)
{
    return app.PurgeSep(Fncts::PurgeTexte(saisie, LongMaxNomMarque, QStringLiteral("\t"),
                                          QStringLiteral(" "), true, true),
                        true, false);
}

QString LigneMarque(bool base, const QString &nom, const QString &chemin,
                    const QString &libelleBase)
{
    // The label is for display only; on reading, LireTexteMarques maps the line back to
    // MarqueBase.
    const QString affiche = base ? MarqueBase.toString() + u' ' + libelleBase : nom;
    return affiche + SepInLigne.toString() + chemin;
}

QString TexteListeMarques(const QStringList &noms, const QStringList &chemins,
                          const QString &libelleBase)
{
    QString t;
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const QString &nom = noms.at(i);
        // Names with no matching path entry are written with an empty path.
        t += LigneMarque(nom == MarqueBase, nom, i < chemins.size() ? chemins.at(i) : QString(),
                         libelleBase);
        t += u'\r';
    }
    return t;
}

// Rows are taken in order. A row whose cleaned name differs from what was typed (case aside) is
// listed in nonNettoyes. Empty names and names equal after case folding are dropped, so the first
// one is kept: "Acme" then "ACME" keeps only "Acme".
MarquesValidees ValiderMarques(const QList<RangMarque> &rangs, const App &app,
                               const QString &libelleBase)
{
    MarquesValidees v;
    QSet<QString> vus; // case-folded names kept so far
    bool baseCochee = false;
    for (int j = 0; j < int(rangs.size()); ++j) {
        const RangMarque &r = rangs.at(j);
        QString n;
        if (r.base) {
            n = MarqueBase.toString();
        } else {
            n = NettoieNomMarque(r.nom, app);
            if (r.nom.compare(n, Qt::CaseInsensitive) != 0)
                v.nonNettoyes.append(j);
        }
        if (n.isEmpty())
            continue;
        const QString cle = n.toCaseFolded();
        if (vus.contains(cle))
            continue;
        vus.insert(cle);
        // Paths are appended in the same step as names, so both lists stay index-aligned; the
        // selection takes only checked rows.
        v.TabMarqFich.append(r.chemin);
        if (r.coche) {
            v.TabMarqSel.append(n);
            baseCochee = baseCochee || r.base;
        }
        v.TabMarques.append(n);
    }
    // As in LireTexteMarques, the base brand is always in the list.
    if (!vus.contains(MarqueBase.toString().toCaseFolded())) {
        v.TabMarques.prepend(MarqueBase.toString());
        v.TabMarqFich.prepend(QString());
    }
    // Any checked brand implies the base brand is checked too.
    if (!v.TabMarqSel.isEmpty() && !baseCochee)
        v.TabMarqSel.prepend(MarqueBase.toString());
    v.texte = TexteListeMarques(v.TabMarques, v.TabMarqFich, libelleBase);
    return v;
}

OkMarques AppliquerMarques(BaseDonnees &bd, const QList<RangMarque> &rangs, const App &app,
                           const QString &libelleBase)
{
    OkMarques r;
    const QString avant = TexteListeMarques(bd.TabMarques, bd.TabMarqFich, libelleBase);
    r.v = ValiderMarques(rangs, app, libelleBase);
    // The comparison is on the written text, so a change of order or path counts as a change.
    r.changed = r.v.texte != avant;
    bd.TabMarques = r.v.TabMarques;
    bd.TabMarqFich = r.v.TabMarqFich;
    return r;
}

QString MessageMarquesNonRemplacees(const QString &chemin)
{
    return Localisation::Txt_MarquesNonRemplacees().arg(chemin);
}

SauvMarques SauvListeMarques(BaseDonnees &bd, const QString &texte, const App &app, bool playSound)
{
    if (bd.MarquesIllisibles) {
        const QString chemin = Fncts::ChildPath(
            Fncts::ChildPath(app.DossBdD, DbNames::DossParametres), DbNames::FichMarques);
        Fncts::Beep();
        Fncts::MsgBox(MessageMarquesNonRemplacees(chemin));
        return SauvMarques::KeptUnread;
    }
    const QString dossier = app.VrifCreerSsDoss(DbNames::DossParametres, false);
    if (dossier.isEmpty()) {
        app.SsDossInaccessible(DbNames::DossParametres, true);
        bd.MarquesEcritureEchouee = true;
        return SauvMarques::NotWritten;
    }
    const SauvResult r =
        app.SauvTxt(texte, dossier, DbNames::FichMarques, QString(), true, playSound);
    // The flag stays set until a save succeeds, and ResauverListeMarques retries while it is set.
    bd.MarquesEcritureEchouee = r == SauvResult::NotWritten;
    return bd.MarquesEcritureEchouee ? SauvMarques::NotWritten : SauvMarques::Written;
}

SauvMarques ResauverListeMarques(BaseDonnees &bd, const App &app)
{
    // With no failed write pending, nothing is written.
    if (!bd.MarquesEcritureEchouee)
        return SauvMarques::Written;
    return SauvListeMarques(
        bd, TexteListeMarques(bd.TabMarques, bd.TabMarqFich, Localisation::Txt_MarqueBase()), app,
        false);
}

QString TexteMarquesFiche(const QStringList &tabMarqSel)
{
    return tabMarqSel.join(SepMarques);
}

// The record text is split on SepMarques, and a brand is checked when any part matches it with
// case ignored. For brands [Base, Acme, Beta] and the text "acme", the result is [true, true,
// false]: the base brand is added because one brand matched.
QList<bool> CochesMarques(QStringView texteFiche, const QStringList &tabMarques)
{
    QList<bool> coches(tabMarques.size(), false);
    if (texteFiche.isEmpty())
        return coches;
    const QList<QStringView> noms = texteFiche.split(SepMarques);
    bool une = false;
    for (qsizetype i = 0; i < tabMarques.size(); ++i) {
        for (const QStringView n : noms) {
            if (n.compare(tabMarques.at(i), Qt::CaseInsensitive) == 0) {
                coches[i] = true;
                une = true;
                break;
            }
        }
    }
    if (une) {
        const qsizetype b = tabMarques.lastIndexOf(MarqueBase.toString());
        if (b >= 0)
            coches[b] = true;
    }
    return coches;
}

// The coches list already holds the state after the click on rang. Checking another brand also
// checks the base brand, unchecking the base brand clears every box, and checking the base brand
// with Shift checks every box. A rang out of range, or lists of unequal size, leave the boxes
// unchanged.
QList<bool> RegleCoches(QList<bool> coches, const QList<bool> &estBase, int rang, bool shift)
{
    if (rang < 0 || rang >= coches.size() || estBase.size() != coches.size())
        return coches;
    if (!estBase.at(rang)) {
        if (coches.at(rang)) {
            const qsizetype b = estBase.indexOf(true);
            if (b >= 0)
                coches[b] = true;
        }
    } else if (!coches.at(rang)) {
        coches.fill(false);
    } else if (shift) {
        coches.fill(true);
    }
    return coches;
}

} // namespace Store
