/*
 * Tests the localisation catalogue and Fncts::FracTexte, which cuts a text into numbered fragments
 * at a marker so that callers can insert values between them. The value texts in kValueTexts are
 * checked for exactly the fragment counts their callers use. Other tests check the separator-split
 * list texts, the exact characters of some texts, button captions, and reads of the catalogue from
 * several threads at once. FracTexte reports a missing fragment through the fake UI's message
 * list, so the fixture clears that list before each test and some tests clear it again between
 * cases.
 */
#include "common/localisation.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

namespace tst_localisation {

namespace {

using Accessor = QString (*)(const QString &);

// Joins fragment 1, value 1, fragment 2, ... the way every caller assembles a message.
QString assemble(const QString &text, const QStringList &values)
{
    // Fragment 1 always comes first. Each value is then followed by the fragment after it, so a
    // text cut into n fragments takes n - 1 values. With values {x, y}, the result is f1 + x + f2
    // + y + f3.
    QString out = Fncts::FracTexte(text, 1);
    // One value too many asks FracTexte for a fragment past the last one, which returns an empty
    // string and adds a report to the fake UI.
    for (int i = 0; i < values.size(); ++i)
        out += values.at(i) + Fncts::FracTexte(text, i + 2);
    // A text with no marker and no values comes back unchanged, because fragment 1 is then the
    // whole text.
    return out;
}

// One row of kValueTexts: the accessor's name for test traces, the accessor, and the number of
// fragments callers ask for.
struct ValueText
{
    const char *name;
    Accessor text;
    int fragments;
};

// The texts that take values, with the number of fragments their callers cut them into.
const ValueText kValueTexts[] = {
    {"Txt_AideNonDispo", &Localisation::Txt_AideNonDispo, 4},
    {"Txt_CheminMarqueRefuse", &Localisation::Txt_CheminMarqueRefuse, 2},
    {"Txt_ChiAffAnciens", &Localisation::Txt_ChiAffAnciens, 2},
    {"Txt_DossBdDNonChoisi", &Localisation::Txt_DossBdDNonChoisi, 4},
    {"Txt_EmailPasValide", &Localisation::Txt_EmailPasValide, 2},
    {"Txt_ErrDossPrefs", &Localisation::Txt_ErrDossPrefs, 3},
    {"Txt_EvntLieAfich", &Localisation::Txt_EvntLieAfich, 2},
    {"Txt_FicheRenommee", &Localisation::Txt_FicheRenommee, 3},
    {"Txt_FicheSansNomRenommee", &Localisation::Txt_FicheSansNomRenommee, 2},
    {"Txt_FichesRenommees", &Localisation::Txt_FichesRenommees, 2},
    {"Txt_ImpContactCoupe", &Localisation::Txt_ImpContactCoupe, 3},
    {"Txt_ImpDateNaiss", &Localisation::Txt_ImpDateNaiss, 3},
    {"Txt_ImpEtAutres", &Localisation::Txt_ImpEtAutres, 2},
    {"Txt_ImpFichCoupe", &Localisation::Txt_ImpFichCoupe, 2},
    {"Txt_ImpFichIllisible", &Localisation::Txt_ImpFichIllisible, 2},
    {"Txt_ImpFichSansContact", &Localisation::Txt_ImpFichSansContact, 2},
    {"Txt_ImpFichTropGros", &Localisation::Txt_ImpFichTropGros, 2},
    {"Txt_NomEtsExiste", &Localisation::Txt_NomEtsExiste, 2},
    {"Txt_NomEtsImpVide", &Localisation::Txt_NomEtsImpVide, 3},
    {"Txt_PbDeplFich", &Localisation::Txt_PbDeplFich, 3},
    {"Txt_PbEcrFich", &Localisation::Txt_PbEcrFich, 2},
    {"Txt_PbEffFich", &Localisation::Txt_PbEffFich, 2},
    {"Txt_OptionInconnue", &Localisation::Txt_OptionInconnue, 2},
    {"Txt_OptionSansValeur", &Localisation::Txt_OptionSansValeur, 2},
    {"Txt_ArgumentInattendu", &Localisation::Txt_ArgumentInattendu, 2},
    {"Txt_PasDeNavigateur", &Localisation::Txt_PasDeNavigateur, 2},
    {"Txt_PasDeGestFich", &Localisation::Txt_PasDeGestFich, 2},
    {"Txt_PasDEditeur", &Localisation::Txt_PasDEditeur, 2},
    {"Txt_PbRenomFich", &Localisation::Txt_PbRenomFich, 3},
    {"Txt_ShiftAnnul", &Localisation::Txt_ShiftAnnul, 2},
    {"Txt_SurEffFich", &Localisation::Txt_SurEffFich, 3},
};

// The report FracTexte shows when fragment n does not exist: a fixed header, the fragment number,
// a blank line, then the whole text. For n = 3 on "Total", it ends with "Partie = 3\n \nTotal".
QString fracReport(int n, const QString &text)
{
    return QStringLiteral("Error ! Please contact the authors.\nFracTexte. Partie = ")
           + QString::number(n) + QStringLiteral("\n \n") + text;
}

class Localisation_ : public ::testing::Test
{
protected:
    // FracTexte's reports collect in the fake UI across tests, so each test starts with an empty
    // message list.
    void SetUp() override { testsupport::resetFakeUi(); }
};

} // namespace

// Every fragment a caller asks for exists, no more do, and the fragments put back together with
// the marker give the text again: a value text with a lost or extra marker would shift every value.
TEST_F(Localisation_, ValueTextsCutIntoTheirFragments)
{
    for (const ValueText &v : kValueTexts) {
        // Names the text in any failure inside the loop.
        SCOPED_TRACE(v.name);
        // Every accessor here is called with an empty argument.
        const QString text = v.text({});
        QStringList parts;
        for (int n = 1; n <= v.fragments; ++n)
            parts << Fncts::FracTexte(text, n);
        // Joining the fragments back with the marker gives the text only if it holds exactly
        // fragments - 1 markers. Fewer would leave the last fragment empty and the join longer;
        // more would leave text after the last fragment asked for.
        EXPECT_EQ(parts.join(Fncts::FragMarker), text);
        EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());

        // One fragment past the count must not exist; otherwise the text would hold a marker that
        // no caller fills.
        EXPECT_EQ(Fncts::FracTexte(text, v.fragments + 1), QString());
        ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().messages.first(), fracReport(v.fragments + 1, text));
        // Clears that one report so the next text is checked against an empty list.
        testsupport::resetFakeUi();
    }
}

