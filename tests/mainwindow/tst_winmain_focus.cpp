// The keyboard after the main window's own questions: once the "no field checked" message or the
// first-run choice of a database folder has closed, however it closed, the search field has the
// keyboard in the active main window, though the window's controls were off meanwhile (the list
// built on the answer, the folder loaded). So it has after a search started from it by Return.

#include "winmain_fixture.h"

#include "modalhelper.h"

#include "common/localisation.h"
#include "mainwindow/winmain_controls.h"
#include "session/threadrequests.h"
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tst_winmain_focus {

using namespace wmtest;

namespace {

enum class Way { Button, Return, Escape, CloseBox };

// Closes the dialog d the given way; button names the button a click or Return works.
void Fermer(QDialog *d, Way way, const char *button)
{
    QAbstractButton *b = d->findChild<QAbstractButton *>(QString::fromLatin1(button));
    switch (way) {
    case Way::Button:
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        break;
    case Way::Return:
        ASSERT_NE(b, nullptr);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        break;
    case Way::Escape:
        QTest::keyClick(d, Qt::Key_Escape);
        break;
    case Way::CloseBox:
        d->close();
        break;
    }
}

std::string Nom(const QWidget *w)
{
    return w ? w->objectName().toStdString() : std::string("nothing");
}

// The real dialogs of the program, every other window a fake.
class WinMainFocusTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        Fncts::UiHooks h = Fncts::CurrentUiHooks();
        h.dialogBox = &Ui::ShowDialogBox;
        h.plainMessage = &Ui::ShowPlainMessage;
        Fncts::SetUiHooks(h);
    }

    // The search field has the keyboard, in the active main window.
    void LeChampALeClavier(WinMain &w)
    {
        EXPECT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }));
        EXPECT_TRUE(QTest::qWaitFor([&w] {
            return QApplication::focusWidget() == w.TextFieldCherch;
        })) << Nom(QApplication::focusWidget());
    }
};

TEST_F(WinMainFocusTest, TheNoFieldMessageLeavesTheKeyboardInTheSearchField)
{
    const struct
    {
        const char *what;
        Way way;
    } cases[] = {{"Ok", Way::Button},
                 {"Return", Way::Return},
                 {"Escape", Way::Escape},
                 {"close box", Way::CloseBox}};
    WinMain &w = DemarrerAvec({QStringLiteral("Acme"), QStringLiteral("Bolt")});
    Factices();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int k = 0; k < Recherche::NbChamps; ++k)
        w.ChBoxRech(k)->setChecked(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w.TextFieldCherch->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.TextFieldCherch->hasFocus(); }));
        w.TextFieldCherch->clear();
        QTest::keyClicks(w.TextFieldCherch, "dupont");
        ASSERT_EQ(w.TextFieldCherch->text(), QStringLiteral("dupont"));
        auto message = std::make_shared<QString>();
        const Way way = c.way;
        uitest::whenShown<QMessageBox>([message, way](QMessageBox *box) {
            *message = box->text();
            Fermer(box, way, "ActionButton");
        });
        QTest::keyClick(w.TextFieldCherch, Qt::Key_Return);
        EXPECT_EQ(*message, Localisation::Txt_ChpsRechPasUtil());
        Attendre();
        LeChampALeClavier(w);
        // What is typed next goes into the field.
        if (QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        EXPECT_EQ(w.TextFieldCherch->text(), QStringLiteral("dupontx"));
    }
}

