/*
 * Builds the rows of the events list from a BaseDonnees: one per event, one for today and one per
 * person with a birth date. It then sorts them, gives their sorted order or the insertion place of
 * a new row, and adds or deletes events. A row's NoEvnt is its index into the four parallel lists
 * TbEvntChM, TbEvntDate, TbEvntTxt and TbEvntNoF, so every change to those lists also renumbers
 * the rows. Sorting, ordering and placing all take their comparison from AvecComparaison, so the
 * three agree. Deletion runs in two steps: ChoisirSuppEvnts marks rows and events, then
 * AppliquerSuppEvnts removes them from the same, unchanged rows.
 */
#include "evntsrows.h"

#include "common/localisation.h"
#include "common/textclean.h"

#include <algorithm>
#include <vector>

namespace Store {

namespace {

constexpr qint64 kSecsParJour = 86400;
// ProchainAnniv moves a birthday by a year only when it lies strictly more than this far from the
// reference instant: 182.5 × 86400.
constexpr qint64 kDemiAnnee = 15'768'000; // 182.5 days

// Seconds from a to b (positive when b is later).
qint64 Ecart(const DateHeure &a, const DateHeure &b)
{
    // The day difference in seconds plus the time difference, which may be negative: 1 Jan 18:00
    // to 2 Jan 06:00 gives 86400 − 43200 = 43200.
    return (b.date.toJulianDay() - a.date.toJulianDay()) * kSecsParJour + a.time.secsTo(b.time);
}

// Keeps month, day and time, and replaces only the year.
DateHeure AvecAnnee(const DateHeure &d, int annee)
{
    // FromParts carries a day past its month's end forward: 29 February in a year without it
    // becomes 1 March. Year 0 does not exist in the calendar: step over it.
    if (annee == 0)
        annee = d.date.year() > 0 ? -1 : 1;
    return DateHeure::FromParts(annee, d.date.month(), d.date.day(), d.time.hour(), d.time.minute(),
                                d.time.second());
}

// Gives the "Error ! Please contact the authors, " prefix, then the place tag, a line end and the
// detail, as the Erreurs messages read.
QString Msg(const char *where, const QString &detail)
{
    return QStringLiteral("Error ! Please contact the authors, ") + QLatin1String(where) + u'\n'
           + detail;
}

} // namespace

QString LignEvnt::CleDate() const
{
    // An invalid Jour gives an empty key.
    return Jour.toString(u"yyyy-MM-dd");
}

QString TextePersonne(QStringView prenom, QStringView nom, QStringView fnct, QStringView etsNom)
{
    QString nomComplet = prenom.toString();
    if (!nom.isEmpty()) {
        // A blank goes between the names only when both are present.
        if (!nomComplet.isEmpty())
            nomComplet += u' ';
        nomComplet += nom;
    }
    QString parenth(u'(');
    if (!fnct.isEmpty()) {
        parenth += fnct;
        parenth += u' ';
    }
    parenth += etsNom;
    parenth += u')';
    // The parenthesis is always there: prenom "Ann", no nom, fnct "Dir", ets "X" gives "Ann (Dir
    // X)", and empty names give "(Dir X)".
    return nomComplet.isEmpty() ? parenth : nomComplet + u' ' + parenth;
}

DateHeure ProchainAnniv(const DateHeure &naissance, const DateHeure &jour)
{
    if (naissance.isNull() || jour.isNull())
        return {};
    // Example: birth on 10 Dec 1980, jour 5 Jan 2024 at noon. The first try, 10 Dec 2024, lies
    // about 340 days ahead, more than half a year, so the result is 10 Dec 2023.
    DateHeure d = AvecAnnee(naissance, jour.date.year());
    // The year moves from the birth date itself, so 29 February moved back or forward into a
    // leap year stays 29 February.
    if (Ecart(jour, d) > kDemiAnnee)
        d = AvecAnnee(naissance, jour.date.year() - 1);
    else if (Ecart(d, jour) > kDemiAnnee)
        d = AvecAnnee(naissance, jour.date.year() + 1);
    return d;
}

ListeLignEvnts FaireLignesEvnts(const BaseDonnees &bd, const DateHeure &jour, int noFormDate)
{
    ListeLignEvnts res;
    // The today row and every birthday distance use this one instant.
    const DateHeure midi = jour.AMidi();

    const qsizetype n0 = bd.TbEvntChM.size();
    // Walking only to the shortest list keeps index i valid in all four.
    const qsizetype nbEvnts =
        std::min({n0, bd.TbEvntDate.size(), bd.TbEvntTxt.size(), bd.TbEvntNoF.size()});
    // One message, whichever list differs.
    if (bd.TbEvntDate.size() != n0 || bd.TbEvntTxt.size() != n0 || bd.TbEvntNoF.size() != n0)
        res.Erreurs.append(Msg("FaireListeEvnt.", QStringLiteral("The TbEvnt should be equal !")));

    // Events, today, and at most one row per person: reserve once.
    qsizetype nbPers = 0;
    // NbItems counts TABs, one per person item. This is an upper bound on birthday rows, since
    // empty, bad or dateless slots give none.
    for (const Fiche &f : bd.Fiches)
        nbPers += NbItems(f.CPPersDateId());
    res.Lignes.reserve(nbEvnts + 1 + nbPers);

    // One shared text per mark rather than one per row.
    const QString marqImp = MarqEvntImportant.toString();
    const QString marqEvnt = MarqEvnt.toString();
    for (qsizetype i = 0; i < nbEvnts; ++i) {
        LignEvnt l;
        l.Genre = GenreLignEvnt::Evnt;
        // Purge tells important events by this mark text, so the mark must follow TbEvntChM.
        l.Marque = bd.TbEvntChM[i] ? marqImp : marqEvnt;
        l.DateTxt = DateHeureToTxt(bd.TbEvntDate[i], noFormDate, 0);
        l.Texte = bd.TbEvntTxt[i];
        // NoEvnt is the shared index into the four lists; deletion and renumbering rely on it.
        l.NoEvnt = int(i);
        l.NoFiche = bd.TbEvntNoF[i];
        l.Jour = bd.TbEvntDate[i].date;
        res.Lignes.append(std::move(l));
    }

    {
        LignEvnt l;
        l.Genre = GenreLignEvnt::AujDhui;
        l.Marque = MarqAujDhui.toString();
        // The today row keeps NoEvnt and NoFiche at -1, so deletion never takes it.
        l.DateTxt = DateHeureToTxt(midi, noFormDate, 0);
        l.Texte = Localisation::Txt_AujDhui();
        l.Jour = midi.date;
        res.Lignes.append(std::move(l));
    }

    // With no birth dates this is -1, and every slot is then reported.
    const int dernierSlot = int(bd.TabDateNaiss.size()) - 1;
    const QString marqAnniv = MarqAnniv.toString();
    // j, the record's index in Fiches, becomes the row's NoFiche.
    for (int j = 0; j < bd.Fiches.size(); ++j) {
        const Fiche &f = bd.Fiches[j];
        const int nbP = NbItems(f.CPPersDateId());
        if (nbP == 0)
            continue;
        // Items are numbered from 1, each after a TAB: Item("\tA\tB", 1) is "A".
        const QStringView ets = Item(f.CPEtsNom(), 1);
        for (int p = 1; p <= nbP; ++p) {
            const QStringView item = Item(f.CPPersDateId(), p);
            if (item.isEmpty()) {
                res.Erreurs.append(Msg("FaireListeEvnts", QStringLiteral("TpTextA is '' !")));
                continue;
            }
            // SlotDateNaiss gives -1 for text that is not a number or is negative.
            const int slot = SlotDateNaiss(item);
            if (slot < 0 || slot > dernierSlot) {
                // The message shows the raw item when it is not a number, else the slot out of
                // range.
                res.Erreurs.append(Msg("FaireListeEvnts",
                                       QStringLiteral("TampNbre = %1\nFin_iNbre = %2")
                                           .arg(slot < 0 ? item.toString() : QString::number(slot))
                                           .arg(dernierSlot)));
                continue;
            }
            const DateHeure &naiss = bd.TabDateNaiss[slot];
            // A slot with no date is skipped without a message.
            if (naiss.isNull())
                continue;
            LignEvnt l;
            l.Genre = GenreLignEvnt::Anniv;
            l.Marque = marqAnniv;
            // The shown date is the birth date, but Jour is the coming birthday, so the date
            // column sorts by birthday.
            l.DateTxt = DateHeureToTxt(naiss, noFormDate, 0);
            l.Texte = TextePersonne(Item(f.CPPersPrenom(), p), Item(f.CPPersNom(), p),
                                    Item(f.CPPersFnct(), p), ets);
            l.NoFiche = j;
            l.Jour = ProchainAnniv(naiss, midi).date;
            res.Lignes.append(std::move(l));
        }
    }
    return res;
}

namespace {

// Gives the text a column is compared by. For numbers and the date key the text is written into
// tampon, so the view lasts as long as tampon. Numbers compare as text: "10" before "9", and -1
// before any digit.
QStringView Cellule(const LignEvnt &l, int colonne, QString &tampon)
{
    switch (colonne) {
    case 0:
        return l.Marque;
    case 2:
        return l.Texte;
    case 3:
        tampon = QString::number(l.NoEvnt);
        return tampon;
    case 4:
        tampon = QString::number(l.NoFiche);
        return tampon;
    default:
        tampon = l.CleDate();
        return tampon;
    }
}

} // namespace

namespace {

// Calls f with the comparison of the rows on that column and direction: a strict weak ordering
// (the date column by day, the others by text with letter case ignored).
template<class F>
void AvecComparaison(int colonne, bool croissant, F &&f)
{
    // Columns 1 and 5 both compare Jour.
    if (colonne == 1 || colonne == 5) {
        // Julian days order like the date keys and cost no text.
        if (croissant)
            f([](const LignEvnt &a, const LignEvnt &b) {
                return a.Jour.toJulianDay() < b.Jour.toJulianDay();
            });
        else
            f([](const LignEvnt &a, const LignEvnt &b) {
                // Descending swaps the operands rather than negating, so equal days stay "not
                // less", as a strict weak ordering needs.
                return b.Jour.toJulianDay() < a.Jour.toJulianDay();
            });
        return;
    }
    f([colonne, croissant](const LignEvnt &a, const LignEvnt &b) {
        // Each row needs its own buffer: both views must live during the compare.
        QString ta, tb;
        const int c = QStringView(Cellule(a, colonne, ta))
                          .compare(Cellule(b, colonne, tb), Qt::CaseInsensitive);
        // c > 0 rather than !(c < 0) keeps ties false for stable_sort, upper_bound and
        // inplace_merge.
        return croissant ? c < 0 : c > 0;
    });
}

} // namespace

void TrierLignesEvnts(QList<LignEvnt> &lignes, int colonne, bool croissant)
{
    // inf is whichever comparator AvecComparaison chose; the generic lambda takes either type.
    AvecComparaison(colonne, croissant,
                    [&lignes](auto inf) { std::stable_sort(lignes.begin(), lignes.end(), inf); });
}

QList<int> OrdreLignesEvnts(const QList<LignEvnt> &lignes, int colonne, bool croissant)
{
    // Starts as the identity; merges reorder original positions, and avant compares the rows they
    // name.
    QList<int> ordre(lignes.size());
    for (int i = 0; i < ordre.size(); ++i)
        ordre[i] = i;
    AvecComparaison(colonne, croissant, [&](auto inf) {
        // The rows stand mostly in order already (sorted when put in; an event re-dated stays
        // where it was until the next sort): the runs already in order are found in one pass
        // and merged two by two, each merge keeping the rows of the first run first on a tie.
        // That is the stable sort's order, in a time that grows with the number of runs.
        const auto avant = [&](int a, int b) { return inf(lignes[a], lignes[b]); };
        // A run starts wherever a row is strictly below its predecessor. Days 1,3,2,4,0 give
        // bounds {0,2,4,5}: runs [0,2), [2,4) and [4,5).
        std::vector<qsizetype> bornes{0};
        for (qsizetype i = 1; i < lignes.size(); ++i)
            if (inf(lignes[i], lignes[i - 1]))
                bornes.push_back(i);
        bornes.push_back(lignes.size());
        // Each pass halves the runs. {0,2,4,5} becomes {0,4,5}, then {0,5}. An empty list gives
        // {0,0} and no pass.
        while (bornes.size() > 2) {
            std::vector<qsizetype> fusionnees{0};
            for (std::size_t r = 0; r + 1 < bornes.size(); r += 2) {
                // An odd last run has no partner: it is carried over unmerged, and the min keeps
                // its end bound in range.
                if (r + 2 < bornes.size())
                    std::inplace_merge(ordre.begin() + bornes[r], ordre.begin() + bornes[r + 1],
                                       ordre.begin() + bornes[r + 2], avant);
                fusionnees.push_back(bornes[std::min(r + 2, bornes.size() - 1)]);
            }
            bornes = std::move(fusionnees);
        }
    });
    return ordre;
}

qsizetype PlaceLigneEvnt(const QList<LignEvnt> &lignes, const LignEvnt &l, int colonne,
                         bool croissant)
{
    // Cellule would accept any column through its default, so the range is checked here.
    if (colonne < 0 || colonne > 5)
        return -1;
    qsizetype place = -1;
    AvecComparaison(colonne, croissant, [&](auto inf) {
        // Rows out of order under this comparison leave place at -1.
        for (qsizetype i = 1; i < lignes.size(); ++i)
            if (inf(lignes[i], lignes[i - 1]))
                return;
        // upper_bound goes past equal rows: days 1,2,2,3 with l on day 2 ascending give 3. An
        // empty list gives 0.
        place = std::upper_bound(lignes.begin(), lignes.end(), l, inf) - lignes.begin();
    });
    return place;
}

TrouveAujDhui ChercheAujDhui(const QList<LignEvnt> &lignes)
{
    TrouveAujDhui t;
    for (int i = 0; i < lignes.size(); ++i) {
        // The scan does not stop at a match: every today row is counted, and the last one gives
        // Ligne and Cle.
        if (lignes[i].Genre == GenreLignEvnt::AujDhui) {
            ++t.NbTrouvees;
            t.Ligne = i;
            t.Cle = lignes[i].CleDate();
        }
    }
    return t;
}

int PositionGardee(int ancienne, int nbLignes)
{
    // Example: former top 40 in 10 rows gives 9. Zero rows give max(0, -1) = 0.
    return std::max(0, std::min(ancienne, nbLignes - 1));
}

QString NettoieTexteEvnt(const QString &texte)
{
    return Fncts::PurgeTexte(texte, 60, QStringLiteral("\t"), QString(), false, true);
}

DateHeure DateProposeeEvnt(const DateHeure &maintenant)
{
    // November (11) gives m0 = 12: January of the next year. December gives m0 = 13: February of
    // the next year.
    const int m0 = maintenant.date.month() - 1 + 2; // months from January, two ahead
    return DateHeure::FromParts(maintenant.date.year() + m0 / 12, m0 % 12 + 1,
                                maintenant.date.day(), 12, 0, 0);
}

LignEvnt AjoutEvnt(BaseDonnees &bd, const DateHeure &jour, int noFiche, int noFormDate)
{
    // A number outside the index becomes -1, so TbEvntNoF never holds a record that does not
    // exist.
    if (noFiche < 0 || noFiche >= bd.Fiches.size())
        noFiche = -1;
    const DateHeure midi = jour.AMidi();
    const QString texte = noFiche >= 0
                              ? NettoieTexteEvnt(bd.Fiches[noFiche].CP_NomFich().toString() + u' ')
                              : QString();

    // Lists of unequal length (never made here) are first brought to the shortest, so the new
    // event's number is the same in all four.
    const qsizetype n = std::min(
        {bd.TbEvntChM.size(), bd.TbEvntDate.size(), bd.TbEvntTxt.size(), bd.TbEvntNoF.size()});
    bd.TbEvntChM.resize(n);
    bd.TbEvntDate.resize(n);
    bd.TbEvntTxt.resize(n);
    bd.TbEvntNoF.resize(n);
    bd.TbEvntChM.append(false);
    bd.TbEvntDate.append(midi);
    bd.TbEvntTxt.append(texte);
    bd.TbEvntNoF.append(noFiche);

    LignEvnt l;
    l.Genre = GenreLignEvnt::Evnt;
    l.Marque = MarqEvnt.toString();
    l.DateTxt = DateHeureToTxt(midi, noFormDate, 0);
    l.Texte = texte;
    // The four lists all had length n before the appends, so n is the new event's index in each.
    l.NoEvnt = int(n);
    l.NoFiche = noFiche;
    l.Jour = midi.date;
    return l;
}

ChoixSuppEvnts ChoisirSuppEvnts(const BaseDonnees &bd, const QList<LignEvnt> &lignes,
                                QList<bool> &selection, bool alt, bool ctrl,
                                const QuestionSupp &question)
{
    ChoixSuppEvnts choix;
    ResultatSuppEvnts &res = choix.res;
    // After this, selection[r] is in range for every row.
    selection.resize(lignes.size());

    const qsizetype nbEvnts = std::min(
        {bd.TbEvntChM.size(), bd.TbEvntDate.size(), bd.TbEvntTxt.size(), bd.TbEvntNoF.size()});
    QDate limite; // purge mode when valid
    // Purge needs both alt and a today row. The limit is the Jour of the last today row found.
    if (alt) {
        const TrouveAujDhui auj = ChercheAujDhui(lignes);
        if (auj.Ligne >= 0)
            limite = lignes[auj.Ligne].Jour;
    }
    const bool purge = limite.isValid();
    const bool inclImportants = purge && ctrl;

    enum class Etat { Demander, Tous, Arret } etat = Etat::Demander;
    // focus: -2 while nothing is taken, -1 once something is taken but nothing deleted, else a row
    // index.
    enum : int { FocusAucun = -2, FocusPris = -1 };
    int focus = FocusAucun;
    bool sonFait = false;
    std::vector<char> &ligneSuppr = choix.ligneSuppr;
    std::vector<char> &evntSuppr = choix.evntSuppr;
    ligneSuppr.assign(size_t(lignes.size()), 0);
    evntSuppr.assign(size_t(nbEvnts), 0);

    // The rows are visited bottom up, so each deletion shifts only rows already visited.
    for (int r = int(lignes.size()) - 1; r >= 0; --r) {
        const LignEvnt &l = lignes[r];
        bool pris;
        if (purge) {
            // Only event rows strictly before the limit are taken. Important ones are spared
            // unless ctrl is down, judged by their mark.
            pris = l.NoEvnt != -1 && l.Jour < limite
                   && (inclImportants || l.Marque != MarqEvntImportant);
            selection[r] = false;
        } else {
            pris = selection[r];
        }
        if (!pris)
            continue;
        if (focus == FocusAucun)
            focus = FocusPris;
        // A second row naming an event already marked also beeps, so no event is removed twice.
        if (l.NoEvnt < 0 || l.NoEvnt >= nbEvnts || evntSuppr[size_t(l.NoEvnt)]) {
            ++res.NbBips; // no event, or an event the lists do not hold (any more)
            continue;
        }
        bool supprimer = false;
        switch (etat) {
        case Etat::Demander: {
            ++res.NbQuestions;
            // With no question callable, the default answer (Bouton 0) stops the questions.
            const ReponseSupp rep = question ? question(l) : ReponseSupp{};
            if (rep.Bouton == 1) {
                supprimer = true;
            } else if (rep.Bouton == 3) {
                supprimer = true;
                etat = Etat::Tous;
            } else if (rep.Bouton != 2 || rep.Shift) {
                etat = Etat::Arret;
            }
            break;
        }
        case Etat::Tous:
            supprimer = true;
            break;
        case Etat::Arret:
            break;
        }
        if (!supprimer)
            continue;
        ligneSuppr[size_t(r)] = 1;
        evntSuppr[size_t(l.NoEvnt)] = 1;
        ++res.NbSupprimes;
        // Each deletion answered one by one sounds once. "Supprimer tous" sets Tous before this
        // point, so its batch sounds once and sonFait silences the rest.
        if (!sonFait) {
            ++res.NbWhit;
            sonFait = etat == Etat::Tous;
        }
        // The first deletion sets the row itself. Each deletion above it shifts it up one.
        // Deleting rows 7 then 3 gives 6, where the former row 8 lands.
        focus = focus >= 0 ? focus - 1 : r;
    }

    if (focus == FocusAucun) {
        res.RienPris = true;
        ++res.NbBips;
    }
    choix.focus = focus;
    return choix;
}

ResultatSuppEvnts AppliquerSuppEvnts(BaseDonnees &bd, QList<LignEvnt> &lignes,
                                     QList<bool> &selection, const ChoixSuppEvnts &choix)
{
    ResultatSuppEvnts res = choix.res;
    // Nothing deleted: lists and rows stay as they are; Choisir may already have cleared the
    // selection.
    if (res.NbSupprimes == 0)
        return res;
    const std::vector<char> &ligneSuppr = choix.ligneSuppr;
    const std::vector<char> &evntSuppr = choix.evntSuppr;
    // The event count as it was at choosing time, which can be below a longer list's size.
    const qsizetype nbEvnts = qsizetype(evntSuppr.size());
    const int focus = choix.focus;

    // One pass over the events: the new number of every event that stays.
    std::vector<int> nouvNo(size_t(nbEvnts), -1);
    int k = 0;
    for (qsizetype i = 0; i < nbEvnts; ++i) {
        if (!evntSuppr[size_t(i)])
            nouvNo[size_t(i)] = k++;
    }
    auto compacte = [&](auto &liste) {
        qsizetype w = 0;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            // Entries past nbEvnts, in a list longer than the shortest, are kept.
            if (i < nbEvnts && evntSuppr[size_t(i)])
                continue;
            if (w != i)
                liste[w] = std::move(liste[i]);
            ++w;
        }
        liste.resize(w);
    };
    // The same flags are applied to all four lists, so their indices stay aligned.
    compacte(bd.TbEvntChM);
    compacte(bd.TbEvntDate);
    compacte(bd.TbEvntTxt);
    compacte(bd.TbEvntNoF);

