#include "store/evenements.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "store/load.h"
#include "system/parts.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace Store {

namespace {

// What an event line cannot hold in a field: its fields' separator and line ends.
bool horsLigne(QChar c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

QString NomLien(const QString &nom)
{
    if (std::none_of(nom.cbegin(), nom.cend(), horsLigne))
        return nom; // shared, not copied: the common case costs one scan
    QString r = nom;
    std::replace_if(r.begin(), r.end(), horsLigne, QChar(u' '));
    return r;
}

IndexNoms::IndexNoms(const QList<Fiche> &fiches)
{
    m_exact.reserve(fiches.size());
    m_plie.reserve(fiches.size());
    // Walk backwards so that, for a name held twice, the first record is the one kept.
    for (int n = int(fiches.size()) - 1; n >= 0; --n) {
        const QString nom = NomLien(fiches.at(n).CP_NomFich().toString());
        m_plie.insert(nom.toCaseFolded(), n);
        m_exact.insert(nom, n);
    }
}

int IndexNoms::NoFiche(const QString &nom) const
{
    if (nom.isEmpty())
        return -1;
    const QString lien = NomLien(nom);
    const auto it = m_exact.constFind(lien);
    if (it != m_exact.cend())
        return it.value();
    return m_plie.value(lien.toCaseFolded(), -1);
}

namespace {

// The first four fields of a line cut at the in-line separator; missing ones are empty.
std::array<QStringView, 4> ChampsEvnt(QStringView ligne)
{
    std::array<QStringView, 4> champs;
    qsizetype debut = 0;
    for (int k = 0; k < 4; ++k) {
        const qsizetype fin = ligne.indexOf(SepInLigne, debut);
        if (fin < 0) {
            champs[k] = ligne.sliced(debut);
            break;
        }
        champs[k] = ligne.sliced(debut, fin - debut);
        debut = fin + SepInLigne.size();
    }
    return champs;
}

// A record's name as a QString that owns nothing, for a lookup alone: it must not outlive the
// lookup, the record, nor any change of it.
QString NomPourRecherche(const Fiche &f)
{
    const QStringView v = f.CP_NomFich();
    return QString::fromRawData(reinterpret_cast<const QChar *>(v.utf16()), v.size());
}

} // namespace

namespace {

// From this many records the walks of NosFiches run in parts side by side (about 50 ms on one
// thread at 200,000 records, at the end of every load).
constexpr qsizetype kFichesParPartieLiens = 20000;

// For each key of cles (its value: the key's place in trouves), the first record whose name, as
// cle makes it, is that key; trouves[k] stays -1 for a key no record bears. The records are walked
// in contiguous parts side by side, each keeping the first record of each key in its own run; a
// key takes the first part's that has one, so the result is that of one walk in order.
template<typename Cle>
void PremieresFiches(const QList<Fiche> &fiches, const QHash<QString, qsizetype> &cles,
                     std::vector<int> &trouves, const Cle &cle)
{
    const qsizetype n = fiches.size();
    const int nbParts = Parts::Count(n, kFichesParPartieLiens);
    std::vector<std::vector<int>> parParts(static_cast<std::size_t>(nbParts));
    Parts::Run(nbParts, [&](int k) {
        std::vector<int> &premieres = parParts[std::size_t(k)];
        premieres.assign(trouves.size(), -1);
        qsizetype restent = cles.size();
        for (qsizetype i = Parts::Begin(n, nbParts, k);
             i < Parts::Begin(n, nbParts, k + 1) && restent > 0; ++i) {
            const auto it = cles.constFind(cle(fiches.at(i)));
            if (it != cles.cend() && premieres[std::size_t(it.value())] < 0) {
                premieres[std::size_t(it.value())] = int(i);
                --restent;
            }
        }
    });
    for (const std::vector<int> &premieres : parParts)
        for (std::size_t j = 0; j < trouves.size(); ++j)
            if (trouves[j] < 0)
                trouves[j] = premieres[j];
}

} // namespace

QList<int> NosFiches(const QList<Fiche> &fiches, const QList<QString> &noms,
                     QList<QString> *liensTrouves)
{
    QList<int> res(noms.size(), -1);
    // Each name asked for in its link form, then folded, with the first record that bears it.
    QHash<QString, qsizetype> exact, plie;
    QList<QString> liens(noms.size());
    for (qsizetype k = 0; k < noms.size(); ++k) {
        if (noms.at(k).isEmpty())
            continue;
        liens[k] = NomLien(noms.at(k));
        if (!exact.contains(liens.at(k)))
            exact.insert(liens.at(k), exact.size());
    }
    std::vector<int> trouvesExact(std::size_t(exact.size()), -1);
    PremieresFiches(fiches, exact, trouvesExact,
                    [](const Fiche &f) { return NomLien(NomPourRecherche(f)); });
    for (auto it = exact.cbegin(); it != exact.cend(); ++it) {
        if (trouvesExact[std::size_t(it.value())] >= 0)
            continue;
        const QString cle = it.key().toCaseFolded();
        if (!plie.contains(cle))
            plie.insert(cle, plie.size());
    }
    std::vector<int> trouvesPlie(std::size_t(plie.size()), -1);
    if (!plie.isEmpty())
        PremieresFiches(fiches, plie, trouvesPlie,
                        [](const Fiche &f) { return NomLien(NomPourRecherche(f)).toCaseFolded(); });
    if (liensTrouves)
        *liensTrouves = QList<QString>(noms.size());
    for (qsizetype k = 0; k < noms.size(); ++k) {
        if (noms.at(k).isEmpty())
            continue;
        const int n = trouvesExact[std::size_t(exact.value(liens.at(k)))];
        if (n >= 0 && liensTrouves)
            (*liensTrouves)[k] = liens.at(k);
        res[k] = n >= 0 ? n : trouvesPlie[std::size_t(plie.value(liens.at(k).toCaseFolded()))];
    }
    return res;
}

namespace {

// AjoutEvnts; liensTrouves, when given, receives for each event added the link form of its
// record's name when NosFiches found it as it is (else a null text).
void ajouterEvnts(BaseDonnees &bd, QStringView texte, QDate aujourdhui,
                  QStringList *datesIllisibles, QList<QString> *liensTrouves)
{
    // The records the events name are looked up together once every line has been read.
    QList<QString> liens;
    int noLigne = 0;
    for (const QStringView ligne : texte.tokenize(u'\r', Qt::KeepEmptyParts)) {
        ++noLigne;
        if (ligne.isEmpty())
            continue;
        const auto champs = ChampsEvnt(ligne);
        DateHeure jour = DateHeure::FromSql(champs[1]);
        if (jour.isNull()) {
            jour = DateHeure(aujourdhui, QTime(12, 0));
            if (datesIllisibles)
                datesIllisibles->append(Localisation::Txt_EvntLigneDate().arg(noLigne).arg(
                    NomLien(champs[2].toString()), champs[1]));
        }
        bd.TbEvntChM.append(champs[0] == MarqueImportante);
        bd.TbEvntDate.append(jour.AMidi());
        bd.TbEvntTxt.append(champs[2].toString());
        liens.append(champs[3].toString());
    }
    bd.TbEvntNoF.append(NosFiches(bd.Fiches, liens, liensTrouves));
}

// Appends NomLien(nom) to t.
void ajouterNomLien(QString &t, QStringView nom)
{
    const qsizetype debut = t.size();
    t += nom;
    std::replace_if(t.begin() + debut, t.end(), horsLigne, QChar(u' '));
}

// Adds the line of event e to t, without a string of its own for any of its fields;
// nomLien(t, e, noF) appends the link form of the name of record noF, linked to event e.
template<typename NomLienFiche>
void ajouterLigneEvnt(QString &t, const BaseDonnees &bd, qsizetype e, const NomLienFiche &nomLien)
{
    if (bd.TbEvntChM.value(e))
        t += MarqueImportante;
    t += SepInLigne;
    bd.TbEvntDate.value(e).AMidi().AppendSqlDateTime(t);
    t += SepInLigne;
    // The events window never stores a TAB or a line end in a text; this only guards the file.
    ajouterNomLien(t, e < bd.TbEvntTxt.size() ? QStringView(bd.TbEvntTxt.at(e)) : QStringView());
    t += SepInLigne;
    const int noF = bd.TbEvntNoF.at(e);
    if (noF >= 0 && noF < bd.Fiches.size())
        nomLien(t, e, noF);
    t += u'\r';
}

// The text of CreerTxtEvnts, its lines as ajouterLigneEvnt makes them.
template<typename NomLienFiche>
QString texteEvnts(const BaseDonnees &bd, const NomLienFiche &nomLien)
{
    QString t;
    const qsizetype nb = bd.TbEvntNoF.size();
    t.reserve(nb * 64);
    for (qsizetype e = 0; e < nb; ++e)
        ajouterLigneEvnt(t, bd, e, nomLien);
    return t;
}

void ajouterNomLienFiche(QString &t, const BaseDonnees &bd, int noF)
{
    ajouterNomLien(t, bd.Fiches.at(noF).CP_NomFich());
}

// The name of the record each event is linked to (empty where none), read in the order of the
// index: the events name records all over it, and at 200,000 records reading their blocks in the
// events' order waited on memory for some 20 ms; in the index's order they lie in the order the
// load made them.
std::vector<QStringView> nomsDesFiches(const BaseDonnees &bd)
{
    const qsizetype nb = bd.TbEvntNoF.size();
    std::vector<std::pair<int, qsizetype>> ordre;
    ordre.reserve(std::size_t(nb));
    for (qsizetype e = 0; e < nb; ++e) {
        const int noF = bd.TbEvntNoF.at(e);
        if (noF >= 0 && noF < bd.Fiches.size())
            ordre.emplace_back(noF, e);
    }
    std::sort(ordre.begin(), ordre.end());
    std::vector<QStringView> noms(static_cast<std::size_t>(nb));
    for (const auto &[noF, e] : ordre)
        noms[std::size_t(e)] = bd.Fiches.at(noF).CP_NomFich();
    return noms;
}

// CreerTxtEvnts(bd); noms: nomsDesFiches(bd).
QString texteEvntsDe(const BaseDonnees &bd, const std::vector<QStringView> &noms)
{
    return texteEvnts(
        bd, [&](QString &t, qsizetype e, int) { ajouterNomLien(t, noms[std::size_t(e)]); });
}

// Whether CreerTxtEvnts(bd) would give texte, found line by line without making the whole text:
// at 200,000 records the events' text is megabytes of new memory, some 30 ms of page faults and
// copies on the thread that makes it, for the usual answer that nothing changed.
// noms: nomsDesFiches(bd).
bool texteEvntsEgal(const BaseDonnees &bd, const std::vector<QStringView> &noms, QStringView texte)
{
    QString ligne; // one buffer for every line: truncated, never given back
    qsizetype pos = 0;
    const qsizetype nb = bd.TbEvntNoF.size();
    for (qsizetype e = 0; e < nb; ++e) {
        ligne.truncate(0);
        ajouterLigneEvnt(ligne, bd, e, [&](QString &t, qsizetype ev, int) {
            ajouterNomLien(t, noms[std::size_t(ev)]);
        });
        if (texte.size() - pos < ligne.size() || texte.sliced(pos, ligne.size()) != ligne)
            return false;
        pos += ligne.size();
    }
    return pos == texte.size();
}

} // namespace

std::optional<QString> TexteEvntsNonEcrit(const BaseDonnees &bd)
{
    const std::vector<QStringView> noms = nomsDesFiches(bd);
    if (bd.EvntsIllisibles || texteEvntsEgal(bd, noms, bd.TexteEvntsLu))
        return std::nullopt;
    return texteEvntsDe(bd, noms);
}

void AjoutEvnts(BaseDonnees &bd, QStringView texte, QDate aujourdhui, QStringList *datesIllisibles)
{
    ajouterEvnts(bd, texte, aujourdhui, datesIllisibles, nullptr);
}

QString CreerTxtEvnts(const BaseDonnees &bd)
{
    return texteEvntsDe(bd, nomsDesFiches(bd));
}

bool LireEvnts(BaseDonnees &bd, const QString &dossBdD, QStringList *datesIllisibles)
{
    // What the last load of another folder read must never stand for this folder's file.
    bd.TexteEvntsLu.clear();
    bd.EvntsIllisibles = false;
    if (dossBdD.isEmpty())
        return true;
    const QString dossier = Fncts::ChildPath(dossBdD, DbNames::DossParametres);
    if (!QFileInfo(dossier).isDir())
        return true;
    const QString chemin = Fncts::ChildPath(dossier, DbNames::FichEvnts);
    const QFileInfo fi(chemin);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    const TexteLu lu = LireTxt(chemin);
    bd.EvntsIllisibles = !lu.ok();
    const qsizetype avant = bd.TbEvntNoF.size();
    QList<QString> liensTrouves;
    ajouterEvnts(bd, lu.texte, Fncts::Aujourdhui(), datesIllisibles, &liensTrouves);
    // What the file would be if written now: reading alone never makes it differ. The names of
    // the records the lookup found as the events give them are those names: the text is built
    // without reaching thousands of records scattered over the index (some 25 ms for 20,000
    // events at 200,000 records).
    bd.TexteEvntsLu = texteEvnts(bd, [&](QString &t, qsizetype e, int noF) {
        const qsizetype k = e - avant;
        if (k >= 0 && k < liensTrouves.size() && !liensTrouves.at(k).isNull())
            t += liensTrouves.at(k);
        else
            ajouterNomLienFiche(t, bd, noF);
    });
    return lu.ok();
}

void LireEvnts(BaseDonnees &bd, const QString &dossBdD, FichsASignaler &signales)
{
    if (!LireEvnts(bd, dossBdD, &signales.evntsDateIllisible))
        signales.illisibles.append(DbNames::DossParametres + u'/' + DbNames::FichEvnts);
}

SauvEvntsResult SauvEvnts(BaseDonnees &bd, const App &app)
{
    // The linked records' names serve the comparison and, when it differs, the text.
    const std::vector<QStringView> noms = nomsDesFiches(bd);
    if (texteEvntsEgal(bd, noms, bd.TexteEvntsLu))
        return SauvEvntsResult::Inchange;
    if (bd.EvntsIllisibles) {
        Fncts::Beep();
        Fncts::MyDialogBox(Localisation::Txt_EvntsNonRemplace().arg(DbNames::FichEvnts), QString(),
                           Localisation::Btn_Ok(), QString(), QString(), 1);
        return SauvEvntsResult::NonEcrit;
    }
    const QString texte = texteEvntsDe(bd, noms);
    const QString dossier = app.VrifCreerSsDoss(DbNames::DossParametres, false);
    if (dossier.isEmpty()) {
        app.SsDossInaccessible(DbNames::DossParametres, true);
        return SauvEvntsResult::NonEcrit;
    }
    const SauvResult r = app.SauvTxt(texte, dossier, DbNames::FichEvnts, QString(), true, false);
    if (r == SauvResult::NotWritten)
        return SauvEvntsResult::NonEcrit;
    // The file now holds these events: saved again unchanged, it is left alone.
    bd.TexteEvntsLu = texte;
    return SauvEvntsResult::Ecrit;
}

} // namespace Store
