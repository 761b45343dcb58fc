// The record list's rows built from a snapshot and the filter parameters, without a window.

#include "faketarget.h"
#include "session/listthread.h"
#include "system/parts.h"

#include <algorithm>
#include <numeric>
#include <ostream>

#include <gtest/gtest.h>

namespace tst_listbuild {

namespace {

using Champs = std::array<bool, Recherche::NbChamps>;

Champs Only(std::initializer_list<int> ks)
{
    Champs c{};
    for (int k : ks)
        c[k] = true;
    return c;
}

Champs All()
{
    Champs c{};
    c.fill(true);
    return c;
}

Recherche::Params Text(const QString &t, Champs c = All())
{
    Recherche::Params p;
    p.ThrPt2 = t;
    p.ThrPdT = c;
    return p;
}

Recherche::Params Filters(const QString &types, const QString &ranks, const QString &brand)
{
    Recherche::Params p;
    p.ThrPtT = {types, ranks, brand};
    return p;
}

QList<int> Kept(const ListBuildResult &r)
{
    QList<int> nos;
    for (const QString &row : r.rows)
        nos << row.section(u'\t', 9, 9).toInt();
    return nos;
}

// A small index where each record tests one way of matching.
QList<Fiche> Sample()
{
    QList<Fiche> l;
    Fiche a = MakeFiche(QStringLiteral("Dupont SA"), QStringLiteral("cl"), QStringLiteral("3★"));
    a.setCPEtsVille(QStringLiteral("\tLyon\tParis"));
    a.setCP_Marque(QStringLiteral("Sunrise    Acme"));
    l << a; // 0
    Fiche b = MakeFiche(QStringLiteral("Martin"), QStringLiteral("lP"), QStringLiteral("--"));
    b.setCP_SiteWeb(QStringLiteral("www.a.fr,www.b.fr"));
    b.setCP_Note(QStringLiteral("ligne un\r\nligne deux\rtrois"));
    l << b; // 1
    Fiche c = MakeFiche(QStringLiteral("Durand"), QStringLiteral("Au"), QStringLiteral("5★"));
    c.setCPPersNom(QStringLiteral("\tLéa\tÉmile"));
    c.setCP_CodeClient(QStringLiteral("C\t42"));
    c.setCP_Marque(QStringLiteral("Acme"));
    l << c; // 2
    Fiche d = MakeFiche(QStringLiteral("Vide"), QString(), QStringLiteral("1★"));
    d.setCPEtsNom(QString());
    l << d; // 3
    return l;
}

ListBuildOptions Opts()
{
    ListBuildOptions o;
    o.anneeCA = 2024;
    o.masqValNul = true;
    return o;
}

} // namespace

TEST(ListRow, TenFieldsWithTheRecordNumberLast)
{
    Fiche f = MakeFiche(QStringLiteral("Acme"), QStringLiteral("Fr"), QStringLiteral("4★"));
    f.setCPEtsNom(QStringLiteral("\tAcme\tAcme Nord"));
    f.setCPEtsCodePost(QStringLiteral("\t69001\t59000"));
    f.setCPEtsVille(QStringLiteral("\tLyon\tLille"));
    f.setCPEtsPays(QStringLiteral("\tFrance\tFrance"));
    Fiche none = MakeFiche(QStringLiteral("Rien"));
    none.setCPEtsNom(QString());

    const struct
    {
        Fiche f;
        int no;
        QString row;
    } cases[] = {
        {f, 0, QStringLiteral("Fr\t4★\tAcme\t69001\tLyon\tFrance\t\t\t2024-03-05 09:07:03\t0")},
        {f, 7, QStringLiteral("Fr\t4★\tAcme\t69001\tLyon\tFrance\t\t\t2024-03-05 09:07:03\t7")},
        {none, 123, QStringLiteral("Cl\t--\t\t\t\t\t\t\t2024-03-05 09:07:03\t123")},
    };
    for (const auto &c : cases) {
        const QString row = ListeFiches::LigneListe(c.f, c.no, 2024, true);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(row.count(u'\t'), 9);
    }
}

// A record's row reads its first columns in the record's texts: it gives exactly the cells, the
// text and the keys of the row made from that text, for records of every shape (several
// establishments, empty fields, values shared between records, a very long name, turnovers);
// the record changed or let go of afterwards leaves the row as it was built.
TEST(ListRow, ARecordsRowIsTheRowOfItsText)
{
    QList<Fiche> fiches = Sample();
    Fiche f = MakeFiche(QStringLiteral("Acme"), QStringLiteral("Fr"), QStringLiteral("4★"));
    f.setCPEtsNom(QStringLiteral("\tAcme\tAcme Nord"));
    f.setCPEtsCodePost(QStringLiteral("\t69001\t59000"));
    f.setCPEtsVille(QStringLiteral("\tLyon\tLille"));
    f.setCPEtsPays(QStringLiteral("\tFrance\tFrance"));
    f.setCP_ChiAff(QStringLiteral("2024-2\t12 500\t0\t7 000\r2024\t1\t2"));
    for (int k = 0; k < 3; ++k)
        fiches << f;
    Fiche longue = MakeFiche(QString(70000, u'n'));
    longue.setCPEtsVille(QStringLiteral("\t") + QString(70000, u'v'));
    fiches << longue;
    Fiche vide;
    vide.CP_DateModif = f.CP_DateModif;
    fiches << vide;
    for (qsizetype i = 0; i < fiches.size(); ++i) {
        SCOPED_TRACE(i);
        const ListRow r = ListRow::FromFiche(fiches.at(i), int(i) * 1000, 2024, false);
        const QString texte = ListeFiches::LigneListe(fiches.at(i), int(i) * 1000, 2024, false);
        const ListRow t = ListRow::FromText(texte);
        EXPECT_EQ(r.Text(), texte);
        for (int k = 0; k < Store::NbColLigneCP; ++k)
            EXPECT_EQ(r.cell(k), t.cell(k)) << k;
        EXPECT_EQ(r.caKey(0), t.caKey(0));
        EXPECT_EQ(r.caKey(1), t.caKey(1));
        EXPECT_EQ(r.noKey(), t.noKey());
        EXPECT_EQ(r.noKey().value, i * 1000);
        ListRow renumerotee = r;
        renumerotee.SetRecordNumberText(u"77");
        EXPECT_EQ(renumerotee.Text(),
                  texte.first(texte.lastIndexOf(u'\t') + 1) + QStringLiteral("77"));
        EXPECT_EQ(renumerotee.noKey().value, 77);
        EXPECT_EQ(r.Text(), texte);
        // A short record number lies in the row: renumbering a copy makes no text.
        EXPECT_EQ(renumerotee.ownTextData(), r.ownTextData());
    }
    // Record numbers on either side of the longest kept in the row, and texts that are no number,
    // one after the other on the same row and on copies of it.
    for (const int n : {5, 999999, 1000000, 123456789}) {
        SCOPED_TRACE(n);
        ListRow r = ListRow::FromFiche(f, n, 2024, false);
        const QString base = ListeFiches::LigneListe(f, n, 2024, false);
        const QString debut = base.first(base.lastIndexOf(u'\t') + 1);
        EXPECT_EQ(r.Text(), base);
        EXPECT_EQ(r.noKey().value, n);
        for (const QString &no :
             {QStringLiteral("1234567"), QStringLiteral("12"), QString(), QStringLiteral("abc"),
              QStringLiteral("9999999999"), QStringLiteral("654321")}) {
            const ListRow avant = r;
            r.SetRecordNumberText(no);
            EXPECT_EQ(r.Text(), debut + no) << no.toStdString();
            EXPECT_EQ(r.cell(Store::ColNoFiche), no);
            EXPECT_EQ(r.noKey(), ListOrder::NumKey(no));
            EXPECT_EQ(r.cell(Store::ColDateModif), u"2024-03-05 09:07:03");
            EXPECT_EQ(r.caKey(0).value, 12500);
            EXPECT_EQ(r.cell(Store::ColVille), u"Lyon");
            EXPECT_EQ(ListRow::FromText(r.Text()).cell(Store::ColNoFiche), no);
            EXPECT_NE(avant.Text(), r.Text());
        }
    }
    EXPECT_EQ(ListRow::FromFiche(f, 1, 2024, false).caKey(0).value, 12500);
    EXPECT_EQ(ListRow::FromFiche(f, 1, 2024, false).cell(Store::ColCAN1), u"0");

    const ListRow r = ListRow::FromFiche(f, 5, 2024, false);
    const QString avant = r.Text();
    f.setCPEtsVille(QStringLiteral("\tGrenoble"));
    f.setCP_Type(QStringLiteral("Au"));
    f = Fiche();
    fiches.clear();
    EXPECT_EQ(r.Text(), avant);
    EXPECT_EQ(r.cell(Store::ColVille), u"Lyon");
}

// A row whose text holds 65,536 units or more (a very long field) reads each field whole, and
// stays whole when renumbered, whatever side of that length the renumbering leaves it on.
TEST(ListRow, LongRowsKeepTheirFields)
{
    // The row's text holds n + 49 units: 65,535 at most with 16-bit starts, 65,536 and more with
    // its starts after its end; a record number of 20 digits makes it 18 units longer.
    for (const qsizetype n : {qsizetype(65468), qsizetype(65469), qsizetype(65486),
                              qsizetype(65487), qsizetype(200000)}) {
        SCOPED_TRACE(n);
        const QStringList champs = {QStringLiteral("Cl"),
                                    QStringLiteral("3★"),
                                    QString(n, u'x'),
                                    QStringLiteral("A\tB"),
                                    QString(),
                                    QStringLiteral("France"),
                                    QStringLiteral("1 000"),
                                    QStringLiteral("x"),
                                    QStringLiteral("2024-01-05 10:00:00"),
                                    QStringLiteral("12")};
        const ListRow r = ListRow::FromFields(champs);
        for (int k = 0; k < Store::NbColLigneCP; ++k)
            EXPECT_EQ(r.cell(k), champs.at(k)) << k;
        EXPECT_EQ(r.Text(), champs.join(u'\t'));
        EXPECT_EQ(r.caKey(0).value, 1000);
        EXPECT_TRUE(r.caKey(1).notNumber);
        EXPECT_EQ(r.noKey().value, 12);
        for (const QString &no : {QStringLiteral("3"), QString(20, u'9'), QString()}) {
            ListRow s = r;
            s.SetRecordNumberText(no);
            QStringList attendus = champs;
            attendus.last() = no;
            for (int k = 0; k < Store::NbColLigneCP; ++k)
                EXPECT_EQ(s.cell(k), attendus.at(k)) << k;
            EXPECT_EQ(s.Text(), attendus.join(u'\t'));
            EXPECT_EQ(s.noKey(), ListOrder::NumKey(no));
            EXPECT_EQ(s.caKey(0).value, 1000);
        }
        EXPECT_EQ(ListRow::FromText(champs.join(u'\t')).cell(Store::ColNomEts),
                  champs.at(Store::ColNomEts));
    }
}

TEST(SearchedText, EveryItemStandsBetweenBlanks)
{
    // Every searched array holds a value of its own, so a field that searches another's array
    // shows.
    Fiche f = MakeFiche(QStringLiteral("Acme"));
    f.setCPEtsNom(QStringLiteral("\tAcme\tAcme Nord"));
    f.setCPEtsCodePost(QStringLiteral("\t69001"));
    f.setCPEtsVille(QStringLiteral("\tGrenoble"));
    f.setCPEtsPays(QStringLiteral("\tSuisse"));
    f.setCPPersNom(QStringLiteral("\tMoreau"));
    f.setCPPersPrenom(QStringLiteral("\tCamille"));
    f.setCP_Note(QStringLiteral("a\r\nb\rc\nd\te"));
    f.setCP_Rapport(QStringLiteral("\t5/03/2024 09:00\rvu\r"));
    f.setCP_CodeClient(QStringLiteral("X\t1"));
    f.setCP_SiteWeb(QStringLiteral("www.a.fr,www.b.fr"));
    f.setCPEtsRue(QStringLiteral("\t1 rue A,"));
    f.setCPEtsRuZip(QStringLiteral("\tCedex 7"));
    f.setCPPersFnct(QStringLiteral("\tGérante"));
    f.setCPPersEmail(QStringLiteral("\tx@y.fr,z@y.fr"));

    const struct
    {
        Champs champs;
        QString text;
        QString mot = {}; // searched alone: the build finds the record with these fields ticked...
        int voisin = -1;  // ...and not with this neighbouring field ticked instead
    } cases[] = {
        {Champs{}, QStringLiteral(" ")},
        {Only({0}), QStringLiteral("  Acme Acme Nord "), QStringLiteral(" nord "), 1},
        {Only({0, 1}), QStringLiteral("  Acme Acme Nord  69001 ")},
        {Only({1}), QStringLiteral("  69001 "), QStringLiteral(" 69001 "), 0},
        {Only({2}), QStringLiteral("  Grenoble "), QStringLiteral(" grenoble "), 3},
        {Only({3}), QStringLiteral("  Suisse "), QStringLiteral(" suisse "), 2},
        {Only({4}), QStringLiteral("  Moreau "), QStringLiteral(" moreau "), 5},
        {Only({5}), QStringLiteral("  Camille "), QStringLiteral(" camille "), 4},
        // CR LF is one line end: one blank.
        {Only({6}), QStringLiteral(" a b c d e "), QStringLiteral(" b c "), 7},
        {Only({7}), QStringLiteral("  5/03/2024 09:00 vu  "), QStringLiteral(" vu "), 6},
        // The client code is taken as it is.
        {Only({8}), QStringLiteral(" X\t1 "), QStringLiteral(" x\t1 "), 9},
        // Web sites lose their commas; other fields keep them (the comma stays part of a word).
        {Only({9}),
         QStringLiteral(" www.a.fr www.b.fr  1 rue A,  Cedex 7  Gérante  x@y.fr,z@y.fr "),
         QStringLiteral(" cedex 7 "), 8},
        {Only({9}),
         QStringLiteral(" www.a.fr www.b.fr  1 rue A,  Cedex 7  Gérante  x@y.fr,z@y.fr "),
         QStringLiteral(" gérante "), 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ListeFiches::TexteCherche(f, c.champs), c.text);
        if (c.mot.isEmpty())
            continue;
        EXPECT_EQ(Kept(ListeFiches::Construire({f}, Text(c.mot, c.champs), Opts())), QList<int>{0})
            << qPrintable(c.mot);
        EXPECT_EQ(Kept(ListeFiches::Construire({f}, Text(c.mot, Only({c.voisin})), Opts())),
                  QList<int>())
            << qPrintable(c.mot);
    }
}

TEST(ListBuild, FiltersAsCaseInsensitiveSubstringTests)
{
    const struct
    {
        const char *what;
        Recherche::Params params;
        QList<int> kept;
    } cases[] = {
        {"no filter: every record, in order", Recherche::Params{}, {0, 1, 2, 3}},
        {"type code searched in the joined codes", Filters("ClPr", "", ""), {0, 1, 3}},
        {"one type, other letter case", Filters("CL", "", ""), {0, 3}},
        {"ranks", Filters("", "1★ 2★ 3★", ""), {0, 3}},
        {"rank without stars", Filters("", "--", ""), {1}},
        {"brand inside the brands text", Filters("", "", "sun"), {0}},
        {"brand and type together", Filters("Au", "", "acme"), {2}},
        {"whole word, other letter case", Text(" dupont "), {0}},
        {"start of a word", Text(" dur"), {2}},
        {"across two items of one field", Text(" lyon paris ", Only({2})), {0}},
        {"not in a field left unticked", Text(" lyon ", Only({0})), {}},
        {"each web site is a word", Text(" www.b.fr ", Only({9})), {1}},
        {"line ends of notes are blanks", Text(" deux trois ", Only({6})), {1}},
        {"accented capitals fold", Text(" émile ", Only({4})), {2}},
    };
    for (const auto &c : cases) {
        const ListBuildResult r = ListeFiches::Construire(Sample(), c.params, Opts());
        EXPECT_EQ(Kept(r), c.kept) << c.what;
        EXPECT_FALSE(r.stopped) << c.what;
        EXPECT_EQ(r.anneeCAlist, 2024);
        // The same rows given as cells, as the list-building job asks for them.
        ListBuildOptions o = Opts();
        o.enCellules = true;
        const ListBuildResult cells = ListeFiches::Construire(Sample(), c.params, o);
        EXPECT_TRUE(cells.split && cells.rows.isEmpty()) << c.what;
        QStringList texts;
        for (const ListRow &l : cells.sortedRows)
            texts << l.Text();
        EXPECT_EQ(texts, r.rows) << c.what;
    }
}

TEST(ListBuild, EmptyIndexGivesNoRow)
{
    const ListBuildResult r = ListeFiches::Construire({}, Text(" a "), Opts());
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_TRUE(r.datesReparees.isEmpty());
}

TEST(ListBuild, StopRequestEndsAFilteredWalkOnly)
{
    std::atomic<bool> stop{true};
    ListBuildOptions o = Opts();
    o.stop = &stop;

    // A filter is active: the record in hand is finished, then the walk ends.
    const ListBuildResult filtered = ListeFiches::Construire(Sample(), Filters("", "", "acme"), o);
    EXPECT_TRUE(filtered.stopped);
    EXPECT_EQ(Kept(filtered), QList<int>{0});

    // No filter: the stop request is not consulted and every record is listed.
    const ListBuildResult all = ListeFiches::Construire(Sample(), Recherche::Params{}, o);
    EXPECT_FALSE(all.stopped);
    EXPECT_EQ(Kept(all), (QList<int>{0, 1, 2, 3}));
}

TEST(ListBuild, RecordsWithoutDateAreReportedAndRepairedEvenWhenFilteredOut)
{
    QList<Fiche> fiches = Sample();
    fiches[1].CP_DateModif = DateHeure(); // filtered out below
    fiches[2].CP_DateModif = DateHeure(); // kept
    const DateHeure repaired = DateHeure::FromParts(2025, 1, 2, 3, 4, 5);
    QStringList told;
    ListBuildOptions o = Opts();
    o.dateManquante = [&](int, const Fiche &f) {
        told << ListeFiches::MessageDateManquante(f);
        return repaired;
    };

    const ListBuildResult r = ListeFiches::Construire(fiches, Filters("", "5★", ""), o);
    EXPECT_EQ(told,
              (QStringList{
                  QStringLiteral("Error ! Please contact the authors, ThreadFaireListe\n'Martin' "
                                 "has a CP_DateModif which is Nil !"),
                  QStringLiteral("Error ! Please contact the authors, ThreadFaireListe\n'Durand' "
                                 "has a CP_DateModif which is Nil !")}));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.first().section(u'\t', 8, 8), QStringLiteral("2025-01-02 03:04:05"));
    ASSERT_EQ(r.datesReparees.size(), 2);
    EXPECT_EQ(r.datesReparees.at(0).first, 1);
    EXPECT_EQ(r.datesReparees.at(1).first, 2);
}

