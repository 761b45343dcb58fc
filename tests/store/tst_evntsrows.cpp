/*
 * Tests how event rows are built, sorted, placed and deleted. FaireLignesEvnts turns a base's four
 * parallel event lists (TbEvntChM, TbEvntDate, TbEvntTxt, TbEvntNoF) and the birth dates that
 * records point to in TabDateNaiss into rows, with one today line added among them.
 * TrierLignesEvnts, OrdreLignesEvnts and PlaceLigneEvnt must all agree with one stable sort per
 * column. SuppEvnts walks the selected rows and, with Alt or Control, a purge, asking a
 * caller-supplied question for each row. After each deletion it keeps the base lists, the rows and
 * the selection flags in step.
 */
#include "fichetest.h"
#include "printers.h"
#include "store/evntsrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>

namespace tst_evntsrows {

using namespace Store;
using testsupport::AddEvnt;

namespace {

// Dates are built at noon, the time the event lists store. That lets a DateHeure built here
// compare equal to one read back from TbEvntDate, as the AjoutEvnt check further down does after
// adding at 17:45.
DateHeure J(int y, int m, int d)
{
    return DateHeure::FromParts(y, m, d, 12, 0, 0);
}

// The birthday of the current year is kept while it lies at most 182 days away on either side; at
// 183 days the other year's is taken. For example, from 2023-03-01, 30 August is 30+30+31+30+31+30
// = 182 days ahead and stays in 2023, while 31 August is 183 days ahead and becomes 2022-08-31.
TEST(EventsBirthday, NearestOccurrenceWithinHalfAYear)
{
    struct Case
    {
        const char *what;
        DateHeure jour, naissance;
        QDate attendu;
    } cases[] = {
        {"182 days ahead keeps the year", J(2023, 3, 1), J(1980, 8, 30), QDate(2023, 8, 30)},
        {"183 days ahead goes back a year", J(2023, 3, 1), J(1980, 8, 31), QDate(2022, 8, 31)},
        {"182 days back keeps the year", J(2023, 8, 31), J(1990, 3, 2), QDate(2023, 3, 2)},
        {"183 days back goes forward a year", J(2023, 8, 31), J(1990, 3, 1), QDate(2024, 3, 1)},
        {"today", J(2023, 5, 5), J(1970, 5, 5), QDate(2023, 5, 5)},
        {"29 February in a year without it rolls to 1 March", J(2023, 1, 10), J(2000, 2, 29),
         QDate(2023, 3, 1)},
        {"29 February in a leap year", J(2024, 1, 10), J(2000, 2, 29), QDate(2024, 2, 29)},
        {"29 February moved forward into a leap year", J(2023, 11, 1), J(2000, 2, 29),
         QDate(2024, 2, 29)},
        {"29 February moved back into a year without it", J(2025, 12, 1), J(2000, 2, 29),
         QDate(2026, 3, 1)},
        {"new year's eve, birthday 1 January", J(2023, 12, 31), J(1999, 1, 1), QDate(2024, 1, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProchainAnniv(c.naissance, c.jour).date, c.attendu) << c.what;
    // A null birth date gives a null result rather than a date.
    EXPECT_TRUE(ProchainAnniv(DateHeure(), J(2023, 1, 1)).isNull());
}

// Names are joined by a space and the function and establishment go in parentheses; an empty
// function drops its space, but an empty establishment leaves the space after the function, as
// "(Gérante )" shows.
TEST(EventsBirthday, PersonText)
{
    struct Case
    {
        const char *prenom, *nom, *fnct, *ets, *attendu;
    } cases[] = {
        {"Anne", "Roy", "Gérante", "Acme", "Anne Roy (Gérante Acme)"},
        {"Anne", "", "", "Acme", "Anne (Acme)"},
        {"", "Roy", "", "Acme", "Roy (Acme)"},
        {"", "", "", "Acme", "(Acme)"},
        {"", "", "Gérante", "", "(Gérante )"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextePersonne(QString::fromUtf8(c.prenom), QString::fromUtf8(c.nom),
                                QString::fromUtf8(c.fnct), QString::fromUtf8(c.ets)),
                  QString::fromUtf8(c.attendu));
}

// Person fields are TAB-led lists with one item per person, so "\t0\t1" is two persons whose birth
// dates are TabDateNaiss slots 0 and 1. The establishment name is also given a leading TAB.
Fiche Rec(const QString &nom, const QString &persDateId, const QString &prenoms = {},
          const QString &noms = {}, const QString &fncts = {})
{
    Fiche f;
    f.setCP_NomFich(nom);
    f.setCPEtsNom(u'\t' + nom);
    f.setCPPersDateId(persDateId);
    f.setCPPersPrenom(prenoms);
    f.setCPPersNom(noms);
    f.setCPPersFnct(fncts);
    return f;
}

TEST(EventsRows, BuildOrderColumnsAndTodayLine)
{
    BaseDonnees bd;
    // Slot 1 is a null date, so Acme's second person (Bob Le) yields no birthday row.
    bd.TabDateNaiss = {J(1980, 6, 10), DateHeure(), J(1975, 6, 10)};
    bd.Fiches = {Rec("Acme", "\t0\t1", "\tAnne\tBob", "\tRoy\tLe"),
                 Rec("Zeta", "\t2", "\t", "\tMarc", "\tChef")};
    AddEvnt(bd, true, J(2023, 6, 10), "Livraison", 1);
    AddEvnt(bd, false, J(2023, 1, 2), "Relance", -1);

    // The 8:30 time of "now" must not matter: the today line's key is still the bare day.
    const ListeLignEvnts l = FaireLignesEvnts(bd, DateHeure::FromParts(2023, 6, 10, 8, 30), 1);
    EXPECT_TRUE(l.Erreurs.isEmpty()) << l.Erreurs.join(u'|').toStdString();
    ASSERT_EQ(l.Lignes.size(), 5); // 2 events, today, 2 birthdays (the null slot gives none)

    const LignEvnt &e0 = l.Lignes[0];
    EXPECT_EQ(e0.Marque, MarqEvntImportant.toString());
    EXPECT_EQ(e0.DateTxt, DateHeureToTxt(J(2023, 6, 10), 1, 0));
    EXPECT_EQ(e0.Texte, u"Livraison");
    EXPECT_EQ(e0.NoEvnt, 0);
    EXPECT_EQ(e0.NoFiche, 1);
    EXPECT_EQ(l.Lignes[1].Marque, MarqEvnt.toString());
    EXPECT_EQ(l.Lignes[1].NoFiche, -1);

    const LignEvnt &auj = l.Lignes[2];
    EXPECT_EQ(auj.Genre, GenreLignEvnt::AujDhui);
    EXPECT_EQ(auj.Marque, MarqAujDhui.toString());
    EXPECT_EQ(auj.Texte, u"Aujourd'hui");
    EXPECT_EQ(auj.NoEvnt, -1);
    EXPECT_EQ(auj.NoFiche, -1);
    EXPECT_EQ(auj.CleDate(), u"2023-06-10");

    const LignEvnt &a0 = l.Lignes[3];
    EXPECT_EQ(a0.Marque, MarqAnniv.toString());
    EXPECT_EQ(a0.DateTxt, DateHeureToTxt(J(1980, 6, 10), 1, 0)); // the birth date, its year
    EXPECT_EQ(a0.Texte, u"Anne Roy (Acme)");
    EXPECT_EQ(a0.NoFiche, 0);
    // A birthday row shows the birth date in DateTxt but sorts and keys on this year's occurrence
    // through CleDate.
    EXPECT_EQ(a0.CleDate(), u"2023-06-10");
    EXPECT_EQ(l.Lignes[4].Texte, u"Marc (Chef Zeta)");
    EXPECT_EQ(l.Lignes[4].NoFiche, 1);

    // Same day: the event, today and the birthdays keep their build order; the sort is stable.
    QList<LignEvnt> tri = l.Lignes;
    // Ascending on the date column puts Relance (2 January) first; the three rows of 10 June keep
    // their build order.
    TrierLignesEvnts(tri, 1, true);
    QStringList ordre;
    for (const LignEvnt &r : tri)
        ordre << r.Texte;
    EXPECT_EQ(ordre, (QStringList{"Relance", "Livraison", "Aujourd'hui", "Anne Roy (Acme)",
                                  "Marc (Chef Zeta)"}));
    // Descending reverses the days but not the ties: the rows of 10 June still come in build
    // order, which shows the sort is stable and not a reversed copy.
    TrierLignesEvnts(tri, 1, false);
    ordre.clear();
    for (const LignEvnt &r : tri)
        ordre << r.Texte;
    EXPECT_EQ(ordre, (QStringList{"Livraison", "Aujourd'hui", "Anne Roy (Acme)", "Marc (Chef Zeta)",
                                  "Relance"}));
    TrierLignesEvnts(tri, 2, true); // text column, letter case ignored
    // "Anne" sorts before "Aujourd'hui" and "Livraison" only when letter case is ignored.
    EXPECT_EQ(tri.first().Texte, u"Anne Roy (Acme)");
}

TEST(EventsRows, DateColumnSortsByDayWhateverTheOrder)
{
    BaseDonnees bd;
    AddEvnt(bd, false, J(2024, 1, 1), "b", -1);
    AddEvnt(bd, false, J(2023, 12, 31), "a", -1);
    AddEvnt(bd, false, J(2023, 2, 10), "d", -1);
    AddEvnt(bd, false, J(2023, 2, 2), "c", -1);
    // "Now" is 2020-01-01, before every event, so the today line sorts first. The others must come
    // out in chronological order across a month and a year boundary.
    QList<LignEvnt> l = FaireLignesEvnts(bd, J(2020, 1, 1), 1).Lignes;
    TrierLignesEvnts(l, 1, true);
    QStringList ordre;
    for (const LignEvnt &r : l)
        ordre << r.Texte;
    EXPECT_EQ(ordre, (QStringList{"Aujourd'hui", "c", "d", "a", "b"}));
}

// A row placed among sorted rows lands where the sort of the rows with it appended puts it (after
// the rows it ties with), on every column and in both directions; rows out of that order, or a
// column outside the list, give no place.
TEST(EventsRows, PlaceOfANewRowIsTheSortsPlace)
{
    BaseDonnees bd;
    // Texts repeat up to letter case and days repeat, so nearly every column has ties. Importance
    // alternates with k % 2, and links cycle through -1, 0 and 1.
    const char *textes[] = {"b", "A", "c", "a", "B", "d", "a"};
    const DateHeure jours[] = {J(2024, 1, 1), J(2023, 12, 31), J(2024, 1, 1), J(2023, 2, 10),
                               J(2023, 2, 2), J(2024, 1, 1),   J(2023, 2, 2)};
    for (int k = 0; k < 7; ++k)
        AddEvnt(bd, k % 2 == 0, jours[k], textes[k], k % 3 - 1);
    const QList<LignEvnt> base = FaireLignesEvnts(bd, J(2023, 6, 1), 1).Lignes;
    // Each key joins text, day, event number and record number, so two rows that tie on the sorted
    // column still differ and a misplaced tie shows.
    const auto cles = [](const QList<LignEvnt> &l) {
        QStringList c;
        for (const LignEvnt &r : l)
            c << QStringLiteral("%1|%2|%3|%4")
                     .arg(r.Texte, r.CleDate())
                     .arg(r.NoEvnt)
                     .arg(r.NoFiche);
        return c;
    };
    // Columns 0 to 5 are the valid ones; 6 and -1 are checked further down to give no place.
    for (int colonne = 0; colonne <= 5; ++colonne) {
        for (const bool croissant : {true, false}) {
            for (int k = 0; k < base.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "column " << colonne
                                                << (croissant ? " up" : " down") << ", row " << k);
                // Each row in turn as the new one, placed among the others sorted.
                QList<LignEvnt> autres = base;
                const LignEvnt nouvelle = autres.takeAt(k);
                TrierLignesEvnts(autres, colonne, croissant);
                QList<LignEvnt> attendu = autres;
                attendu.append(nouvelle);
                TrierLignesEvnts(attendu, colonne, croissant);
                // The place must equal where a stable sort of the list with the row appended puts
                // it, so it comes after every row it ties with.
                const qsizetype place = PlaceLigneEvnt(autres, nouvelle, colonne, croissant);
                ASSERT_GE(place, 0);
                autres.insert(place, nouvelle);
                EXPECT_EQ(cles(autres), cles(attendu));
            }
        }
    }
    // Out of order: a row re-dated in place, or sorted on another column.
    QList<LignEvnt> l = base;
    TrierLignesEvnts(l, 1, true);
    // Re-dating the first row to 2030 leaves the list out of date order. PlaceLigneEvnt must
    // notice this and return -1 instead of a wrong place.
    l[0].Jour = QDate(2030, 1, 1);
    EXPECT_EQ(PlaceLigneEvnt(l, base[0], 1, true), -1);
    TrierLignesEvnts(l, 2, true);
    EXPECT_EQ(PlaceLigneEvnt(l, base[0], 1, true), -1);
    EXPECT_EQ(PlaceLigneEvnt(l, base[0], 6, true), -1);
    EXPECT_EQ(PlaceLigneEvnt(l, base[0], -1, true), -1);
    // Any row placed into an empty list lands at 0.
    EXPECT_EQ(PlaceLigneEvnt({}, base[0], 1, true), 0);
}

TEST(EventsRows, OrderOfTheRowsIsTheStableSortsWhateverRunsTheyStandIn)
{
    // Many ties on every column, each tie told apart by the other columns (and the date text,
    // the row's own number), so that a row put before another it ties with shows.
    const auto faire = [](int k) {
        LignEvnt l;
        // Each column cycles with its own period (3, 5, 4, 6 and 11 days), so ties fall
        // differently on every column. DateTxt is the row's own number and tells all rows apart.
        l.Marque = (k % 3 ? MarqEvnt : MarqEvntImportant).toString();
        l.Texte = QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a"),
                              QStringLiteral("B"), QString()}[k % 5];
        l.NoEvnt = k % 4 - 1;
        l.NoFiche = k % 6;
        // k * 7 % 11 spreads days over 0 to 10 out of step with k, so sorted order differs from
        // build order.
        l.Jour = QDate(2024, 1, 1).addDays(k * 7 % 11);
        l.DateTxt = QString::number(k);
        return l;
    };
    const auto texte = [](const QList<LignEvnt> &l) {
        QStringList t;
        for (const LignEvnt &r : l)
            t << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(r.Marque, r.Texte)
                     .arg(r.NoEvnt)
                     .arg(r.NoFiche)
                     .arg(r.Jour.toString(Qt::ISODate), r.DateTxt);
        return t;
    };
    // A fixed seed keeps the shuffled lists the same from run to run.
    std::mt19937 alea(7);
    // The sizes 0, 1 and 2 cover empty and trivial lists, and the larger ones give long runs.
    for (const int n : {0, 1, 2, 3, 40, 301}) {
        QList<LignEvnt> base;
        for (int k = 0; k < n; ++k)
            base.append(faire(k));
        for (int colonne = 0; colonne <= 5; ++colonne) {
            for (const bool croissant : {true, false}) {
                QList<LignEvnt> triee = base;
                TrierLignesEvnts(triee, colonne, croissant);
                QList<LignEvnt> inverse(triee.crbegin(), triee.crend());
                QList<LignEvnt> melangee = base;
                std::shuffle(melangee.begin(), melangee.end(), alea);
                // Sorted, then one row re-dated in place, or moved elsewhere, or a few swapped.
                QList<LignEvnt> redatee = triee, deplacee = triee, echangees = triee;
                // The indices n / 2, n - 1 and k + 3 need more than two rows; with fewer, these
                // variants stay equal to the sorted list.
                if (n > 2) {
                    redatee[n / 2].Jour = QDate(2023, 6, 1);
                    deplacee.move(n - 1, 1);
                    for (int k = 0; k + 3 < n; k += 9)
                        std::swap(echangees[k], echangees[k + 3]);
                }
                // All rows are equal here, so any order is a tie and stability alone decides the
                // result.
                const QList<LignEvnt> uniformes(n, faire(0));
                for (const QList<LignEvnt> &lignes :
                     {base, triee, inverse, melangee, redatee, deplacee, echangees, uniformes}) {
                    SCOPED_TRACE(testing::Message() << n << " rows, column " << colonne
                                                    << (croissant ? " up" : " down"));
                    // The result is a list of indices into lignes; taken in order, they must give
                    // the same rows as sorting lignes itself.
                    const QList<int> ordre = OrdreLignesEvnts(lignes, colonne, croissant);
                    ASSERT_EQ(ordre.size(), lignes.size());
                    QList<LignEvnt> obtenu;
                    for (const int i : ordre)
                        obtenu.append(lignes.at(i));
                    // The rows sorted themselves (a stable sort of the rows with the same order).
                    QList<LignEvnt> parTri = lignes;
                    TrierLignesEvnts(parTri, colonne, croissant);
                    EXPECT_EQ(texte(obtenu), texte(parTri));
                }
            }
        }
    }
}

TEST(EventsRows, FaultsAreReportedAndSkipped)
{
    struct Case
    {
        const char *what;
        QString persDateId;
        int nbAnniv;
        int nbErreurs;
        const char *erreur;
    } cases[] = {
        {"empty slot item", "\t\t0", 1, 1, "TpTextA is '' !"},
        {"slot -1", "\t-1\t0", 1, 1, "TampNbre = -1\nFin_iNbre = 0"},
        {"slot past the store", "\t7\t0", 1, 1, "TampNbre = 7\nFin_iNbre = 0"},
        {"not a number", "\tx\t0", 1, 1, "TampNbre = x\nFin_iNbre = 0"},
    };
    for (const Case &c : cases) {
        BaseDonnees bd;
        bd.TabDateNaiss = {J(1980, 1, 1)};
        bd.Fiches = {Rec("Acme", c.persDateId)};
        const ListeLignEvnts l = FaireLignesEvnts(bd, J(2023, 1, 1), 1);
        EXPECT_EQ(l.Lignes.size(), 1 + c.nbAnniv) << c.what;
        ASSERT_EQ(l.Erreurs.size(), c.nbErreurs) << c.what;
        EXPECT_TRUE(
            l.Erreurs[0].startsWith(u"Error ! Please contact the authors, FaireListeEvnts\n"))
            << c.what;
        EXPECT_TRUE(l.Erreurs[0].endsWith(QString::fromUtf8(c.erreur))) << c.what;
    }

    // Event lists of unequal length: reported, and walked to the shortest.
    BaseDonnees bd;
    AddEvnt(bd, false, J(2023, 1, 1), "a", -1);
    AddEvnt(bd, false, J(2023, 1, 2), "b", -1);
    // TbEvntTxt is now one shorter than the other lists, so only one event row is built, plus the
    // today line.
    bd.TbEvntTxt.removeLast();
    const ListeLignEvnts l = FaireLignesEvnts(bd, J(2023, 1, 1), 1);
    ASSERT_EQ(l.Erreurs.size(), 1);
    EXPECT_EQ(l.Erreurs[0],
              u"Error ! Please contact the authors, FaireListeEvnt.\nThe TbEvnt should be equal !");
    EXPECT_EQ(l.Lignes.size(), 2);
}

TEST(EventsRows, SlotsBeyondSixteenBitsNameTheRightPerson)
{
    BaseDonnees bd;
    // A count past 65535 checks that slot numbers are not cut to 16 bits. Record j holds slots 2j
    // and 2j+1, so the row for slot k must name record k / 2.
    const int n = 100'000;
    bd.TabDateNaiss.reserve(n);
    for (int i = 0; i < n; ++i)
        bd.TabDateNaiss.append(DateHeure(QDate(1950, 1, 1).addDays(i % 20000), QTime(12, 0)));
    for (int j = 0; j < n / 2; ++j)
        bd.Fiches.append(Rec(QString::number(j),
                             u'\t' + QString::number(2 * j) + u'\t' + QString::number(2 * j + 1),
                             QStringLiteral("\tA\tB")));
    const ListeLignEvnts l = FaireLignesEvnts(bd, J(2023, 6, 1), 1);
    EXPECT_TRUE(l.Erreurs.isEmpty());
    ASSERT_EQ(l.Lignes.size(), 1 + n);
    for (int k : {0, 32767, 32768, 65535, 65536, 99999}) {
        // There are no events, so the today line is row 0 and slot k's birthday is row 1 + k.
        const LignEvnt &r = l.Lignes[1 + k];
        EXPECT_EQ(r.NoFiche, k / 2) << k;
        EXPECT_EQ(r.DateTxt, DateHeureToTxt(bd.TabDateNaiss[k], 1, 0)) << k;
    }
}

TEST(EventsRows, TodayLineAndScrollPositions)
{
    struct Case
    {
        int ligne, defil;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {10, 8}};
    for (const Case &c : cases) {
        TrouveAujDhui t;
        t.Ligne = c.ligne;
        EXPECT_EQ(t.PositionDefil(), c.defil) << c.ligne;
    }
    EXPECT_EQ(ChercheAujDhui({}).Cle, QString());
    EXPECT_EQ(ChercheAujDhui({}).Ligne, -1);

    // With no events and no birth dates, the only row built is the today line.
    QList<LignEvnt> l = FaireLignesEvnts(BaseDonnees(), J(2023, 4, 5), 0).Lignes;
    l.append(l.first()); // a second today line: the last one counts, the caller reports
    const TrouveAujDhui t = ChercheAujDhui(l);
    EXPECT_EQ(t.Cle, u"2023-04-05");
    EXPECT_EQ(t.Ligne, 1);
    EXPECT_EQ(t.NbTrouvees, 2);

    struct Keep
    {
        int ancienne, nb, attendu;
    } keeps[] = {{5, 10, 5}, {12, 10, 9}, {-3, 10, 0}, {4, 0, 0}, {0, 1, 0}};
    for (const Keep &k : keeps)
        EXPECT_EQ(PositionGardee(k.ancienne, k.nb), k.attendu);
}

TEST(EventsAdd, ProposedDayAndStoredText)
{
    struct Case
    {
        DateHeure maintenant;
        QDate attendu;
    } cases[] = {
        {DateHeure::FromParts(2023, 11, 15, 9, 5), QDate(2024, 1, 15)},
        {DateHeure::FromParts(2023, 12, 31, 23, 0), QDate(2024, 3, 2)},
        {DateHeure::FromParts(2023, 6, 30, 1, 0), QDate(2023, 8, 30)},
        {DateHeure::FromParts(2023, 10, 31, 1, 0), QDate(2023, 12, 31)},
    };
    for (const Case &c : cases) {
        const DateHeure d = DateProposeeEvnt(c.maintenant);
        // Whatever the hour of "now", the proposed day comes at noon.
        EXPECT_EQ(d.date, c.attendu);
        EXPECT_EQ(d.time, QTime(12, 0));
    }

    BaseDonnees bd;
    // The second record's name is 70 letters long, to test how the stored text is cut.
    bd.Fiches = {Rec("Acme", {}), Rec(QString(70, u'x'), {})};
    AddEvnt(bd, false, J(2023, 1, 1), "old", -1);
    struct Add
    {
        int noFiche;
        int noAttendu;
        QString texte;
    } adds[] = {
        {0, 0, "Acme "}, {1, 1, QString(60, u'x')}, {-1, -1, ""}, {-2, -1, ""}, {9, -1, ""},
    };
    // One event already exists, so the first added event has number 1.
    int k = 1;
    for (const Add &a : adds) {
        // The time 17:45 is not kept: the stored date is noon of that day.
        const LignEvnt l = AjoutEvnt(bd, DateHeure::FromParts(2023, 3, 4, 17, 45), a.noFiche, 1);
        EXPECT_EQ(l.NoEvnt, k);
        EXPECT_EQ(l.NoFiche, a.noAttendu);
        EXPECT_EQ(l.Texte, a.texte);
        EXPECT_EQ(l.Marque, MarqEvnt.toString());
        EXPECT_EQ(bd.TbEvntTxt[k], a.texte); // the text shown is the text stored
        EXPECT_EQ(bd.TbEvntNoF[k], a.noAttendu);
        EXPECT_EQ(bd.TbEvntDate[k], J(2023, 3, 4));
        EXPECT_FALSE(bd.TbEvntChM[k]);
        ++k;
    }
    // TAB, CR and LF are removed, not replaced, and the text is then cut to 60 characters.
    EXPECT_EQ(NettoieTexteEvnt(QStringLiteral("a\tb\r\nc") + QString(70, u'z')).size(), 60);
    EXPECT_EQ(NettoieTexteEvnt(QStringLiteral("a\tb\r\nc")), u"abc");
}

// ---- Deleting and purging ---------------------------------------------------------------

struct Scenario
{
    BaseDonnees bd;
    QList<LignEvnt> lignes;
    // One flag per row of lignes, in step with it; SuppEvnts reads the flags and updates them.
    QList<bool> sel;
};

// Six events (0 to 5), dated 2023-01-01 + k days unless given, then today (2023-01-10).
Scenario Six(const QList<QDate> &jours = {}, const QList<bool> &importants = {})
{
    Scenario s;
    for (int k = 0; k < 6; ++k)
        AddEvnt(s.bd, importants.value(k),
                jours.isEmpty() ? J(2023, 1, 1 + k) : DateHeure(jours[k], QTime(12, 0)),
                QString::number(k), -1);
    // Today (2023-01-10) falls after the default days 1 to 6 January, so the today line is row 6.
    s.lignes = FaireLignesEvnts(s.bd, J(2023, 1, 10), 1).Lignes;
    s.sel = QList<bool>(s.lignes.size(), false);
    return s;
}

QStringList Textes(const Scenario &s)
{
    QStringList t;
    // The event number lets the checks see that the events were renumbered after a deletion; the
    // today line shows -1.
    for (const LignEvnt &l : s.lignes)
        t << l.Texte + u'=' + QString::number(l.NoEvnt);
    return t;
}

struct Repondeur
{
    std::deque<ReponseSupp> reponses;
    QStringList vus;
    // Answers are given in the order the questions come, and each row asked about is recorded.
    // Once the scripted answers run out, a default ReponseSupp is returned.
    QuestionSupp fn()
    {
        return [this](const LignEvnt &l) {
            vus << l.Texte;
            ReponseSupp r;
            if (!reponses.empty()) {
                r = reponses.front();
                reponses.pop_front();
            }
            return r;
        };
    }
};

// Questions come from the bottom row up, so selection {1, 4} asks about "4" first. As the cases
// show, answer 1 deletes the row, 2 keeps it (and stops the series with Shift), 3 deletes every
// remaining selected row, and 0 (question closed) stops. NbWhit counts deleting answers, not
// events: one delete-all answer gives 1. The row that followed the bottom-most deleted one becomes
// selected and is reported in LigneAjoutee.
TEST(EventsDelete, SelectionSeriesWithEachAnswer)
{
    struct Case
    {
        const char *what;
        QList<int> selectionnees;
        std::deque<ReponseSupp> reponses;
        QStringList vus;
        QStringList restent; // text=event index
        int whit, bips, ajoutee;
        QList<int> selectionFinale;
    } cases[] = {
        {"1 and 4, both deleted",
         {1, 4},
         {{1, false}, {1, false}},
         {"4", "1"},
         {"0=0", "2=1", "3=2", "5=3", "Aujourd'hui=-1"},
         2,
         0,
         3,
         {3}},
        {"three, delete all at the first",
         {1, 2, 3},
         {{3, false}},
         {"3"},
         {"0=0", "4=1", "5=2", "Aujourd'hui=-1"},
         1,
         0,
         1,
         {1}},
        {"three, keep with Shift: stop",
         {1, 2, 3},
         {{2, true}},
         {"3"},
         {"0=0", "1=1", "2=2", "3=3", "4=4", "5=5", "Aujourd'hui=-1"},
         0,
         0,
         -1,
         {1, 2, 3}},
        {"delete, keep, delete",
         {1, 2, 3},
         {{1, false}, {2, false}, {1, false}},
         {"3", "2", "1"},
         {"0=0", "2=1", "4=2", "5=3", "Aujourd'hui=-1"},
         2,
         0,
         2,
         {1, 2}},
        {"closed question stops",
         {2, 3},
         {{0, false}},
         {"3"},
         {"0=0", "1=1", "2=2", "3=3", "4=4", "5=5", "Aujourd'hui=-1"},
         0,
         0,
         -1,
         {2, 3}},
        {"bottom event, the new last row is selected",
         {5},
         {{1, false}},
         {"5"},
         {"0=0", "1=1", "2=2", "3=3", "4=4", "Aujourd'hui=-1"},
         1,
         0,
         5,
         {5}},
        {"nothing selected: a beep",
         {},
         {},
         {},
         {"0=0", "1=1", "2=2", "3=3", "4=4", "5=5", "Aujourd'hui=-1"},
         0,
         1,
         -1,
         {}},
        {"today line alone: a beep, it stays selected",
         {6},
         {},
         {},
         {"0=0", "1=1", "2=2", "3=3", "4=4", "5=5", "Aujourd'hui=-1"},
         0,
         1,
         -1,
         {6}},
    };
    for (Case &c : cases) {
        Scenario s = Six();
        for (int r : c.selectionnees)
            s.sel[r] = true;
        Repondeur rep{c.reponses, {}};
        const ResultatSuppEvnts res = SuppEvnts(s.bd, s.lignes, s.sel, false, true, rep.fn());
        EXPECT_EQ(rep.vus, c.vus) << c.what;
        EXPECT_EQ(Textes(s), c.restent) << c.what;
        EXPECT_EQ(res.NbWhit, c.whit) << c.what;
        EXPECT_EQ(res.NbBips, c.bips) << c.what;
        EXPECT_EQ(res.LigneAjoutee, c.ajoutee) << c.what;
        QList<int> selFinale;
        for (int i = 0; i < s.sel.size(); ++i)
            if (s.sel[i])
                selFinale << i;
        EXPECT_EQ(selFinale, c.selectionFinale) << c.what;
        // The four lists stay in step with the rows.
        EXPECT_EQ(s.bd.TbEvntTxt.size(), s.lignes.size() - 1) << c.what;
        EXPECT_EQ(s.bd.TbEvntChM.size(), s.bd.TbEvntTxt.size());
        EXPECT_EQ(s.bd.TbEvntDate.size(), s.bd.TbEvntTxt.size());
        EXPECT_EQ(s.bd.TbEvntNoF.size(), s.bd.TbEvntTxt.size());
        // Each remaining row's event number must still point at its own text after the
        // renumbering.
        for (const LignEvnt &l : s.lignes)
            if (l.NoEvnt >= 0) {
                EXPECT_EQ(s.bd.TbEvntTxt[l.NoEvnt], l.Texte) << c.what;
            }
    }
}

// With Alt, the events dated before today are taken instead of the selection: unmarked ones alone,
// or with Control the important ones too. Control alone works on the selection, where the selected
// today line draws a beep.
TEST(EventsDelete, PurgeWithEachModifier)
{
    // Events 0 and 1 unmarked yesterday, 2 important yesterday, 3 unmarked today, 4 and 5 later.
    const QList<QDate> jours = {QDate(2023, 1, 9),  QDate(2023, 1, 9), QDate(2023, 1, 9),
                                QDate(2023, 1, 10), QDate(2023, 2, 1), QDate(2023, 3, 1)};
    const QList<bool> imp = {false, false, true, false, false, false};
    struct Case
    {
        const char *what;
        bool alt, ctrl;
        QStringList vus;
    } cases[] = {
        {"Alt: unmarked older events only", true, false, {"1", "0"}},
        {"Alt and Control: important ones too", true, true, {"2", "1", "0"}},
        {"Control alone: the selection", false, true, {"4"}},
    };
    for (const Case &c : cases) {
        Scenario s = Six(jours, imp);
        s.sel[4] = true;
        s.sel[6] = true; // the today line
        // Five deleting answers are more than any case asks for.
        Repondeur rep{std::deque<ReponseSupp>(5, ReponseSupp{1, false}), {}};
        const ResultatSuppEvnts res = SuppEvnts(s.bd, s.lignes, s.sel, c.alt, c.ctrl, rep.fn());
        EXPECT_EQ(rep.vus, c.vus) << c.what;
        EXPECT_EQ(res.NbSupprimes, c.vus.size()) << c.what;
        if (c.alt) {
            // Every row deselected, then the row after the bottom-most removed one selected.
            int nbSel = 0;
            for (bool b : s.sel)
                nbSel += b ? 1 : 0;
            EXPECT_EQ(nbSel, 1) << c.what;
            EXPECT_EQ(res.LigneAjoutee, 0) << c.what;
            EXPECT_EQ(res.NbBips, 0) << c.what;
        } else {
            EXPECT_EQ(res.NbBips, 1) << c.what; // the selected today line
        }
    }

    // Nothing older than today: every row deselected and one beep.
    Scenario s = Six(QList<QDate>(6, QDate(2023, 5, 1)));
    s.sel[2] = true;
    Repondeur rep;
    const ResultatSuppEvnts res = SuppEvnts(s.bd, s.lignes, s.sel, true, false, rep.fn());
    EXPECT_TRUE(res.RienPris);
    EXPECT_EQ(res.NbBips, 1);
    EXPECT_TRUE(rep.vus.isEmpty());
    EXPECT_FALSE(s.sel.contains(true));

    // Alt without a today line works on the selection.
    Scenario s2 = Six();
    // Without a today line there is no "before today" to purge against, so Alt falls back to the
    // selection.
    s2.lignes.removeLast();
    s2.sel.removeLast();
    s2.sel[3] = true;
    Repondeur rep2{{{1, false}}, {}};
    SuppEvnts(s2.bd, s2.lignes, s2.sel, true, false, rep2.fn());
    EXPECT_EQ(rep2.vus, QStringList{"3"});
}

TEST(EventsDelete, RowsOutOfStepWithTheLists)
{
    // A row naming an event past the lists: a beep, skipped; the lists of unequal length are
    // walked to the shortest and never read past their end.
    Scenario s = Six();
    // Rows 4 and 5 now name events past the shortest list; selecting row 5 must draw a beep and
    // leave every list unread past its end.
    s.bd.TbEvntNoF.resize(4); // events 4 and 5 are missing from one list
    s.sel[5] = true;
    s.sel[1] = true;
    Repondeur rep{{{1, false}}, {}};
    const ResultatSuppEvnts res = SuppEvnts(s.bd, s.lignes, s.sel, false, false, rep.fn());
    EXPECT_EQ(rep.vus, QStringList{"1"});
    EXPECT_EQ(res.NbBips, 1);
    EXPECT_EQ(res.NbSupprimes, 1);
    // Deleting event 1 shortens every list by one from its own length, so the lists stay unequal:
    // TbEvntNoF goes from 4 to 3 and TbEvntChM from 6 to 5.
    EXPECT_EQ(s.bd.TbEvntNoF.size(), 3);
    EXPECT_EQ(s.bd.TbEvntChM.size(), 5);
    // The rows below the deleted one move up and their event numbers drop by one.
    EXPECT_EQ(s.lignes[1].Texte, u"2");
    EXPECT_EQ(s.lignes[1].NoEvnt, 1);
}

} // namespace

} // namespace tst_evntsrows
