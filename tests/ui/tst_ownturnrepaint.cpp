// A widget held by OwnTurnRepaint repaints in the turn after the rest of its window's repaint,
// whichever change asked for the window's repaint first, and shows then what it shows without
// being held; a widget whose updates its owner turned off, one hidden, and one deleted before its
// turn are left alone.
#include "testsupport.h"

#include "ui/ownturnrepaint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

namespace tst_ownturnrepaint {

namespace {

// Paints itself in a colour of its enabled state, and counts its paints.
class Pastille : public QWidget
{
public:
    explicit Pastille(QWidget *parent)
        : QWidget(parent)
    {}
    int peintures = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++peintures;
        QPainter(this).fillRect(rect(), isEnabled() ? QColor(30, 160, 60) : QColor(150, 150, 150));
    }
};

struct Fenetre
{
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    Pastille *tenue = new Pastille(w.get());
    Pastille *autre = new Pastille(w.get());

    Fenetre()
    {
        w->resize(120, 60);
        tenue->setGeometry(0, 0, 60, 60);
        autre->setGeometry(60, 0, 60, 60);
        w->show();
    }
    // Shown and painted, with nothing left to paint.
    bool Pret()
    {
        if (!QTest::qWaitForWindowExposed(w.get()))
            return false;
        QElapsedTimer t;
        t.start();
        while (tenue->peintures == 0 || autre->peintures == 0) {
            if (t.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        tenue->peintures = autre->peintures = 0;
        return true;
    }
    // What the window's backing store holds.
    QImage Pixels() const
    {
        auto *image = dynamic_cast<QImage *>(w->backingStore()->paintDevice());
        return image ? image->copy() : QImage();
    }
};

// One turn of the event loop's posted events (those posted meanwhile wait for the next).
void UnTour()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(OwnTurnRepaint, TheHeldWidgetRepaintsInTheTurnAfterTheRest)
{
    struct Cas
    {
        const char *nom;
        bool
            autreAvant; // the other widget changed (the window's repaint asked for) before the hold
    };
    const Cas cases[] = {{"hold first", false}, {"window's repaint asked first", true}};
    for (const Cas &c : cases) {
        SCOPED_TRACE(c.nom);
        Fenetre f;
        ASSERT_TRUE(f.Pret());
        Fenetre temoin;
        ASSERT_TRUE(temoin.Pret());
        if (c.autreAvant)
            f.autre->setEnabled(false);
        OwnTurnRepaint::Hold(f.tenue);
        f.tenue->setEnabled(false);
        f.autre->setEnabled(false);
        temoin.tenue->setEnabled(false);
        temoin.autre->setEnabled(false);

        UnTour();
        EXPECT_EQ(f.autre->peintures, 1);
        EXPECT_EQ(f.tenue->peintures, 0);
        UnTour();
        EXPECT_EQ(f.tenue->peintures, 1);
        EXPECT_EQ(f.autre->peintures, 1);
        EXPECT_TRUE(f.tenue->updatesEnabled());

        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.Pixels(), temoin.Pixels());
        EXPECT_FALSE(f.Pixels().isNull());
    }
}

TEST(OwnTurnRepaint, LeavesAloneWhatItMustNotHold)
{
    // Updates its owner turned off stay off after the turn.
    {
        Fenetre f;
        ASSERT_TRUE(f.Pret());
        f.tenue->setUpdatesEnabled(false);
        OwnTurnRepaint::Hold(f.tenue);
        f.tenue->setEnabled(false);
        UnTour();
        UnTour();
        EXPECT_FALSE(f.tenue->updatesEnabled());
        EXPECT_EQ(f.tenue->peintures, 0);
    }
    // A hidden widget is not held: shown again, it repaints at once with the window.
    {
        Fenetre f;
        ASSERT_TRUE(f.Pret());
        f.tenue->hide();
        OwnTurnRepaint::Hold(f.tenue);
        EXPECT_TRUE(f.tenue->updatesEnabled());
        f.tenue->show();
        UnTour();
        EXPECT_EQ(f.tenue->peintures, 1);
    }
    // Held twice before its turn: one repaint, and its updates back.
    {
        Fenetre f;
        ASSERT_TRUE(f.Pret());
        OwnTurnRepaint::Hold(f.tenue);
        OwnTurnRepaint::Hold(f.tenue);
        f.tenue->setEnabled(false);
        UnTour();
        UnTour();
        UnTour();
        EXPECT_TRUE(f.tenue->updatesEnabled());
        EXPECT_EQ(f.tenue->peintures, 1);
    }
    // Deleted before its turn: the turn passes over it.
    {
        Fenetre f;
        ASSERT_TRUE(f.Pret());
        QPointer<Pastille> tenue = f.tenue;
        OwnTurnRepaint::Hold(f.tenue);
        delete f.tenue;
        UnTour();
        UnTour();
        EXPECT_TRUE(tenue.isNull());
    }
}

} // namespace tst_ownturnrepaint
