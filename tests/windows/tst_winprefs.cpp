// The preferences window: its controls, what its opening shows, the handlers that keep the
// types and the line count in form, and OK and Cancel with the task strings they leave.

#include "common/app.h"
#include "common/fileitems.h"
#include "common/localisation.h"
#include "fenetresfactices.h"
#include "principalefactice.h"
#include "printers.h"
#include "session/session.h"
#include "testsupport.h"
#include "ui/dialogs.h"
#include "ui/labelcliquable.h"
#include "ui/menuvariantes.h"
#include "ui/modifierbutton.h"
#include "windows/winprefs.h"

#include "modalhelper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace tst_winprefs {

using namespace Localisation;

namespace {

class WinPrefsTest : public ::testing::Test
{
protected:
    // Called by gtest and again at the start of each case in the table-driven tests, so every step
    // must be repeatable. A second call keeps the existing session, rebuilds the fake windows, and
    // replaces m_suivi; destroying the old context drops the earlier connections, so each signal
    // is recorded only once.
    void SetUp() override
    {
        // Each case starts from the fake UI's reset state, so dialogs and queued answers from an
        // earlier case are not seen by the next one.
        testsupport::resetFakeUi();
        Ui::FileDialogSeam::clear();
        calls.clear();
        // A session made by an earlier SetUp in the same test is reused. m_session owns the
        // session only when it is created here.
        if (!Session::Existing())
            m_session = std::make_unique<Session>(theApp());
        // emplace destroys the previous fake windows, so the fiche flags and the recorded appels
        // start fresh for each case.
        fenetres.emplace(Session::Instance());
        principale.appels.clear();
        principale.apres = nullptr;
        // Snapshot taken before the fixed values below are written; TearDown copies it back.
        saved = theApp();
        AppSettings &a = theApp();
        // An existing folder, so the shown window displays this path; a folder that does not exist
        // shows Txt_Attente instead, as one opening case checks.
        a.DossBdD = Fncts::AbsPath_f(base.path(), true);
        a.NoFormDate = 1;
        // The same five types that the Alt-click and the context menus put back. So the "all
        // empty" and "two alike" cases, which keep the stored types, expect this very list.
        a.DiffTypes = QStringList{"Cl", "Pr", "Dp", "Fr", "Au"};
        a.FermCalClic = false;
        // With this set, the wildcard radio button is the one checked once the window is shown.
        a.FiltrChJocker = true;
        // The value that an out-of-range line count falls back to in
        // LineCountStaysAWholeNumberFrom0To99.
        a.NbLignHtAcs = 3;
        a.PosTotChiAff = 1;
        a.MasqValNul = true;
        a.PasEspTel = false;
        a.CopPremEmail = false;
        a.Sfx = false;
        a.AffHelpTag = true;
        a.AutoCheckUpdt = false;
        // What OK tells the other windows, through the session.
        m_suivi = std::make_unique<QObject>();
        Session *s = &Session::Instance();
        QObject *c = m_suivi.get();
        QObject::connect(&s->Avis(), &AvisSession::finEditionRapport, c,
                         [this] { calls << "finEditionRapport"; });
        QObject::connect(&s->Avis(), &AvisSession::ordreDatesChange, c,
                         [this] { calls << "ordreDatesChange"; });
        // Records the old and new lists joined by commas. For example, Pr renamed to Pro gives
        // "typesFiche:Pr>Pro", and a pure reorder gives "typesFiche:>" because both lists are
        // empty.
        QObject::connect(
            &s->Avis(), &AvisSession::typesFicheChanges, c, [this](const PrefsOk::PairesTypes &p) {
                calls << "typesFiche:" + p.anciens.join(u',') + u'>' + p.nouveaux.join(u',');
            });
        QObject::connect(&s->Avis(), &AvisSession::helpTagsChange, c,
                         [this] { calls << "helpTagsChange"; });
        // The baseline that Beeps() subtracts from. Ouvrir and several tests move it forward so
        // that only the beeps of the step under test count.
        beeps0 = Fncts::BeepCount();
    }
    void TearDown() override
    {
        // The recorders go first so no signal reaches them while the windows and session are torn
        // down. The fake windows, built over the session, go before it.
        m_suivi.reset();
        fenetres.reset();
        m_session.reset();
        // The cast assigns only the AppSettings part of the app object from the snapshot, leaving
        // the rest of the app as it is.
        static_cast<AppSettings &>(theApp()) = saved;
    }
    int Beeps() const { return Fncts::BeepCount() - beeps0; }
    // What the window is given of the test's session.
    static LiensSession Liens() { return Session::Instance().Liens(); }

    // A window opened as the Preferences command opens it, left up for the test's steps.
    std::unique_ptr<WinPrefs> Ouvrir()
    {
        // Once shown, the window's controls hold the settings. An unshown window keeps its
        // creation values, as EveryControlIsNamedAndShowsItsCreationValues checks.
        auto w = std::make_unique<WinPrefs>(Liens());
        w->show();
        // The baseline is taken after opening, so a test's Beeps() counts only what its own steps
        // cause.
        beeps0 = Fncts::BeepCount();
        return w;
    }

