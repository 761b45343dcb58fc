// The events window: opening filled and scrolled to today, its geometry, editing a text (and
// Escape), marking, re-dating with Alt, adding an event (from the "+" button and from a record),
// deleting and purging with the questions answered, and what reaches the events file.
#include "donnees.h"
#include "fichetest.h"
#include "principalefactice.h"
#include "startedfixture.h"
#include "suiviavis.h"
#include "testsupport.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/session.h"
#include "ui/modifierbutton.h"
#include "windows/wincalend.h"
#include "windows/winevnts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace tst_winevnts {

using EventsWindow::CoordEvntsValide;
using Store::LignEvnt;
using testsupport::dh;

namespace {

const QString kCoche = QStringLiteral("✓");
const QString kRond = QStringLiteral("◦");

Fiche FicheDe(const QString &nom)
{
    Fiche f;
    f.setCP_NomFich(nom);
    f.setCPEtsNom(u'\t' + nom);
    return f;
}

class WinEvntsTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        ASSERT_TRUE(m_base.isValid());
        static_cast<AppSettings &>(theApp()) = AppSettings();
        theApp().DossBdD = m_base.path() + u'/';
        theApp().NoFormDate = 1;
        // The last second of a year: the lines of today, of the days after it and of the
        // birthdays must not move to the next day while a test runs, and the days after it lie
        // in the next year (the dates the tests choose, in 2031, stay to come).
        Fncts::SetClock(QDateTime(QDate(2029, 12, 31), QTime(23, 59, 59)));
        m_aujourdhui = DateHeure::Maintenant().AMidi();

        BaseDonnees &bd = testsupport::Donnees(Session::Instance());
        bd = BaseDonnees();
        bd.Fiches = {FicheDe(QStringLiteral("Acme")), FicheDe(QStringLiteral("Bricoles"))};
        // One person of Bricoles was born on today's day: a birthday line for today.
        Fiche &b = bd.Fiches[1];
        b.setCPPersPrenom(QStringLiteral("\tZoé"));
        b.setCPPersNom(QStringLiteral("\tMartin"));
        b.setCPPersFnct(QStringLiteral("\t"));
        b.setCPPersDateId(QStringLiteral("\t0"));
        bd.TabDateNaiss = {
            DateHeure::FromParts(1980, m_aujourdhui.date.month(), m_aujourdhui.date.day())};

