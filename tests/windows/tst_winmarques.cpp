// The brands window: its pure rules (saved geometry and widths, the row selected after a
// deletion) and the dialog itself, offscreen: filling from a record's brands text, the check
// rules, names cleaned as they are typed, adding and deleting rows, the access-file column, and
// every way out (OK writes the brand list file only when the list changed; Cancel, Escape and
// the close box change nothing; each gives the commands back).

#include "windows/winmarques.h"

#include "donnees.h"
#include "headerdrag.h"
#include "modalhelper.h"
#include "testfiles.h"
#include "testsupport.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/session.h"
#include "store/marques.h"
#include "ui/columnwidths.h"
#include "ui/dialogs.h"
#include "ui/modifierbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace tst_winmarques {

using namespace Brands;

namespace {

const QString kBase = Store::MarqueBase.toString();

// ---- pure rules ------------------------------------------------------------------------------

TEST(BrandsWindowRules, SavedGeometry)
{
    const QSize ecran(1280, 800);
    const struct
    {
        const char *nom;
        WinCoord saved;
        WinCoord attendu;
    } cases[] = {
        {"first use: all zero", {0, 0, 0, 0}, kCoordDefaut},
        {"smallest accepted", {10, 0, 300, 160}, {10, 0, 300, 160}},
        {"Top below 0", {10, -1, 300, 160}, kCoordDefaut},
        {"Width 299", {10, 38, 299, 160}, kCoordDefaut},
        {"Height 159", {10, 38, 300, 159}, kCoordDefaut},
        {"Left below 0", {-1, 60, 400, 260}, kCoordDefaut},
        {"right edge on the screen's", {880, 60, 400, 260}, {880, 60, 400, 260}},
        {"right edge one pixel past", {881, 60, 400, 260}, kCoordDefaut},
        {"bottom edge one pixel past", {10, 541, 400, 260}, kCoordDefaut},
        {"sums that would overflow 16 bits", {30000, 60, 30000, 260}, kCoordDefaut},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoordAUtiliser(c.saved, ecran), c.attendu) << c.nom;
}

TEST(BrandsWindowRules, SavedColumnWidthsNeedFiveEntries)
{
    EXPECT_TRUE(LargeColAcceptee(QStringLiteral("22,100,200,0,0")));
    EXPECT_FALSE(LargeColAcceptee(QStringLiteral("22,100,200")));
    EXPECT_FALSE(LargeColAcceptee(QString()));
}

TEST(BrandsWindowRules, RowSelectedAfterADeletion)
{
    EXPECT_EQ(LigneApresSuppression(-1, 3), -1); // nothing removed
    EXPECT_EQ(LigneApresSuppression(1, 3), 1);   // the row that followed
    EXPECT_EQ(LigneApresSuppression(3, 3), 2);   // the removed rows were at the end
    EXPECT_EQ(LigneApresSuppression(0, 0), -1);
}

// ---- the dialog --------------------------------------------------------------------------------

class WinMarquesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        testsupport::resetFakeUi();
        Ui::FileDialogSeam::clear();
        Fncts::SetShowUrlHook([this](const QString &url) { m_urls << url; });
        App &app = Session::Instance().Settings();
        app.DossBdD = m_dir.path() + u'/';
        app.Sfx = false;
        app.WmarqCoord = {0, 0, 0, 0};
        app.LargeColListMarq.clear();
        BaseDonnees &bd = testsupport::Donnees(Session::Instance());
        bd.TabMarques = {kBase, QStringLiteral("Ford"), QStringLiteral("Fordson")};
        bd.TabMarqFich = {QString(), Acces(QStringLiteral("ford/.htaccess")),
                          Acces(QStringLiteral("gone/.htaccess"))};
        bd.MarquesIllisibles = false;
        bd.MarquesEcritureEchouee = false;
        ASSERT_TRUE(QDir().mkpath(Acces(QStringLiteral("ford"))));
        writeBytes(Acces(QStringLiteral("ford/.htaccess")), "H\r\n");
        // The main window's brand pop-up is rebuilt with "Toutes marques" selected.
        QObject::connect(&Session::Instance().Avis(), &AvisSession::marquesChangees, &m_suivi,
                         [this] { m_pops << QString(); });
    }
    void TearDown() override
    {
        Fncts::SetShowUrlHook(nullptr);
        Ui::FileDialogSeam::clear();
    }

    QString Acces(const QString &nom) const { return m_dir.path() + QStringLiteral("/www/") + nom; }
    QString Fichier() const
    {
        return m_dir.path() + QStringLiteral("/@@_Parametres/ListeMarques.txt");
    }

    // Opens the dialog for text, lets act do what the user would, and answers the result.
    QString Ouvrir(const QString &texte, std::function<void(WinMarques *)> act)
    {
        uitest::whenShown<WinMarques>(std::move(act));
        const QString r = WinMarques::SelectMarques(Session::Instance().Liens(), texte);
        EXPECT_EQ(WinMarques::Existing(), nullptr);
        EXPECT_EQ(Fncts::ModalDepth(), 0) << "commands not given back";
        return r;
    }

    QTemporaryDir m_dir;
    QStringList m_urls;
    QStringList m_pops;
    QObject m_suivi; // the connections end with the test
};

