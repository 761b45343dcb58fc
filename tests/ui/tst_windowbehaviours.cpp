/*
 * Tests two window services. In the overlay, every window gets two hidden markers, LabBlockUI with
 * index 0 and LabBlockUI1 with index 1. CtrlDsFenetrDiag, or a BlockWindowsGuard for its lifetime,
 * shows element 1 over the other visible windows so presses beep instead of reaching controls,
 * then hides it again. A HelpTagStore keeps each control's tooltip under a key, clears them all
 * when switched off and writes the stored ones back when switched on. Faults in either are
 * reported as messages to the fake interface, which is reset before each test.
 */
#include "common/app.h"
#include "common/fncts.h"
#include "testsupport.h"
#include "ui/helptags.h"
#include "ui/overlay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace tst_windowbehaviours {

namespace {

using Ui::LabBlockUI;

// Prefix shared by the overlay's error messages; the help tag errors use other wording.
const QString kErr = QStringLiteral("Error !\nPlease contact the authors.\n");

// A window as the program builds them: named controls, then its overlay.
struct OverlayWin : QWidget
{
    // The button at 0, 0 sized 200 × 100 puts point 50, 50 on it, and the overlay is installed
    // after the controls.
    explicit OverlayWin(const QString &title)
    {
        setWindowTitle(title);
        setObjectName(title);
        auto *b = new QPushButton(QStringLiteral("Ok"), this);
        b->setObjectName(QStringLiteral("PushButtOk"));
        b->setGeometry(0, 0, 200, 100);
        resize(400, 300);
        Ui::InstallLabBlockUI(this);
    }
};

// A dialog parented to a window, with its own overlay, as the about window on the main window.
struct OverlayDlg : QDialog
{
    OverlayDlg(const QString &title, QWidget *parent)
        : QDialog(parent)
    {
        setWindowTitle(title);
        auto *b = new QPushButton(QStringLiteral("Fermer"), this);
        b->setObjectName(QStringLiteral("PushButtFermer"));
        resize(200, 120);
        Ui::InstallLabBlockUI(this);
    }
};

// findChildren searches every descendant, so a child dialog's markers would be counted too.
QList<LabBlockUI *> elements(QWidget *w)
{
    return w->findChildren<LabBlockUI *>();
}

// Element 1 is the one the covering shows.
LabBlockUI *overlay(QWidget *w)
{
    return Ui::LabBlockUIElement(w, 1);
}

// An element at rest: hidden, 16 × 16 at the window's corner, locked only to the left and top.
void expectUncovered(LabBlockUI *o)
{
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o->geometry(), QRect(0, 0, 16, 16));
    EXPECT_TRUE(o->LockLeft() && o->LockTop());
    EXPECT_FALSE(o->LockRight() || o->LockBottom());
}

// While covering, the overlay fills the window's rect and is locked on all four sides, which is
// what makes it follow a resize.
void expectCovering(QWidget *w)
{
    LabBlockUI *o = overlay(w);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(o->geometry(), w->rect());
    EXPECT_TRUE(o->LockLeft() && o->LockTop() && o->LockRight() && o->LockBottom());
}

class Overlay : public ::testing::Test
{
protected:
    // Each test starts with no recorded messages, so messages() holds only its own reports.
    void SetUp() override { testsupport::resetFakeUi(); }
    const QStringList &messages() const { return testsupport::fakeUi().messages; }
};