        // The main window's "⧲" button follows the window; its closing and its changes each call
        // for an enabling pass.
        m_avis = std::make_unique<testsupport::SuiviAvis>(WinEvnts::Avis(), m_bouton, m_enablings);
        Ui::FenetreBase::LancerQuit = [this] { ++m_quits; };
        WinEvnts::ModifiersAtDialogClose = [this] { return m_modsFinQuestion; };
        WinCalend::Remplacant = [this](const DateHeure &propose) {
            m_proposes.append(propose);
            return m_choix;
        };
    }

    void TearDown() override
    {
        if (WinEvnts *w = WinEvnts::Existing())
            w->FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_avis.reset();
        Ui::FenetreBase::LancerQuit = nullptr;
        WinCalend::Remplacant = nullptr;
        WinEvnts::ModifiersAtDialogClose = nullptr;
        theApp().DrapOkQuit = false;
        StartedProgramTest::TearDown();
    }

    // Appends an event to the session's event lists.
    void Evnt(const DateHeure &jour, const QString &texte, bool important = false, int noFiche = -1)
    {
        BaseDonnees &bd = testsupport::Donnees(Session::Instance());
        bd.TbEvntChM.append(important);
        bd.TbEvntDate.append(jour);
        bd.TbEvntTxt.append(texte);
        bd.TbEvntNoF.append(noFiche);
    }

    DateHeure Jour(int decalage) const
    {
        return DateHeure(m_aujourdhui.date.addDays(decalage), QTime(12, 0));
    }

    BaseDonnees &Bd() { return testsupport::Donnees(Session::Instance()); }
    // What the window is given of the test's session.
    static LiensSession Liens() { return Session::Instance().Liens(); }
    WinEvnts &Ouvrir()
    {
        WinEvnts &w = WinEvnts::Instance(Liens());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // Every cell the list shows, row by row.
    static QList<QStringList> Cellules(WinEvnts &w)
    {
        QList<QStringList> lignes;
        for (int r = 0; r < w.ListCount(); ++r) {
            QStringList cellules;
            for (int c = 0; c < EvntListModel::NbColonnes; ++c)
                cellules << w.Modele()->data(w.Modele()->index(r, c)).toString();
            lignes << cellules;
        }
        return lignes;
    }

    // The row showing event e (its text when no event has that number).
    int LigneEvnt(WinEvnts &w, int e)
    {
        for (int r = 0; r < w.ListCount(); ++r)
            if (w.Modele()->ligne(r).NoEvnt == e)
                return r;
        return -1;
    }
    int LigneTexte(WinEvnts &w, const QString &texte)
    {
        for (int r = 0; r < w.ListCount(); ++r)
            if (w.Modele()->ligne(r).Texte == texte)
                return r;
        return -1;
    }
    void Selectionner(WinEvnts &w, const QList<int> &rows)
    {
        w.ListboxEvnt->clearSelection();
        for (int r : rows)
            w.ListboxEvnt->selectionModel()->select(
                w.Modele()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QPoint CentreCellule(WinEvnts &w, int row, int column)
    {
        w.ListboxEvnt->scrollTo(w.Modele()->index(row, column));
        return w.ListboxEvnt->visualRect(w.Modele()->index(row, column)).center();
    }
    QByteArray FichierEvnts() const
    {
        QFile f(m_base.path() + u'/' + DbNames::DossParametres + u'/' + DbNames::FichEvnts);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_base;
    DateHeure m_aujourdhui;
    bool m_bouton = false;
    std::unique_ptr<testsupport::SuiviAvis> m_avis;
    int m_enablings = 0;
    int m_quits = 0;
    testsupport::PrincipaleFactice m_principale;
    Qt::KeyboardModifiers m_modsFinQuestion = Qt::NoModifier;
    QList<DateHeure> m_proposes;
    std::optional<DateHeure> m_choix;
};

} // namespace

TEST(EventsWindowGeometry, SavedGeometryAcceptedOrReplaced)
{
    const QSize ecran(1280, 800);
    struct Case
    {
        WinCoord c;
        bool valide;
    };
    const Case cases[] = {
        {{400, 200, 400, 260}, true},
        {{0, 0, 360, 160}, true}, // the smallest, at the top left (the frame is fitted in later)
        {{-1, 200, 400, 260}, false},
        {{400, -1, 400, 260}, false},
        {{400, 200, 359, 260}, false},
        {{400, 200, 400, 159}, false},
        {{880, 200, 400, 260}, true},  // reaches the right edge exactly
        {{881, 200, 400, 260}, false}, // one pixel past it (a second screen on the right)
        {{400, 540, 400, 260}, true},
        {{400, 541, 400, 260}, false},
        {{0, 0, 0, 0}, false},                // nothing saved yet
        {{2147483647, 200, 400, 260}, false}, // no sum wraps
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.c[0] << "," << c.c[1] << "," << c.c[2] << "," << c.c[3]);
        EXPECT_EQ(CoordEvntsValide(c.c, ecran), c.valide);
    }
}

TEST(EventsWindowTexts, DeletionQuestionIsTheCataloguesAndNamesTheEvent)
{
    EXPECT_EQ(Localisation::Txt_SurEffEvnt(),
              QStringLiteral("Êtes-vous sûr de vouloir supprimer cet événement ?"));
    EXPECT_EQ(EventsWindow::QuestionSuppEvnt(),
              QStringLiteral("Êtes-vous sûr de vouloir supprimer cet événement ?\n"
                             "Presser Maj tout en cliquant “Ne pas supprimer” pour annuler."));
    LignEvnt l;
    l.DateTxt = QStringLiteral("05/03/2026");
    l.Texte = QStringLiteral("Relance devis");
    EXPECT_EQ(EventsWindow::ExplicationSuppEvnt(l), QStringLiteral("05/03/2026 Relance devis"));
}

TEST_F(WinEvntsTest, OpensFilledScrolledToTodayWithItsControls)
{
    // Sixty past events push the today line far down the list.
    for (int k = 60; k >= 1; --k)
        Evnt(Jour(-k), QStringLiteral("Passé %1").arg(k));
    Evnt(Jour(30), QStringLiteral("Salon"), true, 0);
    for (int k = 31; k <= 50; ++k)
        Evnt(Jour(k), QStringLiteral("Futur %1").arg(k));

    WinEvnts &w = Ouvrir();
    EXPECT_TRUE(m_bouton);
    EXPECT_GE(m_enablings, 1);
    EXPECT_EQ(theApp().WevntCoord, EventsWindow::kCoordDefaut);
    EXPECT_EQ(w.size(), QSize(400, 260));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Événements"));

    // 81 events, today, and the birthday of today.
    ASSERT_EQ(w.ListCount(), 83);
    const Store::TrouveAujDhui t = Store::ChercheAujDhui(w.Modele()->lignes());
    ASSERT_EQ(t.Ligne, 60);
    EXPECT_EQ(t.Cle, m_aujourdhui.date.toString(u"yyyy-MM-dd"));
    EXPECT_EQ(w.ListboxEvnt->ScrollPosition(), 58);
    EXPECT_TRUE(w.ListboxEvnt->selectionModel()->selectedRows().isEmpty());
    // Rows of one day keep their build order: today, then the birthday.
    EXPECT_EQ(w.Modele()->ligne(61).Marque, QStringLiteral("☆"));
    EXPECT_EQ(w.Modele()->ligne(61).Texte, QStringLiteral("Zoé Martin (Bricoles)"));
    EXPECT_EQ(w.Modele()->ligne(62).Marque, kCoche);

    // Scrolled away and back by "☀︎"; "Trier" keeps the order.
    w.ListboxEvnt->SetScrollPosition(0);
    w.BevButtAujDhui->click();
    EXPECT_EQ(w.ListboxEvnt->ScrollPosition(), 58);
    EXPECT_EQ(w.ScrollAujDhui(false), t.Cle);

    // A rebuild that does not scroll to today keeps the top row, and clears the selection.
    w.ListboxEvnt->SetScrollPosition(10);
    w.ListboxEvnt->selectRow(12);
    w.FaireListeEvnts(false);
    EXPECT_EQ(w.ListboxEvnt->ScrollPosition(), 10);
    EXPECT_TRUE(w.ListboxEvnt->selectionModel()->selectedRows().isEmpty());

    // Every control carries its name; those without words, a French accessible name. The focus
    // sink, which a user never acts on, is kept from screen readers and has none.
    for (const char *nom :
         {"ListboxEvnt", "BevButtAddEvnt", "BevButtDelEvnt", "BevButtEvFichCP", "CanvFocus",
          "BevButtAujDhui", "PushButtTrier", "BevButtEvAfWM", "LabBlockUI"}) {
        SCOPED_TRACE(nom);
        QWidget *c = w.findChild<QWidget *>(QLatin1String(nom));
        ASSERT_NE(c, nullptr);
        if (qstrcmp(nom, "PushButtTrier") != 0 && qstrcmp(nom, "LabBlockUI") != 0) {
            EXPECT_EQ(c->accessibleName().isEmpty(), qstrcmp(nom, "CanvFocus") == 0);
        }
    }
    EXPECT_EQ(w.PushButtTrier->text(), QStringLiteral("Trier"));
    EXPECT_TRUE(w.BevButtDelEvnt->toolTip().contains(kRond));
    QHeaderView *h = w.ListboxEvnt->horizontalHeader();
    EXPECT_EQ(h->sectionSize(0), 20);
    EXPECT_EQ(h->sectionSize(1), 90);
    for (int c = 3; c < 6; ++c)
        EXPECT_TRUE(w.ListboxEvnt->isColumnHidden(c));
}

TEST_F(WinEvntsTest, GeometryKeptAtCloseAndRefusedWhileCommandsAreOff)
{
    theApp().WevntCoord = {100, 120, 500, 300};
    WinEvnts &w = Ouvrir();
    EXPECT_EQ(w.size(), QSize(500, 300));
    w.resize(520, 310);

    Fncts::SetJobRunning(true);
    const int bips = Fncts::BeepCount();
    EXPECT_FALSE(w.close());
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_TRUE(m_bouton);
    Fncts::SetJobRunning(false);

    // A quit that reaches this window first hands over to the main window's quit sequence.
    EXPECT_TRUE(w.Event_CancelClose(true));
    EXPECT_EQ(m_quits, 1);

    EXPECT_TRUE(w.close());
    QApplication::processEvents();
    EXPECT_FALSE(m_bouton);
    EXPECT_EQ(theApp().WevntCoord[2], 520);
    EXPECT_EQ(theApp().WevntCoord[3], 310);

    // Closed is closed, even before the window object is gone: the next use opens a new one
    // where and as large as the last one was.
    EXPECT_EQ(WinEvnts::Existing(), nullptr);
    WinEvnts &w2 = Ouvrir();
    EXPECT_TRUE(w2.isVisible());
    EXPECT_EQ(WinEvnts::Existing(), &w2);
    EXPECT_TRUE(m_bouton);
    EXPECT_EQ(w2.size(), QSize(520, 310));
    EXPECT_EQ(QList<int>({w2.x(), w2.y()}),
              QList<int>({theApp().WevntCoord[0], theApp().WevntCoord[1]}));
}

TEST_F(WinEvntsTest, EditingATextStoresItCleanedAndEscapeKeepsTheOld)
{
    Evnt(Jour(3), QStringLiteral("Appeler"));
    WinEvnts &w = Ouvrir();
    const int r = LigneEvnt(w, 0);
    ASSERT_GE(r, 0);
    const QModelIndex ix = w.Modele()->index(r, 2);

    // Typed, then Escape: neither the row nor the event changes.
    w.ListboxEvnt->setCurrentIndex(ix);
    w.ListboxEvnt->edit(ix);
    auto *ed = qobject_cast<QLineEdit *>(w.ListboxEvnt->indexWidget(ix));
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(w.MemTxtCell, QStringLiteral("Appeler"));
    ed->setText(QStringLiteral("Autre chose"));
    QTest::keyClick(ed, Qt::Key_Escape);
    EXPECT_EQ(w.Modele()->ligne(r).Texte, QStringLiteral("Appeler"));
    EXPECT_EQ(Bd().TbEvntTxt[0], QStringLiteral("Appeler"));

    struct Case
    {
        QString tape;
        QString garde;
        int bips;
    };
    const QString long61 = QString(61, u'x');
    const Case cases[] = {
        {QStringLiteral("Rappeler Zoé"), QStringLiteral("Rappeler Zoé"), 0},
        {long61, QString(60, u'x'), 1},
        {QStringLiteral("a\tb\nc"), QStringLiteral("abc"), 1},
        {QStringLiteral("abc"), QStringLiteral("abc"), 0}, // unchanged: stored again, no beep
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tape.toStdString());
        w.ListboxEvnt->setCurrentIndex(ix);
        w.ListboxEvnt->edit(ix);
        auto *e = qobject_cast<QLineEdit *>(w.ListboxEvnt->indexWidget(ix));
        ASSERT_NE(e, nullptr);
        e->setText(c.tape);
        const int bips = Fncts::BeepCount();
        w.FinEdition();
        EXPECT_EQ(Fncts::BeepCount(), bips + c.bips);
        EXPECT_EQ(w.Modele()->ligne(r).Texte, c.garde);
        EXPECT_EQ(Bd().TbEvntTxt[0], c.garde);
    }

    // The today line keeps its text; a change of letter case alone is let through.
    const int auj = Store::ChercheAujDhui(w.Modele()->lignes()).Ligne;
    const QModelIndex ia = w.Modele()->index(auj, 2);
    for (const auto &[tape, garde, bips] :
         {std::tuple{QStringLiteral("Demain"), QStringLiteral("Aujourd'hui"), 1},
          std::tuple{QStringLiteral("AUJOURD'HUI"), QStringLiteral("AUJOURD'HUI"), 0}}) {
        w.ListboxEvnt->setCurrentIndex(ia);
        w.ListboxEvnt->edit(ia);
        auto *e = qobject_cast<QLineEdit *>(w.ListboxEvnt->indexWidget(ia));
        ASSERT_NE(e, nullptr);
        e->setText(tape);
        const int b0 = Fncts::BeepCount();
        w.FinEdition();
        EXPECT_EQ(Fncts::BeepCount(), b0 + bips);
        EXPECT_EQ(w.Modele()->ligne(auj).Texte, garde);
    }
    EXPECT_EQ(Bd().TbEvntTxt.size(), 1);
}

