// Deleting the selected rows of the record list: one question per record from the bottom up,
// the answers and the modifier keys held as each question closes, the files moved or deleted,
// the index, the events and the list renumbered, and the selection afterwards.

#include "donnees.h"
#include "winmain_fixture.h"

#include "common/localisation.h"

#include "mainwindow/winmain_controls.h"
#include "ui/fenetre.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalSpy>

namespace tst_winmain_supp {

using namespace wmtest;

namespace {

class WinMainSuppTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        for (const char *n : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
            EcrireFiche(Base(), FicheDe(QString::fromLatin1(n),
                                        {QStringLiteral("x@y.fr"), QStringLiteral("z@y.fr")}));
        // Events linked to Alpha and to Echo.
        ASSERT_TRUE(
            EcrireFichier(Base() + QStringLiteral("@@_Parametres/ListeEvenmts.txt"),
                          QByteArrayLiteral(" \t 2024-03-05 12:00:00 \t Pour Alpha \t Alpha\r\n"
                                            " \t 2024-03-06 12:00:00 \t Pour Echo \t Echo\r\n")));
        ASSERT_TRUE(EcrireFichier(Base() + QStringLiteral("@@_ChiAff/Alpha_$.txt"),
                                  "2024-1\t100\r\nX\t100\r\n"));
        EcrirePrefs(Base());
        Demarrer();
        ASSERT_EQ(Lignes(), 5);
        theApp().Sfx = true;
        Ui::FenetreBase::ModifiersAtDialogClose = [this] {
            return m_mods.isEmpty() ? Qt::NoModifier : m_mods.takeFirst();
        };
        testsupport::resetFakeUi();
    }
    void TearDown() override
    {
        Ui::FenetreBase::ModifiersAtDialogClose = nullptr;
        WinMainTest::TearDown();
    }

    void Selectionner(const QList<int> &rows)
    {
        QItemSelectionModel *sel = m_win->ListboxFichCP->selectionModel();
        sel->clearSelection();
        for (int r : rows)
            sel->select(m_win->ListboxFichCP->model()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList Noms() const
    {
        QStringList n;
        for (int r = 0; r < Lignes(); ++r)
            n << m_win->ListboxFichCP->ficheModel()->cell(r, 2);
        return n;
    }

    QStringList NomsSelectionnes() const
    {
        QStringList n;
        for (int r : m_win->ListboxFichCP->selectedRowNumbers())
            n << m_win->ListboxFichCP->ficheModel()->cell(r, 2);
        return n;
    }

    // Every row's record number leads to the record it shows, and every event to its record.
    void VerifierCoherence(const QStringList &evntsAttendus)
    {
        const BaseDonnees &bd = m_win->Bd();
        for (int r = 0; r < Lignes(); ++r) {
            const int no = m_win->ListboxFichCP->ficheModel()->recordNumber(r);
            ASSERT_TRUE(no >= 0 && no < bd.Fiches.size());
            EXPECT_EQ(bd.Fiches.at(no).CP_NomFich().toString(),
                      m_win->ListboxFichCP->ficheModel()->cell(r, 2));
        }
        EXPECT_EQ(bd.Fiches.size(), Lignes());
        QStringList evnts;
        for (int e = 0; e < bd.TbEvntTxt.size(); ++e) {
            const int no = bd.TbEvntNoF.at(e);
            evnts << bd.TbEvntTxt.at(e) + u'>'
                         + (no >= 0 ? bd.Fiches.at(no).CP_NomFich().toString()
                                    : QStringLiteral("-"));
        }
        EXPECT_EQ(evnts, evntsAttendus);
    }

    QStringList Corbeille() const
    {
        return QDir(Base() + QStringLiteral("@@_FichsSupp")).entryList(QDir::Files, QDir::Name);
    }

    QList<Qt::KeyboardModifiers> m_mods;
};

TEST_F(WinMainSuppTest, EachRecordIsAskedFromTheBottomUp)
{
    Selectionner({0, 2, 4});
    testsupport::fakeUi().answers = {1, 2, 1}; // Echo: delete, Charlie: keep, Alpha: delete
    m_win->SuppLignCP();

    const QList<Fncts::DialogRequest> &d = testsupport::fakeUi().dialogs;
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(
        d.at(0).message,
        QStringLiteral(
            "Êtes-vous sûr de vouloir déplacer le fichier “Echo” dans le sous-dossier corbeille "
            "“@@_FichsSupp” ?\nPressez Alt tout en cliquant pour le supprimer au lieu de le "
            "déplacer. Ctrl a le même effet que Alt, avec un clic comme avec Entrée."
            "\n \nPresser Maj tout en cliquant “Ne pas supprimer” pour annuler."));
    EXPECT_EQ(d.at(0).explanation, QStringLiteral("Echo 75001 Paris"));
    EXPECT_EQ(d.at(0).actionCaption, Localisation::Btn_Supp());
    EXPECT_EQ(d.at(0).cancelCaption, Localisation::Btn_NePasSupp());
    EXPECT_EQ(d.at(0).alternateCaption, Localisation::Btn_SuppTous());
    EXPECT_TRUE(d.at(1).message.contains(QStringLiteral("“Charlie”")));
    EXPECT_TRUE(d.at(2).message.contains(QStringLiteral("“Alpha”")));

    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                                   QStringLiteral("Delta")}));
    // Charlie stays selected; the row now where Alpha stood joins it.
    EXPECT_EQ(NomsSelectionnes(),
              (QStringList{QStringLiteral("Bravo"), QStringLiteral("Charlie")}));
    EXPECT_EQ(testsupport::fakeUi().sounds,
              (QStringList{QStringLiteral("Whit"), QStringLiteral("Whit")}));
    VerifierCoherence({}); // both events were linked to deleted records
    const QStringList corbeille = Corbeille();
    ASSERT_EQ(corbeille.size(), 3); // Alpha, its turnover file, Echo
    EXPECT_TRUE(corbeille.at(0).startsWith(QStringLiteral("Alpha 20")));
    EXPECT_TRUE(corbeille.at(1).startsWith(QStringLiteral("Alpha_$ 20")));
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("Alpha.txt")));
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("@@_ChiAff/Alpha_$.txt")));
    EXPECT_TRUE(m_win->LabelEtatListe->text().startsWith(QStringLiteral("3 / 3")));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
}

