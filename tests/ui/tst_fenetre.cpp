/*
 * Tests the window template on five behaviours: saved coordinates clamped to 16 bits, the steps of
 * a close and when it is refused, a dialog closed by its own button or by its close box, and which
 * window gets the keyboard after one closes. Each close test drives a subclass that records every
 * overridden step (question, save, saved coordinates) and a listener on the kind's open/close
 * notifier. The tests then compare these records with a table row. The fixture clears the static
 * quit hook and the application's quit flag after each test, so the settings one test made do not
 * reach the next.
 */
#include "ui/fenetre.h"

#include "common/app.h"
#include "common/fncts.h"
#include "startedfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QObject>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tst_fenetre {

namespace {

// Clamp16 saturates instead of wrapping: 65541 would wrap to 5 in 16 bits but gives 32767, and
// -32769 gives -32768 rather than 32767.
TEST(Clamp16, HoldsEveryValueWithinSixteenBitsWithoutWrapping)
{
    const struct
    {
        int v, attendu;
    } cas[] = {
        {0, 0},
        {-1, -1},
        {1234, 1234},
        {32766, 32766},
        {32767, 32767},
        {32768, 32767},
        {65535, 32767},
        {65536 + 5, 32767},
        {2147483647, 32767},
        {-32767, -32767},
        {-32768, -32768},
        {-32769, -32768},
        {-65536, -32768},
        {-2147483647 - 1, -32768},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Ui::Clamp16(c.v), c.attendu);
    }
    // Each of x, y, width and height is clamped on its own: 40000 becomes 32767, -40000 becomes
    // -32768, 70000 becomes 32767, and 100 is kept.
    EXPECT_EQ(Ui::CoordSauvees(QRect(40000, -40000, 70000, 100)),
              (WinCoord{32767, -32768, 32767, 100}));
}

// A window with every step of its own recorded: the question may keep it open.
class FenetreEssai : public Ui::Fenetre<FenetreEssai, QWidget>
{
public:
    // Built with no parent and Qt::Window, so it is a top-level window that can be active on its
    // own.
    FenetreEssai()
        : Fenetre(nullptr, Qt::Window)
    {}
    bool garderOuverte = false;
    int questions = 0;
    std::function<void()> pendantQuestion; // while the question is up
    std::optional<int> sauvee;       // the kind of close that saved (Fermeture), none while refused
    bool sansQuestionAuSave = false; // SansQuestion() while the window saved
    WinCoord coord{};
    // Both x and height are outside 16 bits on purpose, so a completed close must save {32767, 20,
    // 300, 32767}.
    QRect geometrie{40000, 20, 300, 70000};

protected:
    // Returning true keeps the window open, as the table row with garderOuverte set expects; the
    // hook runs while the question is still up.
    bool QuestionFermeture() override
    {
        ++questions;
        if (pendantQuestion)
            pendantQuestion();
        return garderOuverte;
    }
    // Records the kind of close as an int and whether the no-question flag was set at the moment
    // of saving.
    void SauverFermeture(Fermeture f) override
    {
        sauvee = int(f);
        sansQuestionAuSave = SansQuestion();
    }
    // Every kind of close writes into the same field, so one comparison covers all rows.
    WinCoord *CoordFenetre(Fermeture) override { return &coord; }
    QRect GeometrieSauvee() const override { return geometrie; }
};

// The openings and closings a kind's notifier tells, noted while the object lives.
class AvisNotes : public QObject
{
public:
    explicit AvisNotes(Ui::AvisFenetre &a)
    {
        // This object is the connection's context, so the lambda is disconnected when the notes
        // are destroyed at the end of each case.
        connect(&a, &Ui::AvisFenetre::ouverte, this,
                [this](bool ouverte) { avis.append(ouverte); });
    }
    QList<bool> avis;
};