TEST_F(WinEvntsTest, DoubleClickMarksAndUnmarks)
{
    Evnt(Jour(3), QStringLiteral("Appeler"));
    WinEvnts &w = Ouvrir();
    const int r = LigneEvnt(w, 0);
    const QPoint p = CentreCellule(w, r, 0);
    QTest::mouseClick(w.ListboxEvnt->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(w.ListboxEvnt->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(w.Modele()->ligne(r).Marque, kCoche);
    EXPECT_TRUE(Bd().TbEvntChM[0]);
    w.ListboxEvnt_DoubleClick();
    EXPECT_EQ(w.Modele()->ligne(r).Marque, kRond);
    EXPECT_FALSE(Bd().TbEvntChM[0]);

    // Refused with a beep: the today line, no selection, commands off.
    const int auj = Store::ChercheAujDhui(w.Modele()->lignes()).Ligne;
    int bips = Fncts::BeepCount();
    Selectionner(w, {auj});
    w.ListboxEvnt_DoubleClick();
    Selectionner(w, {});
    w.ListboxEvnt_DoubleClick();
    Selectionner(w, {r});
    Fncts::SetJobRunning(true);
    w.ListboxEvnt_DoubleClick();
    Fncts::SetJobRunning(false);
    EXPECT_EQ(Fncts::BeepCount(), bips + 3);
    EXPECT_EQ(w.Modele()->ligne(auj).Marque, QStringLiteral("☀︎"));
    EXPECT_FALSE(Bd().TbEvntChM[0]);
}

// Where the window manager keeps Alt+click, a row's context menu (a right-click on any of its
// cells, the Menu key or Shift+F10 on the current cell) offers the same change of date: its one
// item runs the Alt-click on the row's date cell.
TEST_F(WinEvntsTest, TheRowsContextMenuRedatesAsTheAltClickDoes)
{
    Evnt(Jour(3), QStringLiteral("Appeler"));
    Evnt(Jour(5), QStringLiteral("Relancer"));
    WinEvnts &w = Ouvrir();
    auto menu = [] {
        QMenu *m = nullptr;
        return QTest::qWaitFor(
                   [&m] { return (m = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                   5000)
                   ? m
                   : nullptr;
    };
    const struct
    {
        int evnt;
        bool clavier;
        Qt::Key touche;
        DateHeure choix;
    } cas[] = {
        {0, false, Qt::Key_unknown, dh(2031, 5, 17)},
        {1, true, Qt::Key_Menu, dh(2032, 6, 18)},
        {0, true, Qt::Key_F10, dh(2033, 7, 19)},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(int(c.touche));
        const int r = LigneEvnt(w, c.evnt);
        m_choix = c.choix;
        m_proposes.clear();
        if (c.clavier) {
            w.ListboxEvnt->setCurrentIndex(w.Modele()->index(r, EvntListModel::ColTexte));
            QTest::keyClick(w.ListboxEvnt, c.touche,
                            c.touche == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
            const QPoint p = CentreCellule(w, r, EvntListModel::ColTexte);
            QTest::mouseClick(w.windowHandle(), Qt::RightButton, {},
                              w.ListboxEvnt->viewport()->mapTo(&w, p));
        }
        QMenu *m = menu();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->actions().size(), 1);
        EXPECT_EQ(m->actions().at(0)->text(), Localisation::Var_ModifDate());
        if (!c.clavier)
            QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_proposes.isEmpty(); }, 5000));
        EXPECT_EQ(Bd().TbEvntDate[c.evnt], c.choix);
        EXPECT_EQ(w.Modele()->ligne(r).DateTxt, Store::DateHeureToTxt(c.choix, 1, 0));
    }
    // The today line: the same beep as its Alt-click, and no picker.
    const int bips = Fncts::BeepCount();
    m_proposes.clear();
    w.ListboxEvnt->setCurrentIndex(
        w.Modele()->index(Store::ChercheAujDhui(w.Modele()->lignes()).Ligne, 0));
    QTest::keyClick(w.ListboxEvnt, Qt::Key_Menu);
    QMenu *m = menu();
    ASSERT_NE(m, nullptr);
    QTest::keyClick(m, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Fncts::BeepCount() == bips + 1; }, 5000));
    EXPECT_TRUE(m_proposes.isEmpty());
}

TEST_F(WinEvntsTest, AltClickOnTheDateRedatesInPlace)
{
    Evnt(Jour(3), QStringLiteral("Appeler"));
    Evnt(Jour(5), QStringLiteral("Relancer"));
    WinEvnts &w = Ouvrir();
    const int r = LigneEvnt(w, 0);
    m_choix = dh(2031, 5, 17, 9, 30);
    QTest::mouseClick(w.ListboxEvnt->viewport(), Qt::LeftButton, Qt::AltModifier,
                      CentreCellule(w, r, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_proposes.isEmpty(); }, 5000));
    EXPECT_EQ(m_proposes.first(), Jour(3));
    EXPECT_EQ(Bd().TbEvntDate[0], dh(2031, 5, 17));
    EXPECT_EQ(w.Modele()->ligne(r).DateTxt, Store::DateHeureToTxt(dh(2031, 5, 17), 1, 0));
    EXPECT_EQ(w.Modele()->ligne(r).CleDate(), QStringLiteral("2031-05-17"));
    EXPECT_EQ(LigneEvnt(w, 0), r); // stays until the next sort
    w.PushButtTrier->click();
    EXPECT_EQ(LigneEvnt(w, 0), w.ListCount() - 1);
    // Pressed again with every row in order: no row moves, the selected one stays selected.
    const auto ordre = [&w] {
        QStringList o;
        for (int k = 0; k < w.ListCount(); ++k)
            o << QStringLiteral("%1 %2")
                     .arg(w.Modele()->ligne(k).NoEvnt)
                     .arg(w.Modele()->ligne(k).CleDate());
        return o;
    };
    const QStringList trie = ordre();
    w.ListboxEvnt->selectRow(LigneEvnt(w, 1));
    w.PushButtTrier->click();
    EXPECT_EQ(ordre(), trie);
    ASSERT_EQ(w.ListboxEvnt->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(w.ListboxEvnt->selectionModel()->selectedRows().first().row(), LigneEvnt(w, 1));

    // Cancelled: nothing changes. Today's date: a beep and no picker. Without Alt: no picker.
    m_choix.reset();
    m_proposes.clear();
    w.ListboxEvnt_CellClick(LigneEvnt(w, 1), 1, 5, 300);
    EXPECT_EQ(m_proposes.size(), 1);
    EXPECT_EQ(Bd().TbEvntDate[1], Jour(5));
    const int bips = Fncts::BeepCount();
    w.ListboxEvnt_CellClick(Store::ChercheAujDhui(w.Modele()->lignes()).Ligne, 1, 5, 300);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    QTest::mouseClick(w.ListboxEvnt->viewport(), Qt::LeftButton, {},
                      CentreCellule(w, LigneEvnt(w, 1), 1));
    QApplication::processEvents();
    EXPECT_EQ(m_proposes.size(), 1);
}