TEST_F(WinMarquesTest, EveryControlNamedAndThePathsShown)
{
    QPoint lieu;
    Ouvrir(QString(), [this, &lieu](WinMarques *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Marques"));
        for (const char *nom : {"ListboxMarques", "PushButtValFerme", "PushButtAnnuler",
                                "BevButtAddMarque", "BevButtDelMarque", "CanvFocus", "LabBlockUI"})
            EXPECT_NE(w->findChild<QWidget *>(QString::fromLatin1(nom)), nullptr) << nom;
        for (QWidget *c : {static_cast<QWidget *>(w->ListboxMarques),
                           static_cast<QWidget *>(w->BevButtAddMarque),
                           static_cast<QWidget *>(w->BevButtDelMarque)})
            EXPECT_FALSE(c->accessibleName().isEmpty()) << qPrintable(c->objectName());
        // The focus sink, which a user never acts on, is kept from screen readers: no name.
        EXPECT_TRUE(w->CanvFocus->accessibleName().isEmpty());
        EXPECT_EQ(w->PushButtValFerme->text(), QStringLiteral("Ok"));
        EXPECT_EQ(w->PushButtAnnuler->text(), QStringLiteral("Annuler"));
        // The default place, moved in just enough for the frame to lie on the screen.
        EXPECT_EQ(w->size(), QSize(460, 260));
        const QRect dispo = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(dispo.contains(w->frameGeometry()));
        // 400 + 460 passes the right edge of the test's 800-pixel screen: moved left, no more.
        EXPECT_LE(std::abs(w->pos().y() - 60), 12);
        EXPECT_LE(dispo.right() - w->frameGeometry().right(), 12);
        lieu = w->pos();
        EXPECT_EQ(w->ListboxMarques->headerItem()->text(ColNom), QStringLiteral("Marques"));
        EXPECT_TRUE(w->ListboxMarques->header()->isSectionHidden(ColSlot));
        EXPECT_TRUE(w->ListboxMarques->header()->isSectionHidden(ColLibre));
        ASSERT_EQ(w->NbLignes(), 3);
        EXPECT_EQ(w->NomLigne(0), kBase + QStringLiteral(" Marque de base"));
        EXPECT_TRUE(w->EstBase(0));
        EXPECT_FALSE(w->EstBase(1));
        EXPECT_EQ(w->CheminLigne(1), Acces(QStringLiteral("ford/.htaccess")));
        EXPECT_FALSE(w->Ligne(1)->font(ColChemin).italic());
        EXPECT_TRUE(w->Ligne(2)->font(ColChemin).italic()); // its file is gone
        EXPECT_EQ(w->TpDerElt, Acces(QStringLiteral("ford/.htaccess")));
        EXPECT_TRUE(w->BevButtDelMarque->isEnabled());
        EXPECT_FALSE(Fncts::DrapMenu());
        w->PushButtAnnuler->click();
    });
    const WinCoord &garde = Session::Instance().Settings().WmarqCoord;
    EXPECT_LE((QPoint(garde[0], garde[1]) - lieu).manhattanLength(), 4);
    EXPECT_EQ(QSize(garde[2], garde[3]), QSize(460, 260));
}