TEST_F(Overlay, EveryWindowCarriesTwoHiddenMarkers)
{
    OverlayWin w(QStringLiteral("Quellora"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QList<LabBlockUI *> els = elements(&w);
    // Exactly two elements, in index order, both at rest before any covering.
    ASSERT_EQ(els.size(), 2);
    EXPECT_EQ(els.at(0)->objectName(), QStringLiteral("LabBlockUI"));
    EXPECT_EQ(els.at(0)->Index(), 0);
    EXPECT_EQ(els.at(1)->objectName(), QStringLiteral("LabBlockUI1"));
    EXPECT_EQ(els.at(1)->Index(), 1);
    for (LabBlockUI *e : els) {
        EXPECT_EQ(e->parentWidget(), &w);
        EXPECT_EQ(e->text(), QStringLiteral(" "));
        expectUncovered(e);
    }
    EXPECT_TRUE(messages().isEmpty());

    // Opening element 1 again, or element 0, finds element 1 there and adds nothing.
    Ui::LabBlockUI_Open(els.at(1));
    Ui::LabBlockUI_Open(els.at(0));
    EXPECT_EQ(elements(&w).size(), 2);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Overlay, OpenHandlingReportsAThirdElementOrAMarkerInsideAControl)
{
    OverlayWin w(QStringLiteral("Quellora"));
    // A third element, index 2, sits beside the two; opening element 0 reports it but removes
    // nothing, so three remain.
    new LabBlockUI(2, &w);
    Ui::LabBlockUI_Open(Ui::LabBlockUIElement(&w, 0));
    EXPECT_EQ(messages(),
              QStringList{kErr + QStringLiteral("LabBlockUI, LabBlockUI(2) is not Nil")});
    EXPECT_EQ(elements(&w).size(), 3);

    testsupport::resetFakeUi();
    QWidget v;
    auto *cadre = new QWidget(&v);
    cadre->setGeometry(10, 10, 100, 100);
    // Element 0 inside a control instead of on the window is reported. Element 1 is still made on
    // v, at element 0's own coordinates 5, 6 taken as they are, not mapped through the frame at
    // 10, 10, and sized 16 × 16.
    auto *e0 = new LabBlockUI(0, cadre);
    e0->move(5, 6);
    Ui::LabBlockUI_Open(e0);
    EXPECT_EQ(messages(),
              QStringList{kErr + QStringLiteral("LabBlockUI, LabBlockUI(0).Parent is not Nil")});
    LabBlockUI *e1 = Ui::LabBlockUIElement(&v, 1);
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->parentWidget(), &v);
    EXPECT_EQ(e1->geometry(), QRect(5, 6, 16, 16));
}

TEST_F(Overlay, APressOnAnElementBeepsOnceAndIsNotClaimed)
{
    OverlayWin w(QStringLiteral("Quellora"));
    const int b0 = Fncts::BeepCount();
    // A left press at 3, 3, inside the 16 × 16 element, is sent straight to element 1 without the
    // window being shown.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(overlay(&w), &press);
    EXPECT_EQ(Fncts::BeepCount() - b0, 1);
    EXPECT_FALSE(press.isAccepted());
}

TEST_F(Overlay, CoveringCoversTheOtherVisibleWindowsAndFollowsResizing)
{
    // hidden is never shown, and b is larger than the others, so the overlay is seen to take each
    // window's own size.
    OverlayWin parent(QStringLiteral("Parent")), a(QStringLiteral("A")), b(QStringLiteral("B")),
        hidden(QStringLiteral("Cachée"));
    b.resize(500, 350);
    for (QWidget *w : {&parent, &a, &b})
        w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));

    // Covering returns true and reaches only the visible windows other than the parent given.
    EXPECT_TRUE(Fncts::CtrlDsFenetrDiag(&parent, true));
    expectCovering(&a);
    expectCovering(&b);
    expectUncovered(overlay(&parent));
    expectUncovered(overlay(&hidden));
    EXPECT_TRUE(messages().isEmpty());

    // The overlay lies above the controls: a press on the button lands on it and only beeps.
    EXPECT_EQ(a.childAt(QPoint(50, 50)), overlay(&a));
    // Growing a from 400 × 300 to 640 × 480 takes the overlay with it.
    a.resize(640, 480);
    EXPECT_EQ(overlay(&a)->geometry(), QRect(0, 0, 640, 480));

    // A window hidden while covered keeps its overlay shown.
    b.hide();
    // Uncovering returns false and needs no parent.
    EXPECT_FALSE(Fncts::CtrlDsFenetrDiag(nullptr, false));
    expectUncovered(overlay(&a));
    expectUncovered(overlay(&parent));
    EXPECT_TRUE(overlay(&b)->isVisibleTo(&b));
    // Once a is uncovered, presses reach the button again.
    EXPECT_EQ(a.childAt(QPoint(50, 50))->objectName(), QStringLiteral("PushButtOk"));
}

TEST_F(Overlay, AWindowAndItsDialogEachHaveTheirOwnOverlay)
{
    // The dialog is built before the window's own overlay: the window still gets its two
    // elements, and each finds its own.
    QWidget w;
    w.setWindowTitle(QStringLiteral("Quellora"));
    w.resize(400, 300);
    OverlayDlg d(QStringLiteral("À propos"), &w);
    Ui::InstallLabBlockUI(&w);
    EXPECT_TRUE(messages().isEmpty());
    for (QWidget *f : {static_cast<QWidget *>(&w), static_cast<QWidget *>(&d)})
        for (int i : {0, 1}) {
            LabBlockUI *e = Ui::LabBlockUIElement(f, i);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->parentWidget(), f);
        }
    // Only indices 0 and 1 exist on the window; index 2 finds nothing.
    EXPECT_EQ(Ui::LabBlockUIElement(&w, 2), nullptr);
}

