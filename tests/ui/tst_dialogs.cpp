/*
 * Drives the real dialog layer through Qt widgets: the three-button question, the plain message,
 * the file and folder dialogs, and the pause. Each test gives uitest::whenShown a callback that
 * receives the dialog once it is up, records what it sees and answers it. The test then calls the
 * Fncts or Ui entry point and checks the answer returned, what the callback recorded, and what is
 * left afterwards: commands allowed again through DrapMenu, no override cursor, and the keyboard
 * and active window where they belong. DialogTest routes the dialog box hook to Ui::ShowDialogBox
 * and clears the file dialog seam around every test, putting the saved hooks back afterwards. File
 * dialogs are either answered from answers queued in FileDialogSeam or shown and driven through
 * their own widgets.
 */
#include "modalhelper.h"
#include "testfiles.h"
#include "testsupport.h"

#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace tst_dialogs {

namespace {

// The real three-button dialog, with the fake plain message box (recorded, never shown).
class DialogTest : public ::testing::Test
{
protected:
    // Saves the hooks in force before changing any, so TearDown can put back exactly that set;
    // startup is marked done for the length of the test and unmarked afterwards.
    void SetUp() override
    {
        // Empties the recorded messages, so tests that count fakeUi().messages see only the
        // reports made during their own run.
        testsupport::resetFakeUi();
        m_saved = Fncts::CurrentUiHooks();
        Fncts::UiHooks h = m_saved;
        // Only the dialogBox hook is swapped: MyDialogBox then shows the real box, while every
        // other hook keeps its saved value.
        h.dialogBox = &Ui::ShowDialogBox;
        Fncts::SetUiHooks(h);
        Fncts::SetStartupDone(true);
        // Cleared here and again in TearDown, so answers or calls recorded by one test cannot be
        // consumed or counted by the next.
        Ui::FileDialogSeam::clear();
    }
    void TearDown() override
    {
        Fncts::SetUiHooks(m_saved);
        Fncts::SetStartupDone(false);
        Ui::FileDialogSeam::clear();
    }

private:
    // The hooks as they were before SetUp, restored in TearDown.
    Fncts::UiHooks m_saved;
};

// What a test saw while the dialog was up.
struct Seen
{
    // Defaults are the opposite of what the tests expect (commands allowed, no arrow cursor), so a
    // field the callback never sets fails its check instead of passing by chance.
    bool shown = false;
    bool commandsAllowed = true;
    bool arrowCursor = false;
    QStringList visibleButtons;
    QString title;
    QString text;
    QString informative;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// How a callback ends the box: a click on the action, cancel or alternate button, the Escape key,
// or closing the window.
enum class Way { Action, Cancel, Alternate, Escape, CloseBox };

struct BoxCase
{
    const char *what;
    const char *cancel;
    const char *alternate;
    Way way;
    int expected;
};

// Answers are 1 for action, 2 for cancel, 3 for alternate. Escape and the close box answer as the
// cancel button, 2, only when it has a caption; without one they give 0. An empty caption means
// that button is not among the visible ones.
const BoxCase kBoxCases[] = {
    {"three buttons, action", "Annuler", "Autre", Way::Action, 1},
    {"three buttons, cancel", "Annuler", "Autre", Way::Cancel, 2},
    {"three buttons, alternate", "Annuler", "Autre", Way::Alternate, 3},
    {"three buttons, Escape is cancel", "Annuler", "Autre", Way::Escape, 2},
    {"three buttons, close box is cancel", "Annuler", "Autre", Way::CloseBox, 2},
    {"one button, action", "", "", Way::Action, 1},
    {"one button, Escape gives 0", "", "", Way::Escape, 0},
    {"one button, close box gives 0", "", "", Way::CloseBox, 0},
    {"no cancel, alternate", "", "Autre", Way::Alternate, 3},
    {"no cancel, Escape gives 0", "", "Autre", Way::Escape, 0},
};

TEST_F(DialogTest, ReturnsTheButtonPressedAndGivesCommandsBackEveryWayOut)
{
    for (const BoxCase &c : kBoxCases) {
        SCOPED_TRACE(c.what);
        // Shared and captured by value: the callback writes into the same record the test reads
        // after MyDialogBox returns.
        auto seen = std::make_shared<Seen>();
        const Way way = c.way;
        uitest::whenShown<QMessageBox>([seen, way](QMessageBox *box) {
            seen->shown = true;
            // Read while the box is up: commands must be refused then and the cursor forced to an
            // arrow; both are checked again after the box to be given back.
            seen->commandsAllowed = Fncts::DrapMenu();
            seen->arrowCursor = QGuiApplication::overrideCursor()
                                && QGuiApplication::overrideCursor()->shape() == Qt::ArrowCursor;
            for (QAbstractButton *b : box->buttons())
                if (b->isVisible())
                    seen->visibleButtons << b->text();
            // Buttons are found by object name, so the clicks do not depend on captions, language
            // or button order.
            const auto button = [box](const char *name) {
                return box->findChild<QAbstractButton *>(QString::fromLatin1(name));
            };
            switch (way) {
            case Way::Action:
                QTest::mouseClick(button("ActionButton"), Qt::LeftButton);
                break;
            case Way::Cancel:
                QTest::mouseClick(button("CancelButton"), Qt::LeftButton);
                break;
            case Way::Alternate:
                QTest::mouseClick(button("AlternateButton"), Qt::LeftButton);
                break;
            case Way::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Way::CloseBox:
                box->close();
                break;
            }
        });

        // Returns once the callback has answered; the last argument, 1, is the icon shown as a
        // warning in ShowsTheTextsAsGiven.
        const int result =
            Fncts::MyDialogBox(QStringLiteral("Supprimer la fiche ?"), QStringLiteral("Détails"),
                               QStringLiteral("Supprimer"), QString::fromUtf8(c.cancel),
                               QString::fromUtf8(c.alternate), 1);

        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(seen->commandsAllowed);
        EXPECT_TRUE(seen->arrowCursor);
        // The action button always counts; cancel and alternate only for a non-empty caption, so
        // "Annuler" and "Autre" give 3 and two empty captions give 1.
        const int expectedButtons = 1 + (*c.cancel ? 1 : 0) + (*c.alternate ? 1 : 0);
        EXPECT_EQ(seen->visibleButtons.size(), expectedButtons)
            << seen->visibleButtons.join(u'|').toStdString();
        // Whatever way the box closed, commands are allowed again and no override cursor is left
        // behind.
        EXPECT_TRUE(Fncts::DrapMenu());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A question whose answer Alt changes takes Ctrl the same way (window managers keep Alt+click):
// Ctrl held on a click of a button, or with Return on the button that has the focus, answers with
// that button, and the keys read as the box closes hold Ctrl.
TEST_F(DialogTest, CtrlHeldOnAButtonAnswersWithItAndIsReadAsTheBoxCloses)
{
    // Each case names the button, whether it is answered by Return on that button (true) or by a
    // click, and the answer expected.
    const struct
    {
        const char *bouton;
        bool clavier;
        int attendu;
    } cas[] = {{"ActionButton", false, 1}, {"AlternateButton", true, 3}, {"ActionButton", true, 1}};
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.bouton) + (c.clavier ? " Return" : " click"));
        // Filled by the finished handler as the box closes, not when the callback returns.
        auto touches = std::make_shared<Qt::KeyboardModifiers>();
        const QString nom = QString::fromLatin1(c.bouton);
        const bool clavier = c.clavier;
        uitest::whenShown<QMessageBox>([nom, clavier, touches](QMessageBox *box) {
            auto *b = box->findChild<QAbstractButton *>(nom);
            // Connected to finished so the modifiers are sampled at the moment the box closes,
            // which is when they must still hold Ctrl.
            QObject::connect(box, &QDialog::finished, box,
                             [touches] { *touches = QGuiApplication::keyboardModifiers(); });
            if (clavier) {
                // Focus goes to the chosen button first so that Return answers with it; the
                // alternate case then returns 3.
                b->setFocus(Qt::TabFocusReason);
                QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
            } else {
                QTest::mouseClick(b, Qt::LeftButton, Qt::ControlModifier);
            }
        });
        const int r = Fncts::MyDialogBox(QStringLiteral("Supprimer la fiche ?"), QString(),
                                         QStringLiteral("Supprimer"), QStringLiteral("Garder"),
                                         QStringLiteral("Supprimer tous"), 1);
        // Ctrl does not change which answer is returned, only the modifiers seen as the box
        // closes.
        EXPECT_EQ(r, c.attendu);
        EXPECT_TRUE(touches->testFlag(Qt::ControlModifier));
    }
}

// Icon numbers map to Qt icons as the cases show: 1 Warning, 0 Information, 3 Question. An empty
// message is shown as a single space, and the window title is always empty.
TEST_F(DialogTest, ShowsTheTextsAsGiven)
{
    struct TextCase
    {
        QString message, explanation;
        int icon;
        QString shownText, shownInformative;
        QMessageBox::Icon shownIcon;
    };
    const TextCase cases[] = {
        {QStringLiteral("Fichier “Acme.txt” non enregistré"), QStringLiteral("Disque plein…"), 1,
         QStringLiteral("Fichier “Acme.txt” non enregistré"), QStringLiteral("Disque plein…"),
         QMessageBox::Warning},
        {QString(), QString(), 0, QStringLiteral(" "), QString(), QMessageBox::Information},
        // Every line end, CR included, is one line break; LF breaks a line whatever the style.
        {QStringLiteral("Aide\rnon disponible\r\n."), QStringLiteral("a\rb\n\nc\r\rd"), 3,
         QStringLiteral("Aide\nnon disponible\n."), QStringLiteral("a\nb\n\nc\n\nd"),
         QMessageBox::Question},
    };
    for (const TextCase &c : cases) {
        auto seen = std::make_shared<Seen>();
        uitest::whenShown<QMessageBox>([seen](QMessageBox *box) {
            seen->shown = true;
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->informative = box->informativeText();
            seen->icon = box->icon();
            // A plain click on the action button ends the box with answer 1, checked below.
            box->findChild<QAbstractButton *>(QStringLiteral("ActionButton"))->click();
        });
        EXPECT_EQ(
            Fncts::MyDialogBox(c.message, c.explanation, QStringLiteral("OK"), {}, {}, c.icon), 1);
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, QString());
        EXPECT_EQ(seen->text, c.shownText);
        EXPECT_EQ(seen->informative, c.shownInformative);
        EXPECT_EQ(seen->icon, c.shownIcon);
    }
}