    // The database folder the settings point at; it is removed with the fixture.
    QTemporaryDir base;
    AppSettings saved;
    // Names of the session signals received, in order of arrival.
    QStringList calls;
    std::unique_ptr<QObject> m_suivi; // the context of the connections to the session's signals
    std::unique_ptr<Session> m_session;
    // Optional so that SetUp can rebuild it in place. Tests set fiche.ouverte and fiche.resterSur
    // on it and read its appels.
    std::optional<testsupport::FenetresFactices> fenetres;
    // Records the calls made to the main window. A test can set apres to run code after each
    // recorded call, as the last test does for "LancerTaches".
    testsupport::PrincipaleFactice principale;
    int beeps0 = 0;
};

} // namespace

TEST_F(WinPrefsTest, EveryControlIsNamedAndShowsItsCreationValues)
{
    // Constructed but never shown, so every expectation below sees the values the controls have
    // before the settings are loaded.
    WinPrefs w(Liens());
    const char *noms[] = {
        "StTextPathDossBtn", "StTextDossBdDPath",   "CheckBoxAutoUpdt",    "PushButt_ChoiDossBdD",
        "PushButtAnnuler",   "PushButtOk",          "CheckBoxFermCalClic", "PopupFDate",
        "LabelFormatDate",   "CheckBoxSfx",         "CheckBoxAffHlpTg",    "LabelDiffTypes",
        "LabelPlignHtAcs",   "TextFieldHtAcs",      "UpDwnArrHtAcs",       "LabBlockUI",
        "LabelPosTotChiAff", "PopupPosTotChiAff",   "CheckBoxAffVaNul",    "CheckBoxPasEspTel",
        "StTextCherchTyp",   "CheckBoxCopPremEmail"};
    // Every control must be reachable by its object name.
    for (const char *n : noms)
        EXPECT_NE(w.findChild<QWidget *>(QString::fromLatin1(n)), nullptr) << n;
    // The five type fields share one object name, and so do the two search radio buttons.
    EXPECT_EQ(w.findChildren<QLineEdit *>(QStringLiteral("TextFieldDiffTypes")).size(), 5);
    EXPECT_EQ(w.findChildren<QRadioButton *>(QStringLiteral("RadButtCherchTyp")).size(), 2);
    // Controls without a caption carry a French accessible name.
    for (QWidget *c :
         {static_cast<QWidget *>(w.TextFieldHtAcs), static_cast<QWidget *>(w.PopupFDate),
          static_cast<QWidget *>(w.PopupPosTotChiAff), static_cast<QWidget *>(w.UpDwnArrHtAcs),
          static_cast<QWidget *>(w.TextFieldDiffTypes[0])})
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();

    EXPECT_EQ(w.windowTitle(), WinPref_Title());
    EXPECT_EQ(w.size(), QSize(440, 544));
    EXPECT_EQ(w.StTextDossBdDPath->text(),
              QStringLiteral("1ère ligne\r\n2ème ligne\r\n3ème ligne"));
    // Before loading, the line count field holds 99, the top of its 0–99 range.
    EXPECT_EQ(w.TextFieldHtAcs->text(), QStringLiteral("99"));
    EXPECT_EQ(w.PopupFDate->count(), 6);
    EXPECT_EQ(w.PopupFDate->itemText(2), QStringLiteral("Année/Mois/Jour"));
    EXPECT_EQ(w.PopupPosTotChiAff->count(), 3);
    EXPECT_EQ(w.PopupPosTotChiAff->itemText(2), QStringLiteral("En bas"));
    EXPECT_TRUE(w.RadButtCherchTyp[0]->isChecked());
    EXPECT_EQ(w.RadButtCherchTyp[0]->text(), QStringLiteral("\" \""));
    EXPECT_TRUE(w.PushButtOk->isDefault());
    // Tooltips are wrapped by AvecMenuVariantes. The line count label's tip joins its two help
    // texts with a newline.
    EXPECT_EQ(w.PushButt_ChoiDossBdD->toolTip(), Ui::AvecMenuVariantes(Btn_ChDossWpref_HT()));
    EXPECT_EQ(w.LabelDiffTypes->toolTip(), Ui::AvecMenuVariantes(StTextDiffTypes_HT()));
    EXPECT_EQ(w.LabelPlignHtAcs->toolTip(),
              Ui::AvecMenuVariantes(StTextPlignHtAcs_HT() + u'\n' + StTextPlignHtAcs_Alt_HT()));
    // The arrow pair takes no focus itself, but its up arrow can be reached with Tab.
    EXPECT_EQ(w.UpDwnArrHtAcs->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w.UpDwnArrHtAcs->Haut->focusPolicy(), Qt::TabFocus);
}