// The record's text checks its brands' rows (and the base row); the answer per way out.
TEST_F(WinMarquesTest, SelectMarquesInAndOut)
{
    const struct
    {
        const char *nom;
        const char *texte;
        QList<bool> coches; // rows base, Ford, Fordson when shown
        bool ok;
        const char *resultat;
    } cases[] = {
        {"empty, cancelled", "", {false, false, false}, false, ""},
        {"empty, OK", "", {false, false, false}, true, ""},
        {"one brand without the base: both checked",
         "Ford",
         {true, true, false},
         true,
         "⊂  ⊃    Ford"},
        {"the base alone", "⊂  ⊃", {true, false, false}, true, "⊂  ⊃"},
        {"letter case ignored", "⊂  ⊃    fordSON", {true, false, true}, true, "⊂  ⊃    Fordson"},
        {"unknown name kept by Cancel",
         "⊂  ⊃    Opel",
         {true, false, false},
         false,
         "⊂  ⊃    Opel"},
        {"unknown name dropped by OK", "⊂  ⊃    Opel", {true, false, false}, true, "⊂  ⊃"},
        {"twice: Cancel keeps both", "Ford    Ford", {true, true, false}, false, "Ford    Ford"},
        {"twice: OK once", "Ford    Ford", {true, true, false}, true, "⊂  ⊃    Ford"},
    };
    for (const auto &c : cases) {
        const QString r = Ouvrir(QString::fromUtf8(c.texte), [&c](WinMarques *w) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(w->Cochee(i), c.coches.at(i)) << c.nom << " row " << i;
            (c.ok ? w->PushButtValFerme : w->PushButtAnnuler)->click();
        });
        EXPECT_EQ(r, QString::fromUtf8(c.resultat)) << c.nom;
    }
    // Checks alone never write the brand list file.
    EXPECT_FALSE(QFileInfo::exists(Fichier()));
    EXPECT_TRUE(m_pops.isEmpty());
}

// Every way out but OK leaves the text, the lists and the file as they were, and gives the
// commands back.
TEST_F(WinMarquesTest, EveryOtherWayOutChangesNothing)
{
    const QStringList marques = Session::Instance().Bd().TabMarques;
    const std::function<void(WinMarques *)> sorties[] = {
        [](WinMarques *w) { w->PushButtAnnuler->click(); },
        [](WinMarques *w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](WinMarques *w) { w->close(); },
    };
    for (const auto &sortie : sorties) {
        const QString r = Ouvrir(QStringLiteral("Ford"), [&sortie](WinMarques *w) {
            w->BevButtAddMarque_Action(Qt::NoModifier);
            w->ListboxMarques->FinirEdition();
            w->Ligne(3)->setText(ColNom, QStringLiteral("Opel"));
            w->Ligne(1)->setSelected(true);
            w->BevButtDelMarque_Action(Qt::NoModifier);
            sortie(w);
        });
        EXPECT_EQ(r, QStringLiteral("Ford"));
        EXPECT_EQ(Session::Instance().Bd().TabMarques, marques);
        EXPECT_FALSE(QFileInfo::exists(Fichier()));
    }
}

TEST_F(WinMarquesTest, CheckRules)
{
    Ouvrir(QString(), [](WinMarques *w) {
        auto cocher = [w](int row, bool on, Qt::KeyboardModifiers mods) {
            {
                const QSignalBlocker b(w->ListboxMarques);
                w->Ligne(row)->setCheckState(ColCoche, on ? Qt::Checked : Qt::Unchecked);
            }
            w->ListboxMarques_CellAction(row, ColCoche, mods);
        };
        auto etat = [w] { return QList<bool>{w->Cochee(0), w->Cochee(1), w->Cochee(2)}; };
        cocher(2, true, Qt::NoModifier);
        EXPECT_EQ(etat(), (QList<bool>{true, false, true})); // the base follows
        cocher(2, false, Qt::NoModifier);
        EXPECT_EQ(etat(), (QList<bool>{true, false, false})); // the base stays
        cocher(0, false, Qt::NoModifier);
        EXPECT_EQ(etat(), (QList<bool>{false, false, false}));
        cocher(0, true, Qt::NoModifier);
        EXPECT_EQ(etat(), (QList<bool>{true, false, false}));
        cocher(0, false, Qt::ShiftModifier);
        cocher(0, true, Qt::ShiftModifier);
        EXPECT_EQ(etat(), (QList<bool>{true, true, true})); // Shift on the base checks every row
        w->PushButtAnnuler->click();
    });
}