TEST_F(WinEvntsTest, AddingFromARecordStoresTheTextItShowsThroughEscape)
{
    Evnt(Jour(3), QStringLiteral("Appeler"));
    Bd().NoFiche = 0; // the record shown in the record window
    WinEvnts &w = Ouvrir();
    m_choix = dh(2031, 5, 17, 9, 30);
    w.AjoutEvnt(Bd().NoFiche, true);

    ASSERT_EQ(m_proposes.size(), 1);
    EXPECT_EQ(m_proposes.first(), Store::DateProposeeEvnt(DateHeure::Maintenant()));
    ASSERT_EQ(Bd().TbEvntTxt.size(), 2);
    EXPECT_EQ(Bd().TbEvntNoF[1], 0);
    EXPECT_EQ(Bd().TbEvntDate[1], dh(2031, 5, 17));
    EXPECT_EQ(Bd().TbEvntTxt[1], QStringLiteral("Acme "));
    const int r = LigneEvnt(w, 1);
    EXPECT_EQ(r, w.ListCount() - 1); // sorted to its day's place
    EXPECT_EQ(w.Modele()->ligne(r).Marque, kRond);
    ASSERT_TRUE(w.ListboxEvnt->EnEdition());
    auto *ed = qobject_cast<QLineEdit *>(w.ListboxEvnt->indexWidget(w.Modele()->index(r, 2)));
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->text(), QStringLiteral("Acme "));
    QTest::keyClick(ed, Qt::Key_Escape);
    EXPECT_EQ(w.Modele()->ligne(r).Texte, Bd().TbEvntTxt[1]);
    EXPECT_GE(m_enablings, 2);

    // The list and the file say the same.
    Session::Instance().SauvEvnts();
    const QByteArray f = FichierEvnts();
    EXPECT_TRUE(f.contains(" \t 2031-05-17 12:00:00 \t Acme  \t Acme\r\n")) << f.constData();
    EXPECT_TRUE(f.contains("Appeler"));

    // A cancelled picker adds nothing.
    m_choix.reset();
    w.AjoutEvnt(1, true);
    EXPECT_EQ(Bd().TbEvntTxt.size(), 2);
}

TEST_F(WinEvntsTest, PlusButtonAsksWhichRecordToLink)
{
    struct Case
    {
        int noFiche;      // the record shown
        int selectionnee; // the record list's first selected row's record
        int reponse;
        bool ajoute;
        int lien;
        QString question;
    };
    const QString lie = QStringLiteral("L'événement sera lié à la fiche “Bricoles”.\nContinuer ?");
    const QString nonLie = Localisation::Txt_EvntNonLieB();
    const Case cases[] = {
        {1, -1, 1, true, 1, lie},
        {1, 0, 3, true, -1, lie}, // "Ne pas lier"
        {1, -1, 2, false, -1, lie},
        {-1, 1, 1, true, 1, lie}, // no record shown: the list's selected row
        {-1, -1, 1, true, -1, nonLie},
        {-1, -1, 2, false, -1, nonLie},
        {-2, -1, 0, true, -1, nonLie}, // during a deletion no record is linked
    };
    WinEvnts &w = Ouvrir();
    m_choix = dh(2031, 1, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.noFiche << " " << c.selectionnee << " " << c.reponse);
        testsupport::resetFakeUi();
        Bd().NoFiche = c.noFiche;
        m_principale.ficheSelectionnee = c.selectionnee;
        testsupport::fakeUi().answers = {c.reponse};
        const qsizetype avant = Bd().TbEvntNoF.size();
        const int bips = Fncts::BeepCount();
        w.BevButtAddEvnt->click();
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().dialogs.first().message, c.question);
        ASSERT_EQ(Bd().TbEvntNoF.size(), avant + (c.ajoute ? 1 : 0));
        if (c.ajoute) {
            EXPECT_EQ(Bd().TbEvntNoF.last(), c.lien);
        }
        w.FinEdition();
    }
}

TEST_F(WinEvntsTest, DeletingSelectedEventsAsksForEachFromTheBottom)
{
    for (int k = 1; k <= 6; ++k)
        Evnt(Jour(k), QStringLiteral("E%1").arg(k - 1));
    WinEvnts &w = Ouvrir();
    ASSERT_EQ(w.ListCount(), 8);

    // Events 1 and 4, both "Supprimer"; the bottom one is asked about first.
    Selectionner(w, {LigneEvnt(w, 1), LigneEvnt(w, 4)});
    testsupport::fakeUi().answers = {1, 1};
    w.BevButtDelEvnt->click();
    const auto &d = testsupport::fakeUi().dialogs;
    ASSERT_EQ(d.size(), 2);
    EXPECT_TRUE(d[0].explanation.endsWith(QStringLiteral(" E4")));
    EXPECT_TRUE(d[1].explanation.endsWith(QStringLiteral(" E1")));
    EXPECT_EQ(d[0].message, EventsWindow::QuestionSuppEvnt());
    EXPECT_EQ(Bd().TbEvntTxt, (QStringList{"E0", "E2", "E3", "E5"}));
    ASSERT_EQ(w.ListCount(), 6);
    for (int r = 0; r < w.ListCount(); ++r) {
        const LignEvnt &l = w.Modele()->ligne(r);
        if (l.NoEvnt >= 0) {
            EXPECT_EQ(Bd().TbEvntTxt[l.NoEvnt], l.Texte);
        }
    }
    EXPECT_EQ(testsupport::fakeUi().sounds.count(QStringLiteral("Whit")), 2);
    // The row that followed the bottom-most removed event joins the selection.
    const QModelIndexList sel = w.ListboxEvnt->selectionModel()->selectedRows();
    ASSERT_EQ(sel.size(), 1);
    EXPECT_EQ(w.Modele()->ligne(sel.first().row()).Texte, QStringLiteral("E5"));

    // Shift held on "Ne pas supprimer": nothing goes, the rows stay selected.
    testsupport::resetFakeUi();
    Selectionner(w, {LigneEvnt(w, 0), LigneEvnt(w, 1), LigneEvnt(w, 2)});
    testsupport::fakeUi().answers = {2};
    m_modsFinQuestion = Qt::ShiftModifier;
    const int enablings = m_enablings;
    w.BevButtDelEvnt->click();
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(Bd().TbEvntTxt.size(), 4);
    EXPECT_EQ(w.ListboxEvnt->selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(m_enablings, enablings);

    // "Supprimer tous": one question, one sound.
    testsupport::resetFakeUi();
    m_modsFinQuestion = Qt::NoModifier;
    testsupport::fakeUi().answers = {3};
    w.BevButtDelEvnt->click();
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().sounds.count(QStringLiteral("Whit")), 1);
    EXPECT_EQ(Bd().TbEvntTxt, (QStringList{"E5"}));
    EXPECT_EQ(w.ListCount(), 3);

    // The today line alone: a beep, no question, it stays.
    testsupport::resetFakeUi();
    Selectionner(w, {Store::ChercheAujDhui(w.Modele()->lignes()).Ligne});
    const int bips = Fncts::BeepCount();
    w.BevButtDelEvnt->click();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(w.ListCount(), 3);

    // Written only by the session's save.
    EXPECT_TRUE(FichierEvnts().isEmpty());
    Session::Instance().SauvEvnts();
    const QByteArray f = FichierEvnts();
    EXPECT_TRUE(f.contains("E5"));
    EXPECT_FALSE(f.contains("E0"));
}