TEST_F(Overlay, ADialogOfACoveredWindowIsCoveredAndUncoveredOnItsOwn)
{
    OverlayWin parent(QStringLiteral("Parent")), w(QStringLiteral("Quellora"));
    OverlayDlg d(QStringLiteral("À propos"), &w);
    for (QWidget *f :
         {static_cast<QWidget *>(&parent), static_cast<QWidget *>(&w), static_cast<QWidget *>(&d)})
        f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));

    // Each window covered by its own overlay, and no window has two.
    EXPECT_TRUE(Fncts::CtrlDsFenetrDiag(&parent, true));
    // There is no "more than one" report: the dialog's overlay is not taken for a second one on
    // its window.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    expectCovering(&w);
    expectCovering(&d);

    // The dialog hidden while covered keeps its overlay when the window beneath is uncovered.
    d.hide();
    EXPECT_FALSE(Fncts::CtrlDsFenetrDiag(nullptr, false));
    expectUncovered(overlay(&w));
    EXPECT_TRUE(overlay(&d)->isVisibleTo(&d));
    // Shown again, the dialog stays covered until the next uncovering hides its overlay.
    d.show();
    Fncts::CtrlDsFenetrDiag(nullptr, false);
    expectUncovered(overlay(&d));

    // A hidden dialog is not covered with its window.
    d.hide();
    EXPECT_TRUE(Fncts::CtrlDsFenetrDiag(&parent, true));
    EXPECT_TRUE(messages().isEmpty());
    expectCovering(&w);
    expectUncovered(overlay(&d));
    Fncts::CtrlDsFenetrDiag(&parent, false);
}

TEST_F(Overlay, CoveringNeedsAVisibleParent)
{
    OverlayWin parent(QStringLiteral("Parent")), a(QStringLiteral("A"));
    a.show();
    // The parent was never shown, so covering is refused. A null parent is refused too, and
    // nothing is reported.
    EXPECT_FALSE(Fncts::CtrlDsFenetrDiag(&parent, true));
    EXPECT_FALSE(Fncts::CtrlDsFenetrDiag(nullptr, true));
    expectUncovered(overlay(&a));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Overlay, MissingOrDoubledOverlaysAreReportedAndCoveringGoesOn)
{
    OverlayWin parent(QStringLiteral("Parent")), a(QStringLiteral("A"));
    QWidget bare;
    bare.setWindowTitle(QStringLiteral("Nue"));
    OverlayWin twice(QStringLiteral("Double"));
    // An extra element named LabBlockUI1 gives this window two of that name, while bare has none.
    auto *extra = new LabBlockUI(5, &twice);
    extra->setObjectName(QStringLiteral("LabBlockUI1"));
    for (QWidget *w : {static_cast<QWidget *>(&parent), static_cast<QWidget *>(&a), &bare,
                       static_cast<QWidget *>(&twice)})
        w->show();

    EXPECT_TRUE(Fncts::CtrlDsFenetrDiag(&parent, true));
    // Both faults are reported, in any order, yet the other windows are still covered. The extra
    // element stays hidden while the window's element 1 covers.
    EXPECT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().contains(
        kErr + QStringLiteral("CtrlDsFenetrDiag, there is not 'LabBlockUI' in window 'Nue'")));
    EXPECT_TRUE(messages().contains(
        kErr
        + QStringLiteral(
            "CtrlDsFenetrDiag, there is more than one 'LabBlockUI' in window 'Double'")));
    expectCovering(&a);
    expectCovering(&twice);
    EXPECT_FALSE(extra->isVisible());
    Fncts::CtrlDsFenetrDiag(&parent, false);
}

TEST_F(Overlay, AnOverlayNotLockedToTheLeftAndTopIsReportedAndLocked)
{
    OverlayWin parent(QStringLiteral("Parent")), a(QStringLiteral("A"));
    parent.show();
    a.show();
    // The overlay of a loses its left-and-top locks; covering reports this once and sets the locks
    // it needs, so the cover still fits.
    overlay(&a)->SetLocks(false, true, false, false);
    EXPECT_TRUE(Fncts::CtrlDsFenetrDiag(&parent, true));
    EXPECT_EQ(messages(),
              QStringList{kErr
                          + QStringLiteral(
                              "CtrlDsFenetrDiag, 'LabBlockUI' should be Lock Left and Lock Top")});
    expectCovering(&a);
    Fncts::CtrlDsFenetrDiag(&parent, false);
}