class FermetureFenetre : public StartedProgramTest
{
protected:
    void TearDown() override
    {
        // The loop's hook captures a loop-local counter by reference, so it must not outlive the
        // test.
        Ui::FenetreBase::LancerQuit = nullptr;
        theApp().DrapOkQuit = false;
        StartedProgramTest::TearDown();
    }
};

TEST_F(FermetureFenetre, TheCloseRunsItsStepsInOrderAndTellsItsClosingOnce)
{
    enum Comment { Close, SansQuestion, QuitDemande };
    // These are the saved ints of the kinds of close; 0 is the user's close, as the dialog test
    // also expects.
    constexpr int kDemandee = 0, kSansQuestion = 1, kFinProgramme = 2;
    const struct
    {
        const char *quoi;
        bool occupe, quitFait, garderOuverte;
        Comment comment;
        bool refusee;
        int bips, quits, questions;
        std::optional<int> sauvee;
    } cas[] = {
        {"the user's close", false, false, false, Close, false, 0, 0, 1, kDemandee},
        {"busy: refused with a beep", true, false, false, Close, true, 1, 0, 0, std::nullopt},
        {"the question keeps it open", false, false, true, Close, true, 0, 0, 1, std::nullopt},
        {"quitting: waits for the quit sequence", false, false, false, QuitDemande, true, 0, 1, 0,
         std::nullopt},
        {"no question, even busy and kept", true, false, true, SansQuestion, false, 0, 0, 0,
         kSansQuestion},
        {"after the quit sequence, even busy", true, true, true, Close, false, 0, 0, 0,
         kFinProgramme},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        int quits = 0;
        // Only the quit-request row expects the hook to run, once, instead of closing.
        Ui::FenetreBase::LancerQuit = [&quits] { ++quits; };
        theApp().DrapOkQuit = c.quitFait;
        auto w = std::make_unique<FenetreEssai>();
        w->garderOuverte = c.garderOuverte;
        w->show();
        // Created after show(), so only what the close tells is noted: {false} on a close, nothing
        // on a refusal.
        const AvisNotes notes(FenetreEssai::Avis());
        const QList<bool> &avis = notes.avis;
        const int bips = Fncts::BeepCount();
        bool refusee = false;
        {
            // The guard lives only in this block, so the window is busy during the close request
            // alone and no longer while the results are checked.
            std::optional<Fncts::ModalGuard> occupation;
            if (c.occupe)
                occupation.emplace();
            switch (c.comment) {
            case Close:
                // close() returns false when the close event was ignored.
                refusee = !w->close();
                break;
            case SansQuestion:
                w->FermerSansQuestion();
                // FermerSansQuestion returns nothing, so a refusal is read from visibility.
                refusee = w->isVisible();
                break;
            case QuitDemande:
                // The quit-request row expects true here, one call of the quit hook and no
                // question.
                refusee = w->Event_CancelClose(true);
                break;
            }
        }
        EXPECT_EQ(refusee, c.refusee);
        EXPECT_EQ(Fncts::BeepCount() - bips, c.bips);
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(w->questions, c.questions);
        EXPECT_EQ(w->sauvee, c.sauvee);
        // The one "no question" flag: the window's save asks nobody unless the user closed it.
        EXPECT_EQ(w->sansQuestionAuSave, c.sauvee.has_value() && *c.sauvee != kDemandee);
        if (c.refusee) {
            // Existing() still returns the open window after a refusal and returns null after the
            // close.
            EXPECT_EQ(FenetreEssai::Existing(), w.get());
            EXPECT_EQ(w->coord, WinCoord{});
            EXPECT_TRUE(avis.isEmpty());
        } else {
            EXPECT_EQ(FenetreEssai::Existing(), nullptr);
            EXPECT_EQ(w->coord, (WinCoord{32767, 20, 300, 32767}));
            EXPECT_EQ(avis, QList<bool>{false});
        }
    }
}

// A dialog held until its own buttons close it: they close it through done().
class DialogueEssai : public Ui::Fenetre<DialogueEssai, QDialog>
{
public:
    bool tenue = true;
    int avant = 0;
    std::optional<int> sauvee;
    WinCoord coord{};