TEST_F(WinEvntsTest, RowsPutInAgainDuringTheQuestionsGiveTheSameDeletion)
{
    // The rows asked about leave the list the window shows, whether it is still the one asked
    // about (the rows removed in place) or was put in again meanwhile (a copy of the same rows):
    // the same rows, events and selection either way.
    struct Resultat
    {
        QStringList lignes, evnts, selection;
    };
    WinEvnts &w = Ouvrir();
    const auto supprimer = [this, &w](bool remplacer) {
        Bd().TbEvntChM.clear();
        Bd().TbEvntDate.clear();
        Bd().TbEvntTxt.clear();
        Bd().TbEvntNoF.clear();
        for (int k = 1; k <= 6; ++k)
            Evnt(Jour(k), QStringLiteral("E%1").arg(k - 1));
        w.FaireListeEvnts(false);
        EXPECT_EQ(w.ListCount(), 8);
        Selectionner(w, {LigneEvnt(w, 1), LigneEvnt(w, 4)});
        const Fncts::UiHooks avant = Fncts::CurrentUiHooks();
        Fncts::UiHooks h = avant;
        h.dialogBox = [&w, remplacer](const Fncts::DialogRequest &) {
            if (remplacer) {
                QList<LignEvnt> copie;
                for (const LignEvnt &l : w.Modele()->lignes())
                    copie.append(l);
                w.Modele()->setLignesTelles(copie);
            }
            return 1;
        };
        Fncts::SetUiHooks(h);
        w.BevButtDelEvnt->click();
        Fncts::SetUiHooks(avant);
        Resultat r;
        for (int k = 0; k < w.ListCount(); ++k)
            r.lignes << QStringLiteral("%1 %2 %3")
                            .arg(w.Modele()->ligne(k).NoEvnt)
                            .arg(w.Modele()->ligne(k).Texte, w.Modele()->ligne(k).CleDate());
        r.evnts = Bd().TbEvntTxt;
        for (const QModelIndex &ix : w.ListboxEvnt->selectionModel()->selectedRows())
            r.selection << w.Modele()->ligne(ix.row()).Texte;
        return r;
    };
    const Resultat surPlace = supprimer(false);
    const Resultat copie = supprimer(true);
    EXPECT_EQ(surPlace.evnts, (QStringList{"E0", "E2", "E3", "E5"}));
    EXPECT_EQ(surPlace.lignes.size(), 6);
    EXPECT_EQ(surPlace.selection, QStringList{"E5"});
    EXPECT_EQ(copie.lignes, surPlace.lignes);
    EXPECT_EQ(copie.evnts, surPlace.evnts);
    EXPECT_EQ(copie.selection, surPlace.selection);
}

TEST_F(WinEvntsTest, PurgeTakesOldEventsByModifier)
{
    Evnt(Jour(-2), QStringLiteral("Vieux"));
    Evnt(Jour(-1), QStringLiteral("Hier important"), true);
    Evnt(Jour(-1), QStringLiteral("Hier"));
    Evnt(Jour(0), QStringLiteral("Aujourd'hui même"));
    struct Case
    {
        Qt::KeyboardModifiers mods;
        QStringList restent;
        int questions;
    };
    const Case cases[] = {
        {Qt::AltModifier, {"Hier important", "Aujourd'hui même"}, 2},
        {Qt::AltModifier | Qt::ControlModifier, {"Aujourd'hui même"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mods));
        testsupport::resetFakeUi();
        Bd().TbEvntChM = {false, true, false, false};
        Bd().TbEvntDate = {Jour(-2), Jour(-1), Jour(-1), Jour(0)};
        Bd().TbEvntTxt = {"Vieux", "Hier important", "Hier", "Aujourd'hui même"};
        Bd().TbEvntNoF = {-1, -1, -1, -1};
        WinEvnts &w = Ouvrir();
        w.FaireListeEvnts(true);
        Selectionner(w, {0, 1});
        testsupport::fakeUi().answers = QList<int>(c.questions, 1);
        w.BevButtDelEvnt_Action(c.mods);
        EXPECT_EQ(testsupport::fakeUi().dialogs.size(), c.questions);
        EXPECT_EQ(Bd().TbEvntTxt, c.restent);
        // Every row but the one that followed the bottom-most removed event is deselected.
        EXPECT_EQ(w.ListboxEvnt->selectionModel()->selectedRows().size(), 1);
    }
}

TEST_F(WinEvntsTest, RowsOutOfStepWithTheListsBeepAndAreSkipped)
{
    Evnt(Jour(1), QStringLiteral("A"));
    Evnt(Jour(2), QStringLiteral("B"));
    WinEvnts &w = Ouvrir();
    // The lists lost their last event behind the list's back.
    Bd().TbEvntChM.removeLast();
    Bd().TbEvntDate.removeLast();
    Bd().TbEvntTxt.removeLast();
    Bd().TbEvntNoF.removeLast();
    const int r = LigneEvnt(w, 1);
    Selectionner(w, {r});
    int bips = Fncts::BeepCount();
    w.ListboxEvnt_DoubleClick();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    w.ListboxEvnt_CellClick(r, 1, 5, 300);
    EXPECT_EQ(Fncts::BeepCount(), bips + 2);
    EXPECT_TRUE(m_proposes.isEmpty());
    w.BevButtDelEvnt->click();
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(Bd().TbEvntTxt, (QStringList{"A"}));
}

TEST_F(WinEvntsTest, OpeningTheLinkedRecord)
{
    Evnt(Jour(1), QStringLiteral("Lié"), false, 1);
    Evnt(Jour(2), QStringLiteral("Libre"));
    WinEvnts &w = Ouvrir();
    Selectionner(w, {LigneEvnt(w, 0)});
    w.BevButtEvFichCP->click();
    // The birthday line opens its person's record.
    Selectionner(w, {LigneTexte(w, QStringLiteral("Zoé Martin (Bricoles)"))});
    w.BevButtEvFichCP->click();
    EXPECT_EQ(m_principale.fichesOuvertes, (QList<int>{1, 1}));
    const int bips = Fncts::BeepCount();
    Selectionner(w, {LigneEvnt(w, 1)});
    w.BevButtEvFichCP->click();
    Selectionner(w, {});
    w.BevButtEvFichCP->click();
    EXPECT_EQ(Fncts::BeepCount(), bips + 2);
    EXPECT_EQ(m_principale.fichesOuvertes.size(), 2);
}

