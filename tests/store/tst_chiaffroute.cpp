// The road a turnover file takes, from its bytes to the bytes the save writes: read as the load
// reads it, loaded, shown and saved by the window, written as the save writes it.

#include "common/textclean.h"
#include "printers.h"
#include "store/chiaffcodec.h"
#include "store/load.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <optional>

namespace tst_chiaffroute {

using namespace Store;

namespace {

// The bytes the save writes for a stored table text: CR LF line ends, one after the last line.
QByteArray OctetsEcrits(const QString &texte)
{
    QString corps = Fncts::NormLineEnds(texte, QStringLiteral("\r\n"));
    if (!corps.endsWith(QStringLiteral("\r\n")))
        corps += QStringLiteral("\r\n");
    return corps.toUtf8();
}

// The text the load stores for a turnover file of these bytes: UTF-8 with a byte-order mark
// dropped, line ends made CR, the last line ends taken off; nullopt when the load refuses it.
std::optional<QString> TexteStocke(const QByteArray &octets)
{
    QStringDecoder dec(QStringDecoder::Utf8);
    QString t = dec.decode(octets);
    if (dec.hasError())
        return std::nullopt;
    t = Fncts::NormLineEnds(t, QStringLiteral("\r"));
    while (t.endsWith(u'\r'))
        t.chop(1);
    return t;
}

// The turnover window's load, show and save of a file's bytes, with no edit in between (force:
// saved as after an edit that changed nothing), then its second save of the same table: the
// bytes the file holds afterwards; nullopt when the load refuses the file.
std::optional<QByteArray> ChargeSauve(const QByteArray &octets, int posTot, bool masq, bool force,
                                      int annee = 2025)
{
    const std::optional<QString> lu = TexteStocke(octets);
    if (!lu)
        return std::nullopt;
    ChargementChiAff ch = ChargeTableChiAff(*lu, annee, posTot, masq);
    TableChiAff &t = ch.Table;
    for (QStringList &l : t.Lignes)
        l.resize(t.NbColonnes); // as the window's model holds it
    const SauvChiAff s = DecideSauvChiAff(t, force ? QStringView() : QStringView(*lu), true, posTot,
                                          masq, force ? QStringView() : QStringView(ch.Texte));
    if (s.Act != SauvChiAff::Stocker)
        return octets;
    // The window keeps the table, its total row looked for again: saved once more, it is unchanged.
    t.LignDuTotal = -1;
    CherchLignTot(t, posTot, masq);
    const SauvChiAff encore = DecideSauvChiAff(t, s.Texte, true, posTot, masq, s.Texte);
    EXPECT_EQ(encore.Act, SauvChiAff::Rien) << s.Texte.toStdString();
    return OctetsEcrits(s.Texte);
}

// Load and save of a file's bytes in a year, every setting: a file written by a save, loaded and
// saved again, gives the same bytes, and so does a file the save left as it was.
void expectStableOctets(const QByteArray &octets, int annee = 2025)
{
    for (const bool masq : {false, true}) {
        for (const int posTot : {0, 1, 2}) {
            for (const bool force : {false, true}) {
                const std::optional<QByteArray> f1 =
                    ChargeSauve(octets, posTot, masq, force, annee);
                if (!f1)
                    return;
                const std::optional<QByteArray> f2 = ChargeSauve(*f1, posTot, masq, true, annee);
                ASSERT_TRUE(f2);
                const std::optional<QByteArray> f3 = ChargeSauve(*f2, posTot, masq, true, annee);
                ASSERT_TRUE(f3);
                const std::string quoi = QStringLiteral("\"%1\" masq %2 posTot %3 force %4 year %5")
                                             .arg(QString::fromUtf8(octets))
                                             .arg(masq)
                                             .arg(posTot)
                                             .arg(force)
                                             .arg(annee)
                                             .toStdString();
                if (*f1 != octets) {
                    ASSERT_EQ(*f2, *f1) << quoi;
                }
                ASSERT_EQ(*f3, *f2) << quoi;
            }
        }
    }
}

} // namespace

// The whole road a turnover file takes: read as the load reads it (byte-order mark, LF, CR or CR
// LF line ends, trailing line ends), loaded, shown and saved by the window, written as the save
// writes it, then read and saved again: the file's bytes never change after the first write.
// The sample file, then a quick fuzz over texts built from the header's "<year>-<rows above the
// total>" field, empty and blank cells, blank designations and every kind of line end.
TEST(TurnoverFile, LoadSaveRoadIsStable)
{
    QFile f(testDataDir() + QStringLiteral("chiaff/Total vide_$.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QByteArray exemple = f.readAll();
    expectStableOctets(exemple);
    expectStableOctets("\xEF\xBB\xBF" + exemple);
    expectStableOctets(QByteArray(exemple).replace('\n', "\r\n") + "\r\n\r\n");

    const QList<QByteArray> pieces = {
        "2025",        "2024",   "2026", "0-",           "-",        "0",    "1", "2", "-1",
        "99999999999", "\t",     "\t\t", "\r",           "\n",       "\r\n", " ", "x", "5",
        "1 000",       " Total", "a",    "\xEF\xBB\xBF", "\xC3\xA9", "\xFF"};
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("Essai_$.txt"));
    QRandomGenerator rng(20261214);
    for (int i = 0; i < 20000; ++i) {
        QByteArray b;
        const int n = rng.bounded(1, 16);
        for (int k = 0; k < n; ++k)
            b += pieces.at(rng.bounded(int(pieces.size())));
        if (i < 200) {
            // The load's own reading of the file gives the text the fuzz reads.
            QFile essai(chemin);
            ASSERT_TRUE(essai.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(essai.write(b), b.size());
            essai.close();
            const Store::TexteLu lu = LireTxt(chemin);
            const std::optional<QString> attendu = TexteStocke(b);
            ASSERT_EQ(lu.ok(), attendu.has_value()) << b.toStdString();
            if (attendu) {
                QString t = lu.texte;
                while (t.endsWith(u'\r'))
                    t.chop(1);
                ASSERT_EQ(t, *attendu) << b.toStdString();
            }
        }
        expectStableOctets(b);
        if (HasFatalFailure())
            return;
    }
}

// A turnover file of the header line alone, a total cell empty (a hand edit, an older file):
// loaded in the year it names and saved as after an edit that changed nothing, it is written
// with the same bytes, whatever the settings; and in any year, write, read and write give the
// same bytes.
TEST(TurnoverFile, AHeaderAloneWithEmptyTotalsIsWrittenBackTheSame)
{
    struct Cas
    {
        int annee; // the year it is loaded in: the header's own
        QByteArray octets;
    };
    const Cas cas[] = {
        {1997, "1997-0\t\t999 999 999 999 999 999\r\n"},
        {2025, "2025-0\t\t5\r\n"},
        {2025, "2025-0\t5\t\t7\r\n"},
        {2025, "2025-0\t\t\t7\r\n"},
        {2025, "2025-0\t\t1\t\t2\r\n"},
        {2025, "2025-0\t\t\t1 000\r\n"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.octets.toStdString());
        const std::optional<QString> lu = TexteStocke(c.octets);
        ASSERT_TRUE(lu);
        for (const bool masq : {false, true}) {
            for (const int posTot : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "masq " << masq << " posTot " << posTot);
                ChargementChiAff ch = ChargeTableChiAff(*lu, c.annee, posTot, masq);
                EXPECT_EQ(ch.Texte, *lu);
                const SauvChiAff s =
                    DecideSauvChiAff(ch.Table, QStringView(), true, posTot, masq, QStringView());
                ASSERT_EQ(s.Act, SauvChiAff::Stocker);
                EXPECT_EQ(OctetsEcrits(s.Texte), c.octets);
            }
        }
        expectStableOctets(c.octets);
        if (HasFatalFailure())
            return;
    }
}

namespace {

// The text a save stores for a table ("" when it keeps nothing), the table left as it was.
QString Ecrit(TableChiAff t, int posTot, bool masq)
{
    const SauvChiAff s = DecideSauvChiAff(t, QStringView(), true, posTot, masq, QStringView());
    return s.Act == SauvChiAff::Stocker ? s.Texte : QString();
}

struct TableGeneree
{
    TableChiAff table;
    int posTot = 1;
    bool masq = false;
};

// A table as the window may hold it at a save, drawn from rng: a year, up to the window's 50
// columns, no designation row or several, the total row where the setting puts it (anywhere with
// 1). Designations as an edit leaves them, from texts with blanks, dashes, digits, TABs and line
// ends; amounts written under either zero-values setting (the setting changed while the table
// was shown), empty cells (a row or a column just added) and a few cells still as typed. The
// total row holds the sums, empty cells (a column just added) or any amounts; alone, anything.
TableGeneree GenereTable(QRandomGenerator &rng)
{
    static const int annees[] = {2025, 2089, 1997, 2000, 2026, 9, 1};
    static const QStringList morceaux = {"a",
                                         " a a ",
                                         "Vente",
                                         "Pièces détachées",
                                         "é",
                                         "x-y",
                                         "2025-1",
                                         "-",
                                         " ",
                                         "  ",
                                         "\t",
                                         "\r",
                                         "\n",
                                         "0",
                                         "1 000",
                                         " Total",
                                         "Total\t",
                                         "’",
                                         "\u00A0",
                                         "+",
                                         QString(70, u'z')};
    static const QStringList tapes = {"1 000", "12a34", " 7", "+", "x", "0 0", "1000000"};
    TableGeneree g;
    g.masq = rng.bounded(2) == 1;
    g.posTot = rng.bounded(3);
    TableChiAff &t = g.table;
    t.AnneeCAlist = annees[rng.bounded(int(std::size(annees)))];
    t.NbColonnes = rng.bounded(8) == 0 ? rng.bounded(2, NbColMaxChiAff + 1) : rng.bounded(2, 6);
    const auto montant = [&rng]() -> qint64 {
        static const qint64 valeurs[] = {0, 1, 5, 999, 1000, 1234567, MontantMax - 1, MontantMax};
        if (rng.bounded(4) == 0)
            return qint64(rng.generate64() % quint64(MontantMax + 1));
        return valeurs[rng.bounded(int(std::size(valeurs)))];
    };
    const auto cellule = [&]() -> QString {
        switch (rng.bounded(8)) {
        case 0:
        case 1:
            return QString();
        case 2:
            return TexteMontant(montant(), !g.masq);
        case 3:
            return tapes.at(rng.bounded(int(tapes.size())));
        default:
            return TexteMontant(montant(), g.masq);
        }
    };
    const int nbLignes = rng.bounded(4) == 0 ? 0 : rng.bounded(1, 7);
    for (int r = 0; r < nbLignes; ++r) {
        QString d;
        for (int k = rng.bounded(4); k > 0; --k)
            d += morceaux.at(rng.bounded(int(morceaux.size())));
        QStringList ligne{NettoieDesignation(d)};
        for (int c = 1; c < t.NbColonnes; ++c)
            ligne.append(rng.bounded(3) == 0 ? QString() : cellule());
        t.Lignes.append(ligne);
    }
    const int tot = g.posTot == 0 ? 0 : g.posTot == 2 ? nbLignes : rng.bounded(nbLignes + 1);
    QStringList total{t.CeTextTotal};
    for (int c = 1; c < t.NbColonnes; ++c) {
        qint64 somme = 0;
        for (const QStringList &l : std::as_const(t.Lignes))
            somme = AjoutMontants(somme, LireMontantStocke(l.at(c)));
        const int tirage = rng.bounded(4);
        total.append(nbLignes == 0 || tirage == 0 ? cellule()
                     : tirage == 1                ? QString()
                                                  : TexteMontant(somme, g.masq));
    }
    t.Lignes.insert(tot, total);
    t.LignDuTotal = tot;
    return g;
}

} // namespace

// Write, read and write give the same bytes, for every table: the text a table's save stores,
// loaded in the year the table is of, gives that text back as loaded, is not stored again when
// saved untouched, and is stored with the same bytes when saved after an edit that changed
// nothing; loaded in a later year, its text is stable from its second write on. Tables drawn
// from a seeded generator, after the cases that once came back changed.
TEST(TurnoverFile, WriteReadWriteKeepsTheBytesOfAnyTable)
{
    const auto verifier = [](const TableGeneree &g) {
        const QString w1 = Ecrit(g.table, g.posTot, g.masq);
        if (w1.isEmpty())
            return; // nothing to keep: no file
        const int annee = g.table.AnneeCAlist;
        SCOPED_TRACE(testing::Message() << '"' << w1.toStdString() << "\" masq " << g.masq
                                        << " posTot " << g.posTot << " year " << annee);
        ChargementChiAff ch = ChargeTableChiAff(w1, annee, g.posTot, g.masq);
        ASSERT_EQ(ch.Texte, w1);
        EXPECT_EQ(DecideSauvChiAff(ch.Table, w1, true, g.posTot, g.masq, ch.Texte).Act,
                  SauvChiAff::Rien);
        ASSERT_EQ(Ecrit(ch.Table, g.posTot, g.masq), w1);
        const QByteArray octets = OctetsEcrits(w1);
        ASSERT_EQ(ChargeSauve(octets, g.posTot, g.masq, true, annee), octets);
        expectStableOctets(octets, annee + 3);
    };

    // A column added to a table with rows, a lone total row given to a new row: the totals are
    // empty cells, the rows' amounts written "0" where zero values are shown.
    // "2089-1\t\ra a\t0" came back "2089-1\t0\ra a\t0".
    TableGeneree g;
    g.table.AnneeCAlist = 2089;
    g.table.Lignes = {{QStringLiteral("a a"), QString()}, {g.table.CeTextTotal, QString()}};
    g.table.LignDuTotal = 1;
    for (const int posTot : {1, 2}) {
        g.posTot = posTot;
        verifier(g);
    }
    g.table.NbColonnes = 3;
    g.table.Lignes = {{g.table.CeTextTotal, QStringLiteral("5"), QString()},
                      {QStringLiteral("Vente"), QStringLiteral("5"), QString()}};
    g.table.LignDuTotal = 0;
    for (const int posTot : {0, 1}) {
        g.posTot = posTot;
        verifier(g);
    }
    if (HasFatalFailure())
        return;

    QRandomGenerator rng(20261215);
    for (int i = 0; i < 1500; ++i) {
        verifier(GenereTable(rng));
        if (HasFatalFailure())
            return;
    }
}

} // namespace tst_chiaffroute
