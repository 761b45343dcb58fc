/*
 * Drives the record window WinFiche end to end. Free tests check the pure helpers: which saved
 * geometry and column widths are accepted, and how much memory a first opening is estimated to
 * take. Fixture tests open the real window through WinFiche::Instance and check control placement
 * at the design size and after resizing, the tab order, and the saved state restored or reset on
 * opening. They also cover splitter moves and drags with the panes that follow, and the state
 * written back to theApp() on a user close. The settings in theApp() are read on each opening, so
 * tests that reopen first delete or close the window.
 */
#include "headerdrag.h"
#include "printers.h"
#include "recordwindow/winfiche.h"
#include "testsupport.h"
#include "ui/menuvariantes.h"
#include "winfiche_fixture.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "system/disposal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include <chrono>
#include <ostream>
#include <span>

namespace tst_winfiche {

using namespace RecordWindow;

namespace {

// Expected name and geometry of one control.
struct Designed
{
    const char *name;
    QRect rect;
};

// Every placed control at the design size 700 x 455, splitters at their uppermost tops.
const Designed kDessin[] = {
    {"StaticTextSepC", {120, 282, 460, 20}},
    {"StaticTextSepB", {120, 236, 460, 20}},
    {"StaticTextSepA", {120, 176, 460, 20}},
    {"ListboxEts", {20, 148, 660, 34}},
    {"TextFieldSiteWeb", {134, 38, 520, 22}},
    {"TextAreaNotes", {20, 268, 660, 20}},
    {"ListboxPers", {20, 208, 660, 34}},
    {"TextAreaRappVis", {20, 314, 660, 120}},
    {"LabelType", {328, 15, 50, 20}},
    {"LabelRang", {456, 15, 50, 20}},
    {"TextFieldCodeClient", {134, 14, 172, 22}},
    {"LabelCodeClient", {20, 15, 110, 20}},
    {"LabelSiteWeb", {20, 39, 110, 20}},
    {"PushButtDebug", {20, 435, 108, 20}},
    {"PopMenuType", {382, 15, 60, 20}},
    {"PopMenuRang", {510, 15, 60, 20}},
    {"TextFieldIdAcces", {412, 62, 120, 22}},
    {"LabelIdCodeAcces", {278, 63, 130, 20}},
    {"TextFieldCodeAcces", {534, 62, 120, 22}},
    {"TextAreaMarques", {20, 86, 660, 36}},
    {"LabelMarques", {20, 65, 110, 20}},
    {"LabelSte", {20, 127, 110, 20}},
    {"LabelContacts", {20, 187, 110, 20}},
    {"LabelNotes", {20, 247, 110, 20}},
    {"LabelRapports", {20, 293, 110, 20}},
    {"BevButtAddEts", {660, 128, 20, 19}},
    {"BevButtDelEts", {634, 128, 20, 19}},
    {"BevButtAddPers", {660, 188, 20, 19}},
    {"BevButtDelPers", {634, 188, 20, 19}},
    {"BevButtAddRapp", {660, 294, 20, 19}},
    {"BevButtDelRapp", {634, 294, 20, 19}},
    {"BevButtEditRapp", {608, 294, 20, 19}},
    {"BevButtDateRapp", {134, 294, 130, 19}},
    {"BevButtEnvEmail", {582, 188, 20, 19}},
    {"BevButtAddEvnt", {660, 15, 20, 19}},
    {"BevButtRevelFich", {582, 15, 20, 19}},
    {"LabBlockUI", {0, 0, 16, 16}},
    {"BevButtSiteWeb", {660, 40, 20, 19}},
    {"CanvFocus", {680, 0, 20, 20}},
    {"BevButtCopiPers", {608, 188, 20, 19}},
    {"BevButtCopiEts", {608, 128, 20, 19}},
    {"BevButtFiChiAff", {634, 15, 20, 19}},
    {"BevButtCopiIdCode", {660, 64, 20, 19}},
    {"BevButtFiAfWM", {608, 15, 20, 19}},
};

// The window tests' fixture; its setup fixes the starting splitter tops and help-tag setting every
// window test relies on.
class WinFicheTest : public wftest::WinFicheTest
{
protected:
    void SetUp() override
    {
        wftest::WinFicheTest::SetUp();
        // The design size fits the offscreen screen.
        const QSize ecran = QGuiApplication::primaryScreen()->geometry().size();
        // A fatal failure in SetUp makes googletest skip the test body, so no window test runs on
        // too small a screen.
        ASSERT_GE(ecran.width(), 720);
        ASSERT_GE(ecran.height(), 500);
        // Saved splitter tops start at their uppermost values, the layout kDessin lists. Help tags
        // are on, so the tooltips checked below are filled in.
        SeparateursEnHaut();
        theApp().AffHelpTag = true;
    }

