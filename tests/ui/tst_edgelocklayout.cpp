// The edge-lock layout: every combination of the four locks at several content sizes, as a
// table, both as arithmetic and on a shown window; the content's minimum size and size hint;
// controls moved by code, relocked, hidden or deleted.

#include "ui/edgelocklayout.h"

#include "printers.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tst_edgelocklayout {

using Ui::EdgeLockLayout;
using Ui::EdgeLocks;

namespace {

constexpr QSize kDesign{400, 300};
constexpr QSize kMinimum{300, 250};
constexpr QRect kPlace{100, 50, 80, 30};

// The content sizes tried: the designed one, larger, the minimum, and wider but lower.
constexpr QSize kSizes[] = {{400, 300}, {520, 360}, {300, 250}, {460, 270}};

// Along one direction, for the locks on its near (left, top) and far (right, bottom) edges:
// the position and the length of kPlace at each of kSizes.
struct Axis
{
    bool nearLock;
    bool farLock;
    int pos[4];
    int len[4];
};

// Horizontally the width changes by 0, +120, -100, +60.
const Axis kHorizontal[] = {
    {false, false, {100, 100, 100, 100}, {80, 80, 80, 80}}, // neither: stays where designed
    {true, false, {100, 100, 100, 100}, {80, 80, 80, 80}},  // left: keeps its distance to it
    {false, true, {100, 220, 0, 160}, {80, 80, 80, 80}},    // right: moves with it
    {true, true, {100, 100, 100, 100}, {80, 200, 0, 140}},  // both: stretches, never below 0
};

// Vertically the height changes by 0, +60, -50, -30.
const Axis kVertical[] = {
    {false, false, {50, 50, 50, 50}, {30, 30, 30, 30}},
    {true, false, {50, 50, 50, 50}, {30, 30, 30, 30}},
    {false, true, {50, 110, 0, 20}, {30, 30, 30, 30}},
    {true, true, {50, 50, 50, 50}, {30, 90, 0, 0}},
};

struct Combination
{
    EdgeLocks locks;
    const Axis *h;
    const Axis *v;
};

QList<Combination> allCombinations()
{
    QList<Combination> out;
    for (const Axis &h : kHorizontal)
        for (const Axis &v : kVertical)
            out.append({EdgeLocks{h.nearLock, v.nearLock, h.farLock, v.farLock}, &h, &v});
    return out;
}

std::string describe(const EdgeLocks &l, QSize s)
{
    return std::string("locks L") + char('0' + l.left) + " T" + char('0' + l.top) + " R"
           + char('0' + l.right) + " B" + char('0' + l.bottom) + " at " + std::to_string(s.width())
           + "x" + std::to_string(s.height());
}

// A shown window whose layout is an edge-lock layout, resized as the user would.
struct Window
{
    Window()
    {
        layout = new EdgeLockLayout(kDesign, kMinimum, &w);
        w.resize(kDesign);
    }
    void show()
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    QLabel *add(const QRect &design, EdgeLocks locks)
    {
        auto *l = new QLabel(QStringLiteral("x"));
        layout->addWidget(l, design, locks);
        return l;
    }
    void resize(QSize s)
    {
        w.resize(s);
        QCoreApplication::processEvents();
        ASSERT_EQ(w.size(), s);
    }