// A name is cleaned when its edit ends (a beep when it had to be); the base row's label cannot
// change but for letter case.
TEST_F(WinMarquesTest, NamesCleanedAsTheyAreTyped)
{
    const struct
    {
        const char *nom;
        int row;
        QString saisi;
        QString attendu;
        int bips;
    } cases[] = {
        {"blanks around and inside", 1, QStringLiteral("  Aston   Martin "),
         QStringLiteral("Aston Martin"), 1},
        {"70 characters cut to 60", 1, QString(70, u'x'), QString(60, u'x'), 1},
        {"14 equals become 10", 1, QString(14, u'='), QString(10, u'='), 1},
        {"a pasted TAB between blanks", 1, QStringLiteral("A \t B"), QStringLiteral("A B"), 1},
        {"clean name: no beep", 1, QStringLiteral("Ford Motor"), QStringLiteral("Ford Motor"), 0},
        {"base label renamed: put back", 0, QStringLiteral("Autre"),
         kBase + QStringLiteral(" Marque de base"), 1},
        {"base label in capitals: kept", 0, kBase + QStringLiteral(" MARQUE DE BASE"),
         kBase + QStringLiteral(" MARQUE DE BASE"), 0},
    };
    for (const auto &c : cases) {
        Ouvrir(QString(), [&c](WinMarques *w) {
            const int avant = Fncts::BeepCount();
            w->Ligne(c.row)->setText(ColNom, c.saisi); // the edit's end, as the editor commits it
            EXPECT_EQ(w->NomLigne(c.row), c.attendu) << c.nom;
            EXPECT_EQ(Fncts::BeepCount() - avant, c.bips) << c.nom;
            w->PushButtAnnuler->click();
        });
    }
}

// "+" adds a checked row (the base too) and opens its name for typing; OK cleans the typed name,
// rebuilds the lists and the brand filter, and writes the file.
TEST_F(WinMarquesTest, AddTypeAndOkWritesTheFile)
{
    const QString r = Ouvrir(QString(), [](WinMarques *w) {
        w->BevButtAddMarque_Action(Qt::NoModifier);
        ASSERT_EQ(w->NbLignes(), 4);
        EXPECT_TRUE(w->Cochee(3));
        EXPECT_TRUE(w->Cochee(0));
        EXPECT_EQ(w->SlotLigne(3), 3);
        auto *editeur = qobject_cast<QLineEdit *>(w->ListboxMarques->EditeurOuvert());
        ASSERT_NE(editeur, nullptr);
        editeur->setText(QStringLiteral("  Opel  "));
        w->PushButtValFerme->click();
    });
    EXPECT_EQ(r, QStringLiteral("⊂  ⊃    Opel"));
    const BaseDonnees &bd = Session::Instance().Bd();
    EXPECT_EQ(bd.TabMarques, (QStringList{kBase, QStringLiteral("Ford"), QStringLiteral("Fordson"),
                                          QStringLiteral("Opel")}));
    EXPECT_EQ(bd.TabMarqFich.size(), 4);
    EXPECT_EQ(bd.TabMarqFich.at(3), QString());
    EXPECT_EQ(m_pops, QStringList{QString()});
    const QByteArray attendu =
        QStringLiteral("⊂  ⊃ Marque de base \t \r\nFord \t %1\r\nFordson \t %2\r\nOpel \t \r\n")
            .arg(Acces(QStringLiteral("ford/.htaccess")), Acces(QStringLiteral("gone/.htaccess")))
            .toUtf8();
    EXPECT_EQ(readBytes(Fichier()), attendu);
    // Read back, the file gives the same lists.
    const Store::ListeMarques relu = Store::LireTexteMarques(
        QString::fromUtf8(attendu).replace(QStringLiteral("\r\n"), QStringLiteral("\r")));
    EXPECT_EQ(relu.noms, bd.TabMarques);
}

TEST_F(WinMarquesTest, DuplicateAndEmptyNamesDroppedAtOk)
{
    const QString r = Ouvrir(QStringLiteral("Ford"), [](WinMarques *w) {
        for (const QString &nom : {QStringLiteral("FORD"), QString(), QStringLiteral("Seat")}) {
            w->BevButtAddMarque_Action(Qt::NoModifier);
            w->ListboxMarques->FinirEdition();
            w->Ligne(w->NbLignes() - 1)->setText(ColNom, nom);
        }
        w->PushButtValFerme->click();
    });
    EXPECT_EQ(Session::Instance().Bd().TabMarques,
              (QStringList{kBase, QStringLiteral("Ford"), QStringLiteral("Fordson"),
                           QStringLiteral("Seat")}));
    EXPECT_EQ(r, QStringLiteral("⊂  ⊃    Ford    Seat"));
}

