// The record window's answer to its own question applies to the record the question was about.
// Should another record be shown in the window while the question is up (chosen behind the box),
// the answer leaves that record alone: it is neither let go, nor stored, nor renamed, nor is its
// name cell given to edit; the window stays on it. A record that a message was about once it was
// stored is stored and written all the same, and the record shown stays the one shown.
#include "recordwindow/winfiche.h"

#include "common/app.h"
#include "common/fncts.h"
#include "session/session.h"

#include "fichesbase.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tst_winfiche_question {

namespace {

class WinFicheQuestionTest : public wftest::FichesBaseTest
{
protected:
    void SetUp() override
    {
        wftest::FichesBaseTest::SetUp();
        principale.ligneDe = [](int no) { return no; };
        // The record window shows each record chosen, as the program installs it.
        m_suivi = std::make_unique<QObject>();
        WinFiche::SuivreChoix(m_session->Avis(), m_suivi.get());
    }

    void TearDown() override
    {
        testsupport::resetFakeUi();
        delete WinFiche::Existing();
        m_suivi.reset();
        wftest::FichesBaseTest::TearDown();
    }

    std::unique_ptr<QObject> m_suivi;
};

} // namespace

TEST_F(WinFicheQuestionTest, AnAnswerLeavesAloneARecordShownWhileTheQuestionWasUp)
{
    const int dumont = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
    const int autre = NoDuFichier(QStringLiteral("Bom.txt"));
    ASSERT_GE(dumont, 0);
    ASSERT_GE(autre, 0);
    writeBytes(Base() + QStringLiteral("Prise.txt"), "autre\r\n");
    const struct
    {
        const char *quoi;
        int noFiche;   // the record the question is about (-1: a new one)
        QString nom;   // typed into its name cell (null: left)
        bool idSeul;   // an access id without its code: the message of the corrections
        int reponse;   // 1 Revenir (or Ok), 3 Ne pas enregistrer, 0 Escape
        QString ecrit; // the file the message's record is written to ("" : none)
    } cas[] = {
        {"a new record under another's name, Revenir", -1, QStringLiteral("MINIMAL"), false, 1, {}},
        {"a new record under another's name, Ne pas enregistrer",
         -1,
         QStringLiteral("MINIMAL"),
         false,
         3,
         {}},
        {"a new record under another's name, Escape", -1, QStringLiteral("MINIMAL"), false, 0, {}},
        {"a name whose file the index does not know", -1, QStringLiteral("Prise"), false, 1, {}},
        {"a stored record's corrections",
         dumont,
         {},
         true,
         1,
         QStringLiteral("Atelier Dumont.txt")},
        {"a new record's corrections", -1, QStringLiteral("Nouvelle Corrigee"), true, 1,
         QStringLiteral("Nouvelle Corrigee.txt")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        WinFiche &w = Ouvrir(c.noFiche);
        if (!c.nom.isNull())
            w.ListboxEts->item(0, 0)->setText(c.nom);
        if (c.idSeul) {
            w.TextFieldIdAcces->setText(QStringLiteral("ident"));
            w.TextFieldCodeAcces->clear();
        }
        const QByteArray autreAvant = readBytes(Base() + QStringLiteral("Bom.txt"));
        const Fiche autreFiche = Bd().Fiches.at(autre);
        const QString nomAutre = autreFiche.CP_NomFich().toString();
        const int nb = int(Bd().Fiches.size());
        // While the question is up, another record is chosen: the window shows it.
        testsupport::fakeUi().answers = {c.reponse};
        testsupport::fakeUi().onDialog = [this, autre] {
            m_session->Donnees().ChoisirFicheMontree(autre);
        };
        EXPECT_TRUE(w.FermFiche(false)) << "the window stays on the record it shows";
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();

        // The window and the session show the other record, as it is stored, its name cell
        // not being edited.
        EXPECT_EQ(w.NoFiche, autre);
        EXPECT_EQ(Bd().NoFiche, autre);
        EXPECT_EQ(w.ListboxEts->item(0, 0)->text(), nomAutre);
        EXPECT_EQ(w.ListboxEts->indexWidget(w.ListboxEts->model()->index(0, 0)), nullptr)
            << "the other record's name cell is being edited";
        EXPECT_EQ(Bd().Fiches.at(autre).CP_NomFich().toString(), nomAutre);
        EXPECT_EQ(readBytes(Base() + QStringLiteral("Bom.txt")), autreAvant);
        // The record the question was about: stored only after a message that said so.
        EXPECT_EQ(Bd().Fiches.size(), nb + (c.ecrit.isEmpty() || c.noFiche >= 0 ? 0 : 1));
        if (!c.ecrit.isEmpty()) {
            EXPECT_TRUE(readBytes(Base() + c.ecrit).contains("\r\nId - Code d'acc\xc3\xa8s : \t :"))
                << "the record the message was about is written, its lone id cleared";
        }

        // Closed again, the other record is let go as it is: nothing asked, nothing written.
        testsupport::fakeUi().onDialog = nullptr;
        EXPECT_FALSE(w.FermFiche(false));
        EXPECT_TRUE(testsupport::fakeUi().dialogs.size() == 1);
        EXPECT_EQ(readBytes(Base() + QStringLiteral("Bom.txt")), autreAvant);
    }
}

} // namespace tst_winfiche_question
