#include "fichetest.h"
#include "modalhelper.h"
#include "testsupport.h"
#include "windows/wincalend.h"

#include "common/fncts.h"
#include "ui/modifierbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace tst_wincalend {

using testsupport::dh;

namespace {

class WinCalendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetFakeUi();
        Fncts::SetStartupDone(true);
        WinCalend::Remplacant = nullptr;
    }
    void TearDown() override { WinCalend::Remplacant = nullptr; }

    // Opens the picker on propose and runs act inside it once it shows; act must close it.
    static std::optional<DateHeure> Choisir(const DateHeure &propose, bool fermerAuClic,
                                            std::function<void(WinCalend *)> act,
                                            QPoint pos = QPoint(40, 40))
    {
        uitest::whenShown<WinCalend>([act](WinCalend *w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            act(w);
            // A test that forgot to close the picker fails rather than hangs.
            if (w->isVisible()) {
                ADD_FAILURE() << "the picker is still open";
                w->PushBtnAnnul->click();
            }
        });
        return WinCalend::GetDate(propose, fermerAuClic, pos);
    }

    static ModifierButton *Jour(WinCalend *w, int jour)
    {
        for (ModifierButton *b : w->BevButDateJ)
            if (b->isVisible() && b->text() == QString::number(jour))
                return b;
        return nullptr;
    }
    static void Clic(QWidget *b, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(b, Qt::LeftButton, mods);
    }
    // Shift+Tab, one step at a time, until a day has the keyboard; the day, or null.
    static ModifierButton *AuxJours(WinCalend *w)
    {
        for (int i = 0; i < 12; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return nullptr;
            if (std::find(w->BevButDateJ.begin(), w->BevButDateJ.end(), focus)
                != w->BevButDateJ.end())
                return qobject_cast<ModifierButton *>(focus);
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        }
        return nullptr;
    }
    // Whether the style draws b with the keyboard's frame: its picture differs from the one it
    // has when the window shows no frame.
    static bool Encadre(QWidget *b)
    {
        QStyleOption opt;
        opt.initFrom(b);
        if (!(opt.state & QStyle::State_HasFocus)
            || !(opt.state & QStyle::State_KeyboardFocusChange))
            return false;
        QWidget *w = b->window();
        const QImage vu = b->grab().toImage();
        w->setAttribute(Qt::WA_KeyboardFocusChange, false);
        const QImage sans = b->grab().toImage();
        w->setAttribute(Qt::WA_KeyboardFocusChange);
        return vu != sans;
    }
    static QString Mois(WinCalend *w) { return w->PopupMonth->currentText(); }
    static QString Annee(WinCalend *w) { return w->PopupYear->currentText(); }
};

} // namespace