TEST_F(Localisation_, AssembledMessagesReadAsTheUserSeesThem)
{
    using namespace Localisation;
    // The three fragments the file-rename error message is cut into, with the typographic quotes
    // around each name.
    EXPECT_EQ(Fncts::FracTexte(Txt_PbRenomFich(), 1), QStringLiteral("Le fichier “"));
    EXPECT_EQ(Fncts::FracTexte(Txt_PbRenomFich(), 2),
              QStringLiteral("” n'a pas pu être renommé en “"));
    EXPECT_EQ(Fncts::FracTexte(Txt_PbRenomFich(), 3), QStringLiteral("”."));

    EXPECT_EQ(assemble(Txt_ShiftAnnul(), {Btn_NePasSupp()}),
              QStringLiteral("Presser Maj tout en cliquant “Ne pas supprimer” pour annuler."));

    // Three values: the program name, the title of the About item, and the platform string.
    const QString aide =
        assemble(Txt_AideNonDispo(),
                 {QStringLiteral("Quellora"), Menu_AppleApropos(), QStringLiteral("Linux x86-64")});
    // The lines of this text are separated by CR alone, and the third line is a single blank,
    // which keeps an empty line visible.
    EXPECT_EQ(
        aide.split(QLatin1Char('\r')),
        QStringList({QStringLiteral("L'aide n'est pas disponible pour Quellora."),
                     QStringLiteral("Veuillez lire “À propos de Quellora”."), QStringLiteral(" "),
                     QStringLiteral("Cette version a été compilée pour Linux x86-64.")}));
    // No LF may appear, or the message would break into lines differently from the CR-only layout
    // checked above.
    EXPECT_FALSE(aide.contains(QLatin1Char('\n')));

    EXPECT_EQ(
        assemble(Txt_NomEtsImpVide(), {QStringLiteral("Anne Roy"), QStringLiteral("Anne Roy ~1")}),
        QStringLiteral(
            "Le nom d'établissement du contact “Anne Roy” est vide, il peut être importé "
            "avec le nom “Anne Roy ~1”."));
    // No fragment asked for in these assemblies was missing.
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// FracTexte's boundaries: fragments counted from 1, empty fragments, and numbers out of range.
TEST_F(Localisation_, FracTexteEdgeCases)
{
    struct Case
    {
        QString text;
        int n;
        QString expected;
        bool reported;
    };
    // The marker as a string, so the cases can place it at the start, at the end, or twice in a
    // row.
    const QString m = Fncts::FragMarker.toString();
    // Rule shown by the table: a number below 1 or past the last fragment returns empty and is
    // reported. An empty fragment that exists, such as fragment 2 of "x" + marker or fragment 2
    // between two adjacent markers, returns empty with no report.
    const Case cases[] = {
        {QStringLiteral("Total"), 1, QStringLiteral("Total"), false},
        {QStringLiteral("Total"), 2, {}, true},
        {QStringLiteral("Total"), 0, {}, true},
        {QStringLiteral("Total"), -1, {}, true},
        {QStringLiteral("a") + m + QStringLiteral("b"), 0, {}, true},
        {m + QStringLiteral("x"), 1, {}, false},
        {m + QStringLiteral("x"), 2, QStringLiteral("x"), false},
        {QStringLiteral("x") + m, 1, QStringLiteral("x"), false},
        {QStringLiteral("x") + m, 2, {}, false},
        {QStringLiteral("x") + m, 3, {}, true},
        {QStringLiteral("a") + m + m + QStringLiteral("b"), 1, QStringLiteral("a"), false},
        {QStringLiteral("a") + m + m + QStringLiteral("b"), 2, {}, false},
        {QStringLiteral("a") + m + m + QStringLiteral("b"), 3, QStringLiteral("b"), false},
        {m, 1, {}, false},
        {m, 2, {}, false},
        // The two characters apart are no marker.
        {QStringLiteral("a¿b%c"), 1, QStringLiteral("a¿b%c"), false},
        {QStringLiteral("%¿") + m + QStringLiteral("¿"), 2, QStringLiteral("¿"), false},
    };
    for (const Case &c : cases) {
        // Traces the text and the fragment number, since the same text appears in several cases.
        SCOPED_TRACE(qPrintable(c.text + QStringLiteral(" n=") + QString::number(c.n)));
        // Cleared per case, because each case checks whether exactly one report, or none, was
        // made.
        testsupport::resetFakeUi();
        const QString got = Fncts::FracTexte(c.text, c.n);
        EXPECT_EQ(got, c.expected);
        if (c.reported) {
            ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
            // The report carries the number that was asked for, including 0 and -1.
            EXPECT_EQ(testsupport::fakeUi().messages.first(), fracReport(c.n, c.text));
        } else {
            EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
        }
    }
}

// The windows, the preferences and the record files cut these texts at their separator; the
// position of an entry is what gets stored, so the counts must hold and no other separator may
// hide inside an entry.
TEST_F(Localisation_, ListTextsHaveTheirEntries)
{
    // One list text: its name, its accessor, the character it is split at, and its number of
    // entries.
    struct Case
    {
        const char *name;
        Accessor text;
        QChar separator;
        int entries;
    };
    // The three separators used by list texts. Each must also be absent from inside every entry.
    const QChar tab(u'\t'), cr(u'\r'), lf(u'\n');
    const Case cases[] = {
        {"ListFiche_TitreCol", &Localisation::ListFiche_TitreCol, tab, 11},
        {"ListEts_TitreCol", &Localisation::ListEts_TitreCol, tab, 7},
        {"ListPers_TitreCol", &Localisation::ListPers_TitreCol, tab, 10},
        {"ListEvnt_TitreCol", &Localisation::ListEvnt_TitreCol, tab, 6},
        {"ListMarq_TitreCol", &Localisation::ListMarq_TitreCol, tab, 5},
        {"ListChiAff_TitreCol", &Localisation::ListChiAff_TitreCol, tab, 2},
        {"ListeMois", &Localisation::ListeMois, cr, 12},
        {"PremCarJours", &Localisation::PremCarJours, tab, 7},
        {"PopFDate", &Localisation::PopFDate, cr, 6},
        {"PopPosTotChiAff", &Localisation::PopPosTotChiAff, lf, 3},
        {"Txt_DefDiffTypes", &Localisation::Txt_DefDiffTypes, tab, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Split exactly as callers split it, so the count seen here is the count callers get.
        const QStringList entries = c.text({}).split(c.separator);
        EXPECT_EQ(entries.size(), c.entries);
        for (const QString &e : entries) {
            // An empty entry would mean a doubled, leading or trailing separator, which would move
            // every entry after it by one position.
            EXPECT_FALSE(e.isEmpty());
            // Prints the offending entry, since the trace only names the list.
            EXPECT_FALSE(e.contains(tab) || e.contains(cr) || e.contains(lf)) << qPrintable(e);
        }
    }
    // Stored positions: date format number 1 and the default record types.
    EXPECT_EQ(Localisation::PopFDate().split(cr).at(1), QStringLiteral("Jour/Mois/Année"));
    // The five default record type codes, also used as the preferences defaults.
    EXPECT_EQ(Localisation::Txt_DefDiffTypes().split(tab),
              QStringList({QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                           QStringLiteral("Fr"), QStringLiteral("Au")}));
    // The default date format depends on this not being the English title.
    EXPECT_NE(Localisation::Menu_Fichier(), QStringLiteral("File"));
}

// No shown, compared or written text may carry the storage marker, and only the value texts may
// hold the fragment marker. Texts are precomposed, so that comparisons with typed text hold.
TEST_F(Localisation_, NoTextCarriesAMarkerItShouldNot)
{
    // Names of the texts allowed to hold the fragment marker.
    QSet<QString> valueTexts;
    for (const ValueText &v : kValueTexts)
        valueTexts.insert(QString::fromLatin1(v.name));

    QSet<QString> withMarker;
    // Walks every catalogue entry, not only the ones named in this file.
    for (const Localisation::Entry &e : Localisation::Entries()) {
        const QString name = QString::fromLatin1(e.name);
        SCOPED_TRACE(e.name);
        const QString text = e.text({});
        EXPECT_FALSE(text.isEmpty());
        // The storage marker character; no catalogue text may hold it.
        EXPECT_FALSE(text.contains(QChar(0x2021)));
        // A text not in composed form would differ, code unit by code unit, from the same words
        // typed by the user.
        EXPECT_EQ(text, text.normalized(QString::NormalizationForm_C));
        // A line end at either end of a text would add an empty line where callers join texts.
        EXPECT_FALSE(text.startsWith(u'\r') || text.startsWith(u'\n') || text.endsWith(u'\r')
                     || text.endsWith(u'\n'));
        if (text.contains(Fncts::FragMarker))
            withMarker.insert(name);
    }
    // Set equality checks both ways: every value text holds the marker, and no other entry does.
    EXPECT_EQ(withMarker, valueTexts);
}

// Texts whose exact characters are easy to lose in an edit: a final blank the caller relies on,
// a single "…" rather than three dots, CR or LF line ends, straight quotes among typographic
// ones, the key symbols. The special characters are written as escapes here, so that the
// comparison does not depend on how an editor shows them.
TEST_F(Localisation_, TextsWhoseExactCharactersMatter)
{
    // Expected texts are written as UTF-16 escapes so that they compare code unit by code unit.
    const struct
    {
        const char *name;
        Accessor text;
        const char16_t *expected;
    } cases[] = {
        {"Btn_Ok", &Localisation::Btn_Ok, u"Ok"},
        {"Btn_ChoisirDoss", &Localisation::Btn_ChoisirDoss, u"Choisir dossier\u2026"},
        {"Btn_CreerDoss", &Localisation::Btn_CreerDoss, u"Cr\u00e9er dossier\u2026"},
        {"Txt_Attente", &Localisation::Txt_Attente, u"\u2026"},
        {"Txt_Total", &Localisation::Txt_Total, u"Total"},
        {"Txt_FicheTitr", &Localisation::Txt_FicheTitr, u"Fiche : "},
        {"Txt_ChiAffTitr", &Localisation::Txt_ChiAffTitr, u"Chiffre d'affaires : "},
        {"Txt_AnneeCA", &Localisation::Txt_AnneeCA, u"Ann\u00e9es CA : "},
        {"RdButtCherchTypA_HT", &Localisation::RdButtCherchTypA_HT,
         u"Entrer \u201c\"\u201d en d\u00e9but et/ou en fin de mot comme bloquant (\u201cpom\u201d "
         u"retournera "
         u"\u201cpomme\u201d, \u201cpommeau\u201d, etc., mais \u201cpom\"\u201d non)"},
        {"Txt_AideNonDispo", &Localisation::Txt_AideNonDispo,
         u"L'aide n'est pas disponible pour \u00bf%.\rVeuillez lire \u201c\u00bf%\u201d.\r \r"
         u"Cette version a \u00e9t\u00e9 compil\u00e9e pour \u00bf%."},
        {"ListeMois", &Localisation::ListeMois,
         u"Janvier\rF\u00e9vrier\rMars\rAvril\rMai\rJuin\rJuillet\rAo\u00fbt\rSeptembre\rOctobre\r"
         u"Novembre\rD\u00e9cembre"},
        {"PopPosTotChiAff", &Localisation::PopPosTotChiAff, u"En haut\nAu choix\nEn bas"},
        {"Btn_InitCherch_HT", &Localisation::Btn_InitCherch_HT,
         u"Initialiser le champ de recherche\n Maj ou Ctrl clic pour r\u00e9initialiser toutes les "
         u"cases \u00e0 cocher\n Alt clic pour r\u00e9initialiser les popups et le segment"},
        {"Btn_DelEvnt_HT", &Localisation::Btn_DelEvnt_HT,
         u"Supprimer les \u00e9l\u00e9ments s\u00e9lectionn\u00e9s\nAlt clic pour supprimer les "
         u"anciens "
         u"\u00e9v\u00e9nements non importants (\u25e6), + Ctrl pour \u00e9galement supprimer les "
         u"anciens "
         u"\u00e9v\u00e9nements importants (\u2713)"},
    };
    // fromUtf16 reads up to the terminating null of each literal.
    for (const auto &c : cases)
        EXPECT_EQ(c.text({}), QString::fromUtf16(c.expected)) << c.name;
}

// Button captions, the entries named Btn_ but not ending in _HT, must fit on one line.
TEST_F(Localisation_, EveryButtonCaptionIsOneNonEmptyLine)
{
    int captions = 0;
    for (const Localisation::Entry &e : Localisation::Entries()) {
        const QString name = QString::fromLatin1(e.name);
        // Entries ending in _HT hold line feeds by design, as the exact-character test shows, so
        // they are skipped.
        if (!name.startsWith(QLatin1String("Btn_")) || name.endsWith(QLatin1String("_HT")))
            continue;
        SCOPED_TRACE(e.name);
        // Counts the captions checked, so the final check can catch a filter that matched nothing
        // and passed without checking anything.
        ++captions;
        const QString caption = e.text({});
        // A caption made only of blanks would show as an empty button.
        EXPECT_FALSE(caption.trimmed().isEmpty());
        EXPECT_FALSE(caption.contains(u'\r') || caption.contains(u'\n') || caption.contains(u'\t'));
    }
    EXPECT_GT(captions, 0);
}

// Workers build their question texts on their own threads while the main thread reads others.
TEST_F(Localisation_, TextsAreReadFromManyThreadsAtOnce)
{
    // Four threads increment the failure count, so it is atomic; it is checked once, on the main
    // thread, after every thread has joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong] {
            // 200 rounds per thread over every entry, giving the reads many chances to overlap.
            for (int i = 0; i < 200; ++i) {
                for (const Localisation::Entry &e : Localisation::Entries())
                    if (e.text({}).isEmpty())
                        ++wrong;
                // Fragment 3 of the rename text is cut concurrently as well, so FracTexte is also
                // run from several threads.
                if (Fncts::FracTexte(Localisation::Txt_PbRenomFich(), 3) != QStringLiteral("”."))
                    ++wrong;
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    // Every thread has been joined by now, so the count is final.
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace tst_localisation