// Behind a box of the program (here its guard: a question up in another window) or while a job
// runs, the button shows no record in the record window, whichever way it is pressed: it beeps
// once and opens nothing. Once the commands are back it opens the record.
TEST_F(WinEvntsTest, TheLinkedRecordIsNotOpenedBehindABoxNorWhileAJobRuns)
{
    Evnt(Jour(1), QStringLiteral("Lié"), false, 1);
    WinEvnts &w = Ouvrir();
    Selectionner(w, {LigneEvnt(w, 0)});
    const struct
    {
        const char *quoi;
        std::function<void()> presser;
    } presses[] = {
        {"clicked by code", [&w] { w.BevButtEvFichCP->click(); }},
        {"pressed by a screen reader",
         [&w] {
             QAccessible::queryAccessibleInterface(w.BevButtEvFichCP)
                 ->actionInterface()
                 ->doAction(QAccessibleActionInterface::pressAction());
         }},
        {"its handler called", [&w] { w.BevButtEvFichCP_Action({}); }},
    };
    for (const bool job : {false, true}) {
        for (const auto &p : presses) {
            SCOPED_TRACE(std::string(job ? "a job running, " : "a box up, ") + p.quoi);
            std::optional<Fncts::ModalGuard> boite;
            if (job)
                Fncts::SetJobRunning(true);
            else
                boite.emplace();
            const int bips = Fncts::BeepCount();
            p.presser();
            EXPECT_EQ(Fncts::BeepCount(), bips + 1);
            EXPECT_TRUE(m_principale.fichesOuvertes.isEmpty());
            Fncts::SetJobRunning(false);
        }
    }
    w.BevButtEvFichCP->click();
    EXPECT_EQ(m_principale.fichesOuvertes, QList<int>{1});
}

// A rebuild of a long list is prepared on a worker: the commands (and with them the list) stay
// off until its rows are in, and the list then shows exactly what a rebuild here shows (rows,
// order, scroll position, no selection), also when the lists changed meanwhile.
TEST_F(WinEvntsTest, RebuildOnAWorkerShowsWhatARebuildHereShows)
{
    for (int i = 0; i < 80; ++i)
        Evnt(Jour(i * 7 % 120 - 60), QStringLiteral("Évènement %1").arg(i * 13 % 80), i % 3 == 0,
             i % 4 == 0 ? 0 : -1);
    WinEvnts &w = Ouvrir();
    const struct
    {
        const char *quoi;
        bool scroll;
        int colonne;
        Qt::SortOrder ordre;
        bool changeEntreTemps; // an event's text changes while the worker runs
    } cases[] = {
        {"scrolled to today, by date", true, EvntListModel::ColDate, Qt::AscendingOrder, false},
        {"top row kept, by text descending", false, EvntListModel::ColTexte, Qt::DescendingOrder,
         false},
        {"an event changed meanwhile", false, EvntListModel::ColDate, Qt::AscendingOrder, true},
    };
    struct Etat
    {
        QList<QStringList> lignes;
        int haut = -1;
        int selection = 0;
    };
    const auto etat = [&w] {
        Etat e;
        e.lignes = Cellules(w);
        e.haut = w.ListboxEvnt->ScrollPosition();
        e.selection = int(w.ListboxEvnt->selectionModel()->selectedRows().size());
        return e;
    };
    const int seuil = WinEvnts::SeuilEnFond;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        w.Modele()->sort(c.colonne, c.ordre);

        WinEvnts::SeuilEnFond = 0;
        w.ListboxEvnt->SetScrollPosition(20);
        w.ListboxEvnt->selectRow(5);
        w.FaireListeEvnts(c.scroll);
        ASSERT_TRUE(w.ReconstructionEnCours());
        EXPECT_FALSE(Fncts::DrapMenu());
        if (c.changeEntreTemps)
            Bd().TbEvntTxt[3] = QStringLiteral("Changé");
        ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
        EXPECT_TRUE(Fncts::DrapMenu());
        const Etat enFond = etat();

        WinEvnts::SeuilEnFond = std::numeric_limits<int>::max();
        w.ListboxEvnt->SetScrollPosition(20);
        w.ListboxEvnt->selectRow(5);
        w.FaireListeEvnts(c.scroll);
        EXPECT_FALSE(w.ReconstructionEnCours());
        const Etat ici = etat();

        EXPECT_EQ(enFond.lignes, ici.lignes);
        EXPECT_EQ(enFond.haut, ici.haut);
        EXPECT_EQ(enFond.selection, 0);
        EXPECT_EQ(ici.selection, 0);
        if (c.changeEntreTemps) {
            bool vu = false;
            for (const QStringList &l : enFond.lignes)
                vu = vu || l.contains(QStringLiteral("Changé"));
            EXPECT_TRUE(vu);
        }
    }
    WinEvnts::SeuilEnFond = seuil;
}

// The window's opening fills a long list from a worker as a rebuild does: the window is shown at
// once, empty, the commands off until the rows are in. It then shows exactly what a fill here
// shows (rows, order, scroll position, selection, the row being edited), also when the record
// window's "⧲" opened it (the event is added once the rows are in, never lost) and when "☀︎" was
// clicked during a rebuild that keeps the top row.
TEST_F(WinEvntsTest, OpeningFilledFromAWorkerShowsWhatAFillHereShows)
{
    for (int i = 0; i < 80; ++i)
        Evnt(Jour(i * 7 % 120 - 60), QStringLiteral("Évènement %1").arg(i * 13 % 80), i % 3 == 0,
             i % 4 == 0 ? 0 : -1);
    const BaseDonnees depart = Bd();
    m_choix = dh(2031, 5, 17, 9, 30);
    struct Etat
    {
        QList<QStringList> lignes;
        QStringList evnts;
        int haut = -1;
        QList<int> selection;
        int courante = -1;
        bool edition = false;
    };
    const auto etat = [this] {
        WinEvnts &w = *WinEvnts::Existing();
        Etat e;
        e.lignes = Cellules(w);
        for (qsizetype k = 0; k < Bd().TbEvntTxt.size(); ++k)
            e.evnts << QStringLiteral("%1 %2 %3 %4")
                           .arg(Bd().TbEvntTxt[k], Bd().TbEvntDate[k].date.toString(Qt::ISODate))
                           .arg(Bd().TbEvntChM[k])
                           .arg(Bd().TbEvntNoF[k]);
        e.haut = w.ListboxEvnt->ScrollPosition();
        for (const QModelIndex &ix : w.ListboxEvnt->selectionModel()->selectedRows())
            e.selection << ix.row();
        e.courante = w.ListboxEvnt->currentIndex().row();
        e.edition = w.ListboxEvnt->EnEdition();
        return e;
    };
    const struct
    {
        const char *quoi;
        std::function<void()> action; // right after the opening, while the rows are being built
        bool ajout;
    } cases[] = {
        {"opened", [] {}, false},
        {"the record window's ⧲", [] { WinEvnts::Instance(Liens()).AjoutEvnt(0, true); }, true},
        {"the window's + with no record to link",
         [] {
             testsupport::fakeUi().answers = {1};
             WinEvnts::Instance(Liens()).BevButtAddEvnt->click();
         },
         true},
        {"☀︎ during a rebuild keeping the top row",
         [] {
             WinEvnts &w = WinEvnts::Instance(Liens());
             w.ListboxEvnt->SetScrollPosition(5);
             w.FaireListeEvnts(false);
             w.BevButtAujDhui_Action({});
         },
         false},
    };
    const int seuil = WinEvnts::SeuilEnFond;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        Etat etats[2];
        for (const bool enFond : {true, false}) {
            Bd() = depart;
            Bd().NoFiche = -1;
            m_principale.ficheSelectionnee = -1;
            testsupport::resetFakeUi();
            WinEvnts::SeuilEnFond = enFond ? 0 : std::numeric_limits<int>::max();
            WinEvnts &w = WinEvnts::Instance(Liens());
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(m_bouton);
            EXPECT_EQ(w.ReconstructionEnCours(), enFond);
            if (enFond) {
                // Shown at once, empty, the commands off.
                EXPECT_EQ(w.ListCount(), 0);
                EXPECT_FALSE(Fncts::DrapMenu());
            }
            c.action();
            if (enFond && c.ajout) {
                // The date is asked at once; the event waits for the rows.
                EXPECT_EQ(m_proposes.size(), 1);
                EXPECT_EQ(Bd().TbEvntTxt.size(), depart.TbEvntTxt.size());
            }
            ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
            EXPECT_TRUE(Fncts::DrapMenu());
            EXPECT_EQ(Bd().TbEvntTxt.size(), depart.TbEvntTxt.size() + (c.ajout ? 1 : 0));
            etats[enFond ? 0 : 1] = etat();
            m_proposes.clear();
            w.FermerSansQuestion();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(WinEvnts::Existing(), nullptr);
        }
        const Etat &enFond = etats[0], &ici = etats[1];
        EXPECT_EQ(enFond.lignes, ici.lignes);
        EXPECT_EQ(enFond.evnts, ici.evnts);
        EXPECT_EQ(enFond.haut, ici.haut);
        EXPECT_EQ(enFond.selection, ici.selection);
        EXPECT_EQ(enFond.courante, ici.courante);
        EXPECT_EQ(enFond.edition, ici.edition);
        EXPECT_EQ(enFond.edition, c.ajout);
        EXPECT_EQ(enFond.lignes.size(), 82 + (c.ajout ? 1 : 0));
    }
    WinEvnts::SeuilEnFond = seuil;
}