TEST(ListBuild, ARecordNeverWrittenHasNoDateToRepair)
{
    // Only a record whose first write failed (no file yet, marked for the next write) is
    // rightly without a date; any other record without one is a fault, reported and repaired.
    const DateHeure repaired = DateHeure::FromParts(2025, 1, 2, 3, 4, 5);
    const struct
    {
        const char *what;
        bool echouee;
        QString nomFichDisque;
        bool told;
    } cases[] = {
        {"never written", true, {}, false},
        {"read from its file", false, QStringLiteral("Martin.txt"), true},
        {"its rewrite failed", true, QStringLiteral("Martin.txt"), true},
        {"no file, not marked", false, {}, true},
    };
    for (const auto &c : cases) {
        QList<Fiche> fiches = Sample();
        fiches[1].CP_DateModif = DateHeure();
        fiches[1].EcritureEchouee = c.echouee;
        fiches[1].setNomFichDisque(c.nomFichDisque);
        int told = 0;
        ListBuildOptions o = Opts();
        o.dateManquante = [&](int, const Fiche &) {
            ++told;
            return repaired;
        };
        const ListBuildResult r = ListeFiches::Construire(fiches, Recherche::Params{}, o);
        EXPECT_EQ(told, c.told ? 1 : 0) << c.what;
        EXPECT_EQ(r.datesReparees.size(), c.told ? 1 : 0) << c.what;
        ASSERT_EQ(r.rows.size(), fiches.size()) << c.what;
        const auto martin = std::find_if(r.rows.cbegin(), r.rows.cend(), [](const QString &l) {
            return l.section(u'\t', 2, 2) == QStringLiteral("Martin");
        });
        ASSERT_NE(martin, r.rows.cend()) << c.what;
        EXPECT_EQ(martin->section(u'\t', 8, 8),
                  c.told ? QStringLiteral("2025-01-02 03:04:05") : QString())
            << c.what;
    }
}