TEST_F(WinCalendTest, OpensOnTheProposedDateAndOkAnswersItToTheSecond)
{
    const DateHeure propose(QDate(2024, 3, 15), QTime(9, 30, 45, 678));
    bool drapMenuPendant = true;
    const auto r = Choisir(propose, true, [&](WinCalend *w) {
        drapMenuPendant = Fncts::DrapMenu();
        // The content at its designed size, centred in a window wide enough for the whole title.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Choisir une date"));
        QFont gras = QApplication::font();
        gras.setBold(true);
        const int titre = QFontMetrics(gras).horizontalAdvance(w->windowTitle());
        EXPECT_GE(w->width(), titre + 4 * 16 + 16); // beside it, an icon and three buttons
        EXPECT_EQ(w->height(), 262);
        EXPECT_EQ(w->contentsRect().size(), QSize(212, 262));
        EXPECT_LE(std::abs(w->contentsMargins().left() - w->contentsMargins().right()), 1);
        EXPECT_EQ(Mois(w), QStringLiteral("Mars"));
        EXPECT_EQ(Annee(w), QStringLiteral("2024"));
        EXPECT_EQ(w->PopupYear->itemText(0), QStringLiteral("1904"));
        EXPECT_EQ(w->PopupYear->itemText(w->PopupYear->count() - 1), QStringLiteral("2039"));
        ModifierButton *quinze = Jour(w, 15);
        ASSERT_NE(quinze, nullptr);
        EXPECT_TRUE(quinze->font().bold());
        EXPECT_EQ(quinze->font().pixelSize(), 14);
        EXPECT_EQ(quinze->accessibleName(), QStringLiteral("15 mars 2024"));
        ModifierButton *seize = Jour(w, 16);
        EXPECT_FALSE(seize->font().bold());
        EXPECT_EQ(seize->font().pixelSize(), 10);
        EXPECT_EQ(seize->palette().color(QPalette::ButtonText), QColor(0x5A5A5A));
        EXPECT_EQ(w->TextFieldHrMnSc[0]->text(), QStringLiteral("09"));
        EXPECT_EQ(w->TextFieldHrMnSc[1]->text(), QStringLiteral("30"));
        EXPECT_EQ(w->TextFieldHrMnSc[2]->text(), QStringLiteral("45"));
        // The hour field has the keyboard, its text selected; Tab reaches the days on the day
        // proposed.
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->TextFieldHrMnSc[0]->hasFocus(); }, 3000));
        EXPECT_EQ(quinze->focusPolicy(), Qt::TabFocus);
        const QStringList jours = {"L", "M", "M", "J", "V", "S", "D"};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(w->StaticTextJ[i]->text(), jours.at(i));
        Clic(w->PushBtnValid);
    });
    EXPECT_FALSE(drapMenuPendant);
    EXPECT_TRUE(Fncts::DrapMenu());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, DateHeure(QDate(2024, 3, 15), QTime(9, 30, 45)));
    EXPECT_EQ(r->time.msec(), 0);
    EXPECT_EQ(WinCalend::Existing(), nullptr);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST_F(WinCalendTest, GridPlacesDayOneInItsWeekdayColumn)
{
    struct Case
    {
        int y, m, premier, nbJours;
    };
    const Case cases[] = {{2021, 2, 0, 28}, {2019, 12, 6, 31}, {2000, 2, 1, 29}, {2023, 2, 2, 28}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m);
        const auto r = Choisir(dh(c.y, c.m, 1), false, [&](WinCalend *w) {
            for (int i = 0; i < 37; ++i) {
                const int jour = i - c.premier + 1;
                const bool visible = jour >= 1 && jour <= c.nbJours;
                EXPECT_EQ(w->BevButDateJ[i]->isVisible(), visible) << i;
                if (visible) {
                    EXPECT_EQ(w->BevButDateJ[i]->text(), QString::number(jour)) << i;
                }
            }
            Clic(w->PushBtnAnnul);
        });
        EXPECT_FALSE(r.has_value());
    }
}