// An empty action caption is reported through the fake UI as a caller's error, yet the box still
// asks, with a non-empty caption on its action button, and a click on it still returns 1.
TEST_F(DialogTest, EmptyActionCaptionIsReportedAndTheDialogStillAsks)
{
    auto caption = std::make_shared<QString>();
    uitest::whenShown<QMessageBox>([caption](QMessageBox *box) {
        auto *action = box->findChild<QAbstractButton *>(QStringLiteral("ActionButton"));
        *caption = action->text();
        QTest::mouseClick(action, Qt::LeftButton);
    });
    EXPECT_EQ(
        Fncts::MyDialogBox(QStringLiteral("Question"), {}, QString(), QStringLiteral("Annuler")),
        1);
    EXPECT_FALSE(caption->isEmpty());
    // Exactly one report, with its fixed text ending with the empty caption between quotes.
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.first(),
              QStringLiteral("Error !\nPlease contact the authors.\nMy DialogBox, BtnAct = ''"));
}

// With a job running, commands stay refused after a question and after a folder dialog, and come
// back only once the job is marked ended.
TEST_F(DialogTest, CommandsStayRefusedAfterADialogWhenTheyWereBefore)
{
    Fncts::SetJobRunning(true);
    // Escape on a box that has a cancel caption answers 2.
    uitest::whenShown<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(
        Fncts::MyDialogBox(QStringLiteral("?"), {}, QStringLiteral("Oui"), QStringLiteral("Non")),
        2);
    EXPECT_FALSE(Fncts::DrapMenu());
    // An empty queued folder answer stands for a cancel, so MyDialogFolder returns an empty
    // string.
    Ui::FileDialogSeam::setNextDirName(QString());
    EXPECT_EQ(Fncts::MyDialogFolder({}, QStringLiteral("Dossier")), QString());
    EXPECT_FALSE(Fncts::DrapMenu());
    Fncts::SetJobRunning(false);
    EXPECT_TRUE(Fncts::DrapMenu());
}