    // The controls lie on the window's content, the overlay marker on the window itself.
    static QWidget *Ctrl(WinFiche &w, const char *name)
    {
        QWidget *c =
            w.Contenu()->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        // Falls back to the window's own direct children when the content has no control of that
        // name.
        return c ? c : w.findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    // Every control named lies at its place.
    static void VerifierPlaces(WinFiche &w, std::span<const Designed> places)
    {
        for (const Designed &d : places) {
            SCOPED_TRACE(d.name);
            QWidget *c = Ctrl(w, d.name);
            // A fatal assertion in this helper returns only from the helper: a missing control
            // ends the check of the rest of the list, but the test goes on.
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->geometry(), d.rect);
        }
    }
};

} // namespace

TEST(WinFicheGeometry, SavedGeometryAcceptedOrRefused)
{
    // A fixed 1920 x 1080 screen makes the edge cases exact: 1220 + 700 = 1920 and 625 + 455 =
    // 1080 still lie on it.
    const QSize ecran(1920, 1080);
    const struct
    {
        const char *what;
        WinCoord c;
        bool ok;
    } cases[] = {
        {"never saved", {0, 0, 0, 0}, false},
        {"ordinary", {100, 60, 700, 700}, true},
        // The frame and the menu bar are fitted in at the opening, not here.
        {"top -1", {100, -1, 700, 455}, false},
        {"top 0", {100, 0, 700, 455}, true},
        {"width 599", {100, 60, 599, 455}, false},
        {"width 600", {100, 60, 600, 455}, true},
        {"height 354", {100, 60, 700, 354}, false},
        {"height 355", {100, 60, 700, 355}, true},
        {"right edge on the screen's", {1220, 60, 700, 455}, true},
        {"one beyond the right edge", {1221, 60, 700, 455}, false},
        {"bottom edge on the screen's", {100, 625, 700, 455}, true},
        {"one below the screen", {100, 626, 700, 455}, false},
        {"on a screen to the left", {-800, 60, 700, 455}, false},
        {"on a screen to the right", {2000, 60, 700, 455}, false},
        {"huge numbers do not wrap", {2147483000, 60, 2000, 455}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The minimum accepted size, 600 x 355, is the window's minimumSize checked later. The
        // last case, 2147483000 + 2000, goes past the int range and must be refused rather than
        // wrap to an edge that seems on screen.
        EXPECT_EQ(CoordFicheValide(c.c, ecran), c.ok);
    }
}

TEST(WinFicheGeometry, MemoryTakenAheadOfTheFirstOpening)
{
    const QSize ecran(1920, 1080);
    // Four bytes for each pixel of a 700 x 455 window at ratio 1; the estimate must exceed this
    // bare pixel count.
    const qsizetype pixels = qsizetype(700) * 455 * 4;
    const qsizetype ordinaire = OctetsPremiereOuverture({10, 40, 700, 455}, ecran, 1.0);
    EXPECT_GT(ordinaire, pixels);
    // A geometry the opening replaces is measured as the one it takes instead.
    for (const WinCoord &refusee :
         {WinCoord{0, 0, 0, 0}, WinCoord{10, 40, 599, 455}, WinCoord{2000, 60, 700, 455}})
        EXPECT_EQ(OctetsPremiereOuverture(refusee, ecran, 1.0),
                  OctetsPremiereOuverture(kCoordDefaut, ecran, 1.0));
    // The default geometry, which opens 700 x 700 in the reset case further down, is estimated
    // above the ordinary 700 x 455.
    EXPECT_GT(OctetsPremiereOuverture(kCoordDefaut, ecran, 1.0), ordinaire);
    // Two device pixels a side: four times the pixels.
    EXPECT_GT(OctetsPremiereOuverture({10, 40, 700, 455}, ecran, 2.0), 4 * pixels);
    // A ratio the screen could not give counts as 1.
    EXPECT_EQ(OctetsPremiereOuverture({10, 40, 700, 455}, ecran, 0.0), ordinaire);
}

TEST(WinFicheGeometry, SavedColumnWidthsAcceptedOrRefused)
{
    // The design strings set the field counts the cases need: 7 for the establishments list, 10
    // for persons.
    const QString ets = QLatin1String(kLargeColEtsDessin);
    const QString pers = QLatin1String(kLargeColPersDessin);
    const struct
    {
        const char *what;
        QString design;
        QString saved;
        std::optional<QString> applied;
    } cases[] = {
        {"widths as saved", ets, QStringLiteral("200,100,100,60,150,60,0"),
         QStringLiteral("200,100,100,60,150,60,0")},
        {"hidden column stays hidden", ets, QStringLiteral("200,100,100,60,150,60,45"),
         QStringLiteral("200,100,100,60,150,60,0")},
        {"blanks around a number", ets, QStringLiteral(" 200,100 ,100,60,150,60,0"),
         QStringLiteral("200,100,100,60,150,60,0")},
        {"narrowest visible column", ets, QStringLiteral("10,10,10,10,10,10,0"),
         QStringLiteral("10,10,10,10,10,10,0")},
        {"persons", pers, QStringLiteral("60,80,80,110,110,120,90,0,0,0"),
         QStringLiteral("60,80,80,110,110,120,90,0,0,0")},
        {"empty", ets, QString(), std::nullopt},
        {"one field short", ets, QStringLiteral("200,100,100,60,150,60"), std::nullopt},
        {"one field too many", ets, QStringLiteral("200,100,100,60,150,60,0,0"), std::nullopt},
        {"visible column of 9", ets, QStringLiteral("200,9,100,60,150,60,0"), std::nullopt},
        {"visible column hidden", ets, QStringLiteral("200,0,100,60,150,60,0"), std::nullopt},
        {"negative", ets, QStringLiteral("200,-100,100,60,150,60,0"), std::nullopt},
        {"negative hidden", ets, QStringLiteral("200,100,100,60,150,60,-1"), std::nullopt},
        {"shares", ets, QStringLiteral("2*,*,*,60,2*,60,0"), std::nullopt},
        {"fraction", ets, QStringLiteral("200,100.5,100,60,150,60,0"), std::nullopt},
        {"letters", ets, QStringLiteral("abc,100,100,60,150,60,0"), std::nullopt},
        {"empty field", ets, QStringLiteral("200,,100,60,150,60,0"), std::nullopt},
        {"absurdly wide", ets, QStringLiteral("200,9999999,100,60,150,60,0"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted string comes back normalised: blanks are trimmed, and a column the design
        // hides is forced to 0 whatever was saved. A negative value in that column still refuses
        // the whole string. Visible columns need at least 10, and the field count must equal the
        // design's.
        EXPECT_EQ(LargeColAcceptees(c.saved, c.design), c.applied);
    }
}

TEST_F(WinFicheTest, OneInstanceWithEveryControlAtItsPlace)
{
    WinFiche &w = WinFiche::Instance(Liens());
    // A second call gives back the same window rather than opening another.
    EXPECT_EQ(&WinFiche::Instance(Liens()), &w);
    EXPECT_EQ(WinFiche::Existing(), &w);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(w.size(), QSize(700, 455));
    // The minimum size matches the smallest geometry CoordFicheValide accepts.
    EXPECT_EQ(w.minimumSize(), QSize(600, 355));

    VerifierPlaces(w, kDessin);

    // Captions, rows and the controls that start hidden.
    EXPECT_EQ(w.LabelCodeClient->text(), QStringLiteral("Code Client :"));
    EXPECT_EQ(w.LabelIdCodeAcces->text(), QStringLiteral("Id - Code d'accès :"));
    EXPECT_EQ(w.LabelSte->text(), QStringLiteral("Société :"));
    EXPECT_EQ(w.PopMenuType->count(), 1);
    EXPECT_EQ(w.PopMenuType->currentText(), QStringLiteral("…"));
    EXPECT_EQ(w.PopMenuRang->currentText(), QStringLiteral("--"));
    EXPECT_EQ(w.PopMenuRang->count(), 6);
    EXPECT_EQ(w.ListboxEts->columnCount(), 7);
    EXPECT_EQ(w.ListboxPers->columnCount(), 10);
    EXPECT_EQ(w.ListboxEts->horizontalHeaderItem(0)->text(), QStringLiteral("Établissement"));
    EXPECT_EQ(w.ListboxPers->horizontalHeaderItem(6)->text(), QStringLiteral("Date Naiss"));
    // Column 6 of establishments and columns 7 to 9 of persons are hidden by design.
    EXPECT_TRUE(w.ListboxEts->horizontalHeader()->isSectionHidden(6));
    for (int col : {7, 8, 9})
        EXPECT_TRUE(w.ListboxPers->horizontalHeader()->isSectionHidden(col));
    EXPECT_FALSE(w.PushButtDebug->isVisible());
    EXPECT_FALSE(w.BevButtDateRapp->isVisible());
    EXPECT_FALSE(w.TimerFocus.isActive());
    EXPECT_EQ(w.BevButtAddEts->toolTip(),
              Ui::AvecMenuVariantes(Localisation::Btn_Add_EtsPers_HT()));
    EXPECT_TRUE(w.TextAreaMarques->isReadOnly());
    EXPECT_TRUE(w.TextAreaRappVis->isReadOnly());
    EXPECT_FALSE(w.TextAreaNotes->isReadOnly());

    // Controls without a caption of their own carry a French name for screen readers.
    for (QWidget *c : QList<QWidget *>{
             w.ListboxEts, w.ListboxPers, w.TextFieldCodeClient, w.TextFieldSiteWeb,
             w.TextFieldIdAcces, w.TextFieldCodeAcces, w.TextAreaMarques, w.TextAreaNotes,
             w.TextAreaRappVis, w.PopMenuType, w.PopMenuRang, w.BevButtAddEts, w.StaticTextSepA}) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_FALSE(c->accessibleName().isEmpty());
    }
}

TEST_F(WinFicheTest, OpeningOnMemoryTakenAheadIsTheSame)
{
    // Opened at once (its pages still being written) and once they are written.
    for (const bool ecrite : {false, true}) {
        SCOPED_TRACE(ecrite ? "written" : "being written");
        // Each pass must start with no window; the delete at the end of the first pass gives the
        // second one this.
        ASSERT_EQ(WinFiche::Existing(), nullptr);
        WinFiche::PreparerOuverture();
        EXPECT_TRUE(WinFiche::OuvertureReservee());
        if (ecrite) {
            EXPECT_TRUE(Disposal::WaitFreed(std::chrono::minutes(1)));
        }
        WinFiche &w = WinFiche::Instance(Liens());
        // Given back to the opening; nothing taken while the window is open.
        EXPECT_FALSE(WinFiche::OuvertureReservee());
        WinFiche::PreparerOuverture();
        EXPECT_FALSE(WinFiche::OuvertureReservee());

        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(w.size(), QSize(700, 455));
        VerifierPlaces(w, kDessin);
        EXPECT_EQ(w.PopMenuRang->currentText(), QStringLiteral("--"));
        EXPECT_EQ(w.ListboxPers->columnCount(), 10);
        // What was taken covers the window's backing store.
        const qreal dpr = w.devicePixelRatioF();
        // The estimate for the saved geometry on the real screen must cover the backing store at
        // the window's own device pixel ratio.
        EXPECT_GE(OctetsPremiereOuverture(theApp().WficheCoord,
                                          QGuiApplication::primaryScreen()->geometry().size(), dpr),
                  qsizetype(w.width() * dpr) * qsizetype(w.height() * dpr) * 4);
        delete &w;
    }
    // The memory of the last window must be reported freed within a minute.
    EXPECT_TRUE(Disposal::WaitFreed(std::chrono::minutes(1)));
}

TEST_F(WinFicheTest, ResizeMovesAndStretchesByEdgeLocks)
{
    WinFiche &w = WinFiche::Instance(Liens());
    // 100 wider and 100 taller: stretchable fields gain 100 in width, right-anchored controls move
    // 100 right, the reports area gains 100 in height and the debug button moves 100 down.
    // Controls anchored left and top, such as LabelCodeClient, stay put. The splitter labels keep
    // their y because growing moves no splitter.
    w.resize(800, 555);
    const Designed apres[] = {
        {"TextFieldCodeClient", {134, 14, 272, 22}},
        {"TextFieldSiteWeb", {134, 38, 620, 22}},
        {"TextAreaMarques", {20, 86, 760, 36}},
        {"ListboxEts", {20, 148, 760, 34}},
        {"ListboxPers", {20, 208, 760, 34}},
        {"TextAreaNotes", {20, 268, 760, 20}},
        {"TextAreaRappVis", {20, 314, 760, 220}},
        {"StaticTextSepA", {120, 176, 560, 20}},
        {"StaticTextSepC", {120, 282, 560, 20}},
        {"LabelType", {428, 15, 50, 20}},
        {"PopMenuRang", {610, 15, 60, 20}},
        {"TextFieldIdAcces", {512, 62, 120, 22}},
        {"LabelIdCodeAcces", {378, 63, 130, 20}},
        {"BevButtAddRapp", {760, 294, 20, 19}},
        {"CanvFocus", {780, 0, 20, 20}},
        {"LabelCodeClient", {20, 15, 110, 20}},
        {"BevButtDateRapp", {134, 294, 130, 19}},
        {"PushButtDebug", {20, 535, 108, 20}},
    };
    VerifierPlaces(w, apres);
    // Back to the design size: every control returns to its place.
    w.resize(700, 455);
    VerifierPlaces(w, kDessin);
}

TEST_F(WinFicheTest, TabOrder)
{
    WinFiche &w = WinFiche::Instance(Liens());
    QStringList ordre;
    QWidget *c = w.CanvFocus;
    do {
        // Only named, visible controls that take the focus by Tab count; Qt's internal "qt_"
        // children are left out.
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(&w) && !c->objectName().isEmpty()
            && !c->objectName().startsWith(QLatin1String("qt_")))
            ordre.append(c->objectName());
        c = c->nextInFocusChain();
    } while (c != w.CanvFocus && ordre.size() < 50);
    // Row by row, every field, pop-up, area, list and button; the focus's resting place and the
    // hidden date button are passed over.
    EXPECT_EQ(ordre, (QStringList{"TextFieldCodeClient", "PopMenuType",        "PopMenuRang",
                                  "BevButtRevelFich",    "BevButtFiAfWM",      "BevButtFiChiAff",
                                  "BevButtAddEvnt",      "TextFieldSiteWeb",   "BevButtSiteWeb",
                                  "TextFieldIdAcces",    "TextFieldCodeAcces", "BevButtCopiIdCode",
                                  "TextAreaMarques",     "BevButtCopiEts",     "BevButtDelEts",
                                  "BevButtAddEts",       "ListboxEts",         "BevButtEnvEmail",
                                  "BevButtCopiPers",     "BevButtDelPers",     "BevButtAddPers",
                                  "ListboxPers",         "TextAreaNotes",      "BevButtEditRapp",
                                  "BevButtDelRapp",      "BevButtAddRapp",     "TextAreaRappVis"}));
    // Tab in the notes area moves the focus rather than typing a tab character.
    EXPECT_TRUE(w.TextAreaNotes->tabChangesFocus());
}

TEST_F(WinFicheTest, OpeningRestoresOrResetsSavedState)
{
    const struct
    {
        const char *what;
        WinCoord saved;
        int sepA, sepB, sepC;
        QString ets;
        QSize taille;
        SepTops tops;
        bool etsApplied;
    } cases[] = {
        {"defaults fit: splitters at their saved tops",
         {10, 40, 700, 455},
         192,
         268,
         330,
         QStringLiteral("200,100,100,60,150,60,0"),
         {700, 455},
         {192, 268, 330},
         true},
        {"too small: reset as a whole",
         {10, 40, 599, 455},
         192,
         268,
         330,
         QString(),
         {700, 700},
         {192, 268, 330},
         false},
        {"saved tops of 0: uppermost",
         {10, 40, 700, 455},
         0,
         0,
         0,
         QStringLiteral("200,100"),
         {700, 455},
         {176, 236, 282},
         false},
        {"saved tops far below: lowest",
         {10, 40, 700, 455},
         500,
         600,
         700,
         QStringLiteral("200,100,100,60,150,9,0"),
         {700, 455},
         {276, 336, 382},
         false},
    };
    // Each case writes the saved settings before opening, and deletes the window at the end so the
    // next case opens fresh. A width of 599 is refused, so the whole geometry resets and the
    // window opens 700 x 700, where the tops 192, 268 and 330 fit. Saved tops of 0 clamp uppermost
    // and far-below tops clamp lowest. The widths "200,100" are too few fields and the column of 9
    // is too narrow, so neither is applied.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        theApp().WficheCoord = c.saved;
        theApp().StTxtSepA = c.sepA;
        theApp().StTxtSepB = c.sepB;
        theApp().StTxtSepC = c.sepC;
        theApp().LargeColListEts = c.ets;
        WinFiche &w = WinFiche::Instance(Liens());
        EXPECT_EQ(w.size(), c.taille);
        // Only the reset case opens 700 high, and there the saved coordinates must also be
        // replaced by the default.
        if (c.taille.height() == 700) {
            EXPECT_EQ(theApp().WficheCoord, kCoordDefaut);
        }
        EXPECT_EQ(w.TopsSep(), c.tops);
        // The design widths stay the same whatever was saved.
        EXPECT_EQ(w.DefLargeColListEts(), QLatin1String(kLargeColEtsDessin));
        if (c.etsApplied) {
            EXPECT_EQ(w.ListboxEts->horizontalHeader()->sectionSize(1), 100);
        }
        delete &w;
        EXPECT_EQ(WinFiche::Existing(), nullptr);
    }
}

TEST_F(WinFicheTest, SplittersMovePanesAndShowHeights)
{
    // Saved tops at the defaults give pane heights of 50, 50 and 36, shown as the splitters'
    // tooltips.
    theApp().StTxtSepA = 192;
    theApp().StTxtSepB = 268;
    theApp().StTxtSepC = 330;
    WinFiche &w = WinFiche::Instance(Liens());
    ASSERT_EQ(w.TopsSep(), (SepTops{192, 268, 330}));
    EXPECT_EQ(w.StaticTextSepA->toolTip(), QStringLiteral("50"));
    EXPECT_EQ(w.StaticTextSepB->toolTip(), QStringLiteral("50"));
    EXPECT_EQ(w.StaticTextSepC->toolTip(), QStringLiteral("36"));

    // B up 20 pushes A; the panes follow their splitters.
    w.SeparFenetres(-20, QStringLiteral("SepB"));
    EXPECT_EQ(w.TopsSep(), (SepTops{188, 248, 330}));
    EXPECT_EQ(w.ListboxEts->geometry(), QRect(20, 148, 660, 46));
    EXPECT_EQ(w.LabelContacts->y(), 199);
    EXPECT_EQ(w.BevButtAddPers->y(), 200);
    EXPECT_EQ(w.ListboxPers->geometry(), QRect(20, 220, 660, 34));
    EXPECT_EQ(w.LabelNotes->y(), 259);
    EXPECT_EQ(w.TextAreaNotes->geometry(), QRect(20, 280, 660, 56));
    EXPECT_EQ(w.BevButtDateRapp->y(), 342);
    EXPECT_EQ(w.TextAreaRappVis->geometry(), QRect(20, 362, 660, 72));
    EXPECT_EQ(w.StaticTextSepA->toolTip(), QStringLiteral("46"));

    // A drag of the label: pressed 5 below its top, the pointer goes 30 lower.
    auto souris = [](QWidget *l, QEvent::Type t, int y, Qt::MouseButtons boutons) {
        // Move events carry NoButton as the button that changed, with the left button still held;
        // press and release carry the left button.
        QMouseEvent e(t, QPointF(50, y), l->mapToGlobal(QPointF(50, y)),
                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, boutons,
                      Qt::NoModifier);
        QApplication::sendEvent(l, &e);
    };
    souris(w.StaticTextSepC, QEvent::MouseButtonPress, 5, Qt::LeftButton);
    souris(w.StaticTextSepC, QEvent::MouseMove, 35, Qt::LeftButton);
    souris(w.StaticTextSepC, QEvent::MouseButtonRelease, 35, Qt::NoButton);
    // Pressed at 5 and released at 35 in label coordinates, the drag is 30: C goes from 330 to
    // 360, and the reports area shrinks to 455 − 360 − 53 = 42 at y 392.
    EXPECT_EQ(w.TopsSep(), (SepTops{188, 248, 360}));
    EXPECT_EQ(w.TextAreaRappVis->geometry(), QRect(20, 392, 660, 42));

    // Shrinking pushes C up with the bottom edge, and B with it; growing again moves nothing.
    w.SeparFenetres(12, QStringLiteral("SepB"));
    w.SeparFenetres(4, QStringLiteral("SepA"));
    w.SeparFenetres(-30, QStringLiteral("SepC"));
    ASSERT_EQ(w.TopsSep(), (SepTops{192, 260, 330}));
    w.SeparFenetres(8, QStringLiteral("SepB"));
    ASSERT_EQ(w.TopsSep(), (SepTops{192, 268, 330}));
    // At height 380, C is limited to 307 and pushes B to 261. The reports area at 339, 20 high,
    // ends at 358, since QRect::bottom is y + height − 1, 21 above the bottom edge.
    w.resize(700, 380);
    EXPECT_EQ(w.TopsSep(), (SepTops{192, 261, 307}));
    EXPECT_EQ(w.TextAreaRappVis->geometry().bottom(), 380 - 21 - 1);
    w.resize(700, 600);
    // Growing to 600 keeps the tops, and the reports area becomes 600 − 307 − 53 = 240 high.
    EXPECT_EQ(w.TopsSep(), (SepTops{192, 261, 307}));
    EXPECT_EQ(w.TextAreaRappVis->geometry(), QRect(20, 339, 660, 240));
}

TEST_F(WinFicheTest, HelpTagsOffLeaveSplitterTipsAlone)
{
    // Set before opening, so the window is built with help tags off.
    theApp().AffHelpTag = false;
    WinFiche &w = WinFiche::Instance(Liens());
    w.SeparFenetres(30, QStringLiteral("SepA"));
    EXPECT_TRUE(w.StaticTextSepA->toolTip().isEmpty());
    EXPECT_TRUE(w.BevButtAddEts->toolTip().isEmpty());
}

TEST_F(WinFicheTest, UserCloseSavesStateForTheNextOpening)
{
    {
        WinFiche &w = WinFiche::Instance(Liens());
        // From the uppermost tops, A +40 to 216 pushes B to 276 and C to 322, keeping the gaps of
        // 60 and 46.
        w.SeparFenetres(40, QStringLiteral("SepA"));
        w.resize(720, 480);
        uitest::dragColumnEdge(w.ListboxEts->horizontalHeader(), 1, 77);
        QPointer<WinFiche> p(&w);
        EXPECT_TRUE(w.close());
        // Delivers the pending deferred deletion now; the QPointer turning null shows the window
        // was destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(p.isNull());
    }
    EXPECT_EQ(WinFiche::Existing(), nullptr);
    EXPECT_EQ(theApp().StTxtSepA, 216);
    EXPECT_EQ(theApp().StTxtSepB, 276);
    EXPECT_EQ(theApp().StTxtSepC, 322);
    // Indices 2 and 3 of the saved coordinates hold the width and the height.
    EXPECT_EQ(theApp().WficheCoord[2], 720);
    EXPECT_EQ(theApp().WficheCoord[3], 480);
    const QStringList champs = theApp().LargeColListEts.split(u',');
    ASSERT_EQ(champs.size(), 7);
    EXPECT_EQ(champs.at(1), QStringLiteral("77"));
    // The hidden column is saved as 0.
    EXPECT_EQ(champs.at(6), QStringLiteral("0"));

    // A reopening restores the size, tops and column width saved by the close.
    WinFiche &w = WinFiche::Instance(Liens());
    EXPECT_EQ(w.size(), QSize(720, 480));
    EXPECT_EQ(w.TopsSep(), (SepTops{216, 276, 322}));
    EXPECT_EQ(w.ListboxEts->horizontalHeader()->sectionSize(1), 77);
}

TEST_F(WinFicheTest, CloseRefusedWhileCommandsAreNotAllowed)
{
    WinFiche &w = WinFiche::Instance(Liens());
    w.SeparFenetres(40, QStringLiteral("SepA"));
    const int bips = Fncts::BeepCount();
    // While a job runs, close is refused with one beep and the window stays open. Nothing is
    // saved: StTxtSepA keeps 176 from the fixture rather than the 216 of the move.
    Fncts::SetJobRunning(true);
    EXPECT_FALSE(w.close());
    // Cleared at once, so the rest of the test runs with commands allowed.
    Fncts::SetJobRunning(false);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_EQ(WinFiche::Existing(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(theApp().StTxtSepA, 176);
}

TEST_F(WinFicheTest, ButtonsBeepUntilTheirBehaviourLands)
{
    WinFiche &w = WinFiche::Instance(Liens());
    const int bips = Fncts::BeepCount();
    // Each of these two buttons beeps once when clicked.
    w.BevButtAddEvnt->click();
    w.BevButtFiChiAff->click();
    EXPECT_EQ(Fncts::BeepCount(), bips + 2);
}

} // namespace tst_winfiche