TEST_F(WinMainSuppTest, TheRowsAreRemovedAndRenumberedInOneStep)
{
    // Three separate blocks of rows go and the rows between them are renumbered: one model
    // reset, not one removal per block and one change per renumbered row.
    const FicheListModel *m = m_win->ListboxFichCP->ficheModel();
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    Selectionner({0, 2, 4});
    testsupport::fakeUi().answers = {3};
    m_win->SuppLignCP();
    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    // The row now where Alpha stood joins the selection.
    EXPECT_EQ(NomsSelectionnes(), QStringList{QStringLiteral("Bravo")});
    VerifierCoherence({});
}

TEST_F(WinMainSuppTest, DeleteAllAsksOnceAndSoundsOnce)
{
    Selectionner({0, 1, 2, 3, 4});
    testsupport::fakeUi().answers = {3};
    m_win->SuppLignCP();
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(Lignes(), 0);
    EXPECT_EQ(m_win->Bd().FinFiches(), -1);
    EXPECT_EQ(testsupport::fakeUi().sounds, QStringList{QStringLiteral("Whit")});
    EXPECT_EQ(Corbeille().size(), 6);
    EXPECT_FALSE(m_win->BevButtDelFichCP->isEnabled()); // the list is empty now
    VerifierCoherence({});
}

struct Modif
{
    const char *nom;
    QList<int> reponses;
    QList<Qt::KeyboardModifiers> mods;
    int questions;
    QStringList restent;
    int enCorbeille;
};

class SuppModifierTest : public WinMainSuppTest, public ::testing::WithParamInterface<Modif>
{};

TEST_P(SuppModifierTest, ModifiersHeldAsTheQuestionClosesDecide)
{
    const Modif &c = GetParam();
    Selectionner({1, 3}); // Bravo and Delta
    testsupport::fakeUi().answers = c.reponses;
    m_mods = c.mods;
    m_win->SuppLignCP();
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), c.questions);
    EXPECT_EQ(Noms(), c.restent);
    EXPECT_EQ(Corbeille().size(), c.enCorbeille);
    EXPECT_TRUE(QDir(Base() + QStringLiteral("@@_FichsSupp")).exists() || c.restent.size() == 5);
    VerifierCoherence({QStringLiteral("Pour Alpha>Alpha"), QStringLiteral("Pour Echo>Echo")});
}

