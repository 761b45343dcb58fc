// Filter preparation, as tables: each row gives the state of the search controls and the filter
// parameters the list build must receive.

#include "session/filterparams.h"

#include <gtest/gtest.h>

namespace tst_filterparams {

using namespace Recherche;

namespace {

Controls oneField(const QString &text, bool wildcards)
{
    // One ticked field, plus the rank row meaning no rank filter, so whether the filter is active
    // depends on the search text alone.
    Controls c;
    c.searchText = text;
    c.champs[ChEtabliss] = true;
    c.filtrChJocker = wildcards;
    c.rangRowText = RangRowTexts().at(RangRowNone);
    return c;
}

} // namespace

TEST(FilterParams, AnchoringOfTheSearchText)
{
    struct Case
    {
        const char *typed;
        bool wildcards;
        const char *prepared;
        bool textActive;
    };
    // The rules, worked through. With wildcards, each end of the text gets a blank unless it
    // carries a * or %, which is dropped instead: "dupont*" gives " dupont". Without wildcards, a
    // quote at an end becomes a blank: "\"dupont" gives " dupont". Every other character stays as
    // typed.
    const Case cases[] = {
        // wildcard search: a plain end is tied to a word boundary, "*" or "%" frees it
        {"dupont", true, " dupont ", true},
        {"dupont*", true, " dupont", true},
        {"*dupont", true, "dupont ", true},
        {"*dupont*", true, "dupont", true},
        {"%dupont%", true, "dupont", true},
        {"%dupont*", true, "dupont", true},
        {"\"dupont", true, " \"dupont ", true},
        {"dupont\"", true, " dupont\" ", true},
        {"\"dupont\"", true, " \"dupont\" ", true},
        {"**dupont", true, "*dupont ", true}, // only the first star goes
        {"du*pont", true, " du*pont ", true}, // an inner star is an ordinary character
        {"", true, "  ", false},              // a ticked box with no text: two blanks
        {"*", true, " ", false},
        {"%", true, " ", false},
        {"   ", true, "     ", false}, // blanks only: prepared, but no text filter
        // blocking double quote: the text is found anywhere, a quote ties its end
        {"dupont", false, "dupont", true},
        {"dupont*", false, "dupont*", true},
        {"*dupont", false, "*dupont", true},
        {"*dupont*", false, "*dupont*", true},
        {"\"dupont", false, " dupont", true},
        {"dupont\"", false, "dupont ", true},
        {"\"dupont\"", false, " dupont ", true},
        {"du\"pont", false, "du\"pont", true},
        {"\"", false, " ", false},
        {"", false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.wildcards ? " (wildcards)" : " (quotes)"));
        const Result r = InitRecherche(oneField(QString::fromUtf8(c.typed), c.wildcards));
        EXPECT_EQ(r.params.ThrPt2, QString::fromUtf8(c.prepared));
        EXPECT_EQ(r.params.textActive(), c.textActive);
        EXPECT_EQ(r.active, c.textActive);
        // A field is ticked in every case, so no case here raises a notice or an internal error.
        EXPECT_EQ(r.notice, Notice::None);
        EXPECT_TRUE(r.internalErrors.isEmpty());
    }
}

