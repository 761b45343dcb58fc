#include "chiaffcodec.h"

#include "common/app.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "store/chiaff.h"
#include "store/dates.h"

#include <algorithm>
#include <vector>

namespace Store {

qint64 AjoutMontants(qint64 a, qint64 b)
{
    // Both are within 0..MontantMax, so the plain sum cannot leave 64 bits.
    return std::min(a + b, MontantMax);
}

namespace {

// The value of the digits of a text; plafonne set when it has more than 18 significant digits.
qint64 ValeurChiffres(QStringView texte, bool *plafonne = nullptr, bool *refus = nullptr)
{
    qint64 v = 0;
    bool cap = false;
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') {
            if (refus)
                *refus = true;
            continue;
        }
        if (cap)
            continue;
        const int d = u - u'0';
        if (v > (MontantMax - d) / 10) {
            v = MontantMax;
            cap = true;
        } else {
            v = v * 10 + d;
        }
    }
    if (plafonne && cap)
        *plafonne = true;
    return v;
}

void Normalise(TableChiAff &t)
{
    for (QStringList &l : t.Lignes)
        l.resize(t.NbColonnes);
}

// Appends one designation row from a stored line; returns the last column that got a value. A
// value of a year the table has no column for (later than its first, or older than its last
// possible one) is dropped: anciennes tells that an older one was. With zero values shown, an
// empty cell before the last value reads as "0", as the row is written; remplirVides false
// keeps it empty, for the header line of a table without rows, whose cells are written as they
// are (CreerTxtChiAff).
int AjoutLignList(TableChiAff &t, const QString &designation, QStringView ligne, qint64 decalage,
                  bool masqValNul, bool &anciennes, bool remplirVides = true)
{
    const QList<QStringView> champs = ligne.split(u'\t');
    const int n = int(std::min<qsizetype>(champs.size(), NbColMaxChiAff));
    QStringList row;
    row.append(NettoieDesignation(designation));
    int count = 0;
    for (int i = 2; i <= n; ++i) {
        const qint64 col = i + decalage;
        if (col < 1)
            continue; // a year later than the table's
        const QStringView champ = champs[i - 1];
        if (std::none_of(champ.begin(), champ.end(),
                         [](QChar ch) { return ch.unicode() >= u'0' && ch.unicode() <= u'9'; }))
            continue;
        if (col >= NbColMaxChiAff) {
            anciennes = true; // older than the table's oldest year
            continue;
        }
        count = std::max(count, int(col));
        if (row.size() <= col)
            row.resize(col + 1);
        row[col] = TexteMontant(LireMontantStocke(champ), masqValNul);
    }
    if (!masqValNul && remplirVides) {
        for (int c = 1; c <= count; ++c) {
            if (row[c].isEmpty())
                row[c] = QStringLiteral("0");
        }
    }
    t.Lignes.append(row);
    return count;
}

// The header's first field, before the text CreerTxtChiAff gives (which leaves in LignDuTotal
// the number of lines above the total row): "<year>-<lines above the total row>".
QString EnteteTexte(const TableChiAff &t)
{
    return QString::number(t.AnneeCAlist) + u'-' + QString::number(t.LignDuTotal);
}

// An amount cell as the text holds it, in the form the reader gives it back: a cell without a
// digit empty, or "0" where zero values are shown and the reader fills empty cells (zero; any
// row, not the header line alone), any other its amount.
QString CelluleEcrite(const QString &cell, bool masqValNul, bool zero)
{
    if (std::none_of(cell.begin(), cell.end(),
                     [](QChar ch) { return ch.unicode() >= u'0' && ch.unicode() <= u'9'; }))
        return zero && !masqValNul ? QStringLiteral("0") : QString();
    return TexteMontant(LireMontantStocke(cell), masqValNul);
}

int LigneAttendueTotal(const TableChiAff &t, int posTot)
{
    return posTot == 0 ? 0 : t.NbLignes();
}

} // namespace