const QStringList kTous = {QStringLiteral("Alpha"), QStringLiteral("Bravo"),
                           QStringLiteral("Charlie"), QStringLiteral("Delta"),
                           QStringLiteral("Echo")};
const QStringList kSansBD = {QStringLiteral("Alpha"), QStringLiteral("Charlie"),
                             QStringLiteral("Echo")};

INSTANTIATE_TEST_SUITE_P(
    Keys, SuppModifierTest,
    ::testing::Values(
        // ⇧ on "Ne pas supprimer" at the first question: nothing deleted, no further question.
        Modif{"ShiftKeepEndsTheWalk", {2}, {Qt::ShiftModifier}, 1, kTous, 0},
        // ⌥ on "Supprimer tous": both deleted for good, none moved.
        Modif{"AltDeleteAllForGood", {3}, {Qt::AltModifier}, 1, kSansBD, 0},
        // ⌥ for the first (Delta) only: Delta deleted for good, Bravo moved.
        Modif{"AltForTheFirstOnly", {1, 1}, {Qt::AltModifier, Qt::NoModifier}, 2, kSansBD, 1},
        // Ctrl does what ⌥ does (desktops that move windows on Alt+click keep that click).
        Modif{"CtrlDeleteAllForGood", {3}, {Qt::ControlModifier}, 1, kSansBD, 0},
        Modif{"CtrlForTheFirstOnly", {1, 1}, {Qt::ControlModifier, Qt::NoModifier}, 2, kSansBD, 1},
        // Closed another way: kept, and the rest kept without a question.
        Modif{"ClosedKeepsAll", {0}, {Qt::NoModifier}, 1, kTous, 0}),
    [](const ::testing::TestParamInfo<Modif> &i) { return std::string(i.param.nom); });

// The records confirmed together by "Supprimer tous" have their files moved at once, or by a job
// when they are many (the threshold is lowered here so that two records are many): the result
// is the same either way, and the commands come back.
class SuppEnFondTest : public WinMainSuppTest, public ::testing::WithParamInterface<bool>
{
protected:
    void Supprimer()
    {
        if (GetParam())
            m_win->SeuilSuppEnFond = 1;
        m_win->SuppLignCP();
        if (GetParam()) {
            // The window is not frozen but busy: commands off, the progress shown.
            EXPECT_FALSE(Fncts::DrapMenu());
            EXPECT_TRUE(m_win->ProgressShown());
            EXPECT_FALSE(m_win->BevButtDelFichCP->isEnabled());
            EXPECT_TRUE(m_win->LabelEtatListe->text().startsWith(
                QStringLiteral("Suppression des fiches… ")))
                << m_win->LabelEtatListe->text().toStdString();
            // The greyed list shows no selection while the job runs; the end gives it back.
            EXPECT_TRUE(m_win->ListboxFichCP->selectedRowNumbers().isEmpty());
            Attendre();
        }
        EXPECT_TRUE(Fncts::DrapMenu());
        EXPECT_FALSE(m_win->ProgressShown());
        EXPECT_TRUE(m_win->BevButtDelFichCP->isEnabled());
    }
};

TEST_P(SuppEnFondTest, DeleteAllGivesTheSameResultWhicheverWayTheFilesMove)
{
    Selectionner({0, 2, 3});
    testsupport::fakeUi().answers = {1, 3}; // Delta: delete; Charlie: delete all (Charlie, Alpha)
    Supprimer();
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 2);
    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Echo")}));
    EXPECT_EQ(NomsSelectionnes(), QStringList{QStringLiteral("Bravo")});
    EXPECT_EQ(testsupport::fakeUi().sounds,
              (QStringList{QStringLiteral("Whit"), QStringLiteral("Whit")}));
    EXPECT_EQ(Corbeille().size(), 4); // Alpha, its turnover file, Charlie, Delta
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("Charlie.txt")));
    EXPECT_TRUE(m_win->LabelEtatListe->text().startsWith(QStringLiteral("2 / 2")));
    VerifierCoherence({QStringLiteral("Pour Echo>Echo")});
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
}