// Closing the window while its rows are being built closes it at once (only its own fill held
// the commands off): the fill is dropped, the commands come back, and an event whose date was
// chosen meanwhile still goes into the event lists.
TEST_F(WinEvntsTest, ClosedDuringItsFillKeepsTheEventChosenMeanwhile)
{
    for (int i = 0; i < 10; ++i)
        Evnt(Jour(i), QStringLiteral("E%1").arg(i));
    const int seuil = WinEvnts::SeuilEnFond;
    WinEvnts::SeuilEnFond = 0;
    m_choix = dh(2031, 5, 17);
    WinEvnts &w = WinEvnts::Instance(Liens());
    w.AjoutEvnt(1, true);
    ASSERT_TRUE(w.ReconstructionEnCours());
    EXPECT_EQ(Bd().TbEvntTxt.size(), 10);
    const int bips = Fncts::BeepCount();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(Fncts::BeepCount(), bips);
    EXPECT_FALSE(m_bouton);
    EXPECT_TRUE(Fncts::DrapMenu());
    EXPECT_EQ(WinEvnts::Existing(), nullptr);
    ASSERT_EQ(Bd().TbEvntTxt.size(), 11);
    EXPECT_EQ(Bd().TbEvntNoF.last(), 1);
    EXPECT_EQ(Bd().TbEvntDate.last(), dh(2031, 5, 17));
    EXPECT_EQ(Bd().TbEvntTxt.last(), QStringLiteral("Bricoles "));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A job of the program's own still refuses the close, fill or not.
    Fncts::SetJobRunning(true);
    WinEvnts &w2 = WinEvnts::Instance(Liens());
    ASSERT_TRUE(w2.ReconstructionEnCours());
    EXPECT_FALSE(w2.close());
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    Fncts::SetJobRunning(false);
    ASSERT_TRUE(QTest::qWaitFor([&w2] { return !w2.ReconstructionEnCours(); }, 5000));
    EXPECT_EQ(w2.ListCount(), 13);
    WinEvnts::SeuilEnFond = seuil;
}

// The fill on a worker and a job of the program's own overlap: the commands stay off until both
// have ended, whichever ends first, and the window's close stays refused while the job runs.
TEST_F(WinEvntsTest, CommandsComeBackOnlyWhenTheFillAndTheJobHaveBothEnded)
{
    for (int i = 0; i < 10; ++i)
        Evnt(Jour(i), QStringLiteral("E%1").arg(i));
    const int seuil = WinEvnts::SeuilEnFond;
    WinEvnts::SeuilEnFond = 0;
    for (const bool fillEndsFirst : {true, false}) {
        SCOPED_TRACE(fillEndsFirst ? "the fill ends first" : "the job ends first");
        ASSERT_TRUE(Fncts::DrapMenu());
        // The job starts before the fill when the fill is to outlive it.
        if (!fillEndsFirst)
            Fncts::SetJobRunning(true);
        WinEvnts &w = WinEvnts::Instance(Liens());
        ASSERT_TRUE(w.ReconstructionEnCours());
        if (fillEndsFirst) {
            Fncts::SetJobRunning(true);
            ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
            EXPECT_FALSE(Fncts::DrapMenu());
            EXPECT_FALSE(w.close());
            Fncts::SetJobRunning(false);
        } else {
            Fncts::SetJobRunning(false);
            ASSERT_TRUE(w.ReconstructionEnCours());
            EXPECT_FALSE(Fncts::DrapMenu());
            ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
        }
        EXPECT_TRUE(Fncts::DrapMenu());
        EXPECT_EQ(w.ListCount(), 12);
        w.FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(WinEvnts::Existing(), nullptr);
    }
    WinEvnts::SeuilEnFond = seuil;
}

