// The e-mail list of the "@" button: its text for each kind of selection, the questions about
// invalid addresses, and the button itself with the clipboard, the sound and the beep.

#include "donnees.h"
#include "winmain_fixture.h"

#include "mainwindow/winmain_controls.h"
#include "session/emailcopy.h"

#include <QClipboard>
#include <QItemSelectionModel>

namespace tst_winmain_email {

using namespace wmtest;

namespace {

// One case of EmailCopy::Collect: the records' addresses, the selection and the queued answers go
// in; the expected text, question count and last answer come out.
struct CasCopie
{
    const char *nom;
    QList<QStringList> emails; // per record, the e-mail text of each person
    QList<int> records;        // the selected records, in list order
    // True keeps only the first valid address of each selected record, as the FirstOnly and
    // InvalidFirstThenValidInFirstOnly cases show.
    bool firstOnly;
    QList<int> answers; // answers to the invalid-address questions
    const char *texte;
    // How many times askInvalid must be called; a cancel ends the scan, so
    // LaterRowsNotScannedAfterCancel expects one question even though both records are invalid.
    int questions;
    // The answer Collect reports last, 0 when no question was asked; in these cases 1 goes on and
    // 2 cancels.
    int lastAnswer;
};

class CollectTest : public ::testing::TestWithParam<CasCopie>
{};

// Each record is named F plus its index, so a question is logged as, for example, "F0:pas-valide"
// in the failure message.
TEST_P(CollectTest, BuildsTheClipboardText)
{
    const CasCopie &c = GetParam();
    QList<Fiche> fiches;
    for (int i = 0; i < c.emails.size(); ++i)
        fiches.append(FicheDe(QStringLiteral("F%1").arg(i), c.emails.at(i)));
    QList<int> answers = c.answers;
    QStringList asked;
    EmailCopy::Callbacks cb;
    cb.askInvalid = [&](const QString &item, const Fiche &f) {
        asked << f.CP_NomFich().toString() + u':' + item;
        // Once the queued answers run out, every further question gets 1, so a case with too few
        // answers goes on instead of cancelling.
        return answers.isEmpty() ? 1 : answers.takeFirst();
    };
    // The records list sets the order of the text, not the fiche order: with records {1, 0} the
    // first case yields c,d before a,b.
    const EmailCopy::Result r = EmailCopy::Collect(fiches, c.records, c.firstOnly, cb);
    EXPECT_EQ(r.text, QString::fromUtf8(c.texte));
    EXPECT_EQ(asked.size(), c.questions) << asked.join(u' ').toStdString();
    EXPECT_EQ(r.lastAnswer, c.lastAnswer);
}

// Two addresses per record, so FirstOnly can tell the first one from the whole list.
const QStringList deux1 = {QStringLiteral("a@x.fr"), QStringLiteral("b@x.fr")};
const QStringList deux2 = {QStringLiteral("c@x.fr"), QStringLiteral("d@x.fr")};

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectTest,
    ::testing::Values(
        CasCopie{"AllAddressesInListOrder",
                 {deux1, deux2},
                 {1, 0},
                 false,
                 {},
                 "c@x.fr,d@x.fr,a@x.fr,b@x.fr",
                 0,
                 0},
        CasCopie{"FirstOnly", {deux1, deux2}, {0, 1}, true, {}, "a@x.fr,c@x.fr", 0, 0},
        CasCopie{"NothingSelected", {deux1}, {}, false, {}, "", 0, 0},
        CasCopie{"OnlyEmptyTexts", {{QString(), QString()}, {}}, {0, 1}, false, {}, "", 0, 0},
        CasCopie{"InvalidFirstThenValidInFirstOnly",
                 {{QStringLiteral("pas-valide"), QStringLiteral("ok@x.fr")}},
                 {0},
                 true,
                 {1},
                 "ok@x.fr",
                 1,
                 1},
        CasCopie{"CancelCopiesNothing",
                 {{QStringLiteral("pas-valide")}, deux2},
                 {0, 1},
                 false,
                 {2},
                 "",
                 1,
                 2},
        CasCopie{"OnlyInvalidAnsweredOk", {{QStringLiteral("x@y")}}, {0}, false, {1}, "", 1, 1},
        CasCopie{"TwoAddressesInOneText",
                 {{QStringLiteral("a@x.fr , b@x.fr")}},
                 {0},
                 false,
                 {},
                 "a@x.fr,b@x.fr",
                 0,
                 0},
        CasCopie{"DuplicatesKept",
                 {{QStringLiteral("a@x.fr")}, {QStringLiteral("a@x.fr")}},
                 {0, 1},
                 false,
                 {},
                 "a@x.fr,a@x.fr",
                 0,
                 0},
        CasCopie{"LaterRowsNotScannedAfterCancel",
                 {{QStringLiteral("bad")}, {QStringLiteral("bad2")}},
                 {0, 1},
                 false,
                 {2},
                 "",
                 1,
                 2}),
    [](const ::testing::TestParamInfo<CasCopie> &i) { return std::string(i.param.nom); });

// Mal has no address in the tab-separated form, only the bare text set below; Collect reports it
// to malformed and copies Bien's address alone.
TEST(CollectMalformed, ARecordWhoseListHoldsNoTabIsReportedAndSkipped)
{
    QList<Fiche> fiches = {FicheDe(QStringLiteral("Mal")),
                           FicheDe(QStringLiteral("Bien"), {QStringLiteral("a@x.fr")})};
    // Overwrites the e-mail text with one that has no tab, which Collect treats as malformed
    // instead of as an address.
    fiches[0].setCPPersEmail(QStringLiteral("a@x.fr"));
    QStringList rapports;
    EmailCopy::Callbacks cb;
    cb.malformed = [&](const Fiche &f) {
        rapports << EmailCopy::MessageMalforme(f.CP_NomFich().toString(),
                                               f.CPPersEmail().toString());
    };
    const EmailCopy::Result r = EmailCopy::Collect(fiches, {0, 1}, false, cb);
    EXPECT_EQ(r.text, QStringLiteral("a@x.fr"));
    // The report names the record and quotes its raw e-mail text.
    EXPECT_EQ(rapports, QStringList{QStringLiteral(
                            "Error ! Please contact the authors, BevButtCopiEmail\nFin_iNbre = "
                            "1\nFiche : Mal\n'a@x.fr'")});
    EXPECT_EQ(EmailCopy::QuestionInvalide(QStringLiteral("x@y"), QStringLiteral("Acme")),
              QStringLiteral("L'adresse email “x@y” n'est pas valide.\nFiche : Acme"));
}

// Runs the main window on three records: Alpha with a and b, Bravo with c and d, and Charlie with
// e.
class EmailButtonTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        EcrireFiche(Base(), FicheDe(QStringLiteral("Alpha"), deux1));
        EcrireFiche(Base(), FicheDe(QStringLiteral("Bravo"), deux2));
        EcrireFiche(Base(), FicheDe(QStringLiteral("Charlie"), {QStringLiteral("e@x.fr")}));
        EcrirePrefs(Base());
        Demarrer();
        testsupport::resetFakeUi();
        // A known clipboard text lets a test tell that a copy that failed or was cancelled left
        // the clipboard untouched.
        QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    }

    // Replaces the list's selection with whole rows; an empty list leaves nothing selected.
    void Selectionner(const QList<int> &rows)
    {
        QItemSelectionModel *sel = m_win->ListboxFichCP->selectionModel();
        sel->clearSelection();
        for (int r : rows)
            sel->select(m_win->ListboxFichCP->model()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// With CopPremEmail off, a plain click copies every address and Shift copies only the first; with
// it on, Shift copies all, so Shift reverses the setting.
TEST_F(EmailButtonTest, ClickCopiesWithTheShiftKeyOfTheClick)
{
    theApp().Sfx = true;
    Selectionner({0, 1}); // Alpha, Bravo (sorted by name)
    ASSERT_TRUE(m_win->BevButtCopiEmail->isEnabled());
    QTest::mouseClick(m_win->BevButtCopiEmail, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a@x.fr,b@x.fr,c@x.fr,d@x.fr"));
    QTest::mouseClick(m_win->BevButtCopiEmail, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a@x.fr,c@x.fr"));
    theApp().CopPremEmail = true;
    QTest::mouseClick(m_win->BevButtCopiEmail, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a@x.fr,b@x.fr,c@x.fr,d@x.fr"));
    // Sfx is on, so each of the three successful copies plays Bip.
    EXPECT_EQ(testsupport::fakeUi().sounds.count(QStringLiteral("Bip")), 3);
}

// Sfx is off here, so the beep is the only sign of an empty copy, and no sound may be played.
TEST_F(EmailButtonTest, NothingToCopyBeepsAndKeepsTheClipboard)
{
    theApp().Sfx = false;
    Selectionner({});
    const int bips = Fncts::BeepCount();
    // Calls the action directly, so no click is involved and the only modifier is the one passed.
    m_win->BevButtCopiEmail_Action(Qt::NoModifier);
    EXPECT_EQ(Fncts::BeepCount() - bips, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
    EXPECT_TRUE(testsupport::fakeUi().sounds.isEmpty());
}

TEST_F(EmailButtonTest, CancelOnTheQuestionKeepsTheClipboardSilently)
{
    theApp().Sfx = true;
    // Row 0 is Alpha after sorting by name; its record number picks the matching entry of the
    // session's records, so the edit reaches the record shown in that row.
    const int no = m_win->ListboxFichCP->ficheModel()->recordNumber(0);
    testsupport::Donnees(m_win->Sess())
        .Fiches[no]
        .setCPPersEmail(QStringLiteral("\tpas-valide\ta@x.fr"));
    Selectionner({0, 1});
    // 2 answers the question with cancel, so the copy stops there.
    testsupport::fakeUi().answers = {2};
    const int bips = Fncts::BeepCount();
    m_win->BevButtCopiEmail_Action(Qt::NoModifier);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).message,
              QStringLiteral("L'adresse email “pas-valide” n'est pas valide.\nFiche : Alpha"));
    EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).cancelCaption, QStringLiteral("Annuler"));
    // The question beeps once on its own; a cancelled copy adds neither the empty-copy beep nor
    // Bip.
    EXPECT_EQ(Fncts::BeepCount() - bips, 1); // the question's own beep, nothing after
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
    EXPECT_TRUE(testsupport::fakeUi().sounds.isEmpty());
}

} // namespace

} // namespace tst_winmain_email