// The objects under iface in the accessibility tree that a screen reader would be told are
// there but that nobody can see, named by their object names.
void InvisibleAccessibles(QAccessibleInterface *iface, QStringList &out)
{
    // Walks every child depth first, recording each invisible one as "objectName|accessible name";
    // a null child is skipped and not descended into.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *c = iface->child(i);
        if (!c)
            continue;
        if (c->state().invisible)
            out << (c->object() ? c->object()->objectName() : QString()) + u'|'
                       + c->text(QAccessible::Name);
        InvisibleAccessibles(c, out);
    }
}

// What the accessibility tree of a shown box holds: its invisible objects and its buttons' names.
struct AccessibleBox
{
    // Filled by ReadAccessibleBox while the box is up and checked after it has closed.
    bool shown = false;
    QAccessible::Role role = QAccessible::NoRole;
    QString name, value, help, text, informative;
    QStringList invisible;
    QStringList buttonNames;
};

// Fills seen from the box's accessibility interface; without an interface only shown is set and
// every other field keeps its default.
void ReadAccessibleBox(QMessageBox *box, AccessibleBox &seen)
{
    seen.shown = true;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    if (!iface)
        return;
    seen.role = iface->role();
    seen.name = iface->text(QAccessible::Name);
    seen.value = iface->text(QAccessible::Value);
    seen.help = iface->text(QAccessible::Help);
    seen.text = box->text();
    seen.informative = box->informativeText();
    InvisibleAccessibles(iface, seen.invisible);
    // Collects the accessible name of each button child that has an interface, in the order
    // findChildren gives.
    for (QAbstractButton *b : box->findChildren<QAbstractButton *>()) {
        if (QAccessibleInterface *bi = QAccessible::queryAccessibleInterface(b))
            seen.buttonNames << bi->text(QAccessible::Name);
    }
}