// A long list filled from a worker has the room its header sections take made present by a
// second run before the rows go in. Three openings in a row show what a fill here shows. Closed,
// its lists changed, or an event added, after any number of turns of the event loop (during either
// run or once the rows are in), the window closes with the commands back, shows the changed lists,
// or has the new event's row, opened for editing.
TEST_F(WinEvntsTest, FillWithTheHeaderRoomMadeAheadAtAnyTurn)
{
    for (int i = 0; i < 40; ++i)
        Evnt(Jour(i * 7 % 90 - 45), QStringLiteral("E%1").arg(i), i % 5 == 0);
    const BaseDonnees depart = Bd();
    const int seuil = WinEvnts::SeuilEnFond;
    const int seuilSections = WinEvnts::SeuilSectionsAvance;
    const auto fermer = [](WinEvnts &w) {
        w.FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    WinEvnts::SeuilEnFond = std::numeric_limits<int>::max();
    QList<QStringList> attendues;
    int hautAttendu = -1;
    {
        WinEvnts &w = WinEvnts::Instance(Liens());
        attendues = Cellules(w);
        hautAttendu = w.ListboxEvnt->ScrollPosition();
        fermer(w);
    }
    ASSERT_EQ(attendues.size(), 42);

    WinEvnts::SeuilEnFond = 0;
    WinEvnts::SeuilSectionsAvance = 0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        WinEvnts &w = WinEvnts::Instance(Liens());
        ASSERT_TRUE(w.ReconstructionEnCours());
        ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
        EXPECT_EQ(Cellules(w), attendues);
        EXPECT_EQ(w.ListboxEvnt->ScrollPosition(), hautAttendu);
        EXPECT_TRUE(Fncts::DrapMenu());
        fermer(w);
    }

    m_choix = dh(2031, 5, 17);
    enum class Action { Fermer, Changer, Ajouter };
    for (const Action action : {Action::Fermer, Action::Changer, Action::Ajouter}) {
        for (int tours = 0;; ++tours) {
            SCOPED_TRACE(testing::Message() << int(action) << " after " << tours);
            Bd() = depart;
            WinEvnts &w = WinEvnts::Instance(Liens());
            for (int t = 0; t < tours && w.ReconstructionEnCours(); ++t)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
            const bool pendant = w.ReconstructionEnCours();
            if (action == Action::Ajouter) {
                w.AjoutEvnt(1, true);
                ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
                EXPECT_TRUE(Fncts::DrapMenu());
                ASSERT_EQ(Bd().TbEvntTxt.size(), depart.TbEvntTxt.size() + 1);
                EXPECT_EQ(Bd().TbEvntDate.last(), dh(2031, 5, 17));
                EXPECT_EQ(w.ListCount(), attendues.size() + 1);
                EXPECT_TRUE(w.ListboxEvnt->EnEdition());
                fermer(w);
            } else if (action == Action::Changer) {
                Bd().TbEvntTxt[3] = QStringLiteral("Changé");
                ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
                EXPECT_TRUE(Fncts::DrapMenu());
                QList<QStringList> changees = attendues;
                for (QStringList &l : changees)
                    if (l.value(EvntListModel::ColNoEvnt) == QStringLiteral("3"))
                        l[EvntListModel::ColTexte] = QStringLiteral("Changé");
                EXPECT_EQ(Cellules(w), pendant ? changees : attendues);
                fermer(w);
            } else {
                EXPECT_TRUE(w.close());
                EXPECT_EQ(WinEvnts::Existing(), nullptr);
                EXPECT_FALSE(m_bouton);
                EXPECT_TRUE(Fncts::DrapMenu());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            if (!pendant)
                break;
            ASSERT_LT(tours, 5000);
        }
    }
    WinEvnts::SeuilEnFond = seuil;
    WinEvnts::SeuilSectionsAvance = seuilSections;
}

// A fill from a worker refuses the commands at once and greys them in a pass of the event loop's
// next turn. The enabling pass that gives them back comes once the rows are in (it reads their
// count for "-" and "✍"), though it waits for their paint. A window closed while that pass waits
// goes without it (its close makes its own pass).
TEST_F(WinEvntsTest, EnablingPassAfterAFillFromAWorkerSeesTheRows)
{
    for (int i = 0; i < 10; ++i)
        Evnt(Jour(i), QStringLiteral("E%1").arg(i));
    const int seuil = WinEvnts::SeuilEnFond;
    WinEvnts::SeuilEnFond = 0;
    struct Passe
    {
        bool commandes;
        int lignes;
        bool fenetrePeinte;
    };
    // Shared with the connection, which the window's close at the test's end may still call.
    const auto liste = std::make_shared<QList<Passe>>();
    const auto peinte = std::make_shared<bool>(false);
    QList<Passe> &passes = *liste;
    const auto passe = [liste, peinte] {
        const WinEvnts *w = WinEvnts::Existing();
        liste->append({Fncts::DrapMenu(), w ? w->ListCount() : -1, *peinte});
    };
    QObject::connect(&WinEvnts::Avis(), &Ui::AvisFenetre::etatChange, m_avis.get(), passe);
    QObject::connect(&WinEvnts::Avis(), &Ui::AvisFenetre::ouverte, m_avis.get(),
                     [passe](bool ouverte) {
                         if (!ouverte)
                             passe();
                     });
    WinEvnts &w = WinEvnts::Instance(Liens());
    ASSERT_TRUE(w.ReconstructionEnCours());
    // Told when the window paints (its list's paint comes from the window's).
    struct Temoin : QObject
    {
        std::shared_ptr<bool> peinte;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *peinte = true;
            return false;
        }
    } temoin;
    temoin.peinte = peinte;
    w.installEventFilter(&temoin);
    // The commands are refused at once; the pass that greys them waits for the event loop's next
    // turn and the window's first paint.
    EXPECT_FALSE(Fncts::DrapMenu());
    EXPECT_TRUE(passes.isEmpty());
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_TRUE(passes.isEmpty());
    ASSERT_TRUE(
        QTest::qWaitFor([&passes] { return !passes.isEmpty() && passes.last().commandes; }, 5000));
    for (const Passe &p : std::as_const(passes))
        EXPECT_TRUE(p.commandes || (p.fenetrePeinte && p.lignes == 0));
    w.removeEventFilter(&temoin);
    EXPECT_EQ(passes.last().lignes, 12);
    EXPECT_EQ(w.ListCount(), 12);

    // A rebuild, and the window closed as soon as its rows are in.
    w.FaireListeEvnts(true);
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.ReconstructionEnCours(); }, 5000));
    const qsizetype avant = passes.size();
    w.FermerSansQuestion();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WinEvnts::Existing(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_GT(passes.size(), avant);
    EXPECT_TRUE(passes.last().commandes);
    EXPECT_EQ(passes.last().lignes, -1);
    WinEvnts::SeuilEnFond = seuil;
}

// A new event's row takes the place the list's sort gives it: inserted there when the rows are in
// that order, the rows put in again sorted when one was re-dated in place. Either way the list
// ends as the sort of the rows with it appended, the new row alone selected, current and opened
// for editing, on every sort the list may have.
TEST_F(WinEvntsTest, AddedRowTakesTheSortsPlace)
{
    for (int i = 0; i < 40; ++i)
        Evnt(Jour(i * 7 % 90 - 30), QStringLiteral("Évènement %1").arg(i * 13 % 40), i % 3 == 0);
    const BaseDonnees depart = Bd();
    m_choix = dh(2026, 1, 1);
    const struct
    {
        const char *quoi;
        int colonne;
        Qt::SortOrder ordre;
        bool redate; // a row re-dated in place first: the rows are no longer in order
    } cases[] = {
        {"by date", EvntListModel::ColDate, Qt::AscendingOrder, false},
        {"by date, descending", EvntListModel::ColDate, Qt::DescendingOrder, false},
        {"by text", EvntListModel::ColTexte, Qt::AscendingOrder, false},
        {"by mark, descending", EvntListModel::ColMarque, Qt::DescendingOrder, false},
        {"a row re-dated in place", EvntListModel::ColDate, Qt::AscendingOrder, true},
    };
    const auto cles = [](const QList<LignEvnt> &l) {
        QStringList c;
        for (const LignEvnt &r : l)
            c << QStringLiteral("%1|%2|%3").arg(r.Texte, r.CleDate()).arg(r.NoEvnt);
        return c;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        Bd() = depart;
        WinEvnts &w = Ouvrir();
        w.Modele()->sort(c.colonne, c.ordre);
        if (c.redate) {
            m_choix = dh(2040, 1, 1);
            w.ListboxEvnt_CellClick(LigneEvnt(w, 3), EvntListModel::ColDate, 5, 300);
            m_choix = dh(2026, 1, 1);
        }
        Selectionner(w, {1, 2, 7});
        w.ListboxEvnt->setCurrentIndex(w.Modele()->index(7, EvntListModel::ColMarque));
        QList<LignEvnt> attendu = w.Modele()->lignes();

        w.AjoutEvnt(-1, false);
        const int e = int(Bd().TbEvntTxt.size()) - 1;
        const int r = LigneEvnt(w, e);
        ASSERT_GE(r, 0);
        attendu.append(w.Modele()->ligne(r));
        Store::TrierLignesEvnts(attendu, c.colonne, c.ordre == Qt::AscendingOrder);
        EXPECT_EQ(cles(w.Modele()->lignes()), cles(attendu));
        const QModelIndexList sel = w.ListboxEvnt->selectionModel()->selectedRows();
        ASSERT_EQ(sel.size(), 1);
        EXPECT_EQ(sel.first().row(), r);
        EXPECT_EQ(w.ListboxEvnt->currentIndex(), w.Modele()->index(r, EvntListModel::ColTexte));
        EXPECT_TRUE(w.ListboxEvnt->EnEdition());
        w.FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace tst_winevnts