QString NettoieDesignation(const QString &texte)
{
    return theApp().PurgeSep(
        Fncts::PurgeTexte(texte, 60, QStringLiteral("\t"), QStringLiteral(" "), true, true), true,
        true);
}

qint64 LireMontantStocke(QStringView texte)
{
    return ValeurChiffres(texte);
}

SaisieMontant LireSaisieMontant(QStringView texte)
{
    SaisieMontant s;
    QString sansBlancs = texte.toString();
    sansBlancs.remove(u' ');
    for (QStringView piece : QStringView(sansBlancs).split(u'+')) {
        const qint64 v = ValeurChiffres(piece, &s.Plafonne, &s.Refus);
        if (s.Valeur + v > MontantMax)
            s.Plafonne = true;
        s.Valeur = AjoutMontants(s.Valeur, v);
    }
    return s;
}

QString TexteMontant(qint64 montant, bool masqValNul)
{
    return TexteMontantCA(montant, masqValNul);
}

QString CeTextTotalDefaut()
{
    return u' ' + Localisation::Txt_Total() + u'\t';
}

bool TableChiAff::EstTotal(int ligne) const
{
    return ligne >= 0 && ligne < Lignes.size() && !Lignes[ligne].isEmpty()
           && Lignes[ligne][0].compare(CeTextTotal, Qt::CaseInsensitive) == 0;
}

ChargementChiAff ChargeTableChiAff(QStringView texte, int anneeCour, int posTot, bool masqValNul)
{
    ChargementChiAff res;
    TableChiAff &t = res.Table;
    t.AnneeCAlist = anneeCour;
    t.NbColonnes = 2;

    const QString txt = texte.isEmpty()
                            ? QString::number(anneeCour)
                            : Fncts::NormLineEnds(texte.toString(), QStringLiteral("\r"));
    const QList<QStringView> lignes = QStringView(txt).split(u'\r');

    QStringView h = lignes[0];
    if (const qsizetype tab = h.indexOf(u'\t'); tab >= 0)
        h = h.left(tab);
    const qsizetype tiret = h.indexOf(u'-');
    const QStringView partAnnee = tiret >= 0 ? h.left(tiret) : h;
    qint64 w = anneeCour;
    if (std::any_of(partAnnee.begin(), partAnnee.end(),
                    [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }))
        w = ValeurChiffres(partAnnee);
    else
        res.AnneeIllisible = true;
    const qint64 decalage = qint64(anneeCour) - w - 1;
    res.AnneesRecentes = w > anneeCour;

    int tStocke = 0;
    if (tiret >= 0) {
        QStringView reste = h.mid(tiret + 1);
        if (const qsizetype t2 = reste.indexOf(u'-'); t2 >= 0)
            reste = reste.left(t2);
        tStocke = ValEnt(reste);
    }

    int c = 1;
    const int nbL = int(lignes.size()) - 1; // designation lines
    int posT;
    if (posTot == 2)
        posT = nbL;
    else if (posTot == 1)
        posT = std::clamp(tStocke, 0, nbL);
    else
        posT = 0;
    t.LignDuTotal = posT;

    auto designation = [](QStringView l) {
        const qsizetype tab = l.indexOf(u'\t');
        return (tab >= 0 ? l.left(tab) : l).toString();
    };
    bool anciennes = false;
    if (nbL == 0) {
        // The header alone: its totals are the table's only values, kept as the file gives
        // them, an empty one empty, so that a table saved untouched writes the same line.
        c = std::max(
            c, AjoutLignList(t, QString(), lignes[0], decalage, masqValNul, anciennes, false));
        t.Lignes[0][0] = t.CeTextTotal;
    } else {
        for (int i = 0; i < posT; ++i)
            c = std::max(c, AjoutLignList(t, designation(lignes[i + 1]), lignes[i + 1], decalage,
                                          masqValNul, anciennes));
        t.Lignes.append(QStringList{t.CeTextTotal});
        for (int i = posT + 1; i <= nbL; ++i)
            c = std::max(c, AjoutLignList(t, designation(lignes[i]), lignes[i], decalage,
                                          masqValNul, anciennes));
    }
    // The header holds one total per year column the table was saved with: keep those columns
    // even when their last values are empty (zero values hidden), so a table read and saved
    // back unchanged gives the same text and is not rewritten.
    // The window's limit holds: at most NbColMaxChiAff columns, whatever year the file gives.
    const qint64 colEntete =
        std::min<qint64>(std::min<qsizetype>(lignes[0].count(u'\t') + 1, NbColMaxChiAff) + decalage,
                         NbColMaxChiAff - 1);
    if (colEntete > c)
        c = int(colEntete);
    t.NbColonnes = c + 1;
    res.AnneesAnciennes = anciennes;
    Normalise(t);
    if (nbL > 0) {
        for (int col = 1; col < t.NbColonnes; ++col)
            CalculTotCol(t, col, posTot, masqValNul);
    }
    // What the table gives as loaded: the save compares with it (a copy: the text leaves the
    // header's count of rows above the total row in LignDuTotal).
    TableChiAff copie = t;
    const QString corps = CreerTxtChiAff(copie, posTot, masqValNul);
    res.Texte = EnteteTexte(copie) + corps;
    return res;
}