// Return in the search field, a box checked, builds the list with the window's controls off: Qt
// gives the keyboard on from the field to the filter button, which stops the build. Once the list
// is built the field has the keyboard again, and what is typed goes there; unless the user gave it
// to a control of another window meanwhile, which keeps it.
TEST_F(WinMainFocusTest, TheSearchFieldHasTheKeyboardAgainOnceTheListIsBuilt)
{
    const struct
    {
        const char *what;
        bool ailleurs; // a field of another window clicked while the list is built
    } cases[] = {{"nothing done meanwhile", false}, {"another window's field clicked", true}};
    WinMain &w = DemarrerAvec({QStringLiteral("Acme"), QStringLiteral("Bolt")});
    Factices();
    for (int k = 0; k < Recherche::NbChamps; ++k)
        w.ChBoxRech(k)->setChecked(k == Recherche::ChEtabliss);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.TextFieldCherch->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.TextFieldCherch->hasFocus(); }));
        w.TextFieldCherch->clear();
        QTest::keyClicks(w.TextFieldCherch, "ac");
        ASSERT_EQ(w.TextFieldCherch->text(), QStringLiteral("ac"));
        QLineEdit autre;
        autre.setObjectName(QStringLiteral("autre"));
        {
            // The build's end waits until the user has done what the case does.
            RequestExecutor::HoldGuard tenue(w.Executor());
            QTest::keyClick(w.TextFieldCherch, Qt::Key_Return);
            ASSERT_FALSE(w.TextFieldCherch->isEnabled());
            ASSERT_FALSE(w.TextFieldCherch->hasFocus());
            if (c.ailleurs) {
                autre.show();
                autre.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&autre));
                QTest::mouseClick(&autre, Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitFor([&autre] { return autre.hasFocus(); }));
            }
        }
        Attendre();
        QWidget *attendu = c.ailleurs ? static_cast<QWidget *>(&autre) : w.TextFieldCherch;
        EXPECT_TRUE(QTest::qWaitFor([attendu] { return QApplication::focusWidget() == attendu; }))
            << Nom(QApplication::focusWidget());
        // What is typed next goes there; the filter button is not pressed.
        if (QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
        EXPECT_EQ(w.TextFieldCherch->text(),
                  c.ailleurs ? QStringLiteral("ac") : QStringLiteral("acz"));
        EXPECT_EQ(autre.text(), c.ailleurs ? QStringLiteral("z") : QString());
        EXPECT_TRUE(w.Executor().Idle());
        EXPECT_EQ(w.PushButtFiltr->text(), Localisation::Btn_Filtrer());
    }
}

struct PremierChoix
{
    const char *nom;
    const char *bouton; // of the question
    Way facon;
    bool dossier;     // the folder dialog comes, and is answered
    Way faconDossier; // Button: the database folder chosen; otherwise cancelled
};

void PrintTo(const PremierChoix &c, std::ostream *os)
{
    *os << c.nom;
}

class FirstRunFocusTest : public WinMainFocusTest,
                          public ::testing::WithParamInterface<PremierChoix>
{};

TEST_P(FirstRunFocusTest, TheFirstRunChoiceOfAFolderLeavesTheKeyboardInTheSearchField)
{
    const PremierChoix c = GetParam();
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    const QString base = m_base.path();
    auto dossierVu = std::make_shared<bool>(false);
    uitest::whenShown<QMessageBox>([c, base, dossierVu](QMessageBox *box) {
        if (c.dossier)
            uitest::whenShown<QFileDialog>([c, base, dossierVu](QFileDialog *d) {
                *dossierVu = true;
                if (c.faconDossier == Way::Button) {
                    d->selectFile(base);
                    static_cast<QDialog *>(d)->accept(); // as the Choose button does
                } else {
                    Fermer(d, c.faconDossier, "");
                }
            });
        Fermer(box, c.facon, c.bouton);
    });
    WinMain &w = Fenetre();
    Factices();
    Demarrer();
    EXPECT_EQ(*dossierVu, c.dossier);
    EXPECT_EQ(Lignes(), c.dossier && c.faconDossier == Way::Button ? 1 : 0);
    LeChampALeClavier(w);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FirstRunFocusTest,
    ::testing::Values(
        PremierChoix{"Chosen", "AlternateButton", Way::Button, true, Way::Button},
        PremierChoix{"ChoiceCancelledByEscape", "AlternateButton", Way::Return, true, Way::Escape},
        PremierChoix{"ChoiceClosed", "AlternateButton", Way::Button, true, Way::CloseBox},
        PremierChoix{"Continue", "CancelButton", Way::Button, false, Way::Button},
        PremierChoix{"QuestionEscape", "CancelButton", Way::Escape, false, Way::Button},
        PremierChoix{"QuestionCloseBox", "CancelButton", Way::CloseBox, false, Way::Button}),
    [](const ::testing::TestParamInfo<PremierChoix> &i) { return std::string(i.param.nom); });

} // namespace

} // namespace tst_winmain_focus
