// The main window as built: every control by its name, its place at the design size and after
// a resize, the minimum size, texts, text sizes, help tags and accessible names.

#include "ui/menuvariantes.h"
#include "winmain_fixture.h"

#include "common/localisation.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/segctrl.h"
#include "mainwindow/winmain_controls.h"
#include "store/rows.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace tst_winmain_layout {

using namespace wmtest;

namespace {

class WinMainLayoutTest : public WinMainTest
{
protected:
    // Looks a control up by its object name among the content's direct children only, so a control
    // nested inside another widget is not found and comes back as nullptr.
    QWidget *Ctrl(const char *name) const
    {
        return m_win->Contenu()->findChild<QWidget *>(QLatin1String(name),
                                                      Qt::FindDirectChildrenOnly);
    }
    // Resizes the window so that its content gets the size s, as the user would.
    void Taille(QSize s)
    {
        // Shown before measuring, so that the window's size and its content's are those of a
        // laid-out window, as when the user drags its edge.
        m_win->show();
        // What the window holds besides the content: with a menu bar of 22 pixels, a 660x422
        // window around a 660x400 content gives 0x22, and a content of 860x400 then asks for
        // 860x422.
        const QSize marge = m_win->size() - m_win->Contenu()->size();
        m_win->resize(s + marge);
        // Delivers the resize and the relayout it causes before the content's size is checked.
        QCoreApplication::processEvents();
        // Fails at once when the asked size was not granted: 660x299, for one, is refused by the
        // content's 660x300 minimum.
        ASSERT_EQ(m_win->Contenu()->size(), s);
    }
};

// One control's expected geometry at the design size, at 100 pixels lower, and at 200 pixels
// wider.
struct Attendu
{
    const char *name;
    QRect at660x400;
    QRect at660x300;
    QRect at860x400;
};

// Read against the edge locks: the status label, held to the bottom, goes from y 283 to 183 when
// the height drops by 100; the add button, held to the right, goes from x 620 to 820 at 860 wide;
// the list, held to all four edges, grows from 620 to 820 wide and shrinks from 263 to 163 high;
// the search field grows from 136 to 336 wide while the check boxes only move by 200.
const Attendu kAttendus[] = {
    {"ListboxFichCP", {20, 14, 620, 263}, {20, 14, 620, 163}, {20, 14, 820, 263}},
    {"LabelEtatListe", {94, 283, 410, 20}, {94, 183, 410, 20}, {94, 283, 410, 20}},
    {"BevButtEvnt", {516, 283, 20, 19}, {516, 183, 20, 19}, {716, 283, 20, 19}},
    {"BevButtCopiEmail", {20, 283, 20, 19}, {20, 183, 20, 19}, {20, 283, 20, 19}},
    {"ProgWheelListe", {73, 285, 16, 16}, {73, 185, 16, 16}, {73, 285, 16, 16}},
    {"BevButtChiAff", {542, 283, 20, 19}, {542, 183, 20, 19}, {742, 283, 20, 19}},
    {"BevButtEditFichCP", {568, 283, 20, 19}, {568, 183, 20, 19}, {768, 283, 20, 19}},
    {"BevButtDelFichCP", {594, 283, 20, 19}, {594, 183, 20, 19}, {794, 283, 20, 19}},
    {"BevButtAddFichCP", {620, 283, 20, 19}, {620, 183, 20, 19}, {820, 283, 20, 19}},
    {"TextFieldCherch", {20, 312, 136, 22}, {20, 212, 136, 22}, {20, 312, 336, 22}},
    {"BevButtInitFiltr", {159, 316, 13, 15}, {159, 216, 13, 15}, {359, 316, 13, 15}},
    {"PushButtFiltr", {92, 336, 80, 20}, {92, 236, 80, 20}, {292, 336, 80, 20}},
    {"PopMenuChRang", {20, 336, 60, 20}, {20, 236, 60, 20}, {220, 336, 60, 20}},
    {"SegCtrlChType", {184, 358, 206, 24}, {184, 258, 206, 24}, {384, 358, 206, 24}},
    {"PopMenuMarques", {20, 359, 152, 20}, {20, 259, 152, 20}, {220, 359, 152, 20}},
    {"ChBoxRech0", {184, 313, 100, 20}, {184, 213, 100, 20}, {384, 313, 100, 20}},
    {"ChBoxRech1", {296, 313, 100, 20}, {296, 213, 100, 20}, {496, 313, 100, 20}},
    {"ChBoxRech2", {408, 313, 100, 20}, {408, 213, 100, 20}, {608, 313, 100, 20}},
    {"ChBoxRech3", {520, 313, 100, 20}, {520, 213, 100, 20}, {720, 313, 100, 20}},
    {"ChBoxRech4", {184, 336, 100, 20}, {184, 236, 100, 20}, {384, 336, 100, 20}},
    {"ChBoxRech5", {296, 336, 100, 20}, {296, 236, 100, 20}, {496, 336, 100, 20}},
    {"ChBoxRech6", {408, 336, 100, 20}, {408, 236, 100, 20}, {608, 336, 100, 20}},
    {"ChBoxRech7", {520, 336, 100, 20}, {520, 236, 100, 20}, {720, 336, 100, 20}},
    {"ChBoxRech8", {520, 359, 120, 20}, {520, 259, 120, 20}, {720, 359, 120, 20}},
    {"ChBoxRech9", {408, 359, 100, 20}, {408, 259, 100, 20}, {608, 359, 100, 20}},
};

TEST_F(WinMainLayoutTest, ControlsFollowTheirEdgeLocks)
{
    Fenetre();
    // Each size is reached from the one before, and 660x300 is exactly the minimum, so shrinking
    // down to the minimum and growing past the design size are both covered.
    for (QSize s : {QSize(660, 400), QSize(660, 300), QSize(860, 400)}) {
        Taille(s);
        for (const Attendu &a : kAttendus) {
            SCOPED_TRACE(std::string(a.name) + " at " + std::to_string(s.width()) + "x"
                         + std::to_string(s.height()));
            // A null here also means the control does not lie directly on the content.
            QWidget *w = Ctrl(a.name);
            ASSERT_NE(w, nullptr);
            // Picks the expected rectangle for the current size; any size other than the first two
            // falls to the 860x400 column.
            const QRect want = s == QSize(660, 400)   ? a.at660x400
                               : s == QSize(660, 300) ? a.at660x300
                                                      : a.at860x400;
            EXPECT_EQ(w->geometry(), want);
        }
    }
}

TEST_F(WinMainLayoutTest, ContentCannotShrinkBelowItsMinimum)
{
    WinMain &w = Fenetre();
    // The minimum is also the smallest size the edge-lock table is checked at; the maximum leaves
    // the content free to grow.
    EXPECT_EQ(w.Contenu()->minimumSize(), QSize(660, 300));
    EXPECT_EQ(w.Contenu()->maximumSize(), QSize(32000, 32000));
    EXPECT_EQ(w.Contenu()->size(), QSize(660, 400));
    w.show();
    // Asks for far less than the minimum; the window must keep its content at 660x300 or more.
    w.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(w.Contenu()->width(), 660);
    EXPECT_GE(w.Contenu()->height(), 300);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quellora"));
}

// The saved line holds the window's place followed by its content's size, not its frame's; a saved
// content below the minimum in either dimension is not used, and the window opens at 20,60 with an
// 860x640 content instead.
TEST_F(WinMainLayoutTest, SavedBoundsAreTheWindowsPlaceAndItsContentsSize)
{
    const struct
    {
        const char *quoi;
        QString saved;    // "Fenetre WinMain" in the preferences file
        WinCoord content; // the window's place and its content's size once started
    } cases[] = {
        {"the smallest content, at the top left",
         QStringLiteral("0,38,660,300"),
         {0, 38, 660, 300}},
        {"a larger one", QStringLiteral("30,70,700,420"), {30, 70, 700, 420}},
        {"narrower than the content's minimum", QStringLiteral("0,38,659,300"), {20, 60, 860, 640}},
        {"lower than the content's minimum", QStringLiteral("0,38,660,299"), {20, 60, 860, 640}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        EcrirePrefs(Base());
        QByteArray prefs = Lire(PrefsPath());
        // EcrirePrefs writes the bounds 20,60,700,420; that line is swapped for the case's bounds
        // before the start reads the preferences.
        prefs.replace("Fenetre WinMain :@: 20,60,700,420",
                      "Fenetre WinMain :@: " + c.saved.toUtf8());
        ASSERT_TRUE(EcrireFichier(PrefsPath(), prefs));

        // The menu bar lies inside the window, above the content, as the shell installs it.
        WinMain &w = Fenetre();
        auto *barre = new QMenuBar(&w);
        // Not native, so the bar takes room inside the window and the window's geometry differs
        // from its content's by the bar's height.
        barre->setNativeMenuBar(false);
        barre->addMenu(QStringLiteral("Fichier"))->addAction(QStringLiteral("Quitter"));
        w.setMenuBar(barre);
        // Started only after the bar is in place, so the restored content size is measured with
        // the bar already taking its room.
        Demarrer();
        QCoreApplication::processEvents();
        ASSERT_GT(barre->height(), 0);

        // The platform keeps a window's frame on the screen: at the very edge, the window
        // moves in by its frame.
        const QPoint cadre = w.geometry().topLeft() - w.frameGeometry().topLeft();
        QPoint place(std::max(c.content[0], cadre.x()), std::max(c.content[1], cadre.y()));
        // A window wider than the screen's available area is shrunk to it, its frame included.
        const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
        PrefsWinMain pw;
        // A content narrower than asked means the platform shrank the window to the screen; only
        // its containment is checked, and its actual place is kept for the later checks.
        if (w.Contenu()->width() < c.content[2]) {
            EXPECT_TRUE(zone.contains(w.frameGeometry()));
            place = w.geometry().topLeft();
        } else {
            // Before the showing, the frame is an estimate: a few pixels more at the very edge.
            EXPECT_LE((w.geometry().topLeft() - place).manhattanLength(), 8);
            place = w.geometry().topLeft();
            EXPECT_EQ(w.Contenu()->size(), QSize(c.content[2], c.content[3]));
            // What the quit saves is what was read.
            w.LirePrefsWinMain(pw);
            EXPECT_EQ(pw.Bounds, (WinCoord{place.x(), place.y(), c.content[2], c.content[3]}));
        }
        // The minimum is reported as 660x300 whatever bounds were saved.
        w.LirePrefsWinMain(pw);
        EXPECT_EQ(QSize(pw.MinWidth, pw.MinHeight), QSize(660, 300));

        // The user resizes the window: its content's new size is saved.
        Taille(QSize(720, 350));
        w.LirePrefsWinMain(pw);
        // The place stays as it was; only the content's size changes to the new one.
        EXPECT_EQ(pw.Bounds, (WinCoord{place.x(), place.y(), 720, 350}));
        // Destroys the window so that the next case starts from freshly written preferences and a
        // new window.
        m_win.reset();
    }
}

TEST_F(WinMainLayoutTest, NewWindowShowsItsDesignedState)
{
    WinMain &w = Fenetre();
    const QHeaderView *h = w.ListboxFichCP->horizontalHeader();
    // The column titles come as one tab-separated string; each of the 11 must match its header in
    // order.
    const QStringList titres = Localisation::ListFiche_TitreCol().split(u'\t');
    ASSERT_EQ(titres.size(), 11);
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(w.ListboxFichCP->model()->headerData(c, Qt::Horizontal).toString(), titres.at(c));
    // Columns 9 and 10 exist in the model and the header but start hidden.
    EXPECT_TRUE(w.ListboxFichCP->isColumnHidden(9));
    EXPECT_TRUE(w.ListboxFichCP->isColumnHidden(10));
    EXPECT_EQ(h->count(), 11);
    EXPECT_EQ(w.ListboxFichCP->ficheModel()->rowCount(), 0);
    EXPECT_EQ(w.ListboxFichCP->selectionMode(), QAbstractItemView::ExtendedSelection);

    EXPECT_EQ(w.PopMenuChRang->count(), 14);
    // The last of the 14 entries, ". . .", is the one chosen in a new window.
    EXPECT_EQ(w.PopMenuChRang->currentIndex(), 13);
    EXPECT_EQ(w.PopMenuChRang->currentText(), QStringLiteral(". . ."));
    EXPECT_EQ(w.PopMenuChRang->itemText(0), QStringLiteral("≤4★"));
    EXPECT_EQ(w.PopMenuMarques->count(), 1);
    EXPECT_EQ(w.PopMenuMarques->currentText(), QStringLiteral("Toutes marques"));
    EXPECT_TRUE(w.TextFieldCherch->text().isEmpty());
    EXPECT_TRUE(w.ProgWheelListe->isHidden());
    EXPECT_EQ(w.PushButtFiltr->text(), QStringLiteral("Filtrer"));
    EXPECT_FALSE(w.PushButtFiltr->isDefault());

    ASSERT_EQ(w.SegCtrlChType->segmentCount(), 5);
    const QStringList places = {QStringLiteral("Aaa"), QStringLiteral("Bbb"), QStringLiteral("Ccc"),
                                QStringLiteral("Ddd"), QStringLiteral("Eee")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.SegCtrlChType->segmentTitle(i), places.at(i));
        EXPECT_FALSE(w.SegCtrlChType->isSegmentSelected(i));
    }

    const QStringList legendes = {QStringLiteral("Établissmnt"), QStringLiteral("Code Postal"),
                                  QStringLiteral("Ville"),       QStringLiteral("Pays"),
                                  QStringLiteral("Nom"),         QStringLiteral("Prénom"),
                                  QStringLiteral("Notes"),       QStringLiteral("Rapports"),
                                  QStringLiteral("Code Client"), QStringLiteral("Autres")};
    for (int k = 0; k < 10; ++k) {
        ASSERT_NE(w.ChBoxRech(k), nullptr);
        EXPECT_EQ(w.ChBoxRech(k)->text(), legendes.at(k));
        EXPECT_FALSE(w.ChBoxRech(k)->isChecked());
        // Only the tenth box, "Autres", has a help tag; it lists the fields that box searches.
        EXPECT_EQ(w.ChBoxRech(k)->toolTip().isEmpty(), k != 9) << k;
    }
    EXPECT_EQ(w.ChBoxRech(9)->toolTip(), QStringLiteral("Site Web, Rue, Rue2, Fonction, Email"));
}

TEST_F(WinMainLayoutTest, BevelButtonsCarryTheirSymbolsSizesAndHelpTags)
{
    WinMain &w = Fenetre();
    struct Cas
    {
        QToolButton *b;
        const char *symbol;
        // Compared with the font's pixel size.
        int points;
        QString tag;
    } cas[] = {
        {w.BevButtEvnt, "⧲", 10, Ui::AvecMenuVariantes(Localisation::Btn_Evnt_HT())},
        {w.BevButtCopiEmail, "@", 10, Localisation::Btn_CopiEmail_HT()},
        {w.BevButtChiAff, "€", 10, Ui::AvecMenuVariantes(Localisation::Btn_ChifAff_HT())},
        {w.BevButtEditFichCP, "✍", 14, Ui::AvecMenuVariantes(Localisation::Btn_EditFich_HT())},
        {w.BevButtDelFichCP, "-", 10, Localisation::Btn_Del_HT()},
        {w.BevButtAddFichCP, "+", 10, Ui::AvecMenuVariantes(Localisation::Btn_Add_LcolDef_HT())},
        {w.BevButtInitFiltr, "X", 9, Ui::AvecMenuVariantes(Localisation::Btn_InitCherch_HT())},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.b->objectName().toStdString());
        EXPECT_EQ(c.b->text(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(c.b->font().pixelSize(), c.points);
        EXPECT_EQ(c.b->toolTip(), c.tag);
        // Reached by Tab; a click leaves the focus where it was.
        EXPECT_EQ(c.b->focusPolicy(), Qt::TabFocus);
    }
    EXPECT_EQ(
        w.BevButtCopiEmail->toolTip(),
        QStringLiteral(
            "Copier tous les emails des fiches sélectionnées (presser la touche Maj pour inverser "
            "le choix des préférences de copier seulement le 1er email de chaque fiche ou non)"));
    EXPECT_EQ(w.LabelEtatListe->font().pixelSize(), 10);

    // A click does not latch: only the window that a button mirrors sets its pressed state.
    w.show();
    EXPECT_FALSE(w.BevButtEvnt->Value());
    // Enabled so that the click reaches the button; a disabled button ignores mouse clicks.
    w.BevButtEvnt->setEnabled(true);
    QTest::mouseClick(w.BevButtEvnt, Qt::LeftButton);
    EXPECT_FALSE(w.BevButtEvnt->Value());
    // Once set from code, a click leaves the pressed state as it was set.
    w.BevButtEvnt->SetValue(true);
    QTest::mouseClick(w.BevButtEvnt, Qt::LeftButton);
    EXPECT_TRUE(w.BevButtEvnt->Value());
}

TEST_F(WinMainLayoutTest, ControlsWithoutTextHaveAFrenchAccessibleName)
{
    WinMain &w = Fenetre();
    for (QWidget *c :
         {static_cast<QWidget *>(w.ListboxFichCP), static_cast<QWidget *>(w.ProgWheelListe),
          static_cast<QWidget *>(w.TextFieldCherch), static_cast<QWidget *>(w.PopMenuChRang),
          static_cast<QWidget *>(w.PopMenuMarques), static_cast<QWidget *>(w.SegCtrlChType)})
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
    // The search block's logic is no widget: its controls lie on the content like the others.
    static_assert(!std::is_base_of_v<QWidget, SearchControls>);
    EXPECT_EQ(w.Contenu()->findChild<QWidget *>(QStringLiteral("SearchControls")), nullptr);
    for (QWidget *c :
         {static_cast<QWidget *>(w.TextFieldCherch), static_cast<QWidget *>(w.BevButtInitFiltr),
          static_cast<QWidget *>(w.PushButtFiltr), static_cast<QWidget *>(w.PopMenuChRang),
          static_cast<QWidget *>(w.SegCtrlChType), static_cast<QWidget *>(w.PopMenuMarques),
          static_cast<QWidget *>(w.ChBoxRech(0)), static_cast<QWidget *>(w.ChBoxRech(9))})
        EXPECT_EQ(c->parentWidget(), w.Contenu()) << c->objectName().toStdString();
}

// The status label shows text: a screen reader reads that text, whatever it becomes, and learns
// what the label is from its description.
TEST_F(WinMainLayoutTest, StatusLabelIsReadByItsText)
{
    WinMain &w = Fenetre();
    QAccessibleInterface *etat = QAccessible::queryAccessibleInterface(w.LabelEtatListe);
    ASSERT_NE(etat, nullptr);
    for (const QString &texte :
         {Localisation::Txt_Attente(), Store::TexteEtatListe(12, 1234, 2024)}) {
        w.LabelEtatListe->setText(texte);
        EXPECT_EQ(etat->text(QAccessible::Name), texte);
    }
    // After the loop the label holds the last text set, the list's status.
    EXPECT_TRUE(etat->text(QAccessible::Name).startsWith(QStringLiteral("12 / 1 234 ")))
        << etat->text(QAccessible::Name).toStdString();
    EXPECT_EQ(etat->text(QAccessible::Description), QStringLiteral("État de la liste"));

    // Every label of the window that shows text, the interface-blocking marks included.
    int labels = 0;
    for (QLabel *l : w.findChildren<QLabel *>()) {
        if (l->text().isEmpty())
            continue;
        ++labels;
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(l);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text(QAccessible::Name), l->text()) << l->objectName().toStdString();
    }
    // More than one label counts, so labels other than the status label are covered.
    EXPECT_GT(labels, 1);
}

TEST_F(WinMainLayoutTest, TabOrderRunsFromTheListThroughTheSearchBlockRowByRow)
{
    WinMain &w = Fenetre();
    QList<QWidget *> attendu = {
        w.ListboxFichCP,     w.BevButtCopiEmail, w.BevButtEvnt,      w.BevButtChiAff,
        w.BevButtEditFichCP, w.BevButtDelFichCP, w.BevButtAddFichCP, w.TextFieldCherch,
        w.BevButtInitFiltr,  w.ChBoxRech(0),     w.ChBoxRech(1),     w.ChBoxRech(2),
        w.ChBoxRech(3),      w.PopMenuChRang,    w.PushButtFiltr,    w.ChBoxRech(4),
        w.ChBoxRech(5),      w.ChBoxRech(6),     w.ChBoxRech(7),     w.PopMenuMarques};
    // Each segment of the type control is a stop of its own, after the brands menu; then box 9
    // comes before box 8, since on their row box 9 sits left of box 8 (x 408 against 520).
    for (int i = 0; i < w.SegCtrlChType->segmentCount(); ++i)
        attendu.append(w.SegCtrlChType->segment(i));
    attendu << w.ChBoxRech(9) << w.ChBoxRech(8);
    // The order in which the focus chain meets them, starting at the list.
    QList<QWidget *> vus;
    QWidget *cur = w.ListboxFichCP;
    // Walks the focus chain from the list, keeping only the first meeting of each expected widget
    // and skipping the others, so only their relative order is checked; the 500-step cap ends the
    // walk if some widget is never met, since the chain loops back on itself.
    for (int pas = 0; pas < 500 && vus.size() < attendu.size();
         ++pas, cur = cur->nextInFocusChain())
        if (attendu.contains(cur) && !vus.contains(cur))
            vus.append(cur);
    EXPECT_EQ(vus, attendu);
}

// The four flags read, going by the cases' results, as left, top, right and bottom, over a 660x400
// design size: the all-locked list at 700x450 grows by 40 and 50; the bottom-locked label at
// 900x350 moves up by 50 and ignores the width; right and bottom locks at 661x401 move by one
// pixel each way; top-left locks alone keep a control fixed at any size; and at the design size
// nothing changes.
TEST(WinMainLayoutArithmetic, AnchoredTable)
{
    using WinMainLayout::Locks;
    struct Cas
    {
        QRect design;
        Locks locks;
        QSize now;
        QRect want;
    } cas[] = {
        {{20, 14, 620, 263}, {true, true, true, true}, {700, 450}, {20, 14, 660, 313}},
        {{94, 283, 410, 20}, {true, false, false, true}, {900, 350}, {94, 233, 410, 20}},
        {{620, 283, 20, 19}, {false, false, true, true}, {661, 401}, {621, 284, 20, 19}},
        {{0, 0, 16, 16}, {true, true, false, false}, {2000, 2000}, {0, 0, 16, 16}},
        {{20, 312, 136, 22}, {true, false, true, true}, {660, 400}, {20, 312, 136, 22}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(WinMainLayout::Anchored(c.design, c.locks, c.now), c.want);
}

} // namespace

} // namespace tst_winmain_layout