bool CherchLignTot(TableChiAff &t, int posTot, bool masqValNul)
{
    if (t.LignDuTotal >= 0 && t.LignDuTotal < t.NbLignes())
        return true;
    for (int i = 0; i < t.NbLignes(); ++i) {
        if (t.EstTotal(i)) {
            t.LignDuTotal = i;
            return true;
        }
    }
    // Lost: a table always has its total row, so make it again where the settings put it.
    QStringList total(t.NbColonnes);
    total[0] = t.CeTextTotal;
    const int pos = LigneAttendueTotal(t, posTot);
    t.Lignes.insert(pos, total);
    t.LignDuTotal = pos;
    for (int col = 1; col < t.NbColonnes; ++col)
        CalculTotCol(t, col, posTot, masqValNul);
    return false;
}

void CalculTotCol(TableChiAff &t, int col, int posTot, bool masqValNul)
{
    CherchLignTot(t, posTot, masqValNul);
    if (col < 1 || col >= t.NbColonnes)
        return;
    qint64 somme = 0;
    for (int r = 0; r < t.NbLignes(); ++r) {
        if (r != t.LignDuTotal && col < t.Lignes[r].size())
            somme = AjoutMontants(somme, LireMontantStocke(t.Lignes[r][col]));
    }
    QStringList &tot = t.Lignes[t.LignDuTotal];
    if (tot.size() <= col)
        tot.resize(t.NbColonnes);
    tot[col] = TexteMontant(somme, masqValNul);
}

QString CreerTxtChiAff(TableChiAff &t, int posTot, bool masqValNul)
{
    CherchLignTot(t, posTot, masqValNul);
    Normalise(t);
    const int tot = t.LignDuTotal;
    const int k = t.NbColonnes - 1;
    QString texte;
    std::vector<qint64> sommes(size_t(k) + 1, 0);
    for (int r = 0; r < t.NbLignes(); ++r) {
        if (r == tot)
            continue;
        const QStringList &row = t.Lignes[r];
        QString ligne = row[0];
        bool vide = QString(row[0]).remove(u' ').isEmpty();
        for (int c = 1; c <= k; ++c) {
            const qint64 montant = LireMontantStocke(row[c]);
            ligne += u'\t';
            ligne += CelluleEcrite(row[c], masqValNul, true);
            sommes[size_t(c)] = AjoutMontants(sommes[size_t(c)], montant);
            if (montant != 0)
                vide = false;
        }
        if (vide) {
            if (r < tot)
                --t.LignDuTotal;
            continue;
        }
        texte += u'\r';
        texte += ligne;
    }
    // With rows, the totals are their sums, as the reader makes them again (a column just added
    // has an empty total cell); the header alone keeps its cells, an empty one empty.
    QString tete;
    bool totauxNuls = true;
    for (int c = 1; c <= k; ++c) {
        const QString &cell = t.Lignes[tot][c];
        tete += u'\t';
        tete += texte.isEmpty() ? CelluleEcrite(cell, masqValNul, false)
                                : TexteMontant(sommes[size_t(c)], masqValNul);
        if (LireMontantStocke(cell) != 0)
            totauxNuls = false;
    }
    if (texte.isEmpty() && totauxNuls)
        return {};
    return tete + texte;
}