TEST_F(WinMarquesTest, DeleteRows)
{
    Ouvrir(QString(), [](WinMarques *w) {
        int bips = Fncts::BeepCount();
        w->BevButtDelMarque_Action(Qt::NoModifier); // nothing selected
        EXPECT_EQ(Fncts::BeepCount() - bips, 1);
        w->Ligne(0)->setSelected(true);
        bips = Fncts::BeepCount();
        w->BevButtDelMarque_Action(Qt::NoModifier); // the base row alone
        EXPECT_EQ(Fncts::BeepCount() - bips, 2);
        EXPECT_EQ(w->NbLignes(), 3);

        w->ListboxMarques->clearSelection();
        w->Ligne(1)->setSelected(true);
        w->BevButtDelMarque_Action(Qt::NoModifier);
        ASSERT_EQ(w->NbLignes(), 2);
        EXPECT_EQ(w->TabTpMarqFich.at(1), QString()); // its slot emptied, the others in place
        EXPECT_FALSE(w->TabTpMarqFich.at(2).isEmpty());
        EXPECT_EQ(w->SlotLigne(1), 2);
        EXPECT_TRUE(w->Ligne(1)->isSelected()); // the row that followed
        EXPECT_TRUE(w->BevButtDelMarque->isEnabled());
        w->BevButtDelMarque_Action(Qt::NoModifier);
        EXPECT_EQ(w->NbLignes(), 1);
        EXPECT_FALSE(w->BevButtDelMarque->isEnabled());
        w->BevButtAddMarque_Action(Qt::NoModifier);
        EXPECT_TRUE(w->BevButtDelMarque->isEnabled());
        w->PushButtAnnuler->click();
    });
}