TEST_F(DialogTest, MessageBoxesShowScreenReadersOnlyWhatIsThereAndTheCataloguesOk)
{
    struct Case
    {
        const char *what;
        // An icon of -1 asks for no icon; the last case checks the fallback caption the box uses
        // when the action caption is empty.
        const char *action; // "" for the caller's error that falls back on Btn_Ok
        const char *cancel;
        const char *alternate;
        int icon;
        QStringList buttons;
    };
    // Taken from the catalogue, so the expected fallback caption follows the current language.
    const QString ok = Localisation::Btn_Ok();
    const Case cases[] = {
        {"one button", "Ok", "", "", 0, {QStringLiteral("Ok")}},
        {"one button, no icon", "Ok", "", "", -1, {QStringLiteral("Ok")}},
        {"action and alternate",
         "Supprimer",
         "",
         "Autre",
         1,
         {QStringLiteral("Supprimer"), QStringLiteral("Autre")}},
        {"three buttons",
         "Oui",
         "Non",
         "Autre",
         3,
         {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Autre")}},
        {"three buttons, stop icon",
         "Oui",
         "Non",
         "Autre",
         2,
         {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Autre")}},
        {"no action caption", "", "Annuler", "", 0, {ok, QStringLiteral("Annuler")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case: the no-caption case makes a report, and the reports would otherwise
        // pile up across cases.
        testsupport::resetFakeUi();
        auto seen = std::make_shared<AccessibleBox>();
        uitest::whenShown<QMessageBox>([seen](QMessageBox *box) {
            ReadAccessibleBox(box, *seen);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        Fncts::MyDialogBox(QStringLiteral("Question ?"), QStringLiteral("Détails"),
                           QString::fromUtf8(c.action), QString::fromUtf8(c.cancel),
                           QString::fromUtf8(c.alternate), c.icon);
        ASSERT_TRUE(seen->shown);
        EXPECT_TRUE(seen->invisible.isEmpty()) << seen->invisible.join(u',').toStdString();
        // An untitled alert read by its text, its explanation as help.
        EXPECT_EQ(seen->role, QAccessible::AlertMessage);
        EXPECT_EQ(seen->name, QStringLiteral("Question ?"));
        EXPECT_EQ(seen->value, QStringLiteral("Question ?"));
        EXPECT_EQ(seen->help, QStringLiteral("Détails"));
        // Sorted on both sides, so only the set of button names is compared and not their order.
        QStringList names = seen->buttonNames, expected = c.buttons;
        names.sort();
        expected.sort();
        EXPECT_EQ(names, expected);
    }

    // The plain message is read the same way; its single button, named OkButton, must carry the
    // catalogue's Ok.
    auto seen = std::make_shared<AccessibleBox>();
    uitest::whenShown<QMessageBox>([seen](QMessageBox *box) {
        ReadAccessibleBox(box, *seen);
        QTest::mouseClick(box->findChild<QAbstractButton *>(QStringLiteral("OkButton")),
                          Qt::LeftButton);
    });
    Ui::ShowPlainMessage(QStringLiteral("Le fichier “Acme.txt” n'a pas pu être enregistré."));
    ASSERT_TRUE(seen->shown);
    EXPECT_TRUE(seen->invisible.isEmpty()) << seen->invisible.join(u',').toStdString();
    EXPECT_EQ(seen->buttonNames, QStringList{ok});
}

TEST_F(DialogTest, PlainMessageClosesByItsButtonEscapeOrTheCloseBox)
{
    // way 0 clicks OkButton, 1 presses Escape, 2 closes the window; each must leave no modal
    // widget behind and commands allowed.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto shown = std::make_shared<bool>(false);
        uitest::whenShown<QMessageBox>([shown, way](QMessageBox *box) {
            *shown = true;
            if (way == 0)
                QTest::mouseClick(box->findChild<QAbstractButton *>(QStringLiteral("OkButton")),
                                  Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        Ui::ShowPlainMessage(QStringLiteral("Message"));
        EXPECT_TRUE(*shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(Fncts::DrapMenu());
    }
}

// However a message box, a question or a file dialog closes, a control of its window has the
// keyboard: the one that had it; else, when the window's controls are off as it closes or are
// turned off right after (a job started on the answer), the one that had it as soon as they are
// back; else the window's first control.
TEST_F(DialogTest, EveryDialogLeavesAControlOfItsWindowWithTheKeyboard)
{
    enum class Kind { Question, Plain, Folder };
    // Nothing keeps the controls on; OffDuring turns them off while the dialog is up; OffAfter
    // turns them off right after it closes; NoneHad starts with no control holding the keyboard.
    enum class Then { Nothing, OffDuring, OffAfter, NoneHad };
    const struct
    {
        const char *what;
        Kind kind;
        Way way;
        Then then;
    } cases[] = {
        {"question, button", Kind::Question, Way::Action, Then::Nothing},
        {"question, Escape", Kind::Question, Way::Escape, Then::Nothing},
        {"question, close box", Kind::Question, Way::CloseBox, Then::Nothing},
        {"question, button, controls off after", Kind::Question, Way::Action, Then::OffAfter},
        {"question, Escape, controls off after", Kind::Question, Way::Escape, Then::OffAfter},
        {"question, close box, controls off after", Kind::Question, Way::CloseBox, Then::OffAfter},
        {"question, controls off while it is up", Kind::Question, Way::Action, Then::OffDuring},
        {"question, no control had it", Kind::Question, Way::Escape, Then::NoneHad},
        {"message, button, controls off after", Kind::Plain, Way::Action, Then::OffAfter},
        {"message, Escape, controls off after", Kind::Plain, Way::Escape, Then::OffAfter},
        {"message, close box, no control had it", Kind::Plain, Way::CloseBox, Then::NoneHad},
        {"folder, Escape, controls off after", Kind::Folder, Way::Escape, Then::OffAfter},
        {"folder, close box, controls off while it is up", Kind::Folder, Way::CloseBox,
         Then::OffDuring},
        {"folder, Escape, no control had it", Kind::Folder, Way::Escape, Then::NoneHad},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window per case with two line edits; the second is given the keyboard, so a
        // result on the first one shows the fallback was used instead.
        QWidget window;
        window.setObjectName(QStringLiteral("Fenetre"));
        auto *first = new QLineEdit(&window);
        first->setObjectName(QStringLiteral("Premier"));
        auto *second = new QLineEdit(&window);
        second->setObjectName(QStringLiteral("Second"));
        second->move(0, 40);
        const QList<QLineEdit *> controls{first, second};
        const auto turn = [&controls](bool on) {
            for (QLineEdit *e : controls)
                e->setEnabled(on);
        };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (c.then == Then::NoneHad) {
            turn(false); // the window activated with every control off: none has the keyboard
            turn(true);
            // Turning the controls off and back on left no control with focus, which is the state
            // this case starts from.
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
        } else {
            second->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([second] { return second->hasFocus(); }));
        }

        const Way way = c.way;
        const Then then = c.then;
        // Closes the dialog the case's way, turning the controls off first for OffDuring. OkButton
        // exists on the plain message and ActionButton on the question, so the click finds
        // whichever is there.
        const auto close = [way, then, &turn](QDialog *d) {
            if (then == Then::OffDuring)
                turn(false);
            if (way == Way::Action)
                QTest::mouseClick(
                    d->findChild<QAbstractButton *>(QStringLiteral("OkButton"))
                        ? d->findChild<QAbstractButton *>(QStringLiteral("OkButton"))
                        : d->findChild<QAbstractButton *>(QStringLiteral("ActionButton")),
                    Qt::LeftButton);
            else if (way == Way::Escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
        };
        if (c.kind == Kind::Folder) {
            uitest::whenShown<QFileDialog>(close);
            Fncts::MyDialogFolder(QDir::tempPath(), QStringLiteral("Choisir"), &window);
        } else {
            uitest::whenShown<QMessageBox>(close);
            if (c.kind == Kind::Plain)
                Ui::ShowPlainMessage(QStringLiteral("Message"));
            else
                Fncts::MyDialogBox(QStringLiteral("Question"), {}, QStringLiteral("Oui"),
                                   QStringLiteral("Non"));
        }
        // The dialog must be fully gone before the controls are changed below.
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        // The answer starts a job: the controls go off at once, and come back at its end, the
        // event loop turning meanwhile.
        if (c.then == Then::OffAfter)
            turn(false);
        // Three event turns with the controls off: no control may take the keyboard meanwhile;
        // then they come back on and the one that had it must get it again.
        if (c.then == Then::OffAfter || c.then == Then::OffDuring) {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), nullptr);
            turn(true);
        }
        // NoneHad expects the window's first control; every other case the second one, which had
        // the keyboard before.
        QWidget *expected = c.then == Then::NoneHad ? first : second;
        EXPECT_TRUE(QTest::qWaitFor([expected] { return QApplication::focusWidget() == expected; }))
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
        // The window itself must be active again, not only hold a focused child.
        EXPECT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }));
    }
}

// A box asked over a window belongs to that window whichever one the user is in: the window comes
// forward first (back from minimised), the box opens over it, and once answered the keyboard is in
// that window, on its control that had it.
// A three-button question asked over owner.
Fncts::DialogRequest questionOver(QWidget &owner)
{
    // The three captions give answers 1, 2 and 3; the owner is set after the request is built.
    Fncts::DialogRequest q{QStringLiteral("Question"),
                           {},
                           QStringLiteral("Revenir"),
                           QStringLiteral("Annuler"),
                           QStringLiteral("Autre")};
    q.owner = &owner;
    return q;
}

// Answers the box up: Escape, or a click on the action or the alternate button.
void answerBy(QMessageBox *b, Way way)
{
    // Escape answers as the cancel button, 2; the two other ways call click() on the button found
    // by object name.
    if (way == Way::Escape)
        QTest::keyClick(b, Qt::Key_Escape);
    else
        b->findChild<QAbstractButton *>(way == Way::Action ? QStringLiteral("ActionButton")
                                                           : QStringLiteral("AlternateButton"))
            ->click();
}

TEST_F(DialogTest, ABoxAskedOverAWindowComesOverItAndGivesItTheKeyboardBack)
{
    const struct
    {
        const char *what;
        bool fromOther; // the user is in another window as the box is asked
        bool minimized; // the window the box is asked over is minimised
        Way way;
    } cases[] = {
        {"asked from the window itself", false, false, Way::Action},
        {"asked from another window", true, false, Way::Action},
        {"asked from another window, Escape", true, false, Way::Escape},
        {"asked from another window, the window minimised", true, true, Way::Alternate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        // Two windows side by side, not overlapping, so either can be the active one.
        owner.setGeometry(100, 100, 200, 80);
        auto *ownField = new QLineEdit(&owner);
        QWidget other;
        other.setGeometry(350, 100, 200, 80);
        auto *otherField = new QLineEdit(&other);
        owner.show();
        owner.activateWindow();
        ownField->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ownField->hasFocus(); }));
        // Minimised only after its field has the keyboard, so the box has to bring the window back
        // before opening over it.
        if (c.minimized)
            owner.showMinimized();
        if (c.fromOther) {
            other.show();
            other.activateWindow();
            otherField->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return otherField->hasFocus(); }));
        }
        bool seen = false;
        const Way way = c.way;
        // Checked while the box is up: its parent is the owner, which must already be visible and
        // not minimised.
        uitest::whenShown<QMessageBox>([&seen, &owner, way](QMessageBox *b) {
            seen = true;
            EXPECT_EQ(b->parentWidget(), &owner);
            EXPECT_TRUE(owner.isVisible() && !owner.isMinimized());
            answerBy(b, way);
        });
        Fncts::DialogRequest q = questionOver(owner);
        // Action answers 1, Escape the cancel 2, Alternate 3.
        EXPECT_EQ(Fncts::MyDialogBox(q), way == Way::Action ? 1 : way == Way::Escape ? 2 : 3);
        EXPECT_TRUE(seen);
        // Whichever window the user was in, the keyboard ends in the owner, on its field that had
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner.isActiveWindow() && ownField->hasFocus(); }))
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
    }
}

