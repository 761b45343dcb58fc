// The record window's editing, driven as the user does: the lists' cells, keys, headings, "+"
// and "-", the birth dates, the fields left, and the visit reports.
#include "fichetest.h"
#include "printers.h"
#include "recordwindow/ficheeditvue.h"
#include "recordwindow/winfiche.h"
#include "testsupport.h"
#include "winfiche_fixture.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "store/rapports.h"
#include "windows/wincalend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace tst_winfiche_edition {

using testsupport::dh;
using testsupport::fakeUi;

namespace {

// ets: name, street, street 2, postcode, town, country.
using Ligne = QStringList;

class EditionTest : public wftest::WinFicheTest
{
protected:
    // Options fixed for every test: NoFormDate 1 reads dates as day/month/year, as the
    // pasted-dates cases show, and the other options the expectations depend on get known values.
    void SetUp() override
    {
        wftest::WinFicheTest::SetUp();
        SeparateursEnHaut();
        theApp().NoFormDate = 1;
        theApp().PasEspTel = false;
        theApp().Sfx = true;
        theApp().FermCalClic = false;
        // w borrows the window's single instance.
        w = &WinFiche::Instance(Liens());
        // The window asks this when a question closes; tests set m_modsDialogue to play Shift held
        // on "keep".
        w->ModifiersAtDialogClose = [this] { return m_modsDialogue; };
        // The date picker is replaced: each proposed date is recorded and m_choix is returned,
        // where nullopt plays a cancelled picker.
        WinCalend::Remplacant = [this](const DateHeure &propose) {
            m_proposes.append(propose);
            return m_choix;
        };
    }

    void TearDown() override
    {
        // The replacement captures this fixture, so it must be removed before the fixture is
        // destroyed.
        WinCalend::Remplacant = nullptr;
        wftest::WinFicheTest::TearDown();
    }

    // Rows as the window's filling makes them: every cell an item; persons carry their hidden
    // columns and one working birth date each.
    void remplir(QTableWidget *l, const QList<Ligne> &lignes)
    {
        // Rows are rebuilt from zero, and every column, hidden ones included, gets an item that is
        // empty past the line's end, so item() never returns null in these tests.
        l->setRowCount(0);
        for (const Ligne &cells : lignes) {
            const int r = l->rowCount();
            l->insertRow(r);
            for (int c = 0; c < l->columnCount(); ++c)
                l->setItem(r, c, new QTableWidgetItem(c < cells.size() ? cells.at(c) : QString()));
        }
    }
    void remplirPers(const QList<Ligne> &lignes, const QList<DateHeure> &dates)
    {
        // TpTabDateNaiss is rebuilt alongside the rows, so row i's column 8 indexes entry i. For
        // the second row, column 7 holds "11", column 8 holds "1", and entry 1 is dates[1], or a
        // null date when dates is shorter.
        w->TpTabDateNaiss.clear();
        QList<Ligne> avecCaches;
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            Ligne l = lignes.at(i);
            // Columns 0 to 5 hold the text, and column 6 holds the date text.
            l.resize(7);
            const DateHeure d = i < dates.size() ? dates.at(i) : DateHeure();
            l[6] = Store::DateHeureToTxt(d, theApp().NoFormDate, 0);
            l.append(QString::number(i + 10)); // the record's birth-date slot
            l.append(QString::number(i));
            w->TpTabDateNaiss.append(d);
            avecCaches.append(l);
        }
        remplir(w->ListboxPers, avecCaches);
    }