TEST_F(Overlay, GuardCoversForItsLifetimeAndHoldsCommandsBack)
{
    OverlayWin parent(QStringLiteral("Parent")), a(QStringLiteral("A"));
    parent.show();
    a.show();
    // The guard counts as one modal level and covers for its lifetime; leaving the block restores
    // both.
    const int depth = Fncts::ModalDepth();
    {
        Ui::BlockWindowsGuard guard(&parent);
        EXPECT_EQ(Fncts::ModalDepth(), depth + 1);
        expectCovering(&a);
    }
    EXPECT_EQ(Fncts::ModalDepth(), depth);
    expectUncovered(overlay(&a));
}

// ---- help tags ----------------------------------------------------------------------------------

// A window with controls at several depths, a control array, a timer, a list with Qt's inner
// widgets, a dialog of its own and the overlay.
struct TagWin : QWidget
{
    // prefix goes before every tooltip, so a window's own tags can be told from stored ones. The
    // timer is not a widget and the tree brings Qt's inner widgets. The frame has an empty tag,
    // and the dialog's button belongs to a window of its own. Each shows what the store keeps or
    // skips.
    explicit TagWin(const QString &prefix = QString())
    {
        auto tip = [&](QWidget *w, const char *name, const QString &t) {
            w->setObjectName(QString::fromLatin1(name));
            w->setToolTip(prefix + t);
        };
        ok = new QPushButton(this);
        tip(ok, "PushButtOk", QStringLiteral("Valider"));
        (new QTimer(this))->setObjectName(QStringLiteral("TimerTravail"));
        for (int k = 0; k < 3; ++k) {
            box[k] = new QCheckBox(this);
            tip(box[k], "ChBoxRech", QStringLiteral("Case %1").arg(k));
            // The three boxes share one name and are told apart by their control index.
            Ui::SetCtrlIndex(box[k], k);
        }
        list = new QTreeWidget(this);
        tip(list, "ListboxFichCP", QStringLiteral("Liste des fiches"));
        auto *cadre = new QWidget(this);
        tip(cadre, "Cadre", QString());
        field = new QLineEdit(cadre);
        tip(field, "TextFieldCherch", QStringLiteral("Texte cherché"));
        auto *dlg = new QDialog(this);
        auto *inside = new QPushButton(dlg);
        tip(inside, "PushButtDlg", QStringLiteral("Dans le dialogue"));
        Ui::InstallLabBlockUI(this);
    }
    // The six tagged controls, in a fixed order matching kDesignTips and kNoTips.
    QStringList tips() const
    {
        QStringList t;
        for (QWidget *w : {static_cast<QWidget *>(ok), static_cast<QWidget *>(box[0]),
                           static_cast<QWidget *>(box[1]), static_cast<QWidget *>(box[2]),
                           static_cast<QWidget *>(list), static_cast<QWidget *>(field)})
            t.append(w->toolTip());
        return t;
    }
    QPushButton *ok;
    QCheckBox *box[3];
    QTreeWidget *list;
    QLineEdit *field;
};

const QStringList kDesignTips = {
    QStringLiteral("Valider"), QStringLiteral("Case 0"),           QStringLiteral("Case 1"),
    QStringLiteral("Case 2"),  QStringLiteral("Liste des fiches"), QStringLiteral("Texte cherché")};
const QStringList kNoTips = {QString(), QString(), QString(), QString(), QString(), QString()};

class HelpTags : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::resetFakeUi(); }
    const QStringList &messages() const { return testsupport::fakeUi().messages; }
    // A fresh store for each test, so each first call stores anew.
    Ui::HelpTagStore store;
};

