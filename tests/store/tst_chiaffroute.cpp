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
std::optional<QByteArray> ChargeSauve(const QByteArray &octets, int posTot, bool masq, bool force)
{
    const std::optional<QString> lu = TexteStocke(octets);
    if (!lu)
        return std::nullopt;
    ChargementChiAff ch = ChargeTableChiAff(*lu, 2025, posTot, masq);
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

// Load and save of a file's bytes, every setting: a file written by a save, loaded and saved
// again, gives the same bytes, and so does a file the save left as it was.
void expectStableOctets(const QByteArray &octets)
{
    for (const bool masq : {false, true}) {
        for (const int posTot : {0, 1, 2}) {
            for (const bool force : {false, true}) {
                const std::optional<QByteArray> f1 = ChargeSauve(octets, posTot, masq, force);
                if (!f1)
                    return;
                const std::optional<QByteArray> f2 = ChargeSauve(*f1, posTot, masq, true);
                ASSERT_TRUE(f2);
                const std::optional<QByteArray> f3 = ChargeSauve(*f2, posTot, masq, true);
                ASSERT_TRUE(f3);
                const std::string quoi = QStringLiteral("\"%1\" masq %2 posTot %3 force %4")
                                             .arg(QString::fromUtf8(octets))
                                             .arg(masq)
                                             .arg(posTot)
                                             .arg(force)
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

} // namespace tst_chiaffroute