    QWidget w;
    EdgeLockLayout *layout;
};

TEST(EdgeLockLayout, EveryLockCombinationAtEverySize)
{
    const QList<Combination> combinations = allCombinations();
    ASSERT_EQ(combinations.size(), 16);

    Window win;
    QList<QLabel *> labels;
    for (const Combination &c : combinations)
        labels.append(win.add(kPlace, c.locks));
    win.show();

    for (int s = 0; s < 4; ++s) {
        win.resize(kSizes[s]);
        for (int i = 0; i < combinations.size(); ++i) {
            const Combination &c = combinations.at(i);
            SCOPED_TRACE(describe(c.locks, kSizes[s]));
            const QRect want(c.h->pos[s], c.v->pos[s], c.h->len[s], c.v->len[s]);
            EXPECT_EQ(EdgeLockLayout::Place(kPlace, kDesign, c.locks, kSizes[s]), want);
            EXPECT_EQ(labels.at(i)->geometry(), want);
            EXPECT_EQ(win.layout->locks(labels.at(i)), c.locks);
        }
    }
    // Back at the designed size, everything is where it was designed: nothing drifts.
    win.resize(kDesign);
    for (QLabel *l : std::as_const(labels))
        EXPECT_EQ(l->geometry(), kPlace);
}

TEST(EdgeLockLayout, MinimumSizeAndSizeHint)
{
    Window win;
    win.add(kPlace, EdgeLocks{true, true, true, true});
    EXPECT_EQ(win.layout->minimumSize(), kMinimum);
    EXPECT_EQ(win.layout->sizeHint(), kDesign);
    EXPECT_EQ(win.w.sizeHint(), kDesign);
    win.show();
    // The window cannot be made smaller than the content's minimum, in either direction.
    EXPECT_EQ(win.w.minimumSize(), kMinimum);
    win.w.resize(100, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(win.w.size(), QSize(300, 400));
    win.w.resize(500, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(win.w.size(), QSize(500, 250));

    // A content lying inside a window gets the same minimum.
    QWidget outer;
    auto *content = new QWidget(&outer);
    new EdgeLockLayout(kDesign, kMinimum, content);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    EXPECT_EQ(content->minimumSize(), kMinimum);
}

TEST(EdgeLockLayout, AControlIsAtItsPlaceAsSoonAsAddedAndWhileHidden)
{
    Window win;
    QLabel *hidden = win.add({10, 280, 20, 10}, EdgeLocks{false, false, true, true});
    hidden->hide();
    QLabel *shown = win.add({10, 10, 20, 10}, EdgeLocks{});
    EXPECT_EQ(hidden->geometry(), QRect(10, 280, 20, 10));
    EXPECT_EQ(shown->parentWidget(), &win.w);
    win.show();
    win.resize({450, 320});
    EXPECT_EQ(hidden->geometry(), QRect(60, 300, 20, 10));
    hidden->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden->geometry(), QRect(60, 300, 20, 10));
}

TEST(EdgeLockLayout, AControlMovedByCodeKeepsItsNewPlace)
{
    Window win;
    QLabel *right = win.add({300, 50, 40, 20}, EdgeLocks{false, true, true, false});
    QLabel *stretched = win.add({20, 100, 360, 100}, EdgeLocks{true, true, true, true});
    win.show();
    win.resize({500, 300});
    ASSERT_EQ(right->geometry(), QRect(400, 50, 40, 20));

    // Moved and resized by code (a splitter, a nudge): the locks keep the distances it has now.
    right->setGeometry(390, 52, 40, 20);
    stretched->setGeometry(20, 150, 460, 50);
    win.resize({560, 340});
    EXPECT_EQ(right->geometry(), QRect(450, 52, 40, 20));
    EXPECT_EQ(stretched->geometry(), QRect(20, 150, 520, 90));
    // An unrelated relayout (a control shown) leaves them where they are.
    win.add({0, 0, 5, 5}, EdgeLocks{});
    QCoreApplication::processEvents();
    EXPECT_EQ(right->geometry(), QRect(450, 52, 40, 20));
    EXPECT_EQ(stretched->geometry(), QRect(20, 150, 520, 90));
}

TEST(EdgeLockLayout, NewLocksTakeTheDistancesOfThePresentPlace)
{
    // As the overlay does: spread over the whole content and locked to the four edges, it
    // follows every resize; shrunk back and locked to the left and top, it stays small.
    Window win;
    QLabel *o = win.add({0, 0, 16, 16}, EdgeLocks{});
    win.show();
    win.resize({450, 320});
    o->setGeometry(0, 0, 450, 320);
    win.layout->setLocks(o, EdgeLocks{true, true, true, true});
    EXPECT_EQ(win.layout->locks(o), (EdgeLocks{true, true, true, true}));
    win.resize({640, 480});
    EXPECT_EQ(o->geometry(), QRect(0, 0, 640, 480));
    o->resize(16, 16);
    win.layout->setLocks(o, EdgeLocks{});
    win.resize({400, 300});
    EXPECT_EQ(o->geometry(), QRect(0, 0, 16, 16));

    // A widget the layout does not hold has the default locks and is left alone.
    QLabel stranger;
    win.layout->setLocks(&stranger, EdgeLocks{true, true, true, true});
    EXPECT_EQ(win.layout->locks(&stranger), EdgeLocks{});
    EXPECT_FALSE(win.layout->contains(&stranger));
}

TEST(EdgeLockLayout, ADeletedControlLeavesTheLayout)
{
    Window win;
    QLabel *a = win.add({10, 10, 20, 20}, EdgeLocks{false, false, true, true});
    QLabel *b = win.add({40, 10, 20, 20}, EdgeLocks{false, false, true, true});
    win.show();
    ASSERT_EQ(win.layout->count(), 2);
    delete a;
    EXPECT_EQ(win.layout->count(), 1);
    EXPECT_TRUE(win.layout->contains(b));
    win.resize({420, 310});
    EXPECT_EQ(b->geometry(), QRect(60, 20, 20, 20));

    // Added twice, a control keeps only its last place and locks.
    win.layout->addWidget(b, {0, 0, 20, 20}, EdgeLocks{});
    EXPECT_EQ(win.layout->count(), 1);
    EXPECT_EQ(b->geometry(), QRect(0, 0, 20, 20));
}

} // namespace

} // namespace tst_edgelocklayout