    void Ok()
    {
        // Cleared before done(), so FermetureTenue no longer holds the close this button asks for.
        tenue = false;
        done(QDialog::Accepted);
    }

protected:
    void done(int r) override
    {
        // Called before the base done(), so the close is decided before the dialog's own closing
        // steps run.
        FermetureDecidee();
        Fenetre::done(r);
    }
    void AvantFermeture() override { ++avant; }
    bool FermetureTenue() const override { return tenue; }
    void SauverFermeture(Fermeture f) override { sauvee = int(f); }
    WinCoord *CoordFenetre(Fermeture) override { return &coord; }
    // x lies below the 16-bit range, so the saved x must be -32768.
    QRect GeometrieSauvee() const override { return {-40000, 5, 200, 100}; }
};

// How a dialog is closed, and what follows.
struct CasDialogue
{
    const char *quoi;
    bool parOk; // its own button, else its close box
    bool refusee;
    int bips, avant;
};

TEST_F(FermetureFenetre, ADialogsOwnCloseRunsTheLastStepsOnceAndItsCloseBoxIsHeld)
{
    // Both rows expect AvantFermeture once: the close box runs it even when the close is then
    // held.
    const CasDialogue cas[] = {
        {"the close box while held: refused with a beep", false, true, 1, 1},
        {"its own button: the steps once, no hold", true, false, 0, 1},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        auto w = std::make_unique<DialogueEssai>();
        w->show();
        const AvisNotes notes(DialogueEssai::Avis());
        const QList<bool> &avis = notes.avis;
        const int bips = Fncts::BeepCount();
        if (c.parOk)
            w->Ok();
        else
            w->close();
        EXPECT_EQ(w->isVisible(), c.refusee);
        EXPECT_EQ(Fncts::BeepCount() - bips, c.bips);
        EXPECT_EQ(w->avant, c.avant);
        if (c.refusee) {
            EXPECT_EQ(DialogueEssai::Existing(), w.get());
            EXPECT_EQ(w->sauvee, std::nullopt);
            EXPECT_TRUE(avis.isEmpty());
        } else {
            // Ok() passes Accepted, so the result shows the close went through done().
            EXPECT_EQ(w->result(), QDialog::Accepted);
            EXPECT_EQ(DialogueEssai::Existing(), nullptr);
            EXPECT_EQ(w->sauvee, 0); // Demandee
            EXPECT_EQ(w->coord, (WinCoord{-32768, 5, 200, 100}));
            EXPECT_EQ(avis, QList<bool>{false});
        }
    }
}

// ---- the keyboard follows the windows ------------------------------------------------------------

// Where the keyboard is: the active window's name and its control that has the keyboard.
QString Clavier()
{
    const QWidget *w = QApplication::activeWindow();
    // Either part reads "none" when there is no active window or no focused control, as in the
    // last row's expectation.
    const QWidget *c = QApplication::focusWidget();
    return (w ? w->objectName() : QStringLiteral("none")) + u'/'
           + (c ? c->objectName() : QStringLiteral("none"));
}

bool Activer(QWidget &w, QLineEdit *champ)
{
    w.show();
    w.activateWindow();
    champ->setFocus();
    // Activation is asynchronous, so this waits until both the window and the field hold; it
    // returns false if they never do within qWaitFor's timeout.
    return QTest::qWaitFor([&w, champ] {
        return QApplication::activeWindow() == &w && QApplication::focusWidget() == champ;
    });
}