// The access-file column: a plain click chooses a file, Alt shows its folder, Control+Shift
// empties the path; "+" with Alt and Control puts the designed widths back.
TEST_F(WinMarquesTest, AccessFileColumnAndWidths)
{
    const QString choisi = Acces(QStringLiteral("ford/.htpasswd"));
    writeBytes(choisi, "x\r\n");
    const QString r = Ouvrir(QStringLiteral("Fordson"), [this, choisi](WinMarques *w) {
        w->ListboxMarques_CellClick(1, ColChemin, Qt::AltModifier);
        EXPECT_EQ(m_urls.size(), 1);
        w->ListboxMarques_CellClick(2, ColChemin, Qt::AltModifier); // its file is gone: nothing
        EXPECT_EQ(m_urls.size(), 1);

        Ui::FileDialogSeam::setNextFileName(choisi);
        w->ListboxMarques_CellClick(2, ColChemin, Qt::NoModifier);
        EXPECT_EQ(Ui::FileDialogSeam::lastCall().title,
                  QStringLiteral("Sélectionner un fichier :"));
        EXPECT_EQ(w->CheminLigne(2), choisi);
        EXPECT_FALSE(w->Ligne(2)->font(ColChemin).italic());
        EXPECT_EQ(w->TpDerElt, choisi);

        w->ListboxMarques_CellClick(1, ColChemin, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(w->CheminLigne(1), QString());
        EXPECT_EQ(w->TabTpMarqFich.at(1), QString());

        w->ListboxMarques->header()->resizeSection(ColCoche, 80);
        w->BevButtAddMarque_Action(Qt::AltModifier | Qt::ControlModifier);
        EXPECT_EQ(w->NbLignes(), 3);
        EXPECT_EQ(w->ListboxMarques->header()->sectionSize(ColCoche), 22);
        w->PushButtValFerme->click();
    });
    EXPECT_EQ(r, QStringLiteral("⊂  ⊃    Fordson"));
    EXPECT_EQ(Session::Instance().Bd().TabMarqFich, (QStringList{QString(), QString(), choisi}));
    EXPECT_TRUE(readBytes(Fichier()).contains(("Fordson \t " + choisi).toUtf8()));
    EXPECT_EQ(
        ColumnWidths::Parse(Session::Instance().Settings().LargeColListMarq, NbColonnes).size(),
        NbColonnes);
}

// Closing keeps the widths the list was given, its stretch columns included, until the user
// resizes a column: then the widths the user left.
TEST_F(WinMarquesTest, TheWidthsSetAreSavedUntilTheUserResizesAColumn)
{
    App &app = Session::Instance().Settings();
    const struct
    {
        const char *saved; // the setting before the opening
        bool drag;         // the user widens the brands column
        const char *expected;
    } cases[] = {
        {"", false, "22,*,*,0,0"},
        {"30,40", false, "22,*,*,0,0"}, // not five entries: the designed widths stay
        {"22,90,150,0,0", false, "22,90,150,0,0"},
        {"", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saved);
        app.LargeColListMarq = QString::fromLatin1(c.saved);
        QString pixels;
        Ouvrir(QString(), [&](WinMarques *w) {
            // A larger window: the stretch columns take the room, the text does not change.
            w->resize(w->width() + 120, w->height());
            QHeaderView *h = w->ListboxMarques->header();
            if (c.drag) {
                uitest::dragColumnEdge(h, ColNom, 140);
                EXPECT_EQ(h->sectionSize(ColNom), 140);
                pixels = ColumnWidths::ToText({h->sectionSize(0), 140, h->sectionSize(2), 0, 0});
            }
            w->PushButtAnnuler->click();
        });
        EXPECT_EQ(app.LargeColListMarq, c.expected ? QString::fromLatin1(c.expected) : pixels);
    }
}

// A file whose path holds a line end or the brand list's field separator (a folder so named) is
// refused, named in the message: the list file would get a phantom brand and a path cut short.
TEST_F(WinMarquesTest, AnAccessFileTheBrandListCannotHoldIsRefused)
{
    const QString avant = Acces(QStringLiteral("ford/.htaccess"));
    for (const QString &dossier :
         {QStringLiteral("a \t b"), QStringLiteral("c\nd"), QStringLiteral("e\rf")}) {
        const QString choisi = Acces(dossier + QStringLiteral("/.htaccess"));
        SCOPED_TRACE(choisi.toStdString());
        ASSERT_TRUE(QDir().mkpath(Acces(dossier)));
        writeBytes(choisi, "x\r\n");
        testsupport::resetFakeUi();
        Ouvrir(QStringLiteral("Ford"), [choisi, avant](WinMarques *w) {
            const int bips = Fncts::BeepCount();
            Ui::FileDialogSeam::setNextFileName(choisi);
            w->ListboxMarques_CellClick(1, ColChemin, Qt::NoModifier);
            EXPECT_EQ(Fncts::BeepCount(), bips + 1);
            EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
            EXPECT_EQ(
                testsupport::fakeUi().dialogs.value(0).message,
                QStringLiteral("Le fichier “") + choisi
                    + QStringLiteral("” ne peut pas être choisi : son chemin contient un saut de "
                                     "ligne ou une tabulation entre deux espaces.\nRenommez le "
                                     "dossier ou le fichier, puis choisissez-le à nouveau."));
            EXPECT_EQ(w->CheminLigne(1), avant);
            EXPECT_EQ(w->TabTpMarqFich.at(1), avant);
            w->PushButtValFerme->click();
        });
        EXPECT_EQ(Session::Instance().Bd().TabMarques, (QStringList{kBase, "Ford", "Fordson"}));
        EXPECT_EQ(Session::Instance().Bd().TabMarqFich.at(1), avant);
    }
    // A TAB alone between other characters cuts nothing: such a path is taken.
    const QString tab = Acces(QStringLiteral("g\th/.htaccess"));
    ASSERT_TRUE(QDir().mkpath(Acces(QStringLiteral("g\th"))));
    writeBytes(tab, "x\r\n");
    testsupport::resetFakeUi();
    Ouvrir(QStringLiteral("Ford"), [tab](WinMarques *w) {
        Ui::FileDialogSeam::setNextFileName(tab);
        w->ListboxMarques_CellClick(1, ColChemin, Qt::NoModifier);
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
        EXPECT_EQ(w->CheminLigne(1), tab);
        w->PushButtValFerme->click();
    });
    EXPECT_EQ(Session::Instance().Bd().TabMarqFich.at(1), tab);
    const Store::ListeMarques relue =
        Store::LireTexteMarques(QString::fromUtf8(readBytes(Fichier())).remove(u'\n'));
    EXPECT_EQ(relue.chemins.value(1), tab);
}

// A row dragged elsewhere keeps its access file (its slot goes with it); OK writes the new order.
TEST_F(WinMarquesTest, AMovedRowKeepsItsFile)
{
    Ouvrir(QString(), [](WinMarques *w) {
        QTreeWidgetItem *ford = w->ListboxMarques->takeTopLevelItem(1);
        w->ListboxMarques->addTopLevelItem(ford); // as a drop below the last row leaves it
        w->PushButtValFerme->click();
    });
    const BaseDonnees &bd = Session::Instance().Bd();
    EXPECT_EQ(bd.TabMarques,
              (QStringList{kBase, QStringLiteral("Fordson"), QStringLiteral("Ford")}));
    EXPECT_EQ(bd.TabMarqFich, (QStringList{QString(), Acces(QStringLiteral("gone/.htaccess")),
                                           Acces(QStringLiteral("ford/.htaccess"))}));
    EXPECT_TRUE(QFileInfo::exists(Fichier()));
}

// Real clicks: the keys held are those of the click itself.
TEST_F(WinMarquesTest, ShiftClickOnTheBaseCheckBoxChecksEveryRow)
{
    Ouvrir(QString(), [](WinMarques *w) {
        QTreeWidget *l = w->ListboxMarques;
        const QRect r = l->visualItemRect(w->Ligne(0));
        const QPoint caseACocher(l->header()->sectionPosition(ColCoche) + 11, r.center().y());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ShiftModifier, caseACocher);
        EXPECT_TRUE(w->Cochee(0));
        EXPECT_TRUE(w->Cochee(1));
        EXPECT_TRUE(w->Cochee(2));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, caseACocher);
        EXPECT_FALSE(w->Cochee(0));
        EXPECT_FALSE(w->Cochee(1));
        w->PushButtAnnuler->click();
    });
}