// An asker that knows where each answer leads names the window to have the keyboard: the box
// activates that one as it is answered, while it is still up, and no other window after it (its
// own window included, back from minimised when it is the one named); none named, it activates
// nothing and leaves the keyboard to the asker.
TEST_F(DialogTest, ABoxActivatesTheWindowItsAskerNamesForTheAnswerAndNoOther)
{
    // Which window keyboardTo names for the answer: the box's owner, the window the user was in,
    // or none.
    enum class To { Owner, Other, None };
    const struct
    {
        const char *what;
        Way way;
        To to;
        bool minimized; // the window the box is asked over is minimised
    } cases[] = {
        {"the box's own window named", Way::Action, To::Owner, false},
        {"the box's own window named, minimised meanwhile", Way::Escape, To::Owner, true},
        {"the window the user was in named", Way::Alternate, To::Other, false},
        {"none named", Way::Alternate, To::None, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget owner;
        owner.setGeometry(100, 100, 200, 80);
        QWidget other;
        other.setGeometry(350, 100, 200, 80);
        auto *otherField = new QLineEdit(&other);
        owner.show();
        if (c.minimized)
            owner.showMinimized();
        other.show();
        other.activateWindow();
        otherField->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return otherField->hasFocus(); }));

        // The windows activated from the answer on, in order.
        QList<QWidget *> activated;
        bool answered = false;
        // Logs each WindowActivate of the filtered windows, but only once answered is true;
        // returning false lets every event go on as usual.
        struct Log : QObject
        {
            QList<QWidget *> &out;
            bool &on;
            Log(QList<QWidget *> &o, bool &a)
                : out(o),
                  on(a)
            {}
            bool eventFilter(QObject *w, QEvent *e) override
            {
                if (on && e->type() == QEvent::WindowActivate)
                    out.append(static_cast<QWidget *>(w));
                return false;
            }
        } log(activated, answered);
        owner.installEventFilter(&log);
        other.installEventFilter(&log);

        const Way way = c.way;
        // Set before the answer is given, so activations caused by answering are logged and any
        // earlier ones are not.
        uitest::whenShown<QMessageBox>([&answered, way](QMessageBox *b) {
            answered = true;
            answerBy(b, way);
        });
        Fncts::DialogRequest q = questionOver(owner);
        QWidget *const named = c.to == To::Owner ? &owner : c.to == To::Other ? &other : nullptr;
        int askedFor = -1;
        // Receives the answer and returns the window that must have the keyboard, or null to leave
        // it to the asker; askedFor must end equal to the answer returned.
        q.keyboardTo = [named, &askedFor](int answer) -> QObject * {
            // Asked while the box is still up.
            EXPECT_NE(QApplication::activeModalWidget(), nullptr);
            askedFor = answer;
            return named;
        };
        const int r = Fncts::MyDialogBox(q);
        EXPECT_EQ(r, way == Way::Action ? 1 : way == Way::Escape ? 2 : 3);
        EXPECT_EQ(askedFor, r);
        if (named) {
            EXPECT_TRUE(QTest::qWaitFor([named] { return named->isActiveWindow(); }));
            EXPECT_FALSE(named->isMinimized());
        }
        // Twenty event turns let any later activation arrive before the log is compared: exactly
        // the named window, once, or nothing at all.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(activated, named ? QList<QWidget *>{named} : QList<QWidget *>{});
        // Filters removed at the end of each case, before log and the two windows go out of scope.
        owner.removeEventFilter(&log);
        other.removeEventFilter(&log);
    }
}