    static QStringList ligne(const QTableWidget *l, int r, int nbCols = 6)
    {
        QStringList cells;
        for (int c = 0; c < nbCols; ++c)
            cells.append(l->item(r, c) ? l->item(r, c)->text() : QStringLiteral("<none>"));
        return cells;
    }
    static QStringList colonne(const QTableWidget *l, int c)
    {
        QStringList cells;
        for (int r = 0; r < l->rowCount(); ++r)
            cells.append(l->item(r, c) ? l->item(r, c)->text() : QString());
        return cells;
    }
    // The cell editor open in the list, or null.
    static QLineEdit *editeur(const QTableWidget *l)
    {
        // The delegate is taken to be a CelluleDelegate; the qobject_cast gives null when no
        // editor is open or the open one is not a line edit.
        auto *d = static_cast<RecordWindow::CelluleDelegate *>(l->itemDelegate());
        return qobject_cast<QLineEdit *>(d->EditeurOuvert());
    }
    static void selectionner(QTableWidget *l, const QList<int> &rows)
    {
        // Replaces the selection with whole rows.
        l->clearSelection();
        for (const int r : rows)
            l->selectionModel()->select(l->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QList<int> selectionnees(const QTableWidget *l)
    {
        QList<int> rows;
        // Rows touching the selection, in ascending order whatever order they were chosen in.
        for (int r = 0; r < l->rowCount(); ++r)
            if (l->selectionModel()->rowIntersectsSelection(r, QModelIndex()))
                rows.append(r);
        return rows;
    }
    void montrerRapports(const QList<DateHeure> &dates, const QStringList &texts)
    {
        // The lists are set first, then the text CreerTxtRapp builds from them is shown, the way
        // the window fills the reports area.
        w->RappVisDate = dates;
        w->RappVisText = texts;
        w->AfficherTexteRapports(Store::CreerTxtRapp(dates, texts, -2, int(dates.size()) - 1,
                                                     theApp().NoFormDate, &w->NoRapp));
    }
    // Where the TAB of report k's block stands in the reports text shown.
    int tabDuBloc(int k) const
    {
        // Each block after the first starts just past a 50-dash separator and its line end, 51
        // characters from the separator's start, and each search begins at the previous block.
        // Example: k = 0 gives 0; k = 1 gives the first separator's index plus 51.
        const QString t = w->TexteRapports();
        int p = 0;
        for (int i = 0; i < k; ++i)
            p = int(t.indexOf(QString(50, u'-'), p)) + 51;
        return p;
    }
    static QString jour(const DateHeure &d, int precision = 0)
    {
        // Precision 0 is used for birth dates, and 2 for report headings with their time.
        return Store::DateHeureToTxt(d, theApp().NoFormDate, precision);
    }
    void selectionRapports(int debut, int fin)
    {
        QTextCursor c = w->TextAreaRappVis->textCursor();
        // Anchor at debut, cursor at fin, as a drag from debut to fin would leave them.
        c.setPosition(debut);
        c.setPosition(fin, QTextCursor::KeepAnchor);
        w->TextAreaRappVis->setTextCursor(c);
    }

    WinFiche *w = nullptr;
    Qt::KeyboardModifiers m_modsDialogue = Qt::NoModifier;
    // Every date the picker was opened with, in order.
    QList<DateHeure> m_proposes;
    // What the picker returns next; nullopt plays a cancel.
    std::optional<DateHeure> m_choix;
};

// Three establishments of six columns each; the tests refill with them so every case starts alike.
const QList<Ligne> kEts3 = {{"Acme", "1 rue A", "", "75001", "Paris", "France"},
                            {"Acme Lyon", "2 rue B", "", "69001", "Lyon", "France"},
                            {"Acme Nice", "3 rue C", "", "06000", "Nice", "France"}};

} // namespace

// ---- adding and pasting rows ----------------------------------------------------------------------

TEST_F(EditionTest, AddingEstablishmentsByKeysAndClipboard)
{
    const QString l1 = "Bêta\t5 rue X\tBât 2\t13001\tMarseille\tFrance";
    struct Case
    {
        const char *what;
        Qt::KeyboardModifiers mods;
        std::optional<QString> clip; // nothing: the clipboard holds no text
        QList<Ligne> ajoutees;
    };
    const Ligne vide = {"", "", "", "", "", ""};
    // Without Alt, one empty row is added whatever the clipboard holds. With Alt each line becomes
    // a row: CR LF counts as one line end, one trailing end is dropped so "a\rb\r\r" gives a, b
    // and one empty row, fields past the sixth are dropped, and an empty or textless clipboard
    // still gives one empty row.
    const Case cases[] = {
        {"plain click", Qt::NoModifier, l1, {vide}},
        {"Control alone", Qt::ControlModifier, l1, {vide}},
        {"Shift", Qt::ShiftModifier, l1, {vide}},
        {"Alt, no text", Qt::AltModifier, std::nullopt, {vide}},
        {"Alt, empty text", Qt::AltModifier, QString(), {vide}},
        {"Alt, one line and CR LF", Qt::AltModifier, l1 + "\r\n", {l1.split('\t')}},
        {"Alt, two lines",
         Qt::AltModifier,
         "a\nb",
         {{"a", "", "", "", "", ""}, {"b", "", "", "", "", ""}}},
        {"Alt, two lines and two line ends",
         Qt::AltModifier,
         "a\rb\r\r",
         {{"a", "", "", "", "", ""}, {"b", "", "", "", "", ""}, vide}},
        {"Alt, extra fields dropped",
         Qt::AltModifier,
         "1\t2\t3\t4\t5\t6\t7\t8",
         {{"1", "2", "3", "4", "5", "6"}}},
        {"Alt, a person line",
         Qt::AltModifier,
         "Dir\tJean\tDupont\t01\t06\tj@x.fr\t31/12/1970",
         {{"Dir", "Jean", "Dupont", "01", "06", "j@x.fr"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        remplir(w->ListboxEts, kEts3);
        if (c.clip) {
            QApplication::clipboard()->setText(*c.clip);
        } else {
            // Only a private format, so the clipboard holds data but no text; the clipboard takes
            // ownership of md.
            auto *md = new QMimeData;
            md->setData(QStringLiteral("application/x-quellora-test"), "x");
            QApplication::clipboard()->setMimeData(md);
        }
        // Called with the keys directly, not through a click.
        w->BevButtAddEts_Action(c.mods);
        const int n = int(c.ajoutees.size());
        // New rows go after the three existing ones, which stay as they were.
        ASSERT_EQ(w->ListboxEts->rowCount(), 3 + n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(ligne(w->ListboxEts, 3 + i), c.ajoutees.at(i)) << i;
        EXPECT_EQ(ligne(w->ListboxEts, 0), kEts3.at(0));
        // Editing starts in the first cell of the last row added.
        EXPECT_EQ(w->LBetsLign, 2 + n);
        EXPECT_EQ(w->LBetsCol, 0);
        ASSERT_NE(editeur(w->ListboxEts), nullptr);
        EXPECT_EQ(w->ListboxEts->currentRow(), 2 + n);
    }
}

TEST_F(EditionTest, AddingPersonsGivesEachRowItsOwnSlot)
{
    remplirPers({{"Dir", "Ana"}, {"", "Bob"}, {"", "Cyd"}}, {dh(1970, 1, 2)});
    w->BevButtAddPers_Action(Qt::NoModifier);
    ASSERT_EQ(w->ListboxPers->rowCount(), 4);
    // A new person row has empty cells, "-1" in column 7 for no stored slot, and "3" in column 8,
    // the next free entry of TpTabDateNaiss, which grows with a null date.
    EXPECT_EQ(ligne(w->ListboxPers, 3, 10),
              QStringList({"", "", "", "", "", "", "", "-1", "3", ""}));
    ASSERT_EQ(w->TpTabDateNaiss.size(), 4);
    EXPECT_TRUE(w->TpTabDateNaiss.at(3).isNull());
    EXPECT_EQ(w->LBpersLign, 3);
}

TEST_F(EditionTest, PastedPersonsShowTheBirthDateStored)
{
    // The seventh field is the date: the second line adds a time, and the third line's is not a
    // date.
    const QString lignes = "Dir\tJean\tDupont\t01\t06\tj@x.fr\t31/12/1970\r\n"
                           "\tLéa\tMartin\t\t\t\t1/2/1980 08:15\n"
                           "\tZoé\t\t\t\t\tpas une date\n";
    struct Case
    {
        int noFormDate;
        QList<DateHeure> slots;
        QStringList col6;
    };
    const Case cases[] = {
        // Day / month / year: the dates read, at noon, written back in the program's order.
        {1,
         {dh(1970, 12, 31), dh(1980, 2, 1), DateHeure()},
         {"31/12/1970", jour(dh(1980, 2, 1)), ""}},
        // Month / day / year: there is no month 31, so that cell shows no date, as saved.
        {0, {DateHeure(), dh(1980, 1, 2), DateHeure()}, {"", "01/2/1980", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.noFormDate);
        // Set before the paste, so the pasted dates are read in that order.
        theApp().NoFormDate = c.noFormDate;
        remplirPers({{"Dir", "Ana"}}, {});
        QApplication::clipboard()->setText(lignes);
        w->BevButtAddPers_Action(Qt::AltModifier);
        ASSERT_EQ(w->ListboxPers->rowCount(), 4);
        // Pasted rows carry no stored slot ("-1") and take new entries 1 to 3 after the existing
        // row's entry 0.
        EXPECT_EQ(colonne(w->ListboxPers, 6).mid(1), c.col6);
        EXPECT_EQ(colonne(w->ListboxPers, 7).mid(1), QStringList({"-1", "-1", "-1"}));
        EXPECT_EQ(colonne(w->ListboxPers, 8).mid(1), QStringList({"1", "2", "3"}));
        ASSERT_EQ(w->TpTabDateNaiss.size(), 4);
        // An unreadable date leaves a null entry and an empty cell.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w->TpTabDateNaiss.at(1 + i), c.slots.at(i))
                << testsupport::show(w->TpTabDateNaiss.at(1 + i));
        // The person line's first six fields fill the text columns; its date went only to column 6
        // and to the entry.
        EXPECT_EQ(ligne(w->ListboxPers, 1),
                  QStringList({"Dir", "Jean", "Dupont", "01", "06", "j@x.fr"}));
    }
}

TEST_F(EditionTest, AltControlPlusRestoresThatListsDesignWidthsOnly)
{
    remplir(w->ListboxEts, kEts3);
    QApplication::clipboard()->setText("a\tb");
    // Both lists get a changed width so the test can see which one is restored.
    w->ListboxEts->horizontalHeader()->resizeSection(1, 300);
    w->ListboxPers->horizontalHeader()->resizeSection(1, 250);
    // Alt with Control restores widths instead of pasting, even though the clipboard holds a line
    // that could be pasted.
    w->BevButtAddEts_Action(Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(w->ListboxEts->rowCount(), 3);
    EXPECT_NE(w->ListboxEts->horizontalHeader()->sectionSize(1), 300);
    EXPECT_EQ(w->ListboxPers->horizontalHeader()->sectionSize(1), 250);
    // Column 3 is expected back at 84 and column 6 hidden, as designed.
    EXPECT_EQ(w->ListboxEts->horizontalHeader()->sectionSize(3), 84);
    EXPECT_TRUE(w->ListboxEts->horizontalHeader()->isSectionHidden(6));
}

TEST_F(EditionTest, AnOpenCellEditLandsInItsOwnRowBeforeRowsChange)
{
    // The typed text is committed (and cleaned, with a beep) into the row it was typed in, before
    // "+" adds, "-" deletes or a heading sorts.
    enum Quoi { Ajout, Collage, Suppression, Tri };
    for (const Quoi quoi : {Ajout, Collage, Suppression, Tri}) {
        SCOPED_TRACE(int(quoi));
        remplir(w->ListboxEts, kEts3);
        QApplication::clipboard()->setText("X\tY");
        // Row 1's street cell, in the second establishment, is opened before each action.
        ASSERT_TRUE(static_cast<RecordWindow::CelluleDelegate *>(w->ListboxEts->itemDelegate())
                        ->Editer(1, 1));
        QLineEdit *e = editeur(w->ListboxEts);
        ASSERT_NE(e, nullptr);
        e->setText(QStringLiteral("  9   rue Neuve "));
        const int bips = Fncts::BeepCount();
        switch (quoi) {
        case Ajout:
            w->BevButtAddEts_Action(Qt::NoModifier);
            break;
        case Collage:
            w->BevButtAddEts_Action(Qt::AltModifier);
            break;
        case Suppression:
            selectionner(w->ListboxEts, {0});
            // Answer 1 deletes the row asked about, here row 0.
            fakeUi().answers = {1};
            w->BevButtDelEts_Action(Qt::NoModifier);
            break;
        case Tri:
            w->TrierListe(w->ListboxEts, 1);
            break; // by street: "3 rue C" first
        }
        // The edited row ends at row 1 after an add or paste, at row 0 once row 0 is deleted, and
        // last after the street sort, since "9 rue Neuve" sorts after the other streets; had the
        // edit not been committed first, the sort would have used the old "2 rue B" and left the
        // row at 1.
        const int r = quoi == Suppression ? 0 : quoi == Tri ? 2 : 1;
        EXPECT_EQ(ligne(w->ListboxEts, r),
                  QStringList({"Acme Lyon", "9 rue Neuve", "", "69001", "Lyon", "France"}));
        // At least one beep for the cleaned spaces; other steps may add more.
        EXPECT_GE(Fncts::BeepCount(), bips + 1);
        // Add or paste gives 4 rows ("X\tY" is one line), delete gives 2, and sort keeps 3.
        EXPECT_EQ(w->ListboxEts->rowCount(), quoi == Suppression ? 2 : quoi == Tri ? 3 : 4);
    }
}

// ---- deleting rows ---------------------------------------------------------------------------------

TEST_F(EditionTest, DeletingSelectedEstablishments)
{
    const QList<Ligne> cinq = {{"E0"}, {"E1"}, {"E2"}, {"E3"}, {"E4"}};
    struct Case
    {
        const char *what;
        QList<int> selection;
        QList<int> answers;
        bool shift;
        QStringList restent;
        QList<int> selectionApres;
        int questions;
        int sons;
        int bips;
    };
    // Answers: 1 deletes the row asked about, 2 keeps it, 3 deletes it and every row still to ask
    // about, 0 is a closed question. Rows are asked about from the last selected upward, so in
    // "delete 3, keep 1" row 3 goes and row 1 stays. Beeps match the questions asked, plus one
    // when nothing is selected or when a row must stay because every row was chosen.
    const Case cases[] = {
        {"delete 3, keep 1", {1, 3}, {1, 2}, false, {"E0", "E1", "E2", "E4"}, {1, 3}, 2, 1, 2},
        {"delete all at once", {1, 3}, {3}, false, {"E0", "E2", "E4"}, {2}, 1, 1, 1},
        {"delete, then all", {0, 2, 4}, {1, 3}, false, {"E1", "E3"}, {1}, 2, 2, 2},
        {"Shift on keep ends it",
         {1, 3},
         {2},
         true,
         {"E0", "E1", "E2", "E3", "E4"},
         {1, 3},
         1,
         0,
         1},
        {"closed question ends it",
         {1, 3},
         {0},
         false,
         {"E0", "E1", "E2", "E3", "E4"},
         {1, 3},
         1,
         0,
         1},
        {"the last row selected", {4}, {1}, false, {"E0", "E1", "E2", "E3"}, {3}, 1, 1, 1},
        {"nothing selected", {}, {}, false, {"E0", "E1", "E2", "E3", "E4"}, {}, 0, 0, 1},
        // The main establishment's row goes like any other, but one row always stays.
        {"row 0", {0}, {1}, false, {"E1", "E2", "E3", "E4"}, {0}, 1, 1, 1},
        {"every row", {0, 1, 2, 3, 4}, {3}, false, {"E0"}, {0}, 1, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::resetFakeUi();
        remplir(w->ListboxEts, cinq);
        selectionner(w->ListboxEts, c.selection);
        fakeUi().answers = c.answers;
        // Shift on "keep" ends the whole deletion with nothing removed.
        m_modsDialogue = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        int changes = 0;
        const int bips = Fncts::BeepCount();
        {
            QObject suivi; // the connection ends here
            QObject::connect(&WinFiche::Avis(), &Ui::AvisFenetre::etatChange, &suivi,
                             [&] { ++changes; });
            w->BevButtDelEts_Action(Qt::NoModifier);
        }
        EXPECT_EQ(colonne(w->ListboxEts, 0), c.restent);
        EXPECT_EQ(selectionnees(w->ListboxEts), c.selectionApres);
        EXPECT_EQ(fakeUi().dialogs.size(), c.questions);
        // One "Whit" sound per answer that deleted.
        EXPECT_EQ(fakeUi().sounds.count(QStringLiteral("Whit")), c.sons);
        EXPECT_EQ(Fncts::BeepCount() - bips, c.bips);
        // The window signals one change when any row went, and none when all stayed.
        EXPECT_EQ(changes, c.restent.size() < 5 ? 1 : 0);
    }
}

TEST_F(EditionTest, DeletionQuestionNamesTheRow)
{
    remplir(w->ListboxEts, {{"Acme", "rue", "", "", "Paris"}, {"Beta"}});
    selectionner(w->ListboxEts, {0});
    // Answer 2 keeps the row; only the question's text is checked.
    fakeUi().answers = {2};
    w->BevButtDelEts_Action(Qt::NoModifier);
    ASSERT_EQ(fakeUi().dialogs.size(), 1);
    const Fncts::DialogRequest &d = fakeUi().dialogs.at(0);
    EXPECT_EQ(d.message,
              QStringLiteral("Êtes-vous sûr de vouloir supprimer cet établissement ?\n"
                             "Presser Maj tout en cliquant “Ne pas supprimer” pour annuler."));
    // The explanation equals columns 0, 3 and 4 joined by single spaces: the name, the empty
    // postcode and the town give two spaces in the middle.
    EXPECT_EQ(d.explanation, QStringLiteral("Acme  Paris"));
    EXPECT_EQ(d.actionCaption, Localisation::Btn_Supp());
    EXPECT_EQ(d.cancelCaption, Localisation::Btn_NePasSupp());
    EXPECT_EQ(d.alternateCaption, Localisation::Btn_SuppTous());
}

TEST_F(EditionTest, DeletingPersonsEmptiesTheirSlotsOnly)
{
    remplirPers({{"Dir", "Ana", "A"}, {"", "Bob", "B"}, {"", "Cyd", "C"}},
                {dh(1970, 1, 1), dh(1980, 2, 2), dh(1990, 3, 3)});
    w->BevButtAddPers_Action(Qt::NoModifier); // row 3, slot 3
    // A name is typed straight into the item so the question has something to show.
    w->ListboxPers->item(3, 1)->setText("Dan");
    selectionner(w->ListboxPers, {1, 3});
    // Rows 3 and 1 are asked about in that order, last first, and both are deleted.
    fakeUi().answers = {1, 1};
    w->BevButtDelPers_Action(Qt::NoModifier);
    EXPECT_EQ(colonne(w->ListboxPers, 1), QStringList({"Ana", "Cyd"}));
    // The remaining rows keep their column 8 indexes: entries are emptied, never removed, so
    // TpTabDateNaiss keeps size 4 and the other rows still find their dates.
    EXPECT_EQ(colonne(w->ListboxPers, 8), QStringList({"0", "2"}));
    ASSERT_EQ(w->TpTabDateNaiss.size(), 4);
    EXPECT_EQ(w->TpTabDateNaiss.at(0), dh(1970, 1, 1));
    EXPECT_TRUE(w->TpTabDateNaiss.at(1).isNull());
    EXPECT_EQ(w->TpTabDateNaiss.at(2), dh(1990, 3, 3));
    // Person explanations join columns 0, 1 and 2 with spaces, so an empty title and surname leave
    // a leading and a trailing space.
    EXPECT_EQ(fakeUi().dialogs.at(0).explanation, QStringLiteral(" Dan "));
    EXPECT_EQ(fakeUi().dialogs.at(1).explanation, QStringLiteral(" Bob B"));
}

// ---- cells ---------------------------------------------------------------------------------------

TEST_F(EditionTest, TabAndReturnMoveTheEditFromTheCellEdited)
{
    struct Case
    {
        bool pers;
        int ligne, col;
        Qt::Key key;
        int versLigne, versCol;
    };
    // Tab moves right and wraps to column 0 of the next row, and from the last cell back to 0,0;
    // Return and Enter move down the same column and wrap to row 0; Backtab moves left. In the
    // persons list, Tab from column 5 skips the date and hidden columns.
    const Case cases[] = {
        {false, 0, 0, Qt::Key_Tab, 0, 1},   {false, 0, 5, Qt::Key_Tab, 1, 0},
        {false, 2, 5, Qt::Key_Tab, 0, 0},   {false, 2, 3, Qt::Key_Return, 0, 3},
        {false, 1, 2, Qt::Key_Enter, 2, 2}, {false, 1, 2, Qt::Key_Backtab, 1, 1},
        {true, 0, 5, Qt::Key_Tab, 1, 0},    {true, 1, 4, Qt::Key_Return, 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pers << " " << c.ligne << "," << c.col << " " << c.key);
        remplir(w->ListboxEts, kEts3);
        remplirPers({{"a"}, {"b"}}, {});
        QTableWidget *l = c.pers ? w->ListboxPers : w->ListboxEts;
        auto *d = static_cast<RecordWindow::CelluleDelegate *>(l->itemDelegate());
        ASSERT_TRUE(d->Editer(c.ligne, c.col));
        QLineEdit *e = editeur(l);
        ASSERT_NE(e, nullptr);
        e->setText("typed");
        // The key goes to the editor itself, which must commit "typed" to its own cell before
        // moving.
        QTest::keyClick(e, c.key);
        EXPECT_EQ(l->item(c.ligne, c.col)->text(), QStringLiteral("typed"));
        EXPECT_EQ(c.pers ? w->LBpersLign : w->LBetsLign, c.versLigne);
        EXPECT_EQ(c.pers ? w->LBpersCol : w->LBetsCol, c.versCol);
        ASSERT_NE(editeur(l), nullptr);
        EXPECT_EQ(l->currentRow(), c.versLigne);
        EXPECT_EQ(l->currentColumn(), c.versCol);
        // Closes the moved-to editor so the next case refills cleanly.
        d->Finir();
    }
}

// Return in a list edits its selected row, from its first cell when the current cell is not in it.
TEST_F(EditionTest, ReturnInTheListEditsTheSelectedRow)
{
    // With no rows, Return beeps and opens nothing.
    remplir(w->ListboxEts, {});
    int bips = Fncts::BeepCount();
    QTest::keyClick(w->ListboxEts, Qt::Key_Return);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_EQ(editeur(w->ListboxEts), nullptr);

    remplir(w->ListboxEts, kEts3);
    selectionner(w->ListboxEts, {2});
    // LBetsLign and LBetsCol name row 2, column 3, yet the edit is expected to open at column 0 of
    // the selected row.
    w->LBetsLign = 2;
    w->LBetsCol = 3;
    bips = Fncts::BeepCount();
    QTest::keyClick(w->ListboxEts, Qt::Key_Enter);
    EXPECT_EQ(Fncts::BeepCount(), bips);
    ASSERT_NE(editeur(w->ListboxEts), nullptr);
    EXPECT_EQ(w->LBetsLign, 2);
    EXPECT_EQ(w->LBetsCol, 0);
    EXPECT_EQ(w->ListboxEts->currentRow(), 2);
}

TEST_F(EditionTest, AFinishedEditIsCleanedWithOneBeep)
{
    struct Case
    {
        bool pers;
        int col;
        bool pasEspTel;
        QString typed, stored;
    };
    // Establishment cells collapse and trim spaces, and the name column also loses backslashes;
    // the persons' phone column 3 loses every space when PasEspTel is set and only collapses them
    // otherwise; a run of 14 "=" is cut to 10.
    const Case cases[] = {
        {false, 1, false, "  12   rue  des Lilas  ", "12 rue des Lilas"},
        {false, 0, false, "Dupont\\Fils", "DupontFils"},
        {false, 4, false, "Lyon", "Lyon"}, // nothing to clean: no beep
        {true, 3, true, " 01 23  45 ", "012345"},
        {true, 3, false, " 01 23  45 ", "01 23 45"},
        {true, 2, false, QString(14, u'='), QString(10, u'=')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        theApp().PasEspTel = c.pasEspTel;
        remplir(w->ListboxEts, kEts3);
        remplirPers({{"a"}, {"b"}}, {});
        QTableWidget *l = c.pers ? w->ListboxPers : w->ListboxEts;
        auto *d = static_cast<RecordWindow::CelluleDelegate *>(l->itemDelegate());
        ASSERT_TRUE(d->Editer(1, c.col));
        editeur(l)->setText(c.typed);
        const int bips = Fncts::BeepCount();
        // FinirEdition commits and closes the open editor, as leaving the cell would.
        w->FinirEdition();
        EXPECT_EQ(editeur(l), nullptr);
        EXPECT_EQ(l->item(1, c.col)->text(), c.stored);
        // One beep exactly when the stored text differs from the typed text.
        EXPECT_EQ(Fncts::BeepCount() - bips, c.typed == c.stored ? 0 : 1);
    }
}

// The main establishment's name is the record's name: typed and left, the cell shows the name
// the record will be stored under, with one beep; other establishments keep what the lists allow.
TEST_F(EditionTest, TheRecordNameCellShowsTheNameAsStored)
{
    struct Case
    {
        int ligne;
        const char *typed, *shown;
    };
    // In row 0, slashes and backslashes are removed and spaces collapsed, so " A/ \\B " gives "A
    // B"; row 1 keeps its slash.
    const Case cases[] = {
        {0, "Achats/Ventes", "AchatsVentes"},
        {0, " A/ \\B ", "A B"},
        {0, "Achats", "Achats"},
        {1, "Achats/Ventes", "Achats/Ventes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        remplir(w->ListboxEts, kEts3);
        auto *d = static_cast<RecordWindow::CelluleDelegate *>(w->ListboxEts->itemDelegate());
        ASSERT_TRUE(d->Editer(c.ligne, 0));
        QLineEdit *e = editeur(w->ListboxEts);
        ASSERT_NE(e, nullptr);
        e->clear();
        // Typed key by key so any filter on the editor acts as it would for a user; the assert
        // checks that nothing was refused while typing.
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        ASSERT_EQ(e->text(), QString::fromLatin1(c.typed));
        const int bips = Fncts::BeepCount();
        // Tab commits the cell.
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(w->ListboxEts->item(c.ligne, 0)->text(), QString::fromLatin1(c.shown));
        // qstrcmp tells whether anything changed, and so whether one beep is due.
        EXPECT_EQ(Fncts::BeepCount() - bips, qstrcmp(c.typed, c.shown) == 0 ? 0 : 1);
        d->Finir();
    }
}

// Control and a click on a selected row takes it out of the selection, in either list, and
// opens no cell; a plain click on a selected row still edits the cell it lands on.
TEST_F(EditionTest, ControlClickOnASelectedRowTakesItOutOfTheSelection)
{
    // Both lists go through the same steps.
    for (const bool pers : {false, true}) {
        SCOPED_TRACE(pers ? "persons" : "establishments");
        remplir(w->ListboxEts, kEts3);
        remplirPers({{"a", "Ana"}, {"b", "Bob"}, {"c", "Cyd"}}, {});
        QTableWidget *l = pers ? w->ListboxPers : w->ListboxEts;
        // The blank new record's name cell opens for editing once events turn: let it, end it,
        // and start from no selection.
        QCoreApplication::processEvents();
        w->FinirEdition();
        l->clearSelection();
        QWidget *vue = l->viewport();
        // Clicks land on column 1 of the given row.
        const auto centre = [l](int row) {
            return l->visualRect(l->model()->index(row, 1)).center();
        };
        // Whatever a click set going (an edit delayed in case a double click follows) has run
        // once a timer started after it, and longer, has fired.
        const auto apresLesSuites = [] {
            bool fini = false;
            // Waits past the double-click interval plus 50 ms; qWaitFor gives up after 10 s.
            QTimer::singleShot(QApplication::doubleClickInterval() + 50, [&fini] { fini = true; });
            return QTest::qWaitFor([&fini] { return fini; }, 10000);
        };

        // One plain click, then two Control clicks, select rows 0 to 2 without opening a cell.
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, centre(0));
        QTest::mouseClick(vue, Qt::LeftButton, Qt::ControlModifier, centre(1));
        QTest::mouseClick(vue, Qt::LeftButton, Qt::ControlModifier, centre(2));
        EXPECT_EQ(selectionnees(l), QList<int>({0, 1, 2}));
        ASSERT_TRUE(apresLesSuites());
        ASSERT_EQ(editeur(l), nullptr);

        // Control on a selected row removes it and leaves the others selected.
        QTest::mouseClick(vue, Qt::LeftButton, Qt::ControlModifier, centre(1));
        EXPECT_EQ(selectionnees(l), QList<int>({0, 2}));
        ASSERT_TRUE(apresLesSuites());
        EXPECT_EQ(editeur(l), nullptr);
        QTest::mouseClick(vue, Qt::LeftButton, Qt::ControlModifier, centre(0));
        EXPECT_EQ(selectionnees(l), QList<int>({2}));
        ASSERT_TRUE(apresLesSuites());
        EXPECT_EQ(editeur(l), nullptr);

        // A plain click on the selected row edits its cell.
        QTest::mouseClick(vue, Qt::LeftButton, Qt::NoModifier, centre(2));
        // The plain click's edit may be delayed, so the test waits for the editor to appear.
        EXPECT_TRUE(QTest::qWaitFor([l] { return editeur(l) != nullptr; }, 10000));
        EXPECT_EQ(selectionnees(l), QList<int>({2}));
        // Closes the editor before the next list.
        w->FinirEdition();
    }
}

TEST_F(EditionTest, HiddenAndDateColumnsAreNotEdited)
{
    remplirPers({{"a"}}, {});
    auto *d = static_cast<RecordWindow::CelluleDelegate *>(w->ListboxPers->itemDelegate());
    // Columns 6 to 9, the date and the hidden ones, refuse editing; column 5, the last text
    // column, accepts it.
    for (const int col : {6, 7, 8, 9})
        EXPECT_FALSE(d->Editer(0, col)) << col;
    EXPECT_TRUE(d->Editer(0, 5));
}

// ---- sorting -----------------------------------------------------------------------------------

TEST_F(EditionTest, PersonsSortByBirthDateUndatedLast)
{
    // Row 0 is at 18:00 on 5 May 1980, row 1 has no date, row 2 is in 1970, and row 3 is at 9:00
    // the same day as row 0 but undated through column 8.
    remplirPers({{"", "Ana"}, {"", "Bob"}, {"", "Cyd"}, {"", "Dan"}},
                {dh(1980, 5, 5, 18, 0), DateHeure(), dh(1970, 1, 1), dh(1980, 5, 5, 9, 0)});
    w->ListboxPers->item(3, 8)->setText("-1"); // Dan names no slot: undated
    // Sorting reads the entry that column 8 names, not the text of column 6: the 1970 row comes
    // first, then row 0, then the two undated rows in their former order.
    w->TrierListe(w->ListboxPers, 6);
    EXPECT_EQ(colonne(w->ListboxPers, 1), QStringList({"Cyd", "Ana", "Bob", "Dan"}));
    // Hidden columns move with their rows.
    EXPECT_EQ(colonne(w->ListboxPers, 8), QStringList({"2", "0", "1", "-1"}));
    // The same heading again sorts descending, which puts the undated rows first.
    w->TrierListe(w->ListboxPers, 6);
    EXPECT_EQ(colonne(w->ListboxPers, 1), QStringList({"Bob", "Dan", "Ana", "Cyd"}));
}

TEST_F(EditionTest, OtherColumnsSortByTextIgnoringCase)
{
    remplirPers({{"", "bob"}, {"", "Ana"}, {"", "cyd"}, {"", "BOB"}}, {});
    selectionner(w->ListboxPers, {2});
    // Case is ignored and ties keep their order: "bob" stays before "BOB".
    w->TrierListe(w->ListboxPers, 1);
    EXPECT_EQ(colonne(w->ListboxPers, 1), QStringList({"Ana", "bob", "BOB", "cyd"}));
    EXPECT_EQ(selectionnees(w->ListboxPers), QList<int>({3})); // the selection follows its row
    // Descending keeps the tie order too, so it is not the ascending order reversed.
    w->TrierListe(w->ListboxPers, 1);
    EXPECT_EQ(colonne(w->ListboxPers, 1), QStringList({"cyd", "bob", "BOB", "Ana"}));
}

TEST_F(EditionTest, HeadingClickSortsAndTheMainEstablishmentStaysFirst)
{
    remplir(w->ListboxEts, {{"Siège", "", "", "", "Rennes"},
                            {"B", "", "", "", "Paris"},
                            {"C", "", "", "", "lyon"},
                            {"D", "", "", "", "Nice"}});
    QHeaderView *h = w->ListboxEts->horizontalHeader();
    // A click on the town heading, 5 pixels into its section.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(4) + 5, h->height() / 2));
    // Row 0, the main establishment, stays first, and the other rows sort by town ignoring case.
    EXPECT_EQ(colonne(w->ListboxEts, 4), QStringList({"Rennes", "lyon", "Nice", "Paris"}));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(4) + 5, h->height() / 2));
    EXPECT_EQ(colonne(w->ListboxEts, 4), QStringList({"Rennes", "Paris", "Nice", "lyon"}));
    // Whole rows moved: the names followed their towns.
    EXPECT_EQ(colonne(w->ListboxEts, 0), QStringList({"Siège", "B", "D", "C"}));
}

// ---- birth dates --------------------------------------------------------------------------------

TEST_F(EditionTest, ClickingTheBirthDateCellPicksIt)
{
    // Row 0 starts undated, and row 1 dated 7 June 1975.
    remplirPers({{"", "Ana"}, {"", "Bob"}}, {DateHeure(), dh(1975, 6, 7)});
    struct Case
    {
        const char *what;
        int row;
        Qt::KeyboardModifiers mods;
        std::optional<DateHeure> choix;
        QList<int> answers;
        DateHeure propose; // null: today at noon
        int pickers, questions;
        DateHeure slot;
        QString cell;
    };
    // The cases run in order on the same rows, so each starts from the last one's result: row 1
    // holds 8 June after the third case, keeps it after "Shift, kept", loses it after "Shift,
    // deleted", and the last case meets no date. A picked time is not kept: 15:30:12 on 4 March
    // 1981 is stored as dh(1981, 3, 4).
    const Case cases[] = {
        {"cancelled", 0, Qt::NoModifier, std::nullopt, {}, DateHeure(), 1, 0, DateHeure(), ""},
        {"picked: at noon",
         0,
         Qt::NoModifier,
         dh(1981, 3, 4, 15, 30, 12),
         {},
         DateHeure(),
         1,
         0,
         dh(1981, 3, 4),
         jour(dh(1981, 3, 4))},
        {"proposes the date held",
         1,
         Qt::NoModifier,
         dh(1975, 6, 8, 8),
         {},
         dh(1975, 6, 7),
         1,
         0,
         dh(1975, 6, 8),
         jour(dh(1975, 6, 8))},
        {"Shift, kept",
         1,
         Qt::ShiftModifier,
         std::nullopt,
         {2},
         DateHeure(),
         0,
         1,
         dh(1975, 6, 8),
         jour(dh(1975, 6, 8))},
        {"Shift, deleted",
         1,
         Qt::ShiftModifier,
         std::nullopt,
         {1},
         DateHeure(),
         0,
         1,
         DateHeure(),
         ""},
        {"Shift on no date: picker",
         1,
         Qt::ShiftModifier,
         dh(2001, 1, 1),
         {},
         DateHeure(),
         1,
         0,
         dh(2001, 1, 1),
         jour(dh(2001, 1, 1))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_proposes.clear();
        testsupport::resetFakeUi();
        m_choix = c.choix;
        fakeUi().answers = c.answers;
        // Called directly with the keys; column 6 is the birth date.
        w->ListboxPers_CellClick(c.row, 6, c.mods);
        ASSERT_EQ(m_proposes.size(), c.pickers);
        if (c.pickers) {
            EXPECT_EQ(m_proposes.at(0),
                      c.propose.isNull() ? DateHeure::Maintenant().AMidi() : c.propose);
        }
        EXPECT_EQ(fakeUi().dialogs.size(), c.questions);
        if (c.questions) {
            // Shift on a dated cell asks about deleting it instead of opening the picker; answer 1
            // deletes and 2 keeps.
            EXPECT_EQ(fakeUi().dialogs.at(0).message, Localisation::Txt_SuppDateNaiss());
        }
        EXPECT_EQ(w->TpTabDateNaiss.at(c.row), c.slot)
            << testsupport::show(w->TpTabDateNaiss.at(c.row));
        EXPECT_EQ(w->ListboxPers->item(c.row, 6)->text(), c.cell);
    }
}

TEST_F(EditionTest, MouseClicksOnTheBirthDateCellCarryShift)
{
    remplirPers({{"", "Ana"}}, {dh(1975, 6, 7)});
    const QRect rc = w->ListboxPers->visualRect(w->ListboxPers->model()->index(0, 6));
    // Answer 1 deletes the date, reached through a real Shift click.
    fakeUi().answers = {1};
    QTest::mouseClick(w->ListboxPers->viewport(), Qt::LeftButton, Qt::ShiftModifier, rc.center());
    EXPECT_EQ(fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(w->TpTabDateNaiss.at(0).isNull());
    // A plain click then opens the picker, which returns this date.
    m_choix = dh(1990, 9, 9);
    QTest::mouseClick(w->ListboxPers->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    EXPECT_EQ(m_proposes.size(), 1);
    EXPECT_EQ(w->ListboxPers->item(0, 6)->text(), jour(dh(1990, 9, 9)));
    // A click elsewhere follows the cell.
    const QRect r2 = w->ListboxPers->visualRect(w->ListboxPers->model()->index(0, 2));
    // A click on column 2 only moves the remembered column and opens no picker.
    QTest::mouseClick(w->ListboxPers->viewport(), Qt::LeftButton, Qt::NoModifier, r2.center());
    EXPECT_EQ(w->LBpersCol, 2);
    EXPECT_EQ(m_proposes.size(), 1);
}

TEST_F(EditionTest, ABadSlotIndexIsReportedAndOpensNoPicker)
{
    remplirPers({{"", "Ana"}}, {});
    // "-1" names no entry, and "1" and "5" are past the only entry, 0; each gives one message and
    // no picker.
    for (const char *col8 : {"-1", "1", "5"}) {
        testsupport::resetFakeUi();
        w->ListboxPers->item(0, 8)->setText(col8);
        w->ListboxPers_CellClick(0, 6, Qt::NoModifier);
        EXPECT_EQ(fakeUi().messages.size(), 1) << col8;
        EXPECT_TRUE(m_proposes.isEmpty());
    }
}

// ---- fields left ---------------------------------------------------------------------------------

TEST_F(EditionTest, FieldsAreCleanedWhenLeft)
{
    struct Case
    {
        const char *field;
        QString typed, kept;
    };
    // The customer code keeps 60 characters and its dash run; site addresses collapse spaces and
    // keep 200 characters; the access id and code lose ":"; notes take CR line ends, lose trailing
    // blank lines and spaces, keep the non-breaking space, and cut runs of "=" to 10.
    const Case cases[] = {
        {"TextFieldCodeClient", QString(61, u'c'), QString(60, u'c')},
        {"TextFieldCodeClient", QString(50, u'-'), QString(50, u'-')},
        {"TextFieldSiteWeb", "  a.fr    b.fr ", "a.fr b.fr"},
        {"TextFieldSiteWeb", QString(250, u'w'), QString(200, u'w')},
        {"TextFieldIdAcces", "moi:toi", "moitoi"},
        {"TextFieldCodeAcces", "a :b", "a b"},
        {"TextFieldIdAcces", "propre", "propre"},
        {"TextFieldIdAcces", "", ""},
        {"TextAreaNotes", "Note\u00a0:\n\nsuite  \n \t\n", "Note\u00a0:\r\rsuite"},
        {"TextAreaNotes", "a\r\nb", "a\rb"}, // line ends alone: neither rewritten nor announced
        {"TextAreaNotes", QString(14, u'='), QString(10, u'=')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.typed.toStdString());
        // Fields are found by object name, so a renamed field fails the assert.
        QWidget *f = w->findChild<QWidget *>(QLatin1String(c.field));
        ASSERT_NE(f, nullptr);
        auto *ligne = qobject_cast<QLineEdit *>(f);
        auto *zone = qobject_cast<QPlainTextEdit *>(f);
        if (ligne)
            ligne->setText(c.typed);
        else
            zone->setPlainText(c.typed);
        const QString avant = ligne ? ligne->text() : RecordWindow::TexteZoneCR(zone);
        const int bips = Fncts::BeepCount();
        // The focus-out event is sent straight to the field, which need not hold focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f, &out);
        const QString apres = ligne ? ligne->text() : RecordWindow::TexteZoneCR(zone);
        EXPECT_EQ(apres, c.kept);
        // For the notes, a text whose only change is its line ends counts as unchanged and must
        // not beep.
        const bool change = zone ? Fncts::NormLineEnds(c.typed, "\r") != c.kept : c.typed != c.kept;
        EXPECT_EQ(Fncts::BeepCount() - bips, change ? 1 : 0);
        if (!change) {
            // An unchanged text is left exactly as it was.
            EXPECT_EQ(apres, avant);
        }
    }
}

// ---- visit reports -------------------------------------------------------------------------------

TEST_F(EditionTest, ReportsAreaGivesBackWhatItShows)
{
    // Two blocks joined by a 50-dash separator, with a non-breaking space and a line separator
    // character inside the first.
    const QString texte = "\t01/02/2024 10:00\rNote\u00a0: "
                          "A\u2028B\r--------------------------------------------------\r"
                          "\t01/01/2024 09:00\rAncien\r";
    w->AfficherTexteRapports(texte);
    // TexteRapports gives back exactly what was shown, those characters included, and the caret
    // goes to the start.
    EXPECT_EQ(w->TexteRapports(), texte);
    EXPECT_EQ(w->TextAreaRappVis->textCursor().position(), 0);
}

TEST_F(EditionTest, AddingAReportZeroesItsSecondsAndEditsIt)
{
    montrerRapports({dh(2024, 5, 1, 9, 0)}, {"Premier"});
    // The chosen time has seconds, and they are dropped when it is stored.
    m_choix = dh(2024, 3, 5, 14, 27, 45);
    int changes = 0;
    QObject suivi; // the connection ends with the test
    QObject::connect(&WinFiche::Avis(), &Ui::AvisFenetre::etatChange, &suivi, [&] { ++changes; });
    w->BevButtAddRapp->click();
    ASSERT_EQ(m_proposes.size(), 1);
    // The picker is offered a time whose seconds are zero.
    EXPECT_EQ(m_proposes.at(0).time.second(), 0);
    EXPECT_TRUE(w->RapportEnEdition());
    EXPECT_TRUE(w->BevButtEditRapp->isChecked());
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(w->RappVisDate.size(), 2);
    // While it is edited, the new report goes after the existing one: index 1, at 14:27:00.
    EXPECT_EQ(w->RappVisDate.at(1), dh(2024, 3, 5, 14, 27, 0));
    EXPECT_EQ(w->NoRapp, 1);
    EXPECT_FALSE(w->TextAreaRappVis->isReadOnly());
    EXPECT_TRUE(w->TextAreaRappVis->toPlainText().isEmpty());
    EXPECT_FALSE(w->BevButtDateRapp->isHidden());
    // The date button shows the new report's date and time.
    EXPECT_EQ(w->BevButtDateRapp->text(), jour(dh(2024, 3, 5, 14, 27), 2));

    // Typed, then committed with "✍": cleaned, sorted (an older date goes last).
    QTest::keyClicks(w->TextAreaRappVis, "Visite");
    QTest::keyClick(w->TextAreaRappVis, Qt::Key_Return);
    QTest::keyClicks(w->TextAreaRappVis, "ok  ");
    QTest::keyClick(w->TextAreaRappVis, Qt::Key_Return);
    // Clicking "✍" again commits the report.
    w->BevButtEditRapp->click();
    EXPECT_FALSE(w->RapportEnEdition());
    EXPECT_FALSE(w->BevButtEditRapp->isChecked());
    EXPECT_TRUE(w->TextAreaRappVis->isReadOnly());
    EXPECT_TRUE(w->BevButtDateRapp->isHidden());
    // Trailing spaces and the last empty line are dropped, and the inner line end becomes "\r".
    EXPECT_EQ(w->RappVisText, QStringList({"Premier", "Visite\rok"}));
    // Newest first; each block is a TAB, the date with its time, "\r", the text and "\r", and
    // blocks are joined by 50 dashes and "\r".
    EXPECT_EQ(w->TexteRapports(), "\t" + jour(dh(2024, 5, 1, 9, 0), 2) + "\rPremier\r"
                                      + QString(50, u'-') + "\r\t" + jour(dh(2024, 3, 5, 14, 27), 2)
                                      + "\rVisite\rok\r");
    EXPECT_EQ(w->NoRapp, 0);
    // One change for starting the report, and one for committing it.
    EXPECT_EQ(changes, 2);
}

TEST_F(EditionTest, CancellingThePickerAddsNoReport)
{
    montrerRapports({dh(2024, 5, 1, 9, 0)}, {"Premier"});
    const QString avant = w->TexteRapports();
    // A cancelled picker leaves the reports, the text and the edit state untouched.
    m_choix = std::nullopt;
    w->BevButtAddRapp->click();
    EXPECT_FALSE(w->RapportEnEdition());
    EXPECT_EQ(w->RappVisDate.size(), 1);
    EXPECT_EQ(w->TexteRapports(), avant);
}

TEST_F(EditionTest, EditingOpensTheReportUnderTheSelection)
{
    const QList<DateHeure> dates = {dh(2024, 3, 3, 10), dh(2024, 2, 2, 10), dh(2024, 1, 1, 10)};
    // Report 0 is long enough to push the others past 16-bit positions.
    const QStringList texts = {QString(40000, u'a'), "Deux", "Trois"};
    struct Case
    {
        const char *what;
        int bloc, debut, fin; // from the TAB of that block
        int edite;
    };
    // Offsets count from the block's TAB. A caret with no selection opens report 0; a selection
    // starting 51 characters before block 1's TAB lies in the dashes that end report 0's block, so
    // report 0 opens.
    const Case cases[] = {
        {"no selection, caret anywhere", 2, 3, 3, 0},
        {"selection in the third block", 2, 5, 7, 2},
        {"selection at the end of report 0's block", 1, -51, -48, 0},
        {"selection in the second block", 1, 20, 21, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        montrerRapports(dates, texts);
        selectionRapports(tabDuBloc(c.bloc) + c.debut, tabDuBloc(c.bloc) + c.fin);
        w->BevButtEditRapp->click();
        ASSERT_TRUE(w->RapportEnEdition());
        EXPECT_EQ(w->NoRapp, c.edite);
        EXPECT_EQ(RecordWindow::TexteZoneCR(w->TextAreaRappVis), texts.at(c.edite));
        // EditRapp(false) ends the edit without changing any report.
        w->EditRapp(false);
        EXPECT_EQ(w->RappVisText, texts);
    }
}

TEST_F(EditionTest, CommittingCleansTheReport)
{
    struct Case
    {
        QString typed, stored;
    };
    // Line ends become "\r", trailing blank lines go, and any dash run, 50 on a line of its own or
    // 90 alone, is cut to 10 like a run of "="; an empty text stays empty.
    const Case cases[] = {
        {"Texte\n\n  \t\n", "Texte"},
        {"a\r\nb\nc", "a\rb\rc"},
        {"avant\n" + QString(50, u'-') + "\naprès", "avant\r" + QString(10, u'-') + "\raprès"},
        {QString(90, u'-'), QString(10, u'-')}, // never leaves a run that would split the text
        {QString(14, u'='), QString(10, u'=')},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        montrerRapports({dh(2024, 3, 3, 10), dh(2024, 2, 2, 10)}, {"Un", "Deux"});
        // Report 0 is opened for editing, its text replaced, then committed with
        // ActEditRapp(true).
        w->ActEditRapp(false);
        w->TextAreaRappVis->setPlainText(c.typed);
        w->ActEditRapp(true);
        EXPECT_EQ(w->RappVisText.at(0), c.stored);
        // Read back, the text gives the same two reports.
        QList<DateHeure> dates;
        QStringList texts;
        // DefPosJMA(1) matches the NoFormDate 1 set in SetUp; reading back must give the stored
        // text and "Deux" as two reports.
        EXPECT_EQ(Store::CreerTabRapp(w->TexteRapports(), Store::DefPosJMA(1),
                                      DateHeure::Maintenant(), dates, texts),
                  1);
        EXPECT_EQ(texts, QStringList({c.stored, "Deux"}));
    }
}

TEST_F(EditionTest, TheDateButtonRedatesTheReportEdited)
{
    montrerRapports({dh(2024, 3, 3, 10), dh(2024, 2, 2, 10)}, {"Un", "Deux"});
    // The selection lies in block 1, so report 1, "Deux", is edited.
    selectionRapports(tabDuBloc(1) + 3, tabDuBloc(1) + 5);
    w->BevButtEditRapp->click();
    ASSERT_EQ(w->NoRapp, 1);
    m_choix = dh(2025, 1, 1, 8, 30, 59);
    w->BevButtDateRapp->click();
    ASSERT_EQ(m_proposes.size(), 1);
    // The picker proposes the report's own date.
    EXPECT_EQ(m_proposes.at(0), dh(2024, 2, 2, 10));
    // The seconds are dropped again: 8:30:59 becomes 8:30:00.
    EXPECT_EQ(w->RappVisDate.at(1), dh(2025, 1, 1, 8, 30, 0));
    EXPECT_EQ(w->BevButtDateRapp->text(), jour(dh(2025, 1, 1, 8, 30), 2));
    // A cancelled picker keeps the new date.
    m_choix = std::nullopt;
    w->BevButtDateRapp->click();
    EXPECT_EQ(w->RappVisDate.at(1), dh(2025, 1, 1, 8, 30, 0));
    // Committing re-sorts: the redated report is now the newest and comes first.
    w->BevButtEditRapp->click();
    EXPECT_EQ(w->RappVisText, QStringList({"Deux", "Un"}));
    EXPECT_EQ(w->RappVisDate.at(0), dh(2025, 1, 1, 8, 30, 0));
}

TEST_F(EditionTest, DeletingTheReportsASelectionCovers)
{
    const QList<DateHeure> dates = {dh(2024, 4, 4, 10), dh(2024, 3, 3, 10), dh(2024, 2, 2, 10),
                                    dh(2024, 1, 1, 10)};
    const QStringList texts = {"Zéro", "Un", "Deux", "Trois"};
    struct Case
    {
        const char *what;
        int debut, fin; // report 1 to report 3, -1 to the end of the text
        QList<int> answers;
        bool shift;
        QStringList restent;
        int questions, sons;
    };
    // Answers work as for rows: 1 deletes, 2 keeps, 3 deletes this report and the rest. The last
    // report covered is asked about first, so {1, 2, 1} deletes report 3, keeps report 2 and
    // deletes report 1. Shift on "keep" cancels everything.
    const Case cases[] = {
        {"all three at once", 1, 3, {3}, false, {"Zéro"}, 1, 1},
        {"one by one, keep one", 1, 3, {1, 2, 1}, false, {"Zéro", "Deux"}, 3, 2},
        {"Shift on keep", 1, 3, {2}, true, texts, 1, 0},
        {"every report", 0, -1, {3}, false, {}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::resetFakeUi();
        montrerRapports(dates, texts);
        // The selection starts 5 characters into the first block covered and ends 3 characters
        // into the last one, or at the end of the text.
        const int debut = tabDuBloc(c.debut) + 5;
        selectionRapports(debut, c.fin < 0 ? int(w->TexteRapports().size()) : tabDuBloc(c.fin) + 3);
        fakeUi().answers = c.answers;
        m_modsDialogue = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QString avant = w->TexteRapports();
        w->BevButtDelRapp->click();
        EXPECT_EQ(w->RappVisText, c.restent);
        EXPECT_EQ(w->RappVisDate.size(), c.restent.size());
        EXPECT_EQ(fakeUi().dialogs.size(), c.questions);
        EXPECT_EQ(fakeUi().sounds.count(QStringLiteral("Whit")), c.sons);
        // With nothing deleted, the text and the selection's start stay as they were.
        if (c.restent.size() == texts.size()) {
            EXPECT_EQ(w->TexteRapports(), avant);
            EXPECT_EQ(w->TextAreaRappVis->textCursor().selectionStart(), debut);
        } else {
            // Otherwise the text is rebuilt from what is left, and it is empty when nothing is.
            EXPECT_EQ(w->TexteRapports(),
                      c.restent.isEmpty() ? QString()
                                          : Store::CreerTxtRapp(w->RappVisDate, w->RappVisText, -1,
                                                                int(w->RappVisDate.size()) - 1, 1));
        }
    }
    // The question names the report by its date: the last one is asked for first.
    EXPECT_EQ(fakeUi().dialogs.at(0).explanation, jour(dh(2024, 1, 1, 10), 2));
    // Both checks read the dialogs of the last case, "every report", since resetFakeUi runs only
    // at the start of each case; the message starts with the localised question and a line end.
    EXPECT_TRUE(fakeUi().dialogs.at(0).message.startsWith(Localisation::Txt_SurEffRapp() + "\n"));
}

TEST_F(EditionTest, DeletingWithoutASelectionBeeps)
{
    montrerRapports({dh(2024, 4, 4, 10)}, {"Un"});
    const int bips = Fncts::BeepCount();
    // A caret with no selection deletes nothing: one beep and no question.
    w->BevButtDelRapp->click();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_TRUE(fakeUi().dialogs.isEmpty());
    EXPECT_EQ(w->RappVisText.size(), 1);
}

TEST_F(EditionTest, DraggedRowsMoveWholeWithTheirBirthDates)
{
    remplirPers({{"", "Ana"}, {"", "Bob"}, {"", "Cyd"}, {"", "Dan"}},
                {dh(1970, 1, 1), DateHeure(), dh(1990, 3, 3), dh(2000, 4, 4)});
    // Sorting first shows a sort indicator, which the move must clear.
    w->TrierListe(w->ListboxPers, 1);
    selectionner(w->ListboxPers, {1, 3});
    // Rows 1 and 3, as they stand after the sort, move whole to the top: text, column 6, the slot
    // in column 7 and the entry index in column 8.
    w->DeplacerLignes(w->ListboxPers, {1, 3}, 0);
    EXPECT_EQ(colonne(w->ListboxPers, 1), QStringList({"Bob", "Dan", "Ana", "Cyd"}));
    EXPECT_EQ(colonne(w->ListboxPers, 6),
              QStringList({"", jour(dh(2000, 4, 4)), jour(dh(1970, 1, 1)), jour(dh(1990, 3, 3))}));
    // TpTabDateNaiss is not reordered, so each row's column 8 still points at its own entry.
    EXPECT_EQ(colonne(w->ListboxPers, 7), QStringList({"11", "13", "10", "12"}));
    EXPECT_EQ(colonne(w->ListboxPers, 8), QStringList({"1", "3", "0", "2"}));
    // The moved rows stay selected at their new places.
    EXPECT_EQ(selectionnees(w->ListboxPers), QList<int>({0, 1}));
    EXPECT_FALSE(w->ListboxPers->horizontalHeader()->isSortIndicatorShown());
    // A sort by the same heading starts again in ascending order.
    w->TrierListe(w->ListboxPers, 1);
    EXPECT_EQ(colonne(w->ListboxPers, 1), QStringList({"Ana", "Bob", "Cyd", "Dan"}));

    // An establishment dropped at the top becomes the main establishment.
    remplir(w->ListboxEts, kEts3);
    // Establishment row 2, dropped at row 0, becomes the main establishment, and the others shift
    // down.
    w->DeplacerLignes(w->ListboxEts, {2}, 0);
    EXPECT_EQ(colonne(w->ListboxEts, 0), QStringList({"Acme Nice", "Acme", "Acme Lyon"}));
    EXPECT_EQ(ligne(w->ListboxEts, 0), kEts3.at(2));
}

TEST_F(EditionTest, EditingWithoutReportsBeeps)
{
    montrerRapports({}, {});
    const int bips = Fncts::BeepCount();
    // With no reports to edit: one beep, no edit and no message.
    w->BevButtEditRapp->click();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_FALSE(w->RapportEnEdition());
    EXPECT_FALSE(w->BevButtEditRapp->isChecked());
    EXPECT_TRUE(fakeUi().messages.isEmpty());
}

} // namespace tst_winfiche_edition