TEST_P(SuppEnFondTest, FilesThatCannotLeaveKeepTheirRecords)
{
    // A plain file named like the trash folder: no file can be moved into it.
    ASSERT_TRUE(EcrireFichier(Base() + QStringLiteral("@@_FichsSupp"), "x"));
    Selectionner({1, 3});
    testsupport::fakeUi().answers = {3, 1, 1}; // delete all; then the report of each failed move
    Supprimer();
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 3);
    EXPECT_EQ(Noms(), kTous);
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Bravo.txt")));
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Delta.txt")));
    EXPECT_TRUE(testsupport::fakeUi().sounds.isEmpty());
    EXPECT_TRUE(m_win->LabelEtatListe->text().startsWith(QStringLiteral("5 / 5")));
    EXPECT_EQ(NomsSelectionnes(), (QStringList{QStringLiteral("Bravo"), QStringLiteral("Delta")}));
    VerifierCoherence({QStringLiteral("Pour Alpha>Alpha"), QStringLiteral("Pour Echo>Echo")});
}

TEST_P(SuppEnFondTest, ARecordKeptByItsAnswerStaysSelected)
{
    Selectionner({0, 1, 2, 3});
    testsupport::fakeUi().answers = {2, 3}; // Delta: keep; Charlie: delete all (Charlie to Alpha)
    Supprimer();
    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Delta"), QStringLiteral("Echo")}));
    EXPECT_EQ(NomsSelectionnes(), (QStringList{QStringLiteral("Delta")}));
    VerifierCoherence({QStringLiteral("Pour Echo>Echo")});
}

INSTANTIATE_TEST_SUITE_P(Voies, SuppEnFondTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "Job" : "AtOnce";
                         });

// The end of a deletion prepared on a worker (the threshold lowered so that five records are
// many) and done at once give the same index, rows, order, selection and shown record.
struct FinCas
{
    const char *nom;
    QList<int> lignes;   // the rows selected
    QList<int> reponses; // the answers to the questions
    int montree;         // the row of the shown record
    QStringList restent;
    QStringList selection;
    QString montreeApres; // the shown record's name afterwards, "" for none
    QStringList evnts;
};

class SuppFinTest : public WinMainSuppTest,
                    public ::testing::WithParamInterface<std::tuple<FinCas, bool>>
{};

TEST_P(SuppFinTest, SameResultWhereverTheEndIsPrepared)
{
    const FinCas &c = std::get<0>(GetParam());
    const bool enFond = std::get<1>(GetParam());
    const FicheListModel *m = m_win->ListboxFichCP->ficheModel();
    testsupport::Donnees(m_win->Sess()).NoFiche = m->recordNumber(c.montree);
    if (enFond)
        m_win->SeuilFinSuppEnFond = 0;
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    Selectionner(c.lignes);
    testsupport::fakeUi().answers = c.reponses;
    m_win->SuppLignCP();
    if (enFond) {
        // The commands stay off and the window keeps its rows until the result is put in place.
        EXPECT_FALSE(Fncts::DrapMenu());
        EXPECT_FALSE(m_win->BevButtDelFichCP->isEnabled());
        EXPECT_EQ(Lignes(), 5);
        Attendre();
    }
    EXPECT_TRUE(Fncts::DrapMenu());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(Noms(), c.restent);
    EXPECT_EQ(NomsSelectionnes(), c.selection);
    const BaseDonnees &bd = m_win->Bd();
    if (c.montreeApres.isEmpty()) {
        EXPECT_EQ(bd.NoFiche, -1);
    } else {
        ASSERT_TRUE(bd.NoFiche >= 0 && bd.NoFiche < bd.Fiches.size());
        EXPECT_EQ(bd.Fiches.at(bd.NoFiche).CP_NomFich().toString(), c.montreeApres);
    }
    EXPECT_TRUE(
        m_win->LabelEtatListe->text().startsWith(QStringLiteral("%1 / %1").arg(c.restent.size())));
    VerifierCoherence(c.evnts);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
}

const QString kPourAlpha = QStringLiteral("Pour Alpha>Alpha");
const QString kPourEcho = QStringLiteral("Pour Echo>Echo");

