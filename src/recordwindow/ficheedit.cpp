/*
 * Pure helpers for editing the record window's lists: moving between cells, cleaning finished
 * text, birth-date slots, pasted rows, reordering dragged rows and the deletion series. Cleaning
 * passes the text through Fncts::PurgeTexte, then theApp().PurgeSep, with options chosen by list
 * and column. A birth date lives in a slot that hidden column 8 indexes; TexteDateNaiss,
 * DateNaissStockee and PersonneDeLigne keep a slot and its visible cell in step. SerieSuppression
 * drives the caller's question callback and returns the rows to remove, leaving the removal to the
 * window.
 */
#include "recordwindow/ficheedit.h"

#include "common/app.h"
#include "common/localisation.h"
#include "common/textclean.h"

#include <algorithm>

namespace FicheEdit {

Cellule CelluleSuivante(Cellule depuis, int nbLignes, bool tab)
{
    if (nbLignes < 1)
        return depuis;
    // From column 5 or beyond, Tab leaves the row: with 3 rows, {2, 5} goes to {0, 0}.
    if (tab && depuis.col < 5)
        return {depuis.ligne, depuis.col + 1};
    const int ligne = (depuis.ligne + 1) % nbLignes;
    // A negative row gives a negative remainder in C++, such as -1 % 3 == -1; that case falls back
    // to row 0.
    return {ligne < 0 ? 0 : ligne, tab ? 0 : depuis.col};
}

Cellule CellulePrecedente(Cellule depuis, int nbLignes)
{
    if (nbLignes < 1)
        return depuis;
    if (depuis.col > 0)
        return {depuis.ligne, std::min(depuis.col, 6) - 1};
    const int ligne =
        depuis.ligne > 0 && depuis.ligne <= nbLignes ? depuis.ligne - 1 : nbLignes - 1;
    return {ligne, 5};
}

QString NettoyerCellule(bool pers, int col, const QString &texte, bool pasEspTel)
{
    if (col < 0 || col > 5)
        return texte;
    QString enlever = QStringLiteral("\t");
    QString reduire = QStringLiteral(" ");
    bool bouts = true;
    if (!pers && col == 0) {
        enlever += u'\\';
    } else if (pers && (col == 3 || col == 4) && pasEspTel) {
        enlever += u' ';
        reduire.clear();
        bouts = false;
    }
    return theApp().PurgeSep(Fncts::PurgeTexte(texte, 60, enlever, reduire, bouts, true), true,
                             true);
}

QString NettoyerChamp(Champ champ, const QString &texte)
{
    const bool acces = champ == Champ::IdAcces || champ == Champ::CodeAcces;
    const int max = champ == Champ::SiteWeb ? 200 : 60;
    return theApp().PurgeSep(Fncts::PurgeTexte(texte, max,
                                               acces ? QStringLiteral("\t:") : QStringLiteral("\t"),
                                               QStringLiteral(" "), true, true),
                             true, false);
}

Notes NettoyerNotes(const QString &texte)
{
    const QString cr = Fncts::NormLineEnds(texte, QStringLiteral("\r"));
    Notes n;
    n.texte = Fncts::PurgDerCar(theApp().PurgeSep(cr, true, false), QStringLiteral("\r\t "));
    n.change = n.texte != cr;
    return n;
}

QString TexteDateNaiss(const DateHeure &slot, int noFormDate)
{
    return Store::DateHeureToTxt(slot, noFormDate, 0);
}

DateHeure DateNaissStockee(const DateHeure &choisie)
{
    // A null choice stays null rather than becoming noon of some day.
    return choisie.isNull() ? DateHeure() : choisie.AMidi();
}

int SlotDeCellule(const QString &col8, int nbSlots)
{
    const int i = Store::ValEnt(col8);
    return i >= 0 && i < nbSlots ? i : -1;
}

QString CleTriDateNaiss(const DateHeure &slot)
{
    // "zz" sorts after every "YYYY-MM-DD" because letters come after digits.
    return slot.isNull() ? QStringLiteral("zz") : slot.date.toString(u"yyyy-MM-dd");
}

QList<QStringList> LignesCollees(const QString &clip, int nbChamps)
{
    // The line ends are made CR first so that one split handles all three kinds: "a\tb\r\n" gives
    // "a\tb" and "", and the final "" is dropped. An empty text gives one "" piece, which stays
    // because the drop needs two pieces.
    QStringList pieces = Fncts::NormLineEnds(clip, QStringLiteral("\r")).split(u'\r');
    if (pieces.size() >= 2 && pieces.last().isEmpty())
        pieces.removeLast();
    QList<QStringList> lignes;
    lignes.reserve(pieces.size());
    for (const QString &p : std::as_const(pieces)) {
        QStringList champs = p.split(u'\t');
        // std::max keeps a negative nbChamps from reaching resize.
        champs.resize(std::max(nbChamps, 0));
        lignes.append(std::move(champs));
    }
    return lignes;
}

PersonneCollee PersonneDeLigne(const QStringList &champs, int noFormDate)
{
    PersonneCollee p;
    p.cells = champs;
    p.cells.resize(7);
    // The date is read after the resize, so a row with fewer than seven fields reads an empty
    // text.
    const DateHeure d = Store::GetDateheure(p.cells.at(6), Store::DefPosJMA(noFormDate), true);
    p.dateNaiss = DateNaissStockee(d);
    p.cells[6] = TexteDateNaiss(p.dateNaiss, noFormDate);
    return p;
}

QList<int> OrdreApresDeplacement(int nbLignes, const QList<int> &deplacees, int avant)
{
    const int n = std::max(nbLignes, 0);
    QList<bool> bouge(n, false);
    for (const int r : deplacees)
        if (r >= 0 && r < n)
            bouge[r] = true;
    // Three passes: unmoved rows above avant, then every moved row in ascending former order (not
    // the order of deplacees), then the unmoved rows from avant on. With 5 rows, deplacees {3, 0}
    // and avant 2, the result is 1, 0, 3, 2, 4.
    avant = std::clamp(avant, 0, n);
    QList<int> ordre;
    ordre.reserve(n);
    for (int r = 0; r < avant; ++r)
        if (!bouge.at(r))
            ordre.append(r);
    for (int r = 0; r < n; ++r)
        if (bouge.at(r))
            ordre.append(r);
    for (int r = avant; r < n; ++r)
        if (!bouge.at(r))
            ordre.append(r);
    return ordre;
}

ResultatSuppr SerieSuppression(const QList<bool> &selection, bool garderUne,
                               const std::function<int(int row)> &ask)
{
    ResultatSuppr r;
    // Starting at RepGarder makes the first selected row asked. After RepSupprimerTous the next
    // rows are removed without a question; after RepAutre or RepArret nothing more is asked or
    // removed, although the loop runs on.
    int reponse = RepGarder;
    int cible = -2; // -2: no selected row met; -1: met, none removed; else the row to select
    bool muet = false;
    int restantes = int(selection.size());
    for (int i = restantes - 1; i >= 0; --i) {
        if (!selection.at(i))
            continue;
        if (cible == -2)
            cible = -1;
        const bool enCours =
            reponse == RepSupprimer || reponse == RepGarder || reponse == RepSupprimerTous;
        // restantes counts every row of the list, not only the selected ones, so only the very
        // last row is kept, without a question.
        if (garderUne && restantes == 1 && enCours) {
            r.derniereGardee = true;
            continue;
        }
        if (reponse == RepSupprimer || reponse == RepGarder) {
            ++r.nbQuestions;
            reponse = ask(i);
            // Answers outside 0 to 4 count as RepAutre, which stops the series.
            if (reponse < RepAutre || reponse > RepArret)
                reponse = RepAutre;
        }
        if (reponse == RepSupprimer || reponse == RepSupprimerTous) {
            r.supprimees.append(i);
            --restantes;
            if (!muet) {
                ++r.nbSons;
                // Each single deletion sounds, but "Supprimer tous" sounds only for its first row.
                muet = reponse == RepSupprimerTous;
            }
            // Each removal above the target shifts it up one row. Example: rows 4 then 2 of 6
            // removed: cible goes 4, then 3, which once the rows are gone is the former row 5, the
            // row under the last one removed.
            cible = cible == -1 ? i : cible - 1;
        }
    }
    if (cible == -2) {
        r.aucuneSelection = true;
    } else if (cible >= 0) {
        // The target is kept inside the rows that remain: with 5 rows, removing row 4 gives min(4,
        // 3) = 3, the new last row; with no row left, t is -1.
        const int t = std::min(cible, restantes - 1);
        r.aSelectionner = t >= 0 ? t : -1;
    }
    return r;
}

QString QuestionSuppr(bool pers)
{
    using namespace Localisation;
    return (pers ? Txt_SurEffPers() : Txt_SurEffEts()) + u'\n'
           + Fncts::FracTexte(Txt_ShiftAnnul(), 1) + Btn_NePasSupp()
           + Fncts::FracTexte(Txt_ShiftAnnul(), 2);
}

QString ExplicationSuppr(const QStringList &cells, bool pers)
{
    // Missing cells read as empty, so the explanation always holds both blanks.
    const auto cell = [&](int i) { return i < cells.size() ? cells.at(i) : QString(); };
    return pers ? cell(0) + u' ' + cell(1) + u' ' + cell(2)
                : cell(0) + u' ' + cell(3) + u' ' + cell(4);
}

void LibererDateNaiss(const QString &col7, const QString &col8, QList<DateHeure> &slots,
                      QList<int> &idSupp)
{
    // An empty column 7 names no entry (its value 0 would free the record's first birth date).
    const int id = col7.trimmed().isEmpty() ? -1 : Store::ValEnt(col7);
    if (id >= 0)
        idSupp.append(id);
    const int slot = SlotDeCellule(col8, int(slots.size()));
    if (slot >= 0)
        slots[slot] = DateHeure();
}

} // namespace FicheEdit