TEST_F(WinPrefsTest, OpeningShowsTheSettings)
{
    const struct
    {
        const char *what;
        std::function<void(AppSettings &)> set;
        std::function<void(WinPrefs &)> check;
    } cases[] = {
        {"three types",
         [](AppSettings &a) {
             a.DiffTypes = {"A", "B", "C"};
         },
         [](WinPrefs &w) {
             EXPECT_EQ(w.TextFieldDiffTypes[2]->text(), QStringLiteral("C"));
             EXPECT_EQ(w.TextFieldDiffTypes[3]->text(), QString());
             EXPECT_EQ(w.TextFieldDiffTypes[4]->text(), QString());
         }},
        {"quote search", [](AppSettings &a) { a.FiltrChJocker = false; },
         [](WinPrefs &w) { EXPECT_TRUE(w.RadButtCherchTyp[0]->isChecked()); }},
        {"wildcard search", [](AppSettings &a) { a.FiltrChJocker = true; },
         [](WinPrefs &w) {
             EXPECT_TRUE(w.RadButtCherchTyp[1]->isChecked());
             EXPECT_FALSE(w.RadButtCherchTyp[0]->isChecked());
         }},
        {"zero values hidden", [](AppSettings &a) { a.MasqValNul = true; },
         [](WinPrefs &w) { EXPECT_FALSE(w.CheckBoxAffVaNul->isChecked()); }},
        {"line count 0", [](AppSettings &a) { a.NbLignHtAcs = 0; },
         [](WinPrefs &w) { EXPECT_EQ(w.TextFieldHtAcs->text(), QStringLiteral("0")); }},
        {"date order and total row",
         [](AppSettings &a) {
             a.NoFormDate = 5;
             a.PosTotChiAff = 2;
         },
         [](WinPrefs &w) {
             EXPECT_EQ(w.PopupFDate->currentIndex(), 5);
             EXPECT_EQ(w.PopupPosTotChiAff->currentIndex(), 2);
         }},
        {"check boxes",
         [](AppSettings &a) {
             // The chained assignment sets all five flags to true.
             a.FermCalClic = a.PasEspTel = a.CopPremEmail = a.Sfx = a.AutoCheckUpdt = true;
         },
         [](WinPrefs &w) {
             for (QCheckBox *c : {w.CheckBoxFermCalClic, w.CheckBoxPasEspTel,
                                  w.CheckBoxCopPremEmail, w.CheckBoxSfx, w.CheckBoxAutoUpdt})
                 EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
         }},
        {"database folder", [](AppSettings &) {},
         [this](WinPrefs &w) {
             EXPECT_EQ(w.StTextDossBdDPath->text(), Fncts::AbsPath_f(base.path(), true));
         }},
        {"database folder moved away",
         [](AppSettings &a) { a.DossBdD = QStringLiteral("/nulle/part/"); },
         [](WinPrefs &w) { EXPECT_EQ(w.StTextDossBdDPath->text(), Txt_Attente()); }},
    };
    for (const auto &c : cases) {
        // SetUp is rerun so every case starts from the fixture's settings before its own set
        // changes them.
        SetUp();
        c.set(theApp());
        auto w = Ouvrir();
        c.check(*w);
        EXPECT_EQ(Beeps(), 0) << c.what;
        // Cancel closes each case's window without writing any setting back.
        w->PushButtAnnuler_Action();
    }
}

TEST_F(WinPrefsTest, PlacedOverTheMainWindowAndKeptOnTheScreen)
{
    // Every row places a 400-wide dialog. The main and screen rectangles vary.
    const QSize dlg(400, 544);
    const struct
    {
        QRect main;
        QRect screen;
        QPoint expected;
    } cases[] = {
        {{100, 50, 660, 400}, {0, 0, 1440, 900}, {230, 80}},
        {{-500, 50, 660, 400}, {0, 0, 1440, 900}, {0, 80}},
        {{1000, 50, 660, 400}, {0, 0, 1440, 900}, {1040, 80}},
        {{100, 50, 660, 400}, {0, 0, 300, 900}, {-100, 80}},    // the right part stays on screen
        {{100, 600, 660, 400}, {0, 0, 1440, 900}, {230, 356}},  // bottom kept on the screen
        {{100, 50, 660, 400}, {0, 0, 1440, 500}, {230, -44}},   // short screen: OK still reachable
        {{100, -200, 660, 400}, {0, 25, 1440, 875}, {230, 25}}, // never above the screen
        {{2000, 100, 661, 400}, {1440, 0, 1920, 1080}, {2130, 130}},
    };
    // Placement is a pure static function; the rows follow x = main.x + (main.width − 400)/2 and y
    // = main.y + 30. The point is then moved onto the screen's left and top edges, and after that
    // back so the right and bottom edges fit. First row: 100 + 130 = 230 and 50 + 30 = 80. On the
    // 500-high screen, 500 − 544 = −44 beats the top edge. A width of 661 gives 2000 + 261/2 =
    // 2130, rounded down.
    for (const auto &c : cases)
        EXPECT_EQ(WinPrefs::Placement(c.main, dlg, c.screen), c.expected)
            << c.main.x() << ',' << c.main.y();
}

