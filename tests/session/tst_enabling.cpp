// The enabling rules, as tables: a state of the program in, the controls and menu items that
// may be clicked out (listed by name, so a case reads as what the user sees).
#include "session/enabling.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace tst_enabling {

using namespace Enabling;

namespace {

// The names of the fields that are on, in declaration order.
template<typename Group>
QStringList enabledNames(const Group &g)
{
    QStringList out;
    // EXPECT_EQ compares two QStringLists element by element. An expected string must therefore
    // name its controls in the order ForEach visits the fields, and the right names in another
    // order still fail.
    ForEach(g, [&out](const char *name, bool on) {
        if (on)
            out << QString::fromLatin1(name);
    });
    return out;
}

QStringList words(const char *text)
{
    // Splitting on single blanks and dropping empty parts turns an empty text into an empty list,
    // which is the expectation for a group with nothing on. Doubled blanks are also tolerated.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every main-window control, in field order: what the window shows when commands are allowed and
// the list has at least one row.
const char *const kAllMain =
    "ListboxFichCP BevButtEvnt BevButtCopiEmail BevButtChiAff BevButtEditFichCP "
    "BevButtDelFichCP BevButtAddFichCP TextFieldCherch BevButtInitFiltr PushButtFiltr "
    "PopMenuChRang PopMenuMarques SegCtrlChType ChBoxRech";
// kAllMain less the five buttons that act on a listed record: events, e-mail copy, turnover, edit
// and delete. Adding, searching and filtering stay on with an empty list.
const char *const kMainNoRecords =
    "ListboxFichCP BevButtAddFichCP TextFieldCherch BevButtInitFiltr PushButtFiltr "
    "PopMenuChRang PopMenuMarques SegCtrlChType ChBoxRech";

struct MainCase
{
    const char *what;
    bool drapMenu, processEnCours, arretPossible;
    int listCount;
    const char *enabled;
};

// Read across the rows: when drapMenu is true it alone decides, even with processEnCours set. When
// it is false, only a running job that may be stopped leaves a control on, and that control is the
// filter button.
const MainCase kMainCases[] = {
    {"allowed, records listed", true, false, false, 12, kAllMain},
    {"allowed, empty list: only what needs no record", true, false, false, 0, kMainNoRecords},
    {"filtered build running: the filter button stops it", false, true, true, 12, "PushButtFiltr"},
    {"unfiltered build running: nothing", false, true, false, 12, ""},
    {"modal dialog, no job: arretPossible changes nothing", false, false, true, 12, ""},
    {"allowed while a job flag lingers", true, true, false, 3, kAllMain},
};

} // namespace

TEST(Enabling, MainWindowFollowsCommandsAllowedAndTheListRows)
{
    for (const MainCase &c : kMainCases) {
        // A fresh States per case keeps every field not set here at its default, so the record,
        // turnover and events windows stay closed.
        States s;
        s.drapMenu = c.drapMenu;
        s.processEnCours = c.processEnCours;
        s.arretPossible = c.arretPossible;
        s.listCount = c.listCount;
        const Controls out = EnableMenuBoutons(s);
        EXPECT_EQ(enabledNames(out.main), words(c.enabled)) << c.what;
        // With those windows closed, the pass must produce no group for them at all, not merely
        // groups with everything off.
        EXPECT_FALSE(out.fiche || out.chiAff || out.evnts) << c.what << ": closed windows touched";
    }
}

namespace {

// Every record-window control that can be on outside report editing. BevButtDateRapp is not among
// them, because in these tables it is on only while a report is being edited.
const char *const kAllFiche =
    "TextFieldCodeClient PopMenuType PopMenuRang BevButtRevelFich BevButtFiAfWM BevButtFiChiAff "
    "BevButtAddEvnt TextFieldSiteWeb BevButtSiteWeb TextFieldIdAcces TextFieldCodeAcces "
    "BevButtCopiIdCode TextAreaMarques BevButtDelEts BevButtAddEts BevButtCopiEts ListboxEts "
    "BevButtDelPers BevButtAddPers BevButtCopiPers BevButtEnvEmail ListboxPers TextAreaNotes "
    "BevButtEditRapp BevButtDelRapp BevButtAddRapp TextAreaRappVis";

struct FicheCase
{
    const char *what;
    bool drapMenu, editRapp;
    int etsCount, persCount, nbRapports;
    const char *enabled;
};

// The last row shows what the counts take away: one establishment turns off its delete button, no
// person turns off the person delete, and no report turns off the report edit and delete buttons.
const FicheCase kFicheCases[] = {
    {"allowed, full record", true, false, 2, 1, 1, kAllFiche},
    {"report being edited: only main window, report date, report edit, reports text", true, true, 2,
     1, 1, "BevButtFiAfWM BevButtDateRapp BevButtEditRapp TextAreaRappVis"},
    {"report being edited while commands are refused: its edit button stays", false, true, 2, 1, 1,
     "BevButtEditRapp"},
    {"commands refused, no edit: nothing", false, false, 2, 1, 1, ""},
    {"only the main establishment, no person, no report", true, false, 1, 0, 0,
     "TextFieldCodeClient PopMenuType PopMenuRang BevButtRevelFich BevButtFiAfWM BevButtFiChiAff "
     "BevButtAddEvnt TextFieldSiteWeb BevButtSiteWeb TextFieldIdAcces TextFieldCodeAcces "
     "BevButtCopiIdCode TextAreaMarques BevButtAddEts BevButtCopiEts ListboxEts "
     "BevButtAddPers BevButtCopiPers BevButtEnvEmail ListboxPers TextAreaNotes "
     "BevButtAddRapp TextAreaRappVis"},
};

} // namespace

TEST(Enabling, RecordWindowNeedsNoReportBeingEdited)
{
    for (const FicheCase &c : kFicheCases) {
        States s;
        s.drapMenu = c.drapMenu;
        s.ficheOpen = true;
        // ficheOpen makes the pass produce the record group. listCount is held at five rows so the
        // main-window rules stay out of the way.
        s.listCount = 5;
        s.editRapp = c.editRapp;
        s.etsCount = c.etsCount;
        s.persCount = c.persCount;
        s.nbRapports = c.nbRapports;
        const Controls out = EnableMenuBoutons(s);
        // ASSERT rather than EXPECT: the next line dereferences the group, so a missing one must
        // end the case first.
        ASSERT_TRUE(out.fiche) << c.what;
        EXPECT_EQ(enabledNames(*out.fiche), words(c.enabled)) << c.what;
        EXPECT_FALSE(out.chiAff || out.evnts) << c.what;
    }
}

TEST(Enabling, TurnoverAndEventsWindowsKeepTheirFixedRows)
{
    struct Case
    {
        const char *what;
        bool drapMenu;
        int rows;
        const char *chiAff;
        const char *evnts;
    };
    // A count of 1 is the fixed row alone (the total row, the today line). With it, the turnover
    // window loses its delete button, and the events window loses its record and delete buttons.
    const Case cases[] = {
        {"allowed, rows besides the fixed one", true, 3,
         "ListboxChiAff BevButtRevelFich BevButtAddCol BevButtChAfWM BevButtChFichCP "
         "BevButtDelChiAff BevButtAddChiAff",
         "ListboxEvnt BevButtAujDhui PushButtTrier BevButtEvAfWM BevButtEvFichCP BevButtDelEvnt "
         "BevButtAddEvnt"},
        {"allowed, only the total row / the today line", true, 1,
         "ListboxChiAff BevButtRevelFich BevButtAddCol BevButtChAfWM BevButtChFichCP "
         "BevButtAddChiAff",
         "ListboxEvnt BevButtAujDhui PushButtTrier BevButtEvAfWM BevButtAddEvnt"},
        {"refused", false, 3, "", ""},
    };
    for (const Case &c : cases) {
        States s;
        s.drapMenu = c.drapMenu;
        s.chiAffOpen = s.evntsOpen = true;
        s.chiAffCount = s.evntCount = c.rows;
        const Controls out = EnableMenuBoutons(s);
        ASSERT_TRUE(out.chiAff && out.evnts) << c.what;
        EXPECT_FALSE(out.fiche) << c.what;
        EXPECT_EQ(enabledNames(*out.chiAff), words(c.chiAff)) << c.what;
        EXPECT_EQ(enabledNames(*out.evnts), words(c.evnts)) << c.what;
    }
}

TEST(Enabling, MenuItemsFollowTheFlagAndCopyTheThreeRecordButtons)
{
    const char *const allowedNoWindow =
        "FichierCreerHtAccess FichierFermer AppleApropos AppleVMaJ ApplePrefs WinTteFenPplan "
        "WinProgMenu WinFicheMenu WinChiAffsMenu WinEvntMenu AideAide";
    struct Case
    {
        const char *what;
        MenuStates in;
        const char *enabled;
    };
    // MenuStates is filled by position. Fields left out of a shorter brace list are false, so the
    // four-value rows keep the last three flags off.
    const Case cases[] = {
        {"allowed, empty list: New on, Open and Delete off",
         {true, false, false, false, true, false, false},
         "FichierNouvFiche FichierCreerHtAccess FichierFermer AppleApropos AppleVMaJ ApplePrefs "
         "WinTteFenPplan WinProgMenu WinFicheMenu WinChiAffsMenu WinEvntMenu AideAide"},
        {"allowed, no editor window: Validate field off",
         {true, false, false, false},
         allowedNoWindow},
        {"allowed, turnover window open: Validate field on",
         {true, false, true, false},
         "FichierCreerHtAccess FichierFermer EditValidChps AppleApropos AppleVMaJ ApplePrefs "
         "WinTteFenPplan WinProgMenu WinFicheMenu WinChiAffsMenu WinEvntMenu AideAide"},
        // A modal dialog refuses commands without an enabling pass: the three record items keep
        // copying what the buttons show.
        {"refused, buttons still on from the last pass",
         {false, true, true, true, true, true, true},
         "FichierNouvFiche FichierOuvrFiche FichierSuppFiche"},
        {"refused, buttons off", {false, false, false, false}, ""},
    };
    // Between the second and third rows only the third flag differs, and that flag alone brings
    // EditValidChps on.
    for (const Case &c : cases)
        EXPECT_EQ(enabledNames(EnableMenuItems(c.in)), words(c.enabled)) << c.what;
}

TEST(Enabling, ImportItemsAreNeverEnabled)
{
    // The seven flags give 2^7 = 128 states. Bit i of bits sets the i-th field, so every
    // combination is tried.
    for (int bits = 0; bits < 128; ++bits) {
        const MenuStates s{bool(bits & 1),  bool(bits & 2),  bool(bits & 4), bool(bits & 8),
                           bool(bits & 16), bool(bits & 32), bool(bits & 64)};
        const MenuItems m = EnableMenuItems(s);
        EXPECT_FALSE(m.FichierImpFiches || m.FichierImpSitesWeb) << bits;
    }
}

// The groups hold nothing but their flags: naming each once means as many names as bytes.
template<typename Group>
void expectEveryFieldNamedOnce(const char *what)
{
    QStringList names;
    ForEach(Group{}, [&names](const char *name, bool) { names << QString::fromLatin1(name); });
    // sizeof equals the field count only if every field is a one-byte bool with no padding and no
    // other member. A field left out of ForEach, or a member that is not a flag, breaks this
    // check.
    EXPECT_EQ(names.size(), qsizetype(sizeof(Group))) << what;
    // Building a set removes repeated names, so a smaller set means some name appears twice.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << what;
}

TEST(Enabling, EveryControlAndItemIsNamedOnce)
{
    expectEveryFieldNamedOnce<MainControls>("main window");
    expectEveryFieldNamedOnce<FicheControls>("record window");
    expectEveryFieldNamedOnce<ChiAffControls>("turnover window");
    expectEveryFieldNamedOnce<EvntsControls>("events window");
    expectEveryFieldNamedOnce<MenuItems>("menu items");
}

} // namespace tst_enabling