SauvChiAff DecideSauvChiAff(TableChiAff &t, QStringView ancien, bool ficheStockee, int posTot,
                            bool masqValNul, QStringView montre)
{
    SauvChiAff s;
    const QString corps = CreerTxtChiAff(t, posTot, masqValNul);
    if (!ficheStockee) {
        s.Act = corps.isEmpty() ? SauvChiAff::Rien : SauvChiAff::NonSauvee;
        return s;
    }
    if (corps.isEmpty() && ancien.isEmpty())
        return s;
    const QString nouveau = EnteteTexte(t) + corps;
    // Unchanged since it was shown: what reading alone changed (years dropped, amounts written
    // another way) is not worth a write.
    if (ancien == nouveau || (!montre.isNull() && montre == nouveau))
        return s;
    s.Act = SauvChiAff::Stocker;
    s.Texte = nouveau;
    return s;
}

QString NomFichChiAff(const QString &nomFiche)
{
    if (nomFiche.isEmpty() || nomFiche == u"." || nomFiche == u".." || nomFiche.contains(u'/')
        || nomFiche.contains(QChar(0)))
        return {};
    return nomFiche + QStringLiteral("_$.txt");
}

bool FinEditionDesignation(TableChiAff &t, int ligne, int posTot, bool masqValNul)
{
    CherchLignTot(t, posTot, masqValNul);
    if (ligne < 0 || ligne >= t.NbLignes())
        return true;
    QStringList &row = t.Lignes[ligne];
    if (row.isEmpty())
        row.resize(t.NbColonnes);
    const QString voulu = ligne == t.LignDuTotal ? t.CeTextTotal : NettoieDesignation(row[0]);
    if (row[0].compare(voulu, Qt::CaseInsensitive) == 0)
        return false;
    row[0] = voulu;
    return true;
}

int FinEditionMontant(TableChiAff &t, int ligne, int col, int posTot, bool masqValNul)
{
    CherchLignTot(t, posTot, masqValNul);
    if (ligne < 0 || ligne >= t.NbLignes() || col < 1 || col >= t.NbColonnes)
        return 1;
    Normalise(t);
    const SaisieMontant s = LireSaisieMontant(t.Lignes[ligne][col]);
    t.Lignes[ligne][col] = TexteMontant(s.Valeur, masqValNul);
    int bips = s.Bip() ? 1 : 0;
    if (t.NbLignes() > 1) {
        if (ligne == t.LignDuTotal)
            ++bips;
        CalculTotCol(t, col, posTot, masqValNul);
    }
    return bips;
}

int AjoutLigneChiAff(TableChiAff &t, int posTot, bool masqValNul)
{
    CherchLignTot(t, posTot, masqValNul);
    const int n = t.NbLignes();
    QStringList nouv(t.NbColonnes);
    int r;
    if (posTot == 2) {
        r = n - 1;
        t.Lignes.insert(r, nouv);
        if (t.LignDuTotal >= r)
            ++t.LignDuTotal;
    } else {
        r = n;
        t.Lignes.append(nouv);
    }
    if (n == 1) {
        // The totals typed into a lone total row become the first row's amounts.
        const QStringList &tot = t.Lignes[t.LignDuTotal];
        for (int c = 1; c < t.NbColonnes && c < tot.size(); ++c)
            t.Lignes[r][c] = tot[c];
    }
    return r;
}