TEST_F(WinCalendTest, DayClickClosesOrSelectsWithShiftInverting)
{
    // Closing on a click: a plain click answers the day with the time of the fields.
    auto r = Choisir(dh(2024, 3, 15, 9, 30, 45), true, [](WinCalend *w) { Clic(Jour(w, 12)); });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, dh(2024, 3, 12, 9, 30, 45));

    // A Shift-click only selects; OK then answers the day.
    r = Choisir(dh(2024, 3, 15, 9, 30, 45), true, [](WinCalend *w) {
        Clic(Jour(w, 12), Qt::ShiftModifier);
        ASSERT_TRUE(w->isVisible());
        EXPECT_TRUE(Jour(w, 12)->font().bold());
        EXPECT_FALSE(Jour(w, 15)->font().bold());
        Clic(w->PushBtnValid);
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, dh(2024, 3, 12, 9, 30, 45));

    // Not closing on a click: the click selects, a Shift-click closes.
    r = Choisir(dh(2024, 3, 15), false, [](WinCalend *w) {
        Clic(Jour(w, 3));
        ASSERT_TRUE(w->isVisible());
        Clic(Jour(w, 20), Qt::ShiftModifier);
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, dh(2024, 3, 20));
}

TEST_F(WinCalendTest, BrowsingKeepsTheSelectionUntilADayIsClicked)
{
    const auto r = Choisir(dh(2024, 2, 10, 8, 5, 9), false, [](WinCalend *w) {
        w->PopupMonth->setCurrentIndex(5); // June, as the user would choose it
        EXPECT_EQ(Mois(w), QStringLiteral("Juin"));
        EXPECT_EQ(Annee(w), QStringLiteral("2024"));
        for (ModifierButton *b : w->BevButDateJ)
            EXPECT_FALSE(b->font().bold());
        w->PopupYear->setCurrentIndex(w->PopupYear->findText(QStringLiteral("2030")));
        EXPECT_EQ(w->EtatCalend().affiche(), (Calend::Mois{2030, 6}));
        Clic(w->PushBtnMoisPrec);
        EXPECT_EQ(Mois(w), QStringLiteral("Mai"));
        // "♢" comes back to the date passed in, with its time.
        Clic(w->PushBtnDateDef);
        EXPECT_EQ(Mois(w), QStringLiteral("Février"));
        EXPECT_EQ(Annee(w), QStringLiteral("2024"));
        EXPECT_TRUE(Jour(w, 10)->font().bold());
        Clic(w->PushBtbMoisSuiv);
        Clic(w->PushBtnValid);
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, dh(2024, 2, 10, 8, 5, 9));
}

TEST_F(WinCalendTest, MonthButtonsCrossYearsAndStopAtTheEndsOfTheList)
{
    struct Case
    {
        const char *what;
        DateHeure propose;
        bool suivant;
        int clics;
        Calend::Mois attendu;
        int bips;
    };
    const Case cases[] = {
        {"November 2039, next twice", dh(2039, 11, 5), true, 2, {2039, 12}, 1},
        {"December 2038, next", dh(2038, 12, 5), true, 1, {2039, 1}, 0},
        {"January 1905, previous", dh(1905, 1, 5), false, 1, {1904, 12}, 0},
        {"January 1904, previous", dh(1904, 1, 5), false, 1, {1904, 1}, 1},
        // Years outside 1904 to 2039 open and browse: the list grows to hold them.
        {"1850, previous across a year", dh(1850, 1, 5), false, 1, {1850, 1}, 1},
        {"1850, next across a year", dh(1850, 12, 5), true, 1, {1851, 1}, 0},
        {"2050, next", dh(2050, 12, 5), true, 1, {2050, 12}, 1},
        {"2050, previous across a year", dh(2050, 1, 5), false, 1, {2049, 12}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::resetFakeUi();
        const int bips0 = Fncts::BeepCount();
        const auto r = Choisir(c.propose, false, [&](WinCalend *w) {
            for (int i = 0; i < c.clics; ++i)
                Clic(c.suivant ? w->PushBtbMoisSuiv : w->PushBtnMoisPrec);
            EXPECT_EQ(w->EtatCalend().affiche(), c.attendu);
            EXPECT_EQ(w->PopupMonth->currentIndex(), c.attendu.mois - 1);
            EXPECT_EQ(Annee(w), QString::number(c.attendu.annee));
            EXPECT_LE(w->PopupYear->itemText(0).toInt(), 1904);
            EXPECT_GE(w->PopupYear->itemText(w->PopupYear->count() - 1).toInt(), 2039);
            Clic(w->PushBtnValid);
        });
        EXPECT_EQ(Fncts::BeepCount() - bips0, c.bips);
        // OK answers the selection, not the month shown.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, c.propose);
        EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    }
}

TEST_F(WinCalendTest, TypedTimeIsCheckedAndGoesIntoTheDate)
{
    const auto r = Choisir(dh(2024, 3, 15, 0, 0, 0), false, [](WinCalend *w) {
        QLineEdit *h = w->TextFieldHrMnSc[0];
        h->setFocus(); // as Tab gives it: the field's text selected
        ASSERT_TRUE(QTest::qWaitFor(
            [h] { return h->hasFocus() && h->selectedText() == QStringLiteral("00"); }, 3000));
        const int bips0 = Fncts::BeepCount();
        QTest::keyClicks(h, QStringLiteral("2"));
        EXPECT_EQ(w->EtatCalend().champs().valeur(0), 2);
        EXPECT_TRUE(w->TimerHrMnSc.isActive());
        QTest::keyClicks(h, QStringLiteral("4")); // "24": refused
        EXPECT_EQ(Fncts::BeepCount() - bips0, 1);
        EXPECT_EQ(h->text(), QStringLiteral("02"));
        EXPECT_EQ(w->EtatCalend().champs().valeur(0), 2);

        // Minutes: typed, then written with two digits when the timer fires.
        QTest::keyClick(h, Qt::Key_Tab);
        QLineEdit *m = w->TextFieldHrMnSc[1];
        ASSERT_TRUE(m->hasFocus());
        QTest::keyClicks(m, QStringLiteral("7"));
        EXPECT_EQ(m->text(), QStringLiteral("7"));
        EXPECT_TRUE(uitest::spinUntil([m] { return m->text() == QStringLiteral("07"); }, 3000));
        EXPECT_EQ(m->selectedText(), QStringLiteral("07"));
        // Letters are not taken.
        QTest::keyClicks(m, QStringLiteral("x"));
        EXPECT_EQ(m->text(), QStringLiteral("07"));

        // Seconds: left with one digit, written with two at once.
        QTest::keyClick(m, Qt::Key_Tab);
        QLineEdit *s = w->TextFieldHrMnSc[2];
        QTest::keyClicks(s, QStringLiteral("5"));
        QTest::keyClick(s, Qt::Key_Tab);
        EXPECT_EQ(s->text(), QStringLiteral("05"));

        // The arrows step the field last focused, even once the focus has gone to a button.
        Clic(w->UpDwnArrHrMnSc->Bas);
        EXPECT_EQ(s->text(), QStringLiteral("04"));
        Clic(Jour(w, 20));
        EXPECT_EQ(w->EtatCalend().dateRet(), dh(2024, 3, 20, 2, 7, 4));
        QTest::keyClick(w->TextFieldHrMnSc[0], Qt::Key_Return); // Return presses "✓"
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, dh(2024, 3, 20, 2, 7, 4));
}

TEST_F(WinCalendTest, ArrowsWrapWithoutCarrying)
{
    const auto r = Choisir(dh(2024, 3, 15, 23, 59, 0), false, [](WinCalend *w) {
        Clic(w->UpDwnArrHrMnSc->Haut); // the arrows step the hour until a field is focused
        EXPECT_EQ(w->TextFieldHrMnSc[0]->text(), QStringLiteral("00"));
        w->TextFieldHrMnSc[1]->setFocus();
        Clic(w->UpDwnArrHrMnSc->Haut);
        EXPECT_EQ(w->TextFieldHrMnSc[1]->text(), QStringLiteral("00"));
        EXPECT_EQ(w->TextFieldHrMnSc[0]->text(), QStringLiteral("00"));
        w->TextFieldHrMnSc[2]->setFocus();
        Clic(w->UpDwnArrHrMnSc->Bas);
        EXPECT_EQ(w->TextFieldHrMnSc[2]->text(), QStringLiteral("59"));
        Clic(w->PushBtnValid);
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, dh(2024, 3, 15, 0, 0, 59)); // the day stays the same
}

TEST_F(WinCalendTest, CancelEscapeAndOutsideCloseRequests)
{
    // "X" after changes answers nothing.
    auto r = Choisir(dh(2024, 3, 15), true, [](WinCalend *w) {
        Clic(w->PushBtbMoisSuiv);
        Clic(Jour(w, 2), Qt::ShiftModifier);
        Clic(w->PushBtnAnnul);
    });
    EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(Fncts::DrapMenu());

    // Escape presses "X".
    r = Choisir(dh(2024, 3, 15), true,
                [](WinCalend *w) { QTest::keyClick(w->TextFieldHrMnSc[0], Qt::Key_Escape); });
    EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(Fncts::DrapMenu());

    // The system's close command is refused with a beep; the picker stays up.
    r = Choisir(dh(2024, 3, 15), true, [](WinCalend *w) {
        const int bips0 = Fncts::BeepCount();
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Fncts::BeepCount() - bips0, 1);
        EXPECT_FALSE(Fncts::DrapMenu());
        Clic(w->PushBtnValid);
    });
    EXPECT_TRUE(r.has_value());
    EXPECT_TRUE(Fncts::DrapMenu());
}

TEST_F(WinCalendTest, NowButtonSelectsTodayAndStaysOpen)
{
    // The last second of a year: today is the clock's day, never the next one's.
    const QDate aujourdhui(2031, 12, 31);
    Fncts::SetClock(QDateTime(aujourdhui, QTime(23, 59, 59)));
    const auto r = Choisir(dh(1990, 7, 4, 1, 2, 3), false, [aujourdhui](WinCalend *w) {
        Clic(w->PushBtnDateCour);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->EtatCalend().affiche(), (Calend::Mois{aujourdhui.year(), aujourdhui.month()}));
        EXPECT_TRUE(Jour(w, aujourdhui.day())->font().bold());
        Clic(w->PushBtnValid);
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->date, aujourdhui);
}

TEST_F(WinCalendTest, WindowStaysOnTheMainScreen)
{
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    struct Case
    {
        QPoint demande;
        QPoint attendu;
    };
    // Past the bottom, the window with its frame ends at the screen's end (attendu's y: -1).
    const Case cases[] = {
        {{-50, 30}, {ecran.left(), 30}},
        {{30, ecran.bottom() + 100}, {30, -1}},
        {{100, 120}, {100, 120}},
    };
    for (const Case &c : cases) {
        QPoint vu;
        int hauteur = 0;
        Choisir(
            dh(2024, 3, 15), false,
            [&](WinCalend *w) {
                vu = w->pos();
                hauteur = w->frameGeometry().height();
                Clic(w->PushBtnAnnul);
            },
            c.demande);
        if (c.attendu.y() < 0) { // before the showing, the frame is an estimate
            EXPECT_EQ(vu.x(), c.attendu.x());
            EXPECT_LE(vu.y() + hauteur, ecran.bottom() + 1);
            EXPECT_GE(vu.y() + hauteur, ecran.bottom() + 1 - 40);
        } else {
            EXPECT_EQ(vu, c.attendu);
        }
    }
}

TEST_F(WinCalendTest, LayoutNamesEveryControl)
{
    Choisir(dh(2024, 3, 15), false, [](WinCalend *w) {
        const struct
        {
            const char *name;
            QRect rect;
        } places[] = {
            {"PopupMonth", {14, 13, 90, 16}},       {"PopupYear", {112, 13, 79, 16}},
            {"BevButDateJ0", {13, 61, 24, 22}},     {"BevButDateJ35", {13, 176, 24, 22}},
            {"BevButDateJ36", {40, 176, 24, 22}},   {"StaticTextJ6", {175, 41, 24, 16}},
            {"PushBtnAnnul", {138, 235, 26, 16}},   {"PushBtnValid", {172, 235, 26, 16}},
            {"UpDwnArrHrMnSc", {84, 234, 13, 23}},  {"TextFieldHrMnSc2", {59, 236, 21, 18}},
            {"PushBtnDateCour", {14, 205, 26, 16}}, {"PushBtbMoisSuiv", {127, 205, 26, 16}},
        };
        for (const auto &p : places) {
            auto *c = w->findChild<QWidget *>(QLatin1String(p.name));
            ASSERT_NE(c, nullptr) << p.name;
            EXPECT_EQ(c->geometry().translated(-w->contentsRect().topLeft()), p.rect) << p.name;
        }
        for (QWidget *c :
             {static_cast<QWidget *>(w->PopupMonth), static_cast<QWidget *>(w->PopupYear),
              static_cast<QWidget *>(w->TextFieldHrMnSc[0]),
              static_cast<QWidget *>(w->UpDwnArrHrMnSc)})
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
        // Of the days, Tab reaches the framed one only.
        for (ModifierButton *b : w->BevButDateJ)
            EXPECT_EQ(b->focusPolicy(), b == Jour(w, 15) ? Qt::TabFocus : Qt::NoFocus);
        EXPECT_TRUE(w->PushBtnValid->isDefault());
        // Tab runs row by row through the selectors, the framed day, the buttons under the days,
        // the time fields and their arrows and the last two buttons.
        QStringList cycle;
        QWidget *c = w->PopupMonth;
        do {
            if ((c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled())
                cycle.append(c->objectName());
            c = c->nextInFocusChain();
        } while (c != w->PopupMonth && cycle.size() < 100);
        QStringList attendu = {"PopupMonth", "PopupYear", Jour(w, 15)->objectName()};
        attendu << "PushBtnDateCour"
                << "PushBtnMoisPrec"
                << "PushBtnDateDef"
                << "PushBtbMoisSuiv"
                << "TextFieldHrMnSc0"
                << "TextFieldHrMnSc1"
                << "TextFieldHrMnSc2"
                << "UpDwnArrHrMnScHaut"
                << "UpDwnArrHrMnScBas"
                << "PushBtnAnnul"
                << "PushBtnValid";
        EXPECT_EQ(cycle, attendu);
        Clic(w->PushBtnAnnul);
    });
}

// The picker by the keyboard alone: Shift+Tab from the hour field reaches the grid, on the day
// proposed; the arrows move the framed day across months, Page Up and Page Down change the month, Space
// chooses the framed day as a click does, Return or Enter chooses it and closes, Escape cancels.
TEST_F(WinCalendTest, KeyboardAloneChoosesADay)
{
    constexpr Qt::Key G = Qt::Key_Left, D = Qt::Key_Right, H = Qt::Key_Up, B = Qt::Key_Down;
    constexpr Qt::Key PgPrec = Qt::Key_PageUp, PgSuiv = Qt::Key_PageDown;
    constexpr Qt::Key Esp = Qt::Key_Space, Ret = Qt::Key_Return, Ent = Qt::Key_Enter;
    struct Case
    {
        const char *what;
        DateHeure propose;
        QList<Qt::Key> touches;
        std::optional<DateHeure> attendu;
        int bips = 0;
    };
    const DateHeure mars15 = dh(2024, 3, 15, 9, 30, 45);
    const Case cases[] = {
        {"Return at once", mars15, {Ret}, mars15},
        {"Enter at once", mars15, {Ent}, mars15},
        {"right", mars15, {D, Ret}, dh(2024, 3, 16, 9, 30, 45)},
        {"up", mars15, {H, Ret}, dh(2024, 3, 8, 9, 30, 45)},
        {"left into the month before", mars15, QList<Qt::Key>(15, G) << Ret,
         dh(2024, 2, 29, 9, 30, 45)},
        {"down into the month after", mars15, {B, B, B, Ret}, dh(2024, 4, 5, 9, 30, 45)},
        {"Page Down", mars15, {PgSuiv, Ret}, dh(2024, 4, 15, 9, 30, 45)},
        {"Page Up across a year", dh(2024, 1, 10), {PgPrec, Ret}, dh(2023, 12, 10)},
        {"Page Down to a shorter month", dh(2024, 1, 31), {PgSuiv, Ret}, dh(2024, 2, 29)},
        {"Space, then Return", mars15, {D, Esp, Ret}, dh(2024, 3, 16, 9, 30, 45)},
        {"Escape", mars15, {D, Qt::Key_Escape}, std::nullopt},
        {"past the end of the year list",
         dh(2039, 12, 30),
         {D, D, PgSuiv, Ret},
         dh(2039, 12, 31),
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::resetFakeUi();
        const int bips0 = Fncts::BeepCount();
        const auto r = Choisir(c.propose, false, [&](WinCalend *w) {
            ModifierButton *jour = Jour(w, c.propose.date.day());
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->TextFieldHrMnSc[0]->hasFocus(); }, 3000));
            EXPECT_EQ(AuxJours(w), jour);
            for (Qt::Key k : c.touches) {
                QWidget *focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                if (k == Ret || k == Ent || k == Qt::Key_Escape) {
                    QTest::keyClick(focus, k);
                    return;
                }
                const DateHeure choisie = w->EtatCalend().dateRet();
                QTest::keyClick(focus, k);
                // The keyboard stays on the grid, on the framed day of the month shown; only
                // Space changes the selection.
                QWidget *apres = QApplication::focusWidget();
                auto *b = qobject_cast<ModifierButton *>(apres);
                ASSERT_NE(b, nullptr) << (apres ? apres->objectName().toStdString() : "none");
                EXPECT_TRUE(b->objectName().startsWith(QStringLiteral("BevButDateJ")));
                EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
                if (k != Esp) {
                    EXPECT_EQ(w->EtatCalend().dateRet(), choisie);
                }
            }
        });
        EXPECT_EQ(r, c.attendu);
        EXPECT_EQ(Fncts::BeepCount() - bips0, c.bips);
    }
}

// Tab goes from the year to the framed day, and from it to the buttons under the days.
TEST_F(WinCalendTest, OneTabFromTheYearReachesTheDays)
{
    const auto r = Choisir(dh(2024, 3, 15), false, [](WinCalend *w) {
        w->PopupYear->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->PopupYear->hasFocus(); }, 3000));
        QTest::keyClick(w->PopupYear, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Jour(w, 15));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), Jour(w, 16));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->PushBtnDateCour);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), Jour(w, 16));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(r, std::optional<DateHeure>(dh(2024, 3, 16)));
}

