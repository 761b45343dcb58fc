// Where a window goes on its screen (the rule, then a real window on the test's screen), the
// window a dialog belongs to, and a window brought to the front from minimised.
#include "testsupport.h"
#include "ui/windowframe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <memory>
#include <optional>

namespace tst_windowframe {

namespace {

// A desktop of 1366 × 768 with a panel of 24 pixels along its top, and a usual frame: a title
// bar of 24 over a border of 4.
const QRect kArea(0, 24, 1366, 744);
const QMargins kFrame(4, 28, 4, 4);

struct PlaceCase
{
    const char *what;
    QRect wanted; // without the frame
    QSize smallest;
    QRect expected;
};

const PlaceCase kPlaceCases[] = {
    {"fits: kept", {100, 88, 700, 480}, {}, {100, 88, 700, 480}},
    {"fits exactly: kept", {4, 52, 1358, 712}, {}, {4, 52, 1358, 712}},
    // The record window's first opening: 700 × 716 with its menu bar, from y = 60.
    {"record window from y = 60: moved up", {104, 88, 700, 716}, {600, 380}, {104, 52, 700, 712}},
    {"bottom past the area: moved up", {100, 400, 700, 480}, {}, {100, 284, 700, 480}},
    {"right past the area: moved left", {1000, 88, 700, 480}, {}, {662, 88, 700, 480}},
    {"title bar under the panel: moved down", {100, 30, 700, 480}, {}, {100, 52, 700, 480}},
    {"left of the screen: moved in", {-300, 88, 700, 480}, {}, {4, 88, 700, 480}},
    {"on a screen since removed: moved in", {2000, 900, 700, 480}, {}, {662, 284, 700, 480}},
    {"taller than the area: shrunk", {100, 60, 700, 900}, {}, {100, 52, 700, 712}},
    {"wider and taller: shrunk both ways", {0, 0, 2000, 1000}, {}, {4, 52, 1358, 712}},
    {"never below its smallest size: top left kept in",
     {100, 100, 700, 900},
     {600, 800},
     {100, 52, 700, 800}},
};

TEST(PlaceInArea, KeepsWhatFitsMovesInWhatSticksOutAndShrinksWhatIsTooLarge)
{
    for (const PlaceCase &c : kPlaceCases) {
        SCOPED_TRACE(c.what);
        const QRect got = Ui::PlaceInArea(c.wanted, kFrame, kArea, c.smallest);
        EXPECT_EQ(got, c.expected);
        if (c.smallest.height() <= kArea.height() - kFrame.top() - kFrame.bottom()) {
            EXPECT_TRUE(kArea.contains(got.marginsAdded(kFrame)));
        }
    }
    // No screen: the window keeps what it asked for.
    EXPECT_EQ(Ui::PlaceInArea({100, 60, 700, 900}, kFrame, QRect()), QRect(100, 60, 700, 900));
}

// A real window on the test's screen, placed as the windows are, then fitted and shown.
TEST(FitOnScreen, AShownWindowLiesWithItsFrameOnTheAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Cas
    {
        const char *what;
        Ui::PlaceOf given;
        QRect place; // frame's top left (or content's) and the content's size
        bool fits;
    };
    const Cas cas[] = {
        {"frame place that fits", Ui::PlaceOf::Frame, {40, 30, 300, 200}, true},
        {"content place that fits", Ui::PlaceOf::Content, {40, 60, 300, 200}, true},
        {"past the bottom right", Ui::PlaceOf::Frame,
         QRect(area.bottomRight() - QPoint(100, 50), QSize(300, 200)), false},
        {"taller than the screen", Ui::PlaceOf::Content, {40, 60, 300, area.height() + 100}, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.what);
        QMainWindow w;
        if (c.given == Ui::PlaceOf::Frame) {
            w.move(c.place.topLeft());
            w.resize(c.place.size());
        } else {
            w.setGeometry(c.place);
        }
        Ui::FitOnScreen(w, c.given);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(w.frameGeometry()); }))
            << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
            << w.frameGeometry().width() << "x" << w.frameGeometry().height();
        if (c.fits) {
            EXPECT_EQ(c.given == Ui::PlaceOf::Frame ? QRect(w.pos(), w.size()) : w.geometry(),
                      c.place);
        }
    }
}