TEST_F(WinPrefsTest, TypeFieldsKeepThreeCharactersWithoutBlanks)
{
    const struct
    {
        QString typed;
        QString shown;
        int beeps;
    } cases[] = {
        {"Ab", "Ab", 0},    {"", "", 0},        {"A b", "Ab", 1},
        {"A\tb", "Ab", 1},  {"Abcd", "Abc", 1}, {"é ç\r\nàùx", "éçà", 1},
        {"ÉtéX", "Été", 1},
    };
    // One window serves every case, each typed into field 1 in turn.
    auto w = Ouvrir();
    for (const auto &c : cases) {
        beeps0 = Fncts::BeepCount();
        // For example, "é ç\r\nàùx" loses its space, CR and LF, and "éçàùx" is then cut to "éçà".
        // Both losses together give one beep. "ÉtéX" → "Été" shows that accented letters count as
        // one character each.
        w->TextFieldDiffTypes[1]->setText(c.typed);
        EXPECT_EQ(w->TextFieldDiffTypes[1]->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(Beeps(), c.beeps) << c.typed.toStdString();
    }
    // A fourth character typed in the middle: the last one falls off.
    w->TextFieldDiffTypes[0]->setText(QStringLiteral("Abc"));
    // Typing X at position 1 makes "Axbc". The cut keeps the first three characters, so the
    // character after the typed one falls off.
    w->TextFieldDiffTypes[0]->setCursorPosition(1);
    QTest::keyClick(w->TextFieldDiffTypes[0], Qt::Key_X);
    EXPECT_EQ(w->TextFieldDiffTypes[0]->text(), QStringLiteral("Axb"));
    w->PushButtAnnuler_Action();
}

TEST_F(WinPrefsTest, LineCountStaysAWholeNumberFrom0To99)
{
    // The fallback: out-of-range text shows this stored 3, not the "42" the field held just
    // before.
    theApp().NbLignHtAcs = 3;
    const struct
    {
        QString typed;
        QString shown;
        int beeps;
    } cases[] = {
        {"07", "7", 0},  {"12a", "12", 0}, {"7.9", "7", 0},
        {"a12", "0", 0}, {"", "0", 0},     {"99", "99", 0},
        {"100", "3", 1}, {"-5", "3", 1},   {"99999999999999", "3", 1},
    };
    auto w = Ouvrir();
    for (const auto &c : cases) {
        // Each case starts from a valid value other than its result, so the setText below is
        // always a real change.
        w->TextFieldHtAcs->setText(QStringLiteral("42"));
        beeps0 = Fncts::BeepCount();
        w->TextFieldHtAcs->setText(c.typed);
        EXPECT_EQ(w->TextFieldHtAcs->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(Beeps(), c.beeps) << c.typed.toStdString();
    }

    // The arrows step by one and stop at both ends with a beep.
    const struct
    {
        QString from;
        bool up;
        QString to;
        int beeps;
    } pas[] = {{"5", true, "6", 0},
               {"5", false, "4", 0},
               {"0", false, "0", 1},
               {"99", true, "99", 1},
               {"98", true, "99", 0}};
    for (const auto &p : pas) {
        w->TextFieldHtAcs->setText(p.from);
        beeps0 = Fncts::BeepCount();
        (p.up ? w->UpDwnArrHtAcs->Haut : w->UpDwnArrHtAcs->Bas)->click();
        EXPECT_EQ(w->TextFieldHtAcs->text(), p.to) << p.from.toStdString();
        EXPECT_EQ(Beeps(), p.beeps) << p.from.toStdString();
    }
    w->PushButtAnnuler_Action();
}

TEST_F(WinPrefsTest, AltClickOnEitherTypeLabelPutsTheDefaultTypesBack)
{
    // Both labels, each with and without Alt, on a fresh window. The line count must never change
    // and nothing may beep.
    for (bool plign : {false, true}) {
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::NoModifier)}) {
            auto w = Ouvrir();
            for (QLineEdit *t : w->TextFieldDiffTypes)
                t->setText(QStringLiteral("X"));
            w->TextFieldHtAcs->setText(QStringLiteral("12"));
            QLabel *label = plign ? w->LabelPlignHtAcs : w->LabelDiffTypes;
            QTest::mouseClick(label, Qt::LeftButton, mods, QPoint(5, 5));
            QStringList vus;
            for (QLineEdit *t : w->TextFieldDiffTypes)
                vus << t->text();
            // Any modifier set (here only Alt) expects the defaults; a plain click leaves the X
            // values alone.
            const QStringList attendus = mods ? QStringList{"Cl", "Pr", "Dp", "Fr", "Au"}
                                              : QStringList{"X", "X", "X", "X", "X"};
            EXPECT_EQ(vus, attendus) << plign << int(mods);
            EXPECT_EQ(w->TextFieldHtAcs->text(), QStringLiteral("12"));
            EXPECT_EQ(Beeps(), 0);
            w->PushButtAnnuler_Action();
        }
    }
}