TEST_F(FermetureFenetre, AWindowShownHasTheKeyboardAndGivesItBackToTheWindowItCameFromAsItCloses)
{
    enum Avant {
        Rien,               // nothing between the opening and the close
        AutreActivee,       // the other window given the keyboard
        RameneeDepuisAutre, // the other window given the keyboard, then this one brought forward
        AutreFermee,        // the other window, which this one came from, closed
        Question,           // its question, a box that has the keyboard while it is up, is left
                            // before the window is active again
        FinProgramme,       // the program quits: its quit sequence has run (the last case)
    };
    const struct
    {
        const char *quoi;
        bool depuisAutre; // opened while the other window had the keyboard (else the main one)
        Avant avant;
        const char *attendu;
    } cas[] = {
        {"opened from the main window", false, Rien, "Principale/Second"},
        {"opened from another window", true, Rien, "Autre/ChampAutre"},
        {"brought forward from another window", false, RameneeDepuisAutre, "Autre/ChampAutre"},
        {"the window it came from closed: the main window", true, AutreFermee, "Principale/Second"},
        {"closed from another window: the keyboard stays there", false, AutreActivee,
         "Autre/ChampAutre"},
        {"a question answered on the way", false, Question, "Principale/Second"},
        {"the program's last closes: given to no window", false, FinProgramme, "none/none"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        QMainWindow principale;
        principale.setObjectName(QStringLiteral("Principale"));
        auto *contenu = new QWidget(&principale);
        principale.setCentralWidget(contenu);
        new QLineEdit(contenu);
        auto *second = new QLineEdit(contenu);
        second->setObjectName(QStringLiteral("Second"));
        second->move(0, 40);
        QWidget autre(nullptr, Qt::Window);
        autre.setObjectName(QStringLiteral("Autre"));
        auto *champAutre = new QLineEdit(&autre);
        champAutre->setObjectName(QStringLiteral("ChampAutre"));
        // The other window is activated first and the main one last, so the test window opens from
        // the main window unless the row re-activates the other one.
        ASSERT_TRUE(Activer(autre, champAutre));
        ASSERT_TRUE(Activer(principale, second));
        if (c.depuisAutre) {
            ASSERT_TRUE(Activer(autre, champAutre));
        }

        auto w = std::make_unique<FenetreEssai>();
        w->setObjectName(QStringLiteral("Essai"));
        auto *champ = new QLineEdit(w.get());
        champ->setObjectName(QStringLiteral("ChampEssai"));
        // The shown window must itself become active before any step of the row runs.
        w->show();
        EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == w.get(); }))
            << Clavier().toStdString();
        switch (c.avant) {
        case Rien:
            break;
        case AutreActivee:
            ASSERT_TRUE(Activer(autre, champAutre));
            break;
        case RameneeDepuisAutre:
            ASSERT_TRUE(Activer(autre, champAutre));
            // The other window had the keyboard when this one was brought forward, so the row
            // expects the keyboard to go back there on the close.
            Ui::BringToFront(*w);
            ASSERT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == w.get(); }));
            break;
        case AutreFermee:
            // Hiding the window it came from leaves the main window to receive the keyboard.
            autre.hide();
            break;
        case FinProgramme:
            // Only the last row sets this, and the loop never resets it; the fixture's TearDown
            // does.
            theApp().DrapOkQuit = true;
            break;
        case Question:
            // Runs inside QuestionFermeture: an application-modal box takes the keyboard and is
            // hidden again. Activation is then asked for the test window but has not taken effect,
            // so the close proceeds while the window is not yet active.
            w->pendantQuestion = [&w] {
                QWidget boite(w.get(), Qt::Dialog);
                boite.setWindowModality(Qt::ApplicationModal);
                boite.show();
                boite.activateWindow();
                ASSERT_TRUE(QTest::qWaitFor([&boite] { return boite.isActiveWindow(); }));
                boite.hide();
                // Its keyboard given back to the window, which has not had it yet.
                w->activateWindow();
                ASSERT_FALSE(w->isActiveWindow());
            };
            break;
        }
        // garderOuverte is false by default, so the close is expected to succeed.
        ASSERT_TRUE(w->close());
        // What the close gives comes through the event loop.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QString attendu = QString::fromLatin1(c.attendu);
        EXPECT_TRUE(QTest::qWaitFor([&attendu] { return Clavier() == attendu; }))
            << Clavier().toStdString();
    }
}

} // namespace

} // namespace tst_fenetre