TEST(OwnerWindow, TheAskingWindowElseTheModalDialogElseTheActiveWindow)
{
    QMainWindow main;
    main.setObjectName(QStringLiteral("main"));
    QMainWindow other;
    auto *champ = new QWidget(&other);
    EXPECT_EQ(Ui::OwnerWindow(champ), &other);

    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(Ui::OwnerWindow(), &main);

    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(Ui::OwnerWindow(nullptr, &main), &other);

    QDialog modal(&other);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    EXPECT_EQ(Ui::OwnerWindow(), &modal);
    modal.hide();

    // No window of the program active: the fallback given, else a shown main window.
    other.hide();
    main.hide();
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    EXPECT_EQ(Ui::OwnerWindow(nullptr, champ), &other);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(Ui::OwnerWindow(), &main);
}

// A window minimised through the desktop (whose window manager keeps the state it had:
// maximised, full screen) and brought to the front comes back as it was, activated, its own
// control that had the keyboard given it again; the window the user is in keeps the keyboard when
// the window is brought forward without it. Offscreen, the states are set as the desktop reports
// them.
TEST(BringToFront, AMinimisedWindowComesBackAsItWasWithTheKeyboardOnItsOwnControl)
{
    const Qt::WindowStates minMax = Qt::WindowMinimized | Qt::WindowMaximized;
    const Qt::WindowStates minFull = Qt::WindowMinimized | Qt::WindowFullScreen;
    const struct
    {
        const char *what;
        Qt::WindowStates before;
        Ui::FrontKeyboard keyboard;
        bool sansActivation; // while a WithoutActivation lives
        Qt::WindowStates after;
        bool active;
    } cases[] = {
        {"minimised", Qt::WindowMinimized, Ui::FrontKeyboard::Given, false, Qt::WindowNoState,
         true},
        {"minimised maximised", minMax, Ui::FrontKeyboard::Given, false, Qt::WindowMaximized, true},
        {"minimised full screen", minFull, Ui::FrontKeyboard::Given, false, Qt::WindowFullScreen,
         true},
        {"maximised behind another", Qt::WindowMaximized, Ui::FrontKeyboard::Given, false,
         Qt::WindowMaximized, true},
        {"minimised maximised, the keyboard left", minMax, Ui::FrontKeyboard::Left, false,
         Qt::WindowMaximized, false},
        {"minimised while a WithoutActivation lives", Qt::WindowMinimized, Ui::FrontKeyboard::Given,
         true, Qt::WindowMinimized, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget autre(nullptr, Qt::Window);
        auto *champAutre = new QLineEdit(&autre);
        QWidget w(nullptr, Qt::Window);
        w.resize(300, 200);
        new QLineEdit(&w);
        auto *second = new QLineEdit(&w);
        second->move(0, 40);
        w.show();
        w.activateWindow();
        second->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&w, second] {
            return QApplication::activeWindow() == &w && QApplication::focusWidget() == second;
        }));
        w.setWindowState(c.before);
        QCoreApplication::processEvents(); // as the desktop reports it
        ASSERT_EQ(w.windowState() & ~Qt::WindowActive, c.before);
        autre.show();
        autre.activateWindow();
        champAutre->setFocus();
        ASSERT_TRUE(
            QTest::qWaitFor([champAutre] { return QApplication::focusWidget() == champAutre; }));

        {
            std::optional<Ui::WithoutActivation> sans;
            if (c.sansActivation)
                sans.emplace();
            Ui::BringToFront(w, c.keyboard);
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowState() & ~Qt::WindowActive, c.after);
        if (c.active) {
            EXPECT_TRUE(
                QTest::qWaitFor([second] { return QApplication::focusWidget() == second; }));
            EXPECT_EQ(QApplication::activeWindow(), &w);
        } else {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), champAutre);
        }
    }
}

} // namespace

} // namespace tst_windowframe