bool AjoutColonneChiAff(TableChiAff &t)
{
    if (t.NbColonnes >= NbColMaxChiAff)
        return false;
    ++t.NbColonnes;
    Normalise(t);
    return true;
}

QString LargeursParDefaut(QStringView defLarge, int nbColonnes)
{
    const QList<QStringView> f = defLarge.split(u',');
    const QString premier = f.value(0).trimmed().toString();
    const QString second = f.value(1).trimmed().toString();
    QString w = premier;
    for (int c = 1; c < nbColonnes; ++c)
        w += QStringLiteral(", ") + second;
    return w;
}

QString LargeursAjoutColonne(QStringView w, int f)
{
    const QList<QStringView> champs = w.split(u',');
    const QStringView copie = f >= 1 && f <= champs.size() ? champs[f - 1] : champs.last();
    return w.toString() + QStringLiteral(", ") + copie.trimmed().toString();
}

ResultatSuppChiAff SuppLignesChiAff(TableChiAff &t, QList<bool> &selection, int posTot,
                                    bool masqValNul,
                                    const std::function<ReponseSupp(int ligne)> &question,
                                    const std::function<int()> &messageTotal)
{
    ResultatSuppChiAff res;
    CherchLignTot(t, posTot, masqValNul);
    selection.resize(t.NbLignes());

    int reponse = 2; // 2 ask, 1 delete and ask again, 3 delete all, 4 stop, 0 closed
    bool sonCoupe = false;
    bool unSelectionne = false;
    int basSuppr = -1;
    std::vector<char> suppr(size_t(t.NbLignes()), 0);
    for (int i = t.NbLignes() - 1; i >= 0; --i) {
        if (!selection[i])
            continue;
        unSelectionne = true;
        if (i == t.LignDuTotal) {
            ++res.NbMessagesTotal;
            const int b = messageTotal ? messageTotal() : 0;
            reponse = b == 1 ? 2 : b == 2 ? 4 : 0;
            continue;
        }
        if (reponse == 1 || reponse == 2) {
            ++res.NbQuestions;
            const ReponseSupp rep = question ? question(i) : ReponseSupp{};
            reponse = rep.Bouton >= 1 && rep.Bouton <= 3 ? rep.Bouton : 0;
            if (reponse == 2 && rep.Shift)
                reponse = 4;
        }
        if (reponse == 1 || reponse == 3) {
            suppr[size_t(i)] = 1;
            ++res.NbSupprimes;
            if (basSuppr < 0)
                basSuppr = i;
            if (!sonCoupe) {
                ++res.NbWhit;
                sonCoupe = reponse == 3;
            }
        }
    }
    if (!unSelectionne)
        ++res.NbBips;
    if (res.NbSupprimes == 0)
        return res;

    qsizetype w = 0;
    int total = t.LignDuTotal;
    for (qsizetype i = 0; i < t.Lignes.size(); ++i) {
        if (suppr[size_t(i)]) {
            if (i < t.LignDuTotal)
                --total;
            continue;
        }
        if (w != i) {
            t.Lignes[w] = std::move(t.Lignes[i]);
            selection[w] = selection[i];
        }
        ++w;
    }
    t.Lignes.resize(w);
    selection.resize(w);
    t.LignDuTotal = total;

    const int ligne = std::min(basSuppr - (res.NbSupprimes - 1), t.NbLignes() - 1);
    if (ligne >= 0) {
        selection[ligne] = true;
        res.LigneAjoutee = ligne;
    }
    if (t.NbLignes() > 1) {
        for (int col = 1; col < t.NbColonnes; ++col)
            CalculTotCol(t, col, posTot, masqValNul);
    }
    return res;
}

} // namespace Store