// A brand list file that could not be read at the load is never replaced; the lists still change.
TEST_F(WinMarquesTest, AnUnreadBrandListFileIsKept)
{
    testsupport::Donnees(Session::Instance()).MarquesIllisibles = true;
    Ouvrir(QString(), [](WinMarques *w) {
        w->Ligne(2)->setText(ColNom, QStringLiteral("Opel"));
        w->PushButtValFerme->click();
    });
    testsupport::Donnees(Session::Instance()).MarquesIllisibles = false;
    EXPECT_FALSE(QFileInfo::exists(Fichier()));
    EXPECT_EQ(Session::Instance().Bd().TabMarques.at(2), QStringLiteral("Opel"));
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.at(0).contains(QStringLiteral("ListeMarques.txt")));
}

// A brand list whose write failed (a full disk) is written at the next OK, changed or not.
TEST_F(WinMarquesTest, AFailedWriteIsDoneAgainAtTheNextOk)
{
    // A plain file where the list's folder goes: the first OK cannot write.
    writeBytes(m_dir.path() + QStringLiteral("/@@_Parametres"), "x");
    Ouvrir(QString(), [](WinMarques *w) {
        w->Ligne(2)->setText(ColNom, QStringLiteral("Opel"));
        w->PushButtValFerme->click();
    });
    EXPECT_TRUE(Session::Instance().Bd().MarquesEcritureEchouee);
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1) << "the failed write is told";

    // Room again: OK without a change writes the list the user left.
    ASSERT_TRUE(QFile::remove(m_dir.path() + QStringLiteral("/@@_Parametres")));
    m_pops.clear();
    Ouvrir(QString(), [](WinMarques *w) { w->PushButtValFerme->click(); });
    EXPECT_FALSE(Session::Instance().Bd().MarquesEcritureEchouee);
    EXPECT_TRUE(m_pops.isEmpty()) << "the list did not change this time";
    EXPECT_TRUE(readBytes(Fichier()).contains("\r\nOpel \t "));
}

// The record window's brands area: a press released inside opens the dialog and takes its answer.
TEST_F(WinMarquesTest, TheBrandsAreaOpensTheDialog)
{
    QPlainTextEdit zone;
    zone.setReadOnly(true);
    zone.resize(300, 40);
    zone.setPlainText(QStringLiteral("Ford"));
    WinMarques::BrancherZone(&zone, Session::Instance().Liens());
    zone.show();
    uitest::whenShown<WinMarques>([](WinMarques *w) {
        {
            const QSignalBlocker b(w->ListboxMarques);
            w->Ligne(2)->setCheckState(ColCoche, Qt::Checked);
        }
        w->ListboxMarques_CellAction(2, ColCoche, Qt::NoModifier);
        w->PushButtValFerme->click();
    });
    QTest::mouseClick(zone.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(zone.toPlainText(), QStringLiteral("⊂  ⊃    Ford    Fordson"));
}

} // namespace

} // namespace tst_winmarques