// The picker opens with the keyboard in the hour field, its text selected: digits typed at once
// replace the hour, and Return answers the day proposed at that hour.
TEST_F(WinCalendTest, DigitsTypedAtTheOpeningReplaceTheHour)
{
    struct Case
    {
        const char *what;
        QString tape;
        std::optional<DateHeure> attendu;
    };
    const Case cases[] = {
        {"one digit", QStringLiteral("7"), dh(2024, 3, 15, 7, 30, 45)},
        {"two digits", QStringLiteral("18"), dh(2024, 3, 15, 18, 30, 45)},
        {"nothing", QString(), dh(2024, 3, 15, 9, 30, 45)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Choisir(dh(2024, 3, 15, 9, 30, 45), false, [&](WinCalend *w) {
            QLineEdit *h = w->TextFieldHrMnSc[0];
            ASSERT_TRUE(QTest::qWaitFor(
                [h] { return h->hasFocus() && h->selectedText() == QStringLiteral("09"); }, 3000));
            for (QChar ch : c.tape)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            EXPECT_EQ(h->text(), c.tape.isEmpty() ? QStringLiteral("09") : c.tape);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(r, c.attendu);
    }
}

// The day that has the keyboard is drawn framed, from the first arrow key on, whichever way the
// days got the keyboard: Return then answers the day the user sees framed.
TEST_F(WinCalendTest, FramedDayIsDrawnFramed)
{
    struct Case
    {
        const char *what;
        std::function<void(WinCalend *)> versLesJours;
    };
    const Case cases[] = {
        {"Shift+Tab from the hour field", [](WinCalend *w) { AuxJours(w); }},
        {"Tab from the year",
         [](WinCalend *w) {
             w->PopupYear->setFocus();
             ASSERT_TRUE(QTest::qWaitFor([w] { return w->PopupYear->hasFocus(); }, 3000));
             QTest::keyClick(w->PopupYear, Qt::Key_Tab);
         }},
        // As a screen reader's focus action gives it.
        {"the focus given to the day", [](WinCalend *w) { Jour(w, 15)->setFocus(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Choisir(dh(2024, 3, 15), false, [&](WinCalend *w) {
            ASSERT_TRUE(QTest::qWaitFor([w] { return w->TextFieldHrMnSc[0]->hasFocus(); }, 3000));
            c.versLesJours(w);
            ASSERT_TRUE(QTest::qWaitFor([w] { return Jour(w, 15)->hasFocus(); }, 3000));
            for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown}) {
                QTest::keyClick(QApplication::focusWidget(), k);
                EXPECT_TRUE(Encadre(QApplication::focusWidget())) << k;
            }
            EXPECT_EQ(QApplication::focusWidget(), Jour(w, 23));
            EXPECT_EQ(Mois(w), QStringLiteral("Avril"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(r, std::optional<DateHeure>(dh(2024, 4, 23)));
    }
}

TEST_F(WinCalendTest, StandInAnswersInThePickersPlace)
{
    DateHeure vu;
    WinCalend::Remplacant = [&](const DateHeure &p) -> std::optional<DateHeure> {
        vu = p;
        return dh(2001, 1, 2);
    };
    const auto r = WinCalend::GetDate(dh(2024, 3, 15), true, QPoint());
    EXPECT_EQ(vu, dh(2024, 3, 15));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, dh(2001, 1, 2));
    EXPECT_EQ(WinCalend::Existing(), nullptr);
}

} // namespace tst_wincalend
