/*
 * Table-driven tests of the FicheActions helpers. They cover mailto links built from an
 * establishment label and persons' addresses, with a callback asked about each invalid address.
 * They also cover splitting a web-site field into URLs, the copy choice made from a button and
 * modifier keys, and the texts copied for establishment and person rows. Each test walks an array
 * of cases, and SCOPED_TRACE or a streamed message names the failing case. destinataires decodes a
 * link back into its recipients, so expectations are written as plain text.
 */
#include "printers.h"
#include "recordwindow/ficheactions.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace tst_ficheactions {

using namespace FicheActions;

namespace {

// The recipients a mail program reads from the link.
QStringList destinataires(const QByteArray &url)
{
    // An empty link means nothing to send and is compared as an empty list.
    if (url.isEmpty())
        return {};
    EXPECT_TRUE(url.startsWith("mailto:"));
    QStringList l;
    // mid(7) drops the 7 characters of "mailto:". Each comma-separated part is then
    // percent-decoded, so "%20" becomes a space.
    for (const QByteArray &part : url.mid(7).split(','))
        l.append(QUrl::fromPercentEncoding(part));
    return l;
}

} // namespace

TEST(FicheActionsMailto, Recipients)
{
    // Expected label: establishment, " - ", then first name and name. Blank names leave the
    // establishment alone, and an all-blank label leaves the bare address. The characters `,` `;`
    // `<` `>` `"` are removed, and every address in a comma-separated cell gets the same label.
    struct Case
    {
        const char *name;
        QString ets;
        QList<PersonneEmail> pers;
        QStringList expected;
    };
    const Case cases[] = {
        {"establishment and names",
         "E",
         {{"F", "N", "a@b.fr"}, {"", "", "c@d.fr"}},
         {"E - F N<a@b.fr>", "E<c@d.fr>"}},
        {"no label: the bare address", "  ", {{"", " ", "a@b.fr"}}, {"a@b.fr"}},
        {"names alone", "", {{"Léa", "Roux", "a@b.fr"}}, {"Léa Roux<a@b.fr>"}},
        {"first name alone", "E", {{"F", "", "a@b.fr"}}, {"E - F<a@b.fr>"}},
        {"label characters removed",
         "Dupont, Fils; <SA> \"Lyon\"",
         {{"", "", "a@b.fr"}},
         {"Dupont Fils SA Lyon<a@b.fr>"}},
        {"several addresses in one cell",
         "E",
         {{"F", "N", "a@b.fr , c@d.fr,e@f.fr"}},
         {"E - F N<a@b.fr>", "E - F N<c@d.fr>", "E - F N<e@f.fr>"}},
        {"empty cells skipped", "E", {{"F", "N", ""}, {"G", "M", "g@h.fr"}}, {"E - G M<g@h.fr>"}},
        {"a label cannot add a header",
         "A?bcc=x@y.fr&cc=z@w.fr%20",
         {{"", "", "a@b.fr"}},
         {"A?bcc=x@y.fr&cc=z@w.fr%20<a@b.fr>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        // Every address here is valid, so the callback must never be called. It answers 1 (Ok) in
        // case it were.
        const ResultatMailto r = ListeMailto(c.ets, c.pers, [&](const QString &) {
            ++asked;
            return 1;
        });
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(r.bip);
        EXPECT_EQ(destinataires(r.url), c.expected);
        // A strict parse checks that the link is validly encoded. No query part means a "?" or "&"
        // in a label stays encoded and cannot add headers such as bcc.
        const QUrl url = QUrl::fromEncoded(r.url, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_FALSE(url.hasQuery());
        EXPECT_FALSE(r.url.contains(' '));
    }
}

TEST(FicheActionsMailto, InvalidAddressesAndNothingToSend)
{
    const PersonneEmail bad{"F", "N", "pas-une-adresse"};
    const PersonneEmail good{"G", "M", "g@h.fr"};
    const PersonneEmail angle{"H", "P", "x>y@h.fr"};
    struct Case
    {
        const char *name;
        QList<PersonneEmail> pers;
        QList<int> answers;
        int asked;
        QStringList expected;
        bool bip;
    };
    // Answer 1 (Ok) drops the invalid address and goes on; answer 2 (Annuler) empties the whole
    // link, even after valid ones. Nothing to send gives an empty link and a beep, with no
    // question. An address containing ">" counts as invalid.
    const Case cases[] = {
        {"no selection", {}, {}, 0, {}, true},
        {"only empty cells", {{"F", "N", ""}}, {}, 0, {}, true},
        {"invalid then valid, Ok", {bad, good}, {1}, 1, {"E - G M<g@h.fr>"}, false},
        {"invalid then valid, Annuler", {bad, good}, {2}, 1, {}, false},
        {"Annuler after valid ones", {good, bad}, {2}, 1, {}, false},
        {"every address invalid, Ok", {bad, bad}, {1, 1}, 2, {}, false},
        {"an address that would close its bracket",
         {angle, good},
         {1},
         1,
         {"E - G M<g@h.fr>"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const ResultatMailto r =
            ListeMailto("E", c.pers, [&](const QString &) { return c.answers.at(asked++); });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(destinataires(r.url), c.expected);
        EXPECT_EQ(r.bip, c.bip);
    }
}

TEST(FicheActionsSitesWeb, Addresses)
{
    struct Case
    {
        QString field;
        QStringList urls;
    };
    const Case cases[] = {
        {"exemple.fr , https://a.fr/x", {"http://exemple.fr", "https://a.fr/x"}},
        {"HTTP://B.FR", {"HTTP://B.FR"}},
        {"ftp://c.fr", {"http://ftp://c.fr"}},
        {"", {}},
        {"  ,\t, ", {}},
        {"a.fr\tb.fr,c.fr d.fr", {"http://a.fr", "http://b.fr", "http://c.fr", "http://d.fr"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UrlsSitesWeb(c.field), c.urls) << c.field.toStdString();
}

TEST(FicheActionsCopie, ButtonsAndKeys)
{
    struct Case
    {
        bool boutonPers, control, alt;
        ChoixCopie choix;
    };
    // ChoixCopie holds establishments, persons and tabbed. The pressed button's own list is always
    // chosen, Control adds the other list, and Alt sets tabbed.
    const Case cases[] = {
        {false, false, false, {true, false, false}}, {false, true, false, {true, true, false}},
        {false, false, true, {true, false, true}},   {false, true, true, {true, true, true}},
        {true, false, false, {false, true, false}},  {true, true, false, {true, true, false}},
        {true, false, true, {false, true, true}},    {true, true, true, {true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChoixBoutonCopie(c.boutonPers, c.control, c.alt), c.choix)
            << c.boutonPers << c.control << c.alt;
}

TEST(FicheActionsCopie, RowTexts)
{
    struct Case
    {
        QStringList cells;
        bool pers;
        QString adresse;
        QString tabulee;
    };
    // Establishment rows have 6 cells and person rows 7. The tabbed line joins every cell with
    // tabs and ends with a newline, even when all cells are empty. The address block is empty for
    // an empty row; otherwise it ends with a blank line.
    const Case cases[] = {
        {{"N", "S", "", "C", "T", ""}, false, "N\nS\n\nC T\n\n", "N\tS\t\tC\tT\t\n"},
        {{"", "", "", "", "", ""}, false, "", "\t\t\t\t\t\n"},
        {{"", "", "", "", "", "", ""}, true, "", "\t\t\t\t\t\t\n"},
        {{"F", "", "L", "", "", "", ""}, true, "F\n L\n\n", "F\t\tL\t\t\t\t\n"},
        {{"", "", "L", "", "", "", ""}, true, "L\n\n", "\t\tL\t\t\t\t\n"},
        {{"", "", "", "75001", "", ""}, false, "75001\n\n", "\t\t\t75001\t\t\n"},
        {{"F", "P", "N", "01", "06", "a@b.fr", "3/05/1970"},
         true,
         "F\nP N\n01\n06\na@b.fr\n3/05/1970\n\n",
         "F\tP\tN\t01\t06\ta@b.fr\t3/05/1970\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cells.join(u'|').toStdString());
        EXPECT_EQ(BlocAdresse(c.cells, c.pers), c.adresse);
        EXPECT_EQ(LigneTabulee(c.cells, c.pers), c.tabulee);
    }
}

TEST(FicheActionsCopie, BothLists)
{
    const QList<QStringList> ets = {{"N", "S", "", "C", "T", "P"}};
    const QList<QStringList> pers = {{"F", "P", "N", "", "", "", ""}};
    const QList<QStringList> vide = {{"", "", "", "", "", ""}};
    struct Case
    {
        const char *name;
        ChoixCopie choix;
        QList<QStringList> e, p;
        QString text;
        int bipsEts, bipsPers;
    };
    // Establishment text comes before person text. A chosen list that yields no text counts one
    // beep. sonEts and sonPers are set only for a chosen list with no beep.
    const Case cases[] = {
        {"both, tabbed", {true, true, true}, ets, pers, "N\tS\t\tC\tT\tP\nF\tP\tN\t\t\t\t\n", 0, 0},
        {"both, address", {true, true, false}, ets, pers, "N\nS\n\nC T\nP\n\nF\nP N\n\n", 0, 0},
        {"no person selected", {true, true, false}, ets, {}, "N\nS\n\nC T\nP\n\n", 0, 1},
        {"nothing selected", {true, true, false}, {}, {}, "", 1, 1},
        {"an empty row gives no address", {true, false, false}, vide, {}, "", 1, 0},
        {"an empty row still gives its tabbed line",
         {true, false, true},
         vide,
         {},
         "\t\t\t\t\t\n",
         0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ResultatCopie r = TexteCopie(c.choix, c.e, c.p);
        EXPECT_EQ(r.texte, c.text);
        EXPECT_EQ(r.bipsEts, c.bipsEts);
        EXPECT_EQ(r.bipsPers, c.bipsPers);
        EXPECT_EQ(r.sonEts, c.choix.ets && c.bipsEts == 0);
        EXPECT_EQ(r.sonPers, c.choix.pers && c.bipsPers == 0);
        EXPECT_FALSE(r.texte.contains(u'\r'));
    }
}

TEST(FicheActionsCopie, AccessLine)
{
    // The label, a tab, then id and code joined by ":", even when both are empty.
    EXPECT_EQ(LigneAcces("", ""), QStringLiteral("Id - Code d'accès :\t:\n"));
    EXPECT_EQ(LigneAcces("moi", "s3cret"), QStringLiteral("Id - Code d'accès :\tmoi:s3cret\n"));
}

} // namespace tst_ficheactions