TEST(FilterParams, LineEndsAreRemovedAndTheFieldIsGivenTheCleanedText)
{
    struct Case
    {
        const char *typed;
        const char *cleaned;
        bool changed;
    };
    const Case cases[] = {
        {"du\r\npont", "dupont", true},
        {"du\rpo\nnt\n", "dupont", true},
        {"\r\n", "", true},
        {"dupont", "dupont", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const Result r = InitRecherche(oneField(QString::fromUtf8(c.typed), false));
        // cleanedSearchText is the text to put back in the search field. searchTextChanged tells
        // whether a carriage return or line feed was removed, and it is false for "dupont".
        EXPECT_EQ(r.cleanedSearchText, QString::fromUtf8(c.cleaned));
        EXPECT_EQ(r.searchTextChanged, c.changed);
        // Quote mode leaves text without quotes as it is, so the prepared text equals the cleaned
        // text.
        EXPECT_EQ(r.params.ThrPt2, QString::fromUtf8(c.cleaned));
    }
}

TEST(FilterParams, TextWithoutAnyTickedFieldIsDroppedWithANotice)
{
    struct Case
    {
        const char *typed;
        Notice notice;
    };
    const Case cases[] = {
        {"dupont", Notice::ChpsRechPasUtil},
        {"   ", Notice::ChpsRechPasUtil}, // something was typed, even if only blanks
        {"\n", Notice::None},             // nothing left once the line ends are gone
        {"", Notice::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // No field is ticked, so the prepared text stays empty. The notice depends on whether any
        // text is left once line ends are removed, even if that text is only blanks.
        Controls in;
        in.searchText = QString::fromUtf8(c.typed);
        in.rangRowText = RangRowTexts().at(RangRowNone);
        const Result r = InitRecherche(in);
        EXPECT_EQ(r.notice, c.notice);
        EXPECT_TRUE(r.params.ThrPt2.isEmpty());
        EXPECT_FALSE(r.active);
        for (bool f : r.params.ThrPdT)
            EXPECT_FALSE(f);
    }
}

TEST(FilterParams, TheTickedFieldsAreCopied)
{
    for (int k = 0; k < NbChamps; ++k) {
        Controls in;
        in.searchText = QStringLiteral("x");
        in.champs[k] = true;
        const Result r = InitRecherche(in);
        for (int j = 0; j < NbChamps; ++j)
            EXPECT_EQ(r.params.ThrPdT[j], j == k) << "box " << k << " field " << j;
        // Default Controls prepare " x " from "x", which is the wildcard anchoring of the first
        // table.
        EXPECT_EQ(r.params.ThrPt2, QStringLiteral(" x "));
    }
}

TEST(FilterParams, EveryRankRowGivesItsAcceptedRanks)
{
    // Indexed by rank row; ThrPtT[1] receives the row's ranks. Only RangRowNone leaves the filter
    // off: every other row, the "--" row included, makes it active.
    const char *expected[NbRangRows] = {
        "1★ 2★ 3★ 4★", "1★ 2★ 3★",    "1★ 2★",          "5★", "4★", "3★", "2★", "1★", "4★ 5★",
        "3★ 4★ 5★",    "2★ 3★ 4★ 5★", "1★ 2★ 3★ 4★ 5★", "--", "",
    };
    ASSERT_EQ(RangRowTexts().size(), NbRangRows);
    for (int row = 0; row < NbRangRows; ++row) {
        SCOPED_TRACE(row);
        Controls in;
        in.rangRowText = RangRowTexts().at(row);
        const Result r = InitRecherche(in);
        EXPECT_EQ(r.params.ThrPtT[1], QString::fromUtf8(expected[row]));
        EXPECT_EQ(r.active, row != RangRowNone);
    }
}

TEST(FilterParams, SelectedTypeSegmentsAreJoinedWithoutSeparator)
{
    const QStringList types = {"Cl", "Pr", "Dp", "Fr", "Au"};
    struct Case
    {
        QList<bool> selected;
        const char *joined;
    };
    // The titles of the selected segments are concatenated in segment order into ThrPtT[0]. When
    // none is selected, the text is empty and the filter is not active.
    const Case cases[] = {
        {{false, false, false, false, false}, ""},
        {{true, true, false, false, false}, "ClPr"},
        {{false, false, false, false, true}, "Au"},
        {{true, true, true, true, true}, "ClPrDpFrAu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.joined);
        Controls in;
        in.diffTypes = types;
        in.segTitles = types;
        in.segSelected = c.selected;
        const Result r = InitRecherche(in);
        EXPECT_EQ(r.params.ThrPtT[0], QString::fromUtf8(c.joined));
        EXPECT_EQ(r.active, *c.joined != 0);
        EXPECT_TRUE(r.internalErrors.isEmpty());
    }
}

TEST(FilterParams, MoreTypesThanSegmentsIsReportedAndReadsOnlyExistingSegments)
{
    struct Case
    {
        QStringList types;
        QStringList segs;
        QList<bool> selected;
        const char *joined;
        const char *message;
    };
    // Reading stops at the shorter of the two lists: three types over two segments join "ClPr",
    // while one type over three selected segments gives only "Cl". Each figure in the message is a
    // list size less one, types first.
    const Case cases[] = {
        {{"Cl", "Pr", "Dp"},
         {"Cl", "Pr"},
         {true, true},
         "ClPr",
         "Error ! Please contact the authors, InitRecherche\n2 ≠ 1"},
        {{"Cl"},
         {"Cl", "Pr", "Dp"},
         {true, true, true},
         "Cl",
         "Error ! Please contact the authors, InitRecherche\n0 ≠ 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        Controls in;
        in.diffTypes = c.types;
        in.segTitles = c.segs;
        in.segSelected = c.selected;
        const Result r = InitRecherche(in);
        EXPECT_EQ(r.params.ThrPtT[0], QString::fromUtf8(c.joined));
        EXPECT_EQ(r.internalErrors, QStringList{QString::fromUtf8(c.message)});
    }
}

TEST(FilterParams, BrandRowZeroMeansNoBrandFilter)
{
    struct Case
    {
        int row;
        const char *text;
        const char *brand;
    };
    // Row 0 turns the brand filter off whatever its text. Any other row's text goes into ThrPtT[2]
    // unchanged, accents and ampersand included.
    const Case cases[] = {
        {0, "Toutes marques", ""},
        {1, "Sun", "Sun"},
        {3, "Éclat & Cie", "Éclat & Cie"},
    };
    for (const Case &c : cases) {
        Controls in;
        in.marqueRow = c.row;
        in.marqueRowText = QString::fromUtf8(c.text);
        const Result r = InitRecherche(in);
        EXPECT_EQ(r.params.ThrPtT[2], QString::fromUtf8(c.brand));
        EXPECT_EQ(r.active, c.row != 0);
    }
}

TEST(FilterParams, NothingSetGivesNoFilter)
{
    // Types and segments agree in size with none selected, and the rank row is the no-rank row.
    // The result must therefore equal default Params, with no notice.
    Controls in;
    in.diffTypes = {"Cl", "Pr"};
    in.segTitles = in.diffTypes;
    in.segSelected = {false, false};
    in.rangRowText = RangRowTexts().at(RangRowNone);
    const Result r = InitRecherche(in);
    EXPECT_FALSE(r.active);
    EXPECT_FALSE(r.params.anyActive());
    EXPECT_EQ(r.params, Params{});
    EXPECT_EQ(r.notice, Notice::None);
}

} // namespace tst_filterparams