// Where the window manager keeps Alt+click, the labels' and the folder button's context menus
// (a right-click, the Menu key, Shift+F10) do what their Alt-click does.
TEST_F(WinPrefsTest, TheContextMenusDoWhatTheAltClickDoes)
{
    // The three ways a context menu is opened.
    enum Voie { ClicDroit, ToucheMenu, MajF10 };
    auto w = Ouvrir();
    // The right-click goes through the window's QWindow, so the window must be exposed before any
    // step.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Opens control's menu one way and chooses its item k: whether it went so. The item's text
    // goes into vu.
    QString vu;
    auto choisir = [&w, &vu](QWidget *control, Voie voie, int k) {
        // The click lands on the control's centre, mapped into the window's coordinates.
        if (voie == ClicDroit)
            QTest::mouseClick(w->windowHandle(), Qt::RightButton, {},
                              control->mapTo(w.get(), control->rect().center()));
        else
            QTest::keyClick(control, voie == ToucheMenu ? Qt::Key_Menu : Qt::Key_F10,
                            voie == MajF10 ? Qt::ShiftModifier : Qt::NoModifier);
        QMenu *m = nullptr;
        // Polls up to 5 s for a popup menu to become active, storing it in m. If none appears, the
        // lambda returns false.
        if (!QTest::qWaitFor(
                [&m] { return (m = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                5000))
            return false;
        // One more Down press is sent for a right-click menu than for a keyboard-opened one, so
        // item k is the active one either way.
        for (int i = voie == ClicDroit ? -1 : 0; i < k; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        vu = m->activeAction() ? m->activeAction()->text() : QString();
        QTest::keyClick(m, Qt::Key_Return);
        // The choice counts as made only once the popup has closed.
        return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
    };
    // Each label's item says what it does: both put the record types back, never the line
    // count beside the second one.
    const std::pair<QLabel *, QString> labels[] = {
        {w->LabelDiffTypes, QStringLiteral("Remettre les valeurs par défaut")},
        {w->LabelPlignHtAcs, QStringLiteral("Remettre les types par défaut")},
    };
    // Six runs on the same window: two labels times three ways. The fields are set back to X
    // before each run.
    for (const auto &[label, libelle] : labels) {
        for (Voie voie : {ClicDroit, ToucheMenu, MajF10}) {
            SCOPED_TRACE(label->objectName().toStdString() + ' ' + std::to_string(voie));
            for (QLineEdit *t : w->TextFieldDiffTypes)
                t->setText(QStringLiteral("X"));
            w->TextFieldHtAcs->setText(QStringLiteral("12"));
            ASSERT_TRUE(choisir(label, voie, 0));
            EXPECT_EQ(vu, libelle);
            const auto defaut = [&w] {
                QStringList vus;
                for (QLineEdit *t : w->TextFieldDiffTypes)
                    vus << t->text();
                return vus == QStringList{"Cl", "Pr", "Dp", "Fr", "Au"};
            };
            // Polled up to 5 s, since the types may be written only after the menu has closed.
            EXPECT_TRUE(QTest::qWaitFor(defaut, 5000));
            EXPECT_EQ(w->TextFieldHtAcs->text(), QStringLiteral("12"));
        }
    }
    QStringList urls;
    // Shown URLs go into urls instead of being opened.
    Fncts::SetShowUrlHook([&urls](const QString &u) { urls << u; });
    // Item 1 of the folder button's menu does what Alt-click does: it shows the folder.
    ASSERT_TRUE(choisir(w->PushButt_ChoiDossBdD, MajF10, 1));
    EXPECT_TRUE(QTest::qWaitFor([&urls] { return urls.size() == 1; }, 5000));
    ASSERT_EQ(urls.size(), 1);
    // Only the start is compared, since the stored folder path may end with a separator that the
    // URL keeps.
    EXPECT_TRUE(urls.at(0).startsWith(QUrl::fromLocalFile(base.path()).toString()));
    EXPECT_EQ(Beeps(), 0);
    // The hook is cleared because it refers to the local urls, which ends with this test.
    Fncts::SetShowUrlHook({});
    w->PushButtAnnuler_Action();
}

TEST_F(WinPrefsTest, FolderButtonChoosesAFolderOrWithAltShowsIt)
{
    QTemporaryDir autre;
    auto w = Ouvrir();

    // Cancelled: nothing changes.
    Ui::FileDialogSeam::setNextDirName(QString());
    w->PushButt_ChoiDossBdD_Action(Qt::NoModifier);
    EXPECT_EQ(w->StTextDossBdDPath->text(), Fncts::AbsPath_f(base.path(), true));
    EXPECT_EQ(Ui::FileDialogSeam::lastCall().title, Txt_SelectDossBdD());

    Ui::FileDialogSeam::setNextDirName(autre.path());
    w->PushButt_ChoiDossBdD_Action(Qt::NoModifier);
    // The chosen folder is shown with a trailing '/'.
    EXPECT_EQ(w->StTextDossBdDPath->text(), autre.path() + u'/');

    QStringList urls;
    Fncts::SetShowUrlHook([&urls](const QString &u) { urls << u; });
    // Alt shows the chosen, not yet stored, folder (autre), not the one in the settings.
    w->PushButt_ChoiDossBdD_Action(Qt::AltModifier);
    EXPECT_EQ(urls, QStringList{QUrl::fromLocalFile(autre.path()).toString()});
    EXPECT_EQ(Beeps(), 0);

    // A candidate that is gone: a beep only.
    w->TampDossBdD = QStringLiteral("/nulle/part");
    w->PushButt_ChoiDossBdD_Action(Qt::AltModifier);
    EXPECT_EQ(urls.size(), 1);
    EXPECT_EQ(Beeps(), 1);
    Fncts::SetShowUrlHook({});
    w->PushButtAnnuler_Action();
}

TEST_F(WinPrefsTest, HelpTagBoxPreviewsOnThisWindowOnly)
{
    auto w = Ouvrir();
    EXPECT_FALSE(w->PushButt_ChoiDossBdD->toolTip().isEmpty());
    // Unticking clears this window's tooltips at once, while the stored AffHelpTag stays true
    // until OK.
    w->CheckBoxAffHlpTg->click();
    EXPECT_TRUE(w->PushButt_ChoiDossBdD->toolTip().isEmpty());
    EXPECT_TRUE(theApp().AffHelpTag);
    w->CheckBoxAffHlpTg->click();
    EXPECT_EQ(w->PushButt_ChoiDossBdD->toolTip(), Ui::AvecMenuVariantes(Btn_ChDossWpref_HT()));
    // Toggled and toggled back: no other window is refreshed at OK.
    w->PushButtOk_Action();
    EXPECT_FALSE(calls.contains("helpTagsChange"));
}

// OK with nothing changed still reports finEditionRapport, and only that; no question is asked and
// the window hides.
TEST_F(WinPrefsTest, OkWithNothingChangedLeavesNothingToDo)
{
    auto w = Ouvrir();
    const AppSettings avant = theApp();
    w->PushButtOk_Action();
    EXPECT_TRUE(w->Taches.rienAFaire());
    EXPECT_EQ(w->Taches.ThrPt2, PrefsOk::RienAFaireTaches);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(calls, QStringList{"finEditionRapport"});
    EXPECT_EQ(theApp().DiffTypes, avant.DiffTypes);
    EXPECT_EQ(theApp().NoFormDate, avant.NoFormDate);
    EXPECT_EQ(theApp().NbLignHtAcs, avant.NbLignHtAcs);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(WinPrefsTest, OkStoresTheSimpleSettings)
{
    auto w = Ouvrir();
    w->CheckBoxFermCalClic->setChecked(true);
    w->RadButtCherchTyp[0]->setChecked(true);
    w->TextFieldHtAcs->setText(QStringLiteral("12"));
    w->PopupPosTotChiAff->setCurrentIndex(2);
    // A checked box stores MasqValNul as false, the inverse of the opening rule.
    w->CheckBoxAffVaNul->setChecked(true);
    w->CheckBoxPasEspTel->setChecked(true);
    w->CheckBoxCopPremEmail->setChecked(true);
    w->CheckBoxSfx->setChecked(true);
    w->CheckBoxAffHlpTg->setChecked(false);
    w->CheckBoxAutoUpdt->setChecked(true);
    // These settings are stored by OK itself and leave no task. Only the help tag change is
    // announced, by helpTagsChange.
    w->PushButtOk_Action();
    const App &a = theApp();
    EXPECT_TRUE(a.FermCalClic);
    EXPECT_FALSE(a.FiltrChJocker);
    EXPECT_EQ(a.NbLignHtAcs, 12);
    EXPECT_EQ(a.PosTotChiAff, 2);
    EXPECT_FALSE(a.MasqValNul);
    EXPECT_TRUE(a.PasEspTel);
    EXPECT_TRUE(a.CopPremEmail);
    EXPECT_TRUE(a.Sfx);
    EXPECT_FALSE(a.AffHelpTag);
    EXPECT_TRUE(a.AutoCheckUpdt);
    EXPECT_TRUE(calls.contains("helpTagsChange"));
    EXPECT_TRUE(w->Taches.rienAFaire());
}

TEST_F(WinPrefsTest, TypeChangesAndTheirTaskStrings)
{
    // The answers column queues replies to the fake dialogs: the "confirmed" case gives 1 and the
    // "refused" case gives 2. Cases with no question queue none.
    const struct
    {
        const char *what;
        QStringList fields;
        QList<int> answers;
        bool record;
        QStringList diffTypes; // after OK
        QString pt1, pt2;
        QStringList dialogs; // messages shown
        QStringList calls;   // after finEditionRapport
    } cases[] = {
        {"Pr renamed, confirmed",
         {"Cl", "Pro", "Dp", "Fr", "Au"},
         {1},
         false,
         {"Cl", "Pro", "Dp", "Fr", "Au"},
         "Pr\t\t",
         "Pro\t\t",
         {Txt_AttDiffTypes()},
         {"typesFiche:Pr>Pro"}},
        {"two renamed, record window open",
         {"Cl", "X", "Dp", "Y", "Au"},
         {1},
         true,
         {"Cl", "X", "Dp", "Y", "Au"},
         "Pr\tFr\t\t",
         "X\tY\t\t",
         {Txt_AttDiffTypes()},
         {"typesFiche:Pr,Fr>X,Y"}},
        {"refused",
         {"Cl", "Pro", "Dp", "Fr", "Au"},
         {2},
         false,
         {"Cl", "Pr", "Dp", "Fr", "Au"},
         "\t\t",
         "\t\t",
         {Txt_AttDiffTypes()},
         {}},
        {"only reordered",
         {"Pr", "Cl", "Dp", "Fr", "Au"},
         {1},
         false,
         {"Pr", "Cl", "Dp", "Fr", "Au"},
         "\t\t",
         "\t\t",
         {Txt_AttDiffTypes()},
         {"typesFiche:>"}},
        {"letter case only",
         {"cl", "pr", "Dp", "Fr", "Au"},
         {},
         false,
         {"Cl", "Pr", "Dp", "Fr", "Au"},
         "\t\t",
         "\t\t",
         {},
         {}},
        {"all empty",
         {"", "", "", "", ""},
         {},
         false,
         {"Cl", "Pr", "Dp", "Fr", "Au"},
         "\t\t",
         "\t\t",
         {Txt_ErrDiffTypes()},
         {}},
        {"two alike",
         {"Cl", "cl", "", "", ""},
         {},
         false,
         {"Cl", "Pr", "Dp", "Fr", "Au"},
         "\t\t",
         "\t\t",
         {Txt_ErrDiffTypes()},
         {}},
    };
    for (const auto &c : cases) {
        SetUp();
        // Says whether the fake record window is open; the rename is handled the same way either
        // way.
        fenetres->fiche.ouverte = c.record;
        auto w = Ouvrir();
        for (int k = 0; k < 5; ++k)
            w->TextFieldDiffTypes[size_t(k)]->setText(c.fields.at(k));
        testsupport::fakeUi().answers = c.answers;
        w->PushButtOk_Action();
        EXPECT_EQ(theApp().DiffTypes, c.diffTypes) << c.what;
        // The task strings hold three tab-separated fields: renamed types, date order, folder.
        // Example: renaming Pr and Fr to X and Y gives "Pr\tFr\t\t" and "X\tY\t\t", with the date
        // and folder fields empty. A reorder, a change of letter case only, a refusal, or an error
        // leaves "\t\t".
        EXPECT_EQ(w->Taches.ThrPt1, c.pt1) << c.what;
        EXPECT_EQ(w->Taches.ThrPt2, c.pt2) << c.what;
        QStringList shown;
        for (const auto &d : testsupport::fakeUi().dialogs)
            shown << d.message;
        EXPECT_EQ(shown, c.dialogs) << c.what;
        // The first recorded signal must be finEditionRapport, as the next check shows, so mid(1)
        // compares only what follows it.
        EXPECT_EQ(calls.mid(1), c.calls) << c.what;
        EXPECT_EQ(calls.value(0), QStringLiteral("finEditionRapport")) << c.what;
    }
}

TEST_F(WinPrefsTest, DateOrderChangeRefreshesTheOpenWindows)
{
    for (bool record : {false, true}) {
        SetUp();
        // Run with the record window closed and then open; the outcome must be the same.
        fenetres->fiche.ouverte = record;
        auto w = Ouvrir();
        w->PopupFDate->setCurrentIndex(0);
        w->PushButtOk_Action();
        EXPECT_EQ(theApp().NoFormDate, 0);
        // The date field holds "1" here and also in AllChangesTogetherMakeOneTaskString, where
        // index 2 was chosen, so it does not carry the chosen index.
        EXPECT_EQ(w->Taches.ThrPt1, QStringLiteral("\t1\t"));
        EXPECT_EQ(w->Taches.ThrPt2, QStringLiteral("\t\t"));
        // Told once, open record window or not: each window follows it on its own.
        EXPECT_EQ(calls, (QStringList{"finEditionRapport", "ordreDatesChange"}));
    }
}

// After choosing a new folder, OK asks with Txt_AppReInit unless no folder was stored yet. A yes
// gives "Tout-Relancer" in ThrPt1 and the new path in ThrPt2. An open record is stored first, and
// the change is dropped if the record window stays. The settings' folder never changes here.
TEST_F(WinPrefsTest, FolderChangeAskedStoredFirstAndAbandonedIfTheRecordStays)
{
    QTemporaryDir autre;
    const QString chemin = autre.path() + u'/';
    const struct
    {
        const char *what;
        QString dossBdD;
        QList<int> answers;
        bool record, stays;
        QString pt1, pt2;
        int dialogs;
        bool stored;
    } cases[] = {
        {"asked and taken",
         "base",
         {1},
         false,
         false,
         "\t\tTout-Relancer",
         "\t\t" + chemin,
         1,
         false},
        {"asked and cancelled", "base", {2}, false, false, "\t\t", "\t\t", 1, false},
        {"no folder yet", "", {}, false, false, "\t\tTout-Relancer", "\t\t" + chemin, 0, false},
        {"record stored first",
         "base",
         {1},
         true,
         false,
         "\t\tTout-Relancer",
         "\t\t" + chemin,
         1,
         true},
        {"record window stays", "base", {1}, true, true, "\t\t", "\t\t", 1, true},
    };
    for (const auto &c : cases) {
        SetUp();
        // The "no folder yet" case starts with no stored folder, and then OK asks nothing.
        if (c.dossBdD.isEmpty())
            theApp().DossBdD.clear();
        fenetres->fiche.ouverte = c.record;
        fenetres->fiche.resterSur = c.stays;
        auto w = Ouvrir();
        // The folder is chosen before answers are queued, because the folder dialog goes through
        // its own seam.
        Ui::FileDialogSeam::setNextDirName(autre.path());
        w->PushButt_ChoiDossBdD_Action(Qt::NoModifier);
        testsupport::fakeUi().answers = c.answers;
        const QString avant = theApp().DossBdD;
        w->PushButtOk_Action();
        EXPECT_EQ(w->Taches.ThrPt1, c.pt1) << c.what;
        EXPECT_EQ(w->Taches.ThrPt2, c.pt2) << c.what;
        EXPECT_EQ(testsupport::fakeUi().dialogs.size(), c.dialogs) << c.what;
        if (c.dialogs) {
            EXPECT_EQ(testsupport::fakeUi().dialogs.first().message, Txt_AppReInit()) << c.what;
        }
        // fiche.Stocker is called exactly when a record window is open, even in the case where it
        // stays.
        EXPECT_EQ(fenetres->appels.contains("fiche.Stocker"), c.stored) << c.what;
        // The folder itself changes only once the job has had it agreed.
        EXPECT_EQ(theApp().DossBdD, avant) << c.what;
    }

    // The same folder chosen again: no question, nothing to do.
    SetUp();
    auto w = Ouvrir();
    Ui::FileDialogSeam::setNextDirName(base.path());
    w->PushButt_ChoiDossBdD_Action(Qt::NoModifier);
    w->PushButtOk_Action();
    EXPECT_TRUE(w->Taches.rienAFaire());
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

TEST_F(WinPrefsTest, AllChangesTogetherMakeOneTaskString)
{
    QTemporaryDir autre;
    auto w = Ouvrir();
    Ui::FileDialogSeam::setNextDirName(autre.path());
    w->PushButt_ChoiDossBdD_Action(Qt::NoModifier);
    w->PopupFDate->setCurrentIndex(2);
    w->TextFieldDiffTypes[1]->setText(QStringLiteral("P1"));
    w->TextFieldDiffTypes[3]->setText(QStringLiteral("F1"));
    // Both questions, the types and the folder, are answered yes, so the order they are asked in
    // does not matter here.
    testsupport::fakeUi().answers = {1, 1};
    w->PushButtOk_Action();
    // The fields follow one another: old types "Pr\tFr", the date field "1", and "Tout-Relancer".
    // ThrPt2 carries "P1\tF1", an empty date field, and the new path.
    EXPECT_EQ(w->Taches.ThrPt1, QStringLiteral("Pr\tFr\t1\tTout-Relancer"));
    EXPECT_EQ(w->Taches.ThrPt2, QStringLiteral("P1\tF1\t\t") + autre.path() + u'/');
}

TEST_F(WinPrefsTest, CancelChangesNothing)
{
    auto w = Ouvrir();
    const AppSettings avant = theApp();
    w->PopupFDate->setCurrentIndex(4);
    w->TextFieldDiffTypes[0]->setText(QStringLiteral("Zz"));
    w->TextFieldHtAcs->setText(QStringLiteral("50"));
    w->CheckBoxSfx->setChecked(true);
    // Cancel sends no signal at all, not even finEditionRapport, and stores none of the four
    // changes made above.
    w->PushButtAnnuler_Action();
    EXPECT_TRUE(w->Taches.rienAFaire());
    EXPECT_EQ(w->Taches.ThrPt2, PrefsOk::RienAFaireTaches);
    EXPECT_EQ(theApp().NoFormDate, avant.NoFormDate);
    EXPECT_EQ(theApp().DiffTypes, avant.DiffTypes);
    EXPECT_EQ(theApp().NbLignHtAcs, avant.NbLignHtAcs);
    EXPECT_EQ(theApp().Sfx, avant.Sfx);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(WinPrefsTest, OnlyOkAndCancelCloseItAndCommandsComeBack)
{
    Fncts::SetStartupDone(true);
    // Escape is Cancel.
    uitest::whenShown<WinPrefs>([](WinPrefs *w) {
        // Commands are off while the window is open.
        EXPECT_FALSE(Fncts::DrapMenu());
        // A close request from the window system is refused with a beep.
        const int b = Fncts::BeepCount();
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Fncts::BeepCount(), b + 1);
        // A change made before Escape must not reach the settings; NoFormDate stays 1 below.
        w->PopupFDate->setCurrentIndex(0);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Montrer returns the task strings, and on Cancel they are empty.
    const PrefsOk::Taches t = WinPrefs::Montrer(Liens());
    EXPECT_TRUE(t.rienAFaire());
    EXPECT_EQ(theApp().NoFormDate, 1);
    EXPECT_TRUE(Fncts::DrapMenu());
    EXPECT_FALSE(principale.appels.contains("LancerTaches"));
    EXPECT_EQ(WinPrefs::Existing(), nullptr);

    // Return is OK; a change is handed over once the window has gone and commands are back.
    bool libre = false;
    // Checks, at the moment the tasks are handed to the main window, that no modal loop is running
    // and the window no longer exists.
    principale.apres = [&](const QString &appel) {
        if (appel == QStringLiteral("LancerTaches"))
            libre = Fncts::ModalDepth() == 0 && WinPrefs::Existing() == nullptr;
    };
    uitest::whenShown<WinPrefs>([](WinPrefs *w) {
        w->PopupFDate->setCurrentIndex(0);
        // Return in the line count field triggers the default OK button.
        QTest::keyClick(w->TextFieldHtAcs, Qt::Key_Return);
    });
    WinPrefs::Montrer(Liens());
    // The main window receives the same task string OK produced, with the date field set.
    EXPECT_EQ(principale.taches.ThrPt1, QStringLiteral("\t1\t"));
    EXPECT_TRUE(libre);
    EXPECT_EQ(theApp().NoFormDate, 0);
    // Sets back the startup flag turned on at the start of this test.
    Fncts::SetStartupDone(false);
}

} // namespace tst_winprefs