INSTANTIATE_TEST_SUITE_P(
    Cas, SuppFinTest,
    ::testing::Combine(
        ::testing::Values(
            // The first rows, the shown record kept (and renumbered).
            FinCas{"FirstRowsShownKept",
                   {0, 1},
                   {3},
                   3,
                   {"Charlie", "Delta", "Echo"},
                   {"Charlie"},
                   "Delta",
                   {kPourEcho}},
            // The last rows with the shown record: the row above becomes the shown one.
            FinCas{"LastRowsShownDeleted",
                   {3, 4},
                   {3},
                   4,
                   {"Alpha", "Bravo", "Charlie"},
                   {"Charlie"},
                   "Charlie",
                   {kPourAlpha}},
            // One by one, the shown record among them.
            FinCas{"OneByOneShownDeleted",
                   {1, 3},
                   {1, 1},
                   1,
                   {"Alpha", "Charlie", "Echo"},
                   {"Charlie"},
                   "Charlie",
                   {kPourAlpha, kPourEcho}},
            // One kept among them: it stays selected.
            FinCas{"OneKept",
                   {1, 2, 3},
                   {1, 2, 1},
                   0,
                   {"Alpha", "Charlie", "Echo"},
                   {"Charlie"},
                   "Alpha",
                   {kPourAlpha, kPourEcho}},
            // Every row: nothing left to show.
            FinCas{"AllRows", {0, 1, 2, 3, 4}, {3}, 2, {}, {}, "", {}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<FinCas, bool>> &i) {
        return std::string(std::get<0>(i.param).nom)
               + (std::get<1>(i.param) ? "_Worker" : "_AtOnce");
    });

TEST_F(WinMainSuppTest, NoSelectedRowOnlyBeeps)
{
    Selectionner({});
    const int bips = Fncts::BeepCount();
    m_win->SuppLignCP();
    EXPECT_EQ(Fncts::BeepCount() - bips, 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(Lignes(), 5);
}

TEST_F(WinMainSuppTest, ShownRecordFollowsTheSelectionWhenItIsDeleted)
{
    const FicheListModel *m = m_win->ListboxFichCP->ficheModel();
    // The record window shows Delta; deleting Charlie keeps it on Delta under its new number.
    testsupport::Donnees(m_win->Sess()).NoFiche = m->recordNumber(3);
    Selectionner({2});
    testsupport::fakeUi().answers = {1};
    m_win->SuppLignCP();
    ASSERT_GE(m_win->Bd().NoFiche, 0);
    EXPECT_EQ(m_win->Bd().Fiches.at(m_win->Bd().NoFiche).CP_NomFich().toString(),
              QStringLiteral("Delta"));

    // Deleting the shown record makes the newly selected row's record the shown one.
    const int rowDelta = m_win->ChLignListBoxCP(m_win->Bd().NoFiche, true);
    testsupport::fakeUi().answers = {1};
    m_win->SuppLignCP();
    ASSERT_GE(m_win->Bd().NoFiche, 0);
    EXPECT_EQ(m_win->Bd().Fiches.at(m_win->Bd().NoFiche).CP_NomFich().toString(),
              m->cell(rowDelta, 2));
    EXPECT_EQ(m->cell(rowDelta, 2), QStringLiteral("Echo"));
}

TEST_F(WinMainSuppTest, LastRowDeletedSelectsTheRowAbove)
{
    Selectionner({4});
    testsupport::fakeUi().answers = {1};
    m_win->SuppLignCP();
    EXPECT_EQ(NomsSelectionnes(), QStringList{QStringLiteral("Delta")});
    VerifierCoherence({QStringLiteral("Pour Alpha>Alpha")});
}

TEST_F(WinMainSuppTest, AFileThatCannotLeaveKeepsItsRecord)
{
    // A plain file named like the trash folder: no file can be moved into it.
    ASSERT_TRUE(EcrireFichier(Base() + QStringLiteral("@@_FichsSupp"), "x"));
    Selectionner({1});
    testsupport::fakeUi().answers = {1, 1}; // delete; then the report of the failed move
    m_win->SuppLignCP();
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 2);
    EXPECT_EQ(Noms(), kTous);
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Bravo.txt")));
    EXPECT_TRUE(testsupport::fakeUi().sounds.isEmpty());
    VerifierCoherence({QStringLiteral("Pour Alpha>Alpha"), QStringLiteral("Pour Echo>Echo")});
}

} // namespace

} // namespace tst_winmain_supp