// ---- file and folder dialogs --------------------------------------------------------------------

TEST_F(DialogTest, StartFolderFollowsTheItemGiven)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Canonical path, so the comparisons below do not depend on links within the temporary
    // folder's path.
    const QString dir = QDir(tmp.path()).canonicalPath();
    QDir(dir).mkdir(QStringLiteral("Sous dossier"));
    writeBytes(dir + QStringLiteral("/Marque.htaccess"), {});
    // The folder used when nothing usable is given; it only has to be an existing folder.
    const QString fallback = Ui::DialogStartFolder(QString());
    ASSERT_TRUE(QFileInfo(fallback).isDir());

    // A folder is kept as is, a trailing slash dropped; a file, existing or not, gives its folder;
    // with neither the file nor its folder there, the fallback; the root stays the root.
    const struct
    {
        QString initial, expected;
    } cases[] = {
        {dir, dir},
        {dir + QStringLiteral("/"), dir},
        {dir + QStringLiteral("/Sous dossier"), dir + QStringLiteral("/Sous dossier")},
        {dir + QStringLiteral("/Marque.htaccess"), dir},
        {dir + QStringLiteral("/Disparu.txt"), dir},             // gone, but its folder is there
        {dir + QStringLiteral("/Absent/Disparu.txt"), fallback}, // neither it nor its folder
        {QStringLiteral("/"), QStringLiteral("/")},
        {QString(), fallback},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ui::DialogStartFolder(c.initial), c.expected) << c.initial.toStdString();
}

