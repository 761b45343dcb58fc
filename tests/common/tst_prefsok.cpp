// The preferences window's OK without the window: pairing of renamed types, the folder and type
// decisions, the task strings and the line-count field.

#include "common/prefsok.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace tst_prefsok {

using namespace PrefsOk;

namespace {

// The five default type codes, which serve as the old list in most of the cases below.
const QStringList kDefaut{"Cl", "Pr", "Dp", "Fr", "Au"};

// Judging by these cases, old codes missing from the new list (letter case ignored) pair in field
// order with new codes missing from the old list. A surplus on either side pairs with nothing. In
// the third case, Pr, Fr and Au are gone and only X is new, so only Pr→X is kept.
TEST(FaireRR_Types, PairsByOrder)
{
    struct Case
    {
        const char *what;
        QStringList anciens;
        QStringList nouveaux;
        QStringList pairesAnc;
        QStringList pairesNouv;
    } const cases[] = {
        {"Pr replaced in its field", kDefaut, {"Cl", "Xy", "Dp", "Fr", "Au"}, {"Pr"}, {"Xy"}},
        {"Pr and Fr replaced: field order",
         kDefaut,
         {"Cl", "A1", "Dp", "A2", "Au"},
         {"Pr", "Fr"},
         {"A1", "A2"}},
        {"Cl and Dp kept, X added: the old tail dropped",
         kDefaut,
         {"Cl", "Dp", "X"},
         {"Pr"},
         {"X"}},
        {"only reordered", kDefaut, {"Au", "Fr", "Dp", "Pr", "Cl"}, {}, {}},
        {"only added", {"Cl", "Pr"}, {"Cl", "Pr", "Dp"}, {}, {}},
        {"only removed", kDefaut, {"Cl", "Pr"}, {}, {}},
        {"letter case retyped counts as kept",
         kDefaut,
         {"cl", "Xy", "Dp", "Fr", "Au"},
         {"Pr"},
         {"Xy"}},
        {"more new than old: the new tail renames nothing",
         {"Cl", "Pr"},
         {"A", "B", "C"},
         {"Cl", "Pr"},
         {"A", "B"}},
        {"empty old list: no pair", {}, {"Cl", "Pr"}, {}, {}},
        {"every code renamed", {"A", "B"}, {"C", "D"}, {"A", "B"}, {"C", "D"}},
    };
    // Each failure message carries the case's description, so a broken case can be told apart from
    // the rest.
    for (const Case &c : cases) {
        const PairesTypes p = FaireRR_Types(c.anciens, c.nouveaux);
        EXPECT_EQ(p.anciens, c.pairesAnc) << c.what;
        EXPECT_EQ(p.nouveaux, c.pairesNouv) << c.what;
    }
}

// TypeApresRenommage finds the record's type among the old codes of the pairs, with letter case
// ignored, and returns the matching new code. A type with no pair comes back unchanged.
TEST(FaireRR_Types, TheOpenRecordFollowsItsType)
{
    const PairesTypes p = FaireRR_Types(kDefaut, {"Cl", "Xy", "Dp", "Fr", "Au"});
    EXPECT_EQ(TypeApresRenommage("Pr", p), "Xy");
    EXPECT_EQ(TypeApresRenommage("pr", p), "Xy");
    EXPECT_EQ(TypeApresRenommage("Cl", p), "Cl");
    // A removed type without a pair stays; the rebuilt pop-up then shows its first row.
    const PairesTypes q = FaireRR_Types(kDefaut, {"Cl", "Dp"});
    EXPECT_EQ(TypeApresRenommage("Pr", q), "Pr");
}

// The cases expect Aucun for an empty or missing choice and for the current folder with or without
// its trailing slash. They expect Pris when no folder is set yet, and Question for any other
// folder. The comparison respects letter case.
TEST(PrefsOkDecisions, Folder)
{
    struct Case
    {
        const char *what;
        QString choisi;
        bool existe;
        QString actuel;
        ChoixDossier attendu;
    } const cases[] = {
        {"none chosen", "", false, "/db/", ChoixDossier::Aucun},
        {"chosen folder gone", "/other/", false, "/db/", ChoixDossier::Aucun},
        {"same folder", "/db/", true, "/db/", ChoixDossier::Aucun},
        {"same folder without its slash", "/db", true, "/db/", ChoixDossier::Aucun},
        {"no folder yet", "/db/", true, "", ChoixDossier::Pris},
        {"another folder", "/other/", true, "/db/", ChoixDossier::Question},
        {"letter case differs: another folder on Linux", "/DB/", true, "/db/",
         ChoixDossier::Question},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecisionDossier(c.choisi, c.existe, c.actuel), c.attendu) << c.what;
}

// An empty cleaned list is Invalides, and a change of letter case alone is Inchanges. Any
// reordering, renaming or removal must be confirmed.
TEST(PrefsOkDecisions, Types)
{
    struct Case
    {
        const char *what;
        QStringList nettoyes;
        ChgtTypes attendu;
    } const cases[] = {
        {"invalid", {}, ChgtTypes::Invalides},
        {"same", kDefaut, ChgtTypes::Inchanges},
        {"letter case only", {"cl", "PR", "Dp", "Fr", "Au"}, ChgtTypes::Inchanges},
        {"reordered", {"Pr", "Cl", "Dp", "Fr", "Au"}, ChgtTypes::AConfirmer},
        {"one renamed", {"Cl", "Xy", "Dp", "Fr", "Au"}, ChgtTypes::AConfirmer},
        {"one removed", {"Cl", "Pr", "Dp", "Fr"}, ChgtTypes::AConfirmer},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecisionTypes(c.nettoyes, kDefaut), c.attendu) << c.what;
}

// Each string holds the pair codes, then a field for the old line count, then a folder field. The
// count field stays empty unless the count changed, and then holds the old value, as in "1" for
// 1→0 and 1→3. The folder field holds Tout-Relancer in the first string and the path in the
// second.
TEST(PrefsOkTaches, Strings)
{
    const PairesTypes aucune;
    const PairesTypes une{{"Pr"}, {"Xy"}};
    const PairesTypes deux{{"Pr", "Fr"}, {"A1", "A2"}};
    struct Case
    {
        const char *what;
        bool dossier;
        int ancien;
        int nouveau;
        PairesTypes paires;
        QString pt1;
        QString pt2;
    } const cases[] = {
        {"nothing", false, 1, 1, aucune, "\t\t", "\t\t"},
        {"date 1 to 0", false, 1, 0, aucune, "\t1\t", "\t\t"},
        {"new folder", true, 2, 2, aucune, "\t\tTout-Relancer", "\t\t/new/db/"},
        {"one pair", false, 0, 0, une, "Pr\t\t", "Xy\t\t"},
        {"two pairs, date from 1, new folder", true, 1, 3, deux, "Pr\tFr\t1\tTout-Relancer",
         "A1\tA2\t\t/new/db/"},
    };
    for (const Case &c : cases) {
        const Taches t = FaireTaches(c.dossier, "/new/db/", c.ancien, c.nouveau, c.paires);
        EXPECT_EQ(t.ThrPt1, c.pt1) << c.what;
        EXPECT_EQ(t.ThrPt2, c.pt2) << c.what;
        // Both strings must have the same number of tabs, so that field N in one lines up with
        // field N in the other.
        EXPECT_EQ(t.ThrPt1.count(u'\t'), t.ThrPt2.count(u'\t')) << c.what;
        // Nothing is left to do exactly when the first string has only its two empty fields.
        EXPECT_EQ(t.rienAFaire(), c.pt1 == "\t\t") << c.what;
    }
    // A default-built Taches must also report nothing to do.
    EXPECT_TRUE(Taches{}.rienAFaire()); // what Cancel leaves
}

// NombreDebut reads an optional sign and the digits after leading spaces, and stops at the first
// non-digit. An empty or non-numeric text gives 0, and an overflow gives 2147483647.
// TexteLignesHtAcs keeps values from 0 to 99. Otherwise it returns the current setting, 3 here,
// and sets the refusal flag.
TEST(PrefsOkLignes, LineCountField)
{
    struct Case
    {
        const char *texte;
        int nombre;
        QString champ; // with the setting at 3
        bool refuse;
    } const cases[] = {
        {"", 0, "0", false},
        {"abc", 0, "0", false},
        {"7", 7, "7", false},
        {"07", 7, "7", false},
        {"99", 99, "99", false},
        {"100", 100, "3", true},
        {"12abc", 12, "12", false},
        {"2.9", 2, "2", false},
        {" 5", 5, "5", false},
        {"-1", -1, "3", true},
        {"99999999999999", 2147483647, "3", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NombreDebut(c.texte), c.nombre) << c.texte;
        // The flag starts as the opposite of the expected result, so each case proves that the
        // function writes it, whether true or false.
        bool refuse = !c.refuse;
        EXPECT_EQ(TexteLignesHtAcs(c.texte, 3, &refuse), c.champ) << c.texte;
        EXPECT_EQ(refuse, c.refuse) << c.texte;
    }
}

} // namespace

} // namespace tst_prefsok