TEST_F(HelpTags, FirstCallStoresOneEntryPerControlInOrder)
{
    TagWin w;
    // On the first call, the name and text given are ignored and the window's tags are stored as
    // designed.
    store.AffMasqHelpTag(&w, QStringLiteral("PushButtOk"), QStringLiteral("ignored"), true);
    QStringList keys;
    for (const auto &e : store.Entries())
        keys.append(e.Key);
    // One key per widget, in creation order. A control array gets its index added, so the element
    // named LabBlockUI1 with index 1 gives LabBlockUI11. The frame counts despite its empty tag,
    // and so does the nested field; the timer, the tree's inner widgets and the dialog's button do
    // not.
    EXPECT_EQ(keys,
              (QStringList{"PushButtOk", "ChBoxRech0", "ChBoxRech1", "ChBoxRech2", "ListboxFichCP",
                           "Cadre", "TextFieldCherch", "LabBlockUI0", "LabBlockUI11"}));
    EXPECT_EQ(w.tips(), kDesignTips);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(HelpTags, SwitchingOffAndOnGivesEachControlItsOwnTag)
{
    TagWin w;
    store.AffMasqHelpTag(&w, {}, {}, false);
    EXPECT_EQ(w.tips(), kNoTips);
    store.AffMasqHelpTag(&w, {}, {}, true);
    EXPECT_EQ(w.tips(), kDesignTips);

    // Raising a control reorders its parent's children; a tag written later by other code.
    w.box[0]->raise();
    w.list->raise();
    w.field->setToolTip(QStringLiteral("hauteur 120"));
    store.AffMasqHelpTag(&w, {}, {}, false);
    EXPECT_EQ(w.tips(), kNoTips);
    store.AffMasqHelpTag(&w, {}, {}, true);
    // The stored tags come back by key, not by child order, and the tag written later is replaced.
    EXPECT_EQ(w.tips(), kDesignTips);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(HelpTags, ASecondWindowOfTheClassTakesTheStoredTags)
{
    {
        TagWin first;
        store.AffMasqHelpTag(&first, {}, {}, true);
    }
    // The first window is gone; this one's prefixed tags are overwritten by the ones its class
    // stored.
    TagWin second(QStringLiteral("autre "));
    store.AffMasqHelpTag(&second, {}, {}, true);
    EXPECT_EQ(second.tips(), kDesignTips);
}

TEST_F(HelpTags, SingleControlChange)
{
    TagWin w;
    store.AffMasqHelpTag(&w, {}, {}, true);

    // An unknown name is reported with iNbre = -1 and changes nothing.
    store.AffMasqHelpTag(&w, QStringLiteral("Inconnu"), QStringLiteral("x"), true);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral(
                  "Error ! Please contact the authors, AffMasqHelpTag :\nInconnu\niNbre = -1")});
    EXPECT_EQ(w.tips(), kDesignTips);

    testsupport::resetFakeUi();
    // Names are matched without regard to case: chboxrech1 finds the key ChBoxRech1.
    store.AffMasqHelpTag(&w, QStringLiteral("chboxrech1"), QStringLiteral("Nouvelle"), true);
    EXPECT_EQ(w.box[1]->toolTip(), QStringLiteral("Nouvelle"));

    // Setting off: the tag is stored, the control keeps showing none.
    store.AffMasqHelpTag(&w, {}, {}, false);
    store.AffMasqHelpTag(&w, QStringLiteral("PushButtOk"), QStringLiteral("Confirmer"), false);
    EXPECT_TRUE(w.ok->toolTip().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    store.AffMasqHelpTag(&w, {}, {}, true);
    EXPECT_EQ(w.ok->toolTip(), QStringLiteral("Confirmer"));
    EXPECT_EQ(w.box[1]->toolTip(), QStringLiteral("Nouvelle"));

    // Setting off while the control still shows a tag: reported, the tag stays.
    store.AffMasqHelpTag(&w, QStringLiteral("PushButtOk"), QStringLiteral("Oui"), false);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Error ! Please contact the authors, AffMasqHelpTag :\n"
                                         "PushButtOk' helptag should be empty '' :\n'Confirmer'")});
    EXPECT_EQ(w.ok->toolTip(), QStringLiteral("Confirmer"));
}

struct OtherWin : TagWin
{};

TEST_F(HelpTags, EachWindowClassHasItsOwnStoreDrivenByTheSetting)
{
    // AffHelpTag is a program-wide setting, saved here and put back at the end so later tests see
    // it unchanged.
    const bool saved = theApp().AffHelpTag;
    theApp().AffHelpTag = false;
    TagWin w;
    // Ui::AffMasqHelpTag reads on or off from AffHelpTag, which is off here, so no control shows a
    // tag.
    Ui::AffMasqHelpTag(&w);
    EXPECT_EQ(w.tips(), kNoTips);

    theApp().AffHelpTag = true;
    OtherWin o; // its own class: a first call that stores its own tags
    o.ok->setToolTip(QStringLiteral("Autre"));
    Ui::AffMasqHelpTag(&o);
    // w's class keeps the tags it stored while off, and o's class keeps its own Autre, not
    // TagWin's tag.
    Ui::AffMasqHelpTag(&w);
    EXPECT_EQ(w.tips(), kDesignTips);
    EXPECT_EQ(o.ok->toolTip(), QStringLiteral("Autre"));
    theApp().AffHelpTag = saved;
}

} // namespace

} // namespace tst_windowbehaviours