    // One pass over the rows: the removed ones go, the others' event numbers follow.
    qsizetype w = 0;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (ligneSuppr[size_t(i)])
            continue;
        LignEvnt &l = lignes[i];
        if (l.NoEvnt >= 0)
            l.NoEvnt = l.NoEvnt < nbEvnts ? nouvNo[size_t(l.NoEvnt)] : l.NoEvnt - res.NbSupprimes;
        if (w != i) {
            lignes[w] = std::move(lignes[i]);
            selection[w] = selection[i];
        }
        ++w;
    }
    lignes.resize(w);
    selection.resize(w);

    // A focus of -2 or -1 selects nothing; a focus past the end is held to the last row.
    const int ligne = std::min(focus, int(lignes.size()) - 1);
    if (ligne >= 0) {
        selection[ligne] = true;
        res.LigneAjoutee = ligne;
    }
    return res;
}

ResultatSuppEvnts SuppEvnts(BaseDonnees &bd, QList<LignEvnt> &lignes, QList<bool> &selection,
                            bool alt, bool ctrl, const QuestionSupp &question)
{
    // as_const gives ChoisirSuppEvnts the rows read-only; AppliquerSuppEvnts then edits those same
    // rows, unchanged in between.
    const ChoixSuppEvnts choix =
        ChoisirSuppEvnts(bd, std::as_const(lignes), selection, alt, ctrl, question);
    return AppliquerSuppEvnts(bd, lignes, selection, choix);
}

} // namespace Store