TEST(ListBuild, LongTextsMatchAsShortOnes)
{
    // Values long enough to be copied several characters at a time, with every kind of
    // separator and capitals both in the bulk and in the last characters.
    Fiche f = MakeFiche(QStringLiteral("DUPONT-DURAND ET FILS"));
    f.setCPEtsNom(QStringLiteral("\tDUPONT-DURAND ET FILS\tSUCCURSALE DE L'ÉTANG NORD"));
    f.setCP_Note(QStringLiteral("PREMIÈRE LIGNE\r\nDEUXIÈME LIGNE\rTROISIÈME\nQUATRE"));
    f.setCP_SiteWeb(QStringLiteral("WWW.DUPONT-DURAND.FR,WWW.ETANG-NORD.FR"));
    f.setCP_Rapport(QStringLiteral("\t5/03/2024 09:00\rVISITE DU CHANTIER\tAVEC LE CLIENT\r"));
    const QList<Fiche> fiches{f};

    const struct
    {
        Recherche::Params params;
        bool found;
    } cases[] = {
        {Text(" dupont-durand et fils "), true},
        {Text(" fils succursale "), true},       // across two establishments
        {Text(" l'étang nord "), true},          // accented capital beyond the first eight
        {Text(" ligne deuxième ligne "), true},  // CR LF is one blank
        {Text(" troisième quatre "), true},      // LF alone too
        {Text(" www.etang-nord.fr "), true},     // second web site after a comma
        {Text(" chantier avec "), true},         // TAB inside a report
        {Text(" dupont-durand.fr,www "), false}, // the comma of web sites is gone
        {Text(" durand et fils ", Only({2})), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListeFiches::Construire(fiches, c.params, Opts()).rows.size(), c.found ? 1 : 0)
            << qPrintable(c.params.ThrPt2);
}

TEST(ListBuild, LargeIndexWalkedInPartsGivesTheRowsOfOnePass)
{
    // Enough records to be walked in several parts at once; some have no date, in every part.
    // Every third record holds the searched word.
    constexpr int kN = 20'000;
    const QList<int> sansDate = {10, 7'001, 13'000, 13'003, 19'999};
    QList<Fiche> fiches;
    fiches.reserve(kN);
    for (int i = 0; i < kN; ++i) {
        Fiche f = MakeFiche(QStringLiteral("Nom %1").arg(i));
        if (i % 3 == 0)
            f.setCP_Note(QStringLiteral("un Mot ici"));
        fiches.append(f);
    }
    for (int i : sansDate)
        fiches[i].CP_DateModif = DateHeure();
    const auto dateDonnee = [](int no) { return DateHeure::FromParts(2025, 1, 2, 3, 4, no % 60); };
    // What one pass gives, record after record.
    const auto attendu = [&](int jusqua) {
        QStringList rows;
        for (int i = 0; i <= jusqua; ++i) {
            if (i % 3 != 0)
                continue;
            Fiche f = fiches.at(i);
            if (f.CP_DateModif.isNull())
                f.CP_DateModif = dateDonnee(i);
            rows << ListeFiches::LigneListe(f, i, 2024, true);
        }
        return rows;
    };

    std::atomic<bool> stop{false};
    QList<int> told;
    int stopAt = -1; // the user stops the build while the report on this record is up
    ListBuildOptions o = Opts();
    o.stop = &stop;
    o.dateManquante = [&](int no, const Fiche &) {
        told << no;
        if (no == stopAt)
            stop = true;
        return dateDonnee(no);
    };
    for (bool cells : {false, true}) {
        o.enCellules = cells;
        for (int at : {-1, 13'000, 7'001}) {
            stopAt = at;
            stop = false;
            told.clear();
            const ListBuildResult r = ListeFiches::Construire(fiches, Text(" mot ", Only({6})), o);
            QStringList rows = r.rows;
            for (const ListRow &l : r.sortedRows)
                rows << l.Text();
            const int last = at < 0 ? kN - 1 : at;
            EXPECT_EQ(rows, attendu(last)) << at;
            EXPECT_EQ(r.stopped, at >= 0) << at;
            QList<int> toldUpTo;
            for (int i : sansDate)
                if (i <= last)
                    toldUpTo << i;
            EXPECT_EQ(told, toldUpTo) << at;
            ASSERT_EQ(r.datesReparees.size(), toldUpTo.size()) << at;
            for (qsizetype k = 0; k < toldUpTo.size(); ++k)
                EXPECT_EQ(r.datesReparees.at(k).first, toldUpTo.at(k));
        }
    }
}

TEST(ListBuild, TheEmptiedListsMemoryIsUsedAgainWithoutItsRows)
{
    // The rows of the list emptied before the build: their list holds the new rows, none of
    // the old ones, and their texts are handed back to be freed.
    ListBuildOptions o = Opts();
    o.enCellules = true;
    QList<ListRow> anciennes = ListeFiches::Construire(Sample(), Recherche::Params{}, o).sortedRows;
    ASSERT_EQ(anciennes.size(), 4);
    o.place = &anciennes;
    const ListBuildResult r = ListeFiches::Construire(Sample(), Filters("", "", "acme"), o);
    QList<int> nos;
    for (const ListRow &l : r.sortedRows)
        nos << int(l.noKey().value);
    EXPECT_EQ(nos, (QList<int>{0, 2}));
    EXPECT_TRUE(anciennes.isEmpty());
    EXPECT_EQ(r.anciensTextes.size(), 4);

    // A list still shared elsewhere is left alone.
    ListBuildOptions c = Opts();
    c.enCellules = true;
    QList<ListRow> source = ListeFiches::Construire(Sample(), Recherche::Params{}, c).sortedRows;
    QList<ListRow> copie = source;
    c.place = &copie;
    const ListBuildResult s = ListeFiches::Construire(Sample(), Recherche::Params{}, c);
    EXPECT_EQ(s.sortedRows.size(), 4);
    EXPECT_EQ(source.size(), 4);
    EXPECT_EQ(source.first().Text(), s.sortedRows.first().Text());
    EXPECT_TRUE(s.anciensTextes.isEmpty());
}

namespace {

// A generated index for the sorted builds: names, types, towns and turnovers drawn from small
// sets (many rows compare equal, in every part), accents and letter case, empty fields.
QList<Fiche> Generated(int n, const QList<int> &sansDate = {}, int jamaisEcrite = -1)
{
    static const QStringList noms = {"Émile", "emile", "Zoé",   "zoe",       "Ärger",
                                     "arger", "",      "Œuvre", "Dupont SA", "dupont sa"};
    static const QStringList types = {"Cl", "Pr", "", "Fr", "cl"};
    static const QStringList rangs = {"--", "1★", "5★", "", "3★"};
    static const QStringList villes = {"\tLyon", "\tÉvry", "", "\tevry\tParis", "\tZurich"};
    static const QStringList cas = {"", "2024-2\t12 500\t0\t7 000\r2024\t1\t2", "2024\t-3\r2023\t9",
                                    "2024\tabc\r2023\t", "2023\t1 000\r2024\t1 000"};
    QList<Fiche> fiches;
    for (int i = 0; i < n; ++i) {
        Fiche f =
            MakeFiche(noms.at(i % noms.size()) + (i % 7 == 0 ? QString::number(i % 13) : QString()),
                      types.at(i % types.size()), rangs.at(i / 3 % rangs.size()));
        f.setCPEtsVille(villes.at(i / 2 % villes.size()));
        f.setCPEtsCodePost(i % 4 == 0 ? QString() : QStringLiteral("\t%1").arg(69000 + i % 9));
        f.setCPEtsPays(i % 5 == 0 ? QStringLiteral("\tFrance") : QString());
        f.setCP_ChiAff(cas.at(i / 4 % cas.size()));
        f.CP_DateModif = DateHeure::FromParts(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 3);
        fiches.append(f);
    }
    for (int i : sansDate)
        fiches[i].CP_DateModif = DateHeure();
    if (jamaisEcrite >= 0) {
        fiches[jamaisEcrite].CP_DateModif = DateHeure();
        fiches[jamaisEcrite].EcritureEchouee = true;
        fiches[jamaisEcrite].setNomFichDisque(QString());
    }
    return fiches;
}

DateHeure DateDonnee(int no)
{
    return DateHeure::FromParts(2025, 1, 2, 3, 4, no % 60);
}

// The rows one pass gives, record after record, put in the order of one stable sort that
// compares with the collator itself: what any build must give.
QList<ListRow> RowsOfOnePass(const QList<Fiche> &fiches, const Recherche::Params &params,
                             const ListSortSpec &sort)
{
    const QList<int> gardes = [&] {
        QList<int> nos;
        ListBuildOptions o = Opts();
        o.dateManquante = [](int no, const Fiche &) { return DateDonnee(no); };
        for (const QString &row : ListeFiches::Construire(fiches, params, o).rows)
            nos << row.section(u'\t', 9, 9).toInt();
        return nos;
    }();
    QList<ListRow> rows;
    for (int i : gardes) {
        Fiche f = fiches.at(i);
        if (f.CP_DateModif.isNull() && !(f.EcritureEchouee && f.NomFichDisque().isEmpty()))
            f.CP_DateModif = DateDonnee(i);
        rows << ListRow::FromFiche(f, i, 2024, true);
    }
    if (ListOrder::Sorts(sort.column)) {
        const QCollator c = ListOrder::MakeCollator(sort.locale);
        std::stable_sort(rows.begin(), rows.end(), [&](const ListRow &a, const ListRow &b) {
            const int r = ListOrder::Compare(a, b, sort.column, c);
            return sort.order == Qt::DescendingOrder ? r > 0 : r < 0;
        });
    }
    return rows;
}

void ExpectSameRows(const QList<ListRow> &got, const QList<ListRow> &expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        for (int k = 0; k < Store::NbColLigneCP; ++k)
            ASSERT_EQ(got.at(i).cell(k).toString(), expected.at(i).cell(k).toString())
                << "row " << i << ", cell " << k;
        ASSERT_EQ(got.at(i).caKey(0), expected.at(i).caKey(0)) << i;
        ASSERT_EQ(got.at(i).caKey(1), expected.at(i).caKey(1)) << i;
        ASSERT_EQ(got.at(i).noKey(), expected.at(i).noKey()) << i;
    }
}

// A build that sorts its rows as it makes them (no filter: each part sorts its own rows, the
// parts merged) gives the rows, cells, keys and order of one pass sorted once, for every column
// and direction; with a filter, records without a date or a record never written, the rows are
// put together in record order and sorted afterwards, to the same result. Each case is a test of
// its own, so that the cases can run side by side (each walks every column both ways).
struct SortedBuildCase
{
    const char *nom;
    int n;
    QList<int> sansDate;
    int jamaisEcrite;
    Recherche::Params params;
    bool place; // the emptied list's memory is used again
};

void PrintTo(const SortedBuildCase &c, std::ostream *os)
{
    *os << c.nom;
}

class RowsSortedAsTheyAreMade : public testing::TestWithParam<SortedBuildCase>
{};

} // namespace