TEST_F(DialogTest, QueuedAnswersStandInForTheFileDialogs)
{
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).canonicalPath();
    const QString chosen = dir + QStringLiteral("/Marque.htaccess");

    // Two answers queued in order: the first call gets chosen, the next one gets the empty answer,
    // which is a cancel.
    Ui::FileDialogSeam::setNextFileName(chosen);
    Ui::FileDialogSeam::setNextFileName(QString()); // then the user cancels
    EXPECT_EQ(
        Fncts::MyDialogLoad(chosen, QStringLiteral("Fichier d’accès"), QStringLiteral("Tous (*)")),
        chosen);
    // The seam records the last call: the start folder is the folder of the file given, and
    // commands were refused while the dialog was asked.
    Ui::FileDialogCall call = Ui::FileDialogSeam::lastCall();
    EXPECT_FALSE(call.folder);
    EXPECT_EQ(call.title, QStringLiteral("Fichier d’accès"));
    EXPECT_EQ(call.filter, QStringLiteral("Tous (*)"));
    EXPECT_EQ(call.startFolder, dir);
    EXPECT_FALSE(call.commandsAllowed);
    EXPECT_TRUE(Fncts::DrapMenu());
    // Consumes the queued empty answer, returning an empty string, and commands are given back
    // after it too.
    EXPECT_EQ(Fncts::MyDialogLoad({}, {}, {}), QString());
    EXPECT_TRUE(Fncts::DrapMenu());

    Ui::FileDialogSeam::setNextDirName(dir);
    EXPECT_EQ(Fncts::MyDialogFolder(dir, QStringLiteral("Base de données")), dir);
    call = Ui::FileDialogSeam::lastCall();
    EXPECT_TRUE(call.folder);
    EXPECT_EQ(call.filter, QString());
    // Three calls in all: the two loads and the folder.
    EXPECT_EQ(Ui::FileDialogSeam::callCount(), 3);
}

TEST_F(DialogTest, RealFolderDialogStartsInPlaceAndReturnsALinkAsTheLink)
{
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).canonicalPath();
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("Cible")));
    const QString link = dir + QStringLiteral("/Lien");
    // Lien is a symbolic link to Cible; the folder dialog must return the link's own path, not the
    // folder it points to.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/Cible"), link));

    auto started = std::make_shared<QString>();
    auto allowed = std::make_shared<bool>(true);
    // Records where the dialog starts and whether commands are allowed while it is up, then
    // selects the link and accepts it.
    uitest::whenShown<QFileDialog>([=](QFileDialog *d) {
        *started = d->directory().absolutePath();
        *allowed = Fncts::DrapMenu();
        d->selectFile(link);
        static_cast<QDialog *>(d)->accept(); // QFileDialog::accept, as the Choose button does
    });
    EXPECT_EQ(Fncts::MyDialogFolder(dir, QStringLiteral("Choisir")), link);
    EXPECT_EQ(*started, dir);
    EXPECT_FALSE(*allowed);
    EXPECT_TRUE(Fncts::DrapMenu());

    // A rejected open dialog returns an empty string and leaves commands allowed and no override
    // cursor.
    uitest::whenShown<QFileDialog>([](QFileDialog *d) { d->reject(); });
    EXPECT_EQ(Fncts::MyDialogLoad(link, QStringLiteral("Choisir"), QStringLiteral("Texte (*.txt)")),
              QString());
    EXPECT_TRUE(Fncts::DrapMenu());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A brand's access file is ".htaccess": the open dialog with the plain-text type lists it among