TEST_P(RowsSortedAsTheyAreMade, AreThoseOfOnePassSortedOnce)
{
    const SortedBuildCase &c = GetParam();
    QList<int> colonnes = {-1, Store::NbColLigneCP};
    for (int k = 0; k < Store::NbColLigneCP; ++k)
        colonnes << k;
    const QList<Fiche> fiches = Generated(c.n, c.sansDate, c.jamaisEcrite);
    for (int colonne : colonnes) {
        for (Qt::SortOrder sens : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(testing::Message() << c.nom << ", column " << colonne << ", "
                                            << (sens == Qt::AscendingOrder ? "up" : "down"));
            const ListSortSpec tri{colonne, sens, QLocale(QLocale::French, QLocale::France)};
            ListBuildOptions o = Opts();
            o.enCellules = true;
            o.tri = &tri;
            QList<int> told;
            o.dateManquante = [&](int no, const Fiche &) {
                told << no;
                return DateDonnee(no);
            };
            QList<ListRow> anciennes;
            if (c.place) {
                anciennes = ListeFiches::Construire(Generated(50), {}, o).sortedRows;
                o.place = &anciennes;
            }
            ListBuildResult r = ListeFiches::Construire(fiches, c.params, o);
            // A record never written has no date to repair: it does not keep the rows from being sorted.
            const bool enTri = ListOrder::Sorts(colonne) && c.params == Recherche::Params{}
                               && c.sansDate.isEmpty();
            EXPECT_EQ(r.sorted, enTri);
            EXPECT_EQ(told, c.sansDate);
            if (!r.sorted)
                TrierLignes(r, tri);
            EXPECT_EQ(r.sortColumn, colonne);
            EXPECT_EQ(r.sortOrder, sens);
            ExpectSameRows(r.sortedRows, RowsOfOnePass(fiches, c.params, tri));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ListBuild, RowsSortedAsTheyAreMade,
    testing::Values(SortedBuildCase{"empty", 0, {}, -1, {}, false},
                    SortedBuildCase{"one part", 1'500, {}, -1, {}, false},
                    SortedBuildCase{"three parts", 7'000, {}, -1, {}, true},
                    SortedBuildCase{"four parts", 9'000, {}, -1, {}, false},
                    SortedBuildCase{
                        "records without a date", 9'000, {3, 4'600, 8'999}, -1, {}, false},
                    SortedBuildCase{"a record never written", 9'000, {}, 5'000, {}, false},
                    SortedBuildCase{"a filter on", 9'000, {}, -1, Filters("Cl", "", ""), true}));

// The sort in parts, whatever the number of parts (some empty), gives the order of one stable
// sort; so does the sort of a whole list (Permutation) in parts.
TEST(ListBuild, ASortInPartsGivesTheOrderOfOneStableSort)
{
    ListBuildOptions o = Opts();
    o.enCellules = true;
    for (int n : {0, 1, 5, 60}) {
        const QList<ListRow> rows = ListeFiches::Construire(Generated(n), {}, o).sortedRows;
        for (int colonne : {int(Store::ColNomEts), int(Store::ColCAN), int(Store::ColVille)}) {
            for (Qt::SortOrder sens : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                const ListSortSpec tri{colonne, sens, QLocale(QLocale::French, QLocale::France)};
                const QCollator c = ListOrder::MakeCollator(tri.locale);
                std::vector<int> attendu(std::size_t(rows.size()));
                std::iota(attendu.begin(), attendu.end(), 0);
                std::stable_sort(attendu.begin(), attendu.end(), [&](int a, int b) {
                    const int r = ListOrder::Compare(rows.at(a), rows.at(b), colonne, c);
                    return sens == Qt::DescendingOrder ? r > 0 : r < 0;
                });
                for (int parts = 1; parts <= 7; ++parts) {
                    SCOPED_TRACE(testing::Message()
                                 << n << " rows, column " << colonne << ", " << parts << " parts");
                    ListOrder::PartsSort enParties(tri, rows, parts, parts % 2 ? &c : nullptr);
                    Parts::Run(enParties.Parts(), [&](int k) { enParties.SortPart(k); });
                    EXPECT_EQ(enParties.Merge(), attendu);
                }
                EXPECT_EQ(ListOrder::Permutation(rows, colonne, sens, c), attendu);
            }
        }
    }
    // A whole list large enough to be sorted in parts.
    const QList<ListRow> grand = ListeFiches::Construire(Generated(20'000), {}, o).sortedRows;
    const QCollator c = ListOrder::MakeCollator(QLocale(QLocale::French, QLocale::France));
    for (int colonne : {int(Store::ColNomEts), int(Store::ColCAN1)}) {
        std::vector<int> attendu(std::size_t(grand.size()));
        std::iota(attendu.begin(), attendu.end(), 0);
        std::stable_sort(attendu.begin(), attendu.end(), [&](int a, int b) {
            return ListOrder::Compare(grand.at(a), grand.at(b), colonne, c) < 0;
        });
        EXPECT_EQ(ListOrder::Permutation(grand, colonne, Qt::AscendingOrder, c), attendu)
            << colonne;
    }
}

} // namespace tst_listbuild