// the other files, and it can be chosen.
TEST_F(DialogTest, RealOpenDialogListsAndPicksAHiddenAccessFile)
{
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).canonicalPath();
    // Three files, .htaccess being hidden by its leading dot; all three must be listed under the
    // plain-text type.
    for (const char *name : {".htaccess", "Notes.txt", "logo.png"})
        writeBytes(dir + u'/' + QLatin1String(name), "x");

    auto listed = std::make_shared<QStringList>();
    auto hiddenShown = std::make_shared<bool>(false);
    uitest::whenShown<QFileDialog>([=](QFileDialog *d) {
        *hiddenShown = d->filter().testFlag(QDir::Hidden);
        auto *view = d->findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        const auto names = [view] {
            QStringList n;
            const QAbstractItemModel *m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
                n << m->index(r, 0, view->rootIndex()).data().toString();
            return n;
        };
        // The folder is read in the background.
        EXPECT_TRUE(QTest::qWaitFor([&] { return names().size() >= 3; }, 10000));
        *listed = names();
        // Picked as the user picks it: a click on its row.
        const QModelIndex row = view->model()->index(
            int(listed->indexOf(QStringLiteral(".htaccess"))), 0, view->rootIndex());
        // indexOf gives -1 when the file is not listed, which makes an invalid index, so no click
        // is made and the result check fails instead.
        if (row.isValid())
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        static_cast<QDialog *>(d)->accept();
        if (d->isVisible()) // the file was refused: end the test rather than hang
            d->reject();
    });
    // Opens with the plain-text type's name filter; the path returned must be the hidden file's.
    EXPECT_EQ(Fncts::MyDialogLoad(dir, QStringLiteral("Fichier d’accès"),
                                  FileTypes::QueText().NameFilter()),
              dir + QStringLiteral("/.htaccess"));
    EXPECT_TRUE(*hiddenShown);
    // Sorted so only the names listed are compared, not the order the dialog shows them in.
    listed->sort();
    EXPECT_EQ(*listed, QStringList({QStringLiteral(".htaccess"), QStringLiteral("Notes.txt"),
                                    QStringLiteral("logo.png")}));
}

// ---- pause --------------------------------------------------------------------------------------

TEST_F(DialogTest, PauseKeepsTheMainEventLoopTurning)
{
    bool fired = false;
    // A zero-delay timer on the main thread has to fire during Pause, which shows the main loop
    // turns while it waits.
    QTimer::singleShot(0, qApp, [&] { fired = true; });
    Fncts::Pause(3);
    EXPECT_TRUE(fired);

    // A worker's request is served while the main thread pauses: the request channel wakes the
    // main thread with an event posted from the worker, like this one.
    struct Receiver : QObject
    {
        std::atomic<bool> served{false};
        bool event(QEvent *e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            served = true;
            return true;
        }
    } receiver;
    // The worker posts its event and ends before the pause starts, so only the main loop turning
    // during the pause can deliver it.
    std::thread worker([&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); });
    worker.join();
    Fncts::Pause(30);
    EXPECT_TRUE(receiver.served.load());

    // On a worker thread it simply waits.
    std::thread sleeper([] { Fncts::Pause(2); });
    sleeper.join();
}

TEST_F(DialogTest, CommandsAreRefusedDuringAPauseAndGivenBackAfter)
{
    ASSERT_TRUE(Fncts::DrapMenu());
    bool allowedDuring = true;
    // Fires inside the pause and records whether commands were allowed there.
    QTimer::singleShot(0, qApp, [&] { allowedDuring = Fncts::DrapMenu(); });
    Fncts::Pause(3);
    EXPECT_FALSE(allowedDuring);
    EXPECT_TRUE(Fncts::DrapMenu());

    // The retired mode lets user input through, but not the commands.
    allowedDuring = true;
    QTimer::singleShot(0, qApp, [&] { allowedDuring = Fncts::DrapMenu(); });
    // The second argument selects the retired mode, which refuses commands the same way.
    Fncts::Pause(3, true);
    EXPECT_FALSE(allowedDuring);
    EXPECT_TRUE(Fncts::DrapMenu());
}

TEST_F(DialogTest, PauseInTheRetiredModeReportsOnceAndStillWaits)
{
    bool fired = false;
    QTimer::singleShot(0, qApp, [&] { fired = true; });
    // The retired mode still waits and lets the timer fire, as the plain pause does.
    Fncts::Pause(3, true);
    EXPECT_TRUE(fired);
    // That mode reports once through the fake UI, with this fixed text.
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.first(),
              QStringLiteral("Error ! Please contact the authors, Fncts - Pause should no longer "
                             "use App.DoEvents !"));
    Fncts::Pause(0, true); // returns at once, nothing to report
    EXPECT_EQ(testsupport::fakeUi().messages.size(), 1);
}

} // namespace

} // namespace tst_dialogs
