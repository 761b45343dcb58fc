// The record window's "⧲": an event linked to the record shown, in the events window brought to
// the front; for a record not saved yet, a question first and no link.
#include "fichetest.h"
#include "startedfixture.h"
#include "testsupport.h"

#include "common/app.h"
#include "common/localisation.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"
#include "windows/wincalend.h"
#include "windows/winevnts.h"

#include <QApplication>

namespace {

class FicheEvntTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        static_cast<AppSettings &>(theApp()) = AppSettings();
        BaseDonnees &bd = Session::Instance().Bd();
        bd = BaseDonnees();
        Fiche f;
        f.setCP_NomFich(QStringLiteral("Acme"));
        f.setCPEtsNom(QStringLiteral("\tAcme"));
        bd.Fiches = {f};
        WinCalend::Remplacant = [](const DateHeure &) { return std::optional(testsupport::dh(2031, 5, 17)); };
    }

    void TearDown() override
    {
        if (WinEvnts *w = WinEvnts::Existing())
            w->FermerSansQuestion();
        if (WinFiche *f = WinFiche::Existing())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WinCalend::Remplacant = nullptr;
        StartedProgramTest::TearDown();
    }
};

} // namespace

TEST_F(FicheEvntTest, AddsAnEventForTheRecordShownOrAsksFirst)
{
    struct Case
    {
        int noFiche;
        QList<int> reponses;
        bool question;
        bool ajoute;
        int lien;
    };
    const Case cases[] = {
        {0, {}, false, true, 0},
        {-1, {2}, true, false, -1}, // "Annuler"
        {-1, {0}, true, false, -1}, // closed another way
        {-1, {1}, true, true, -1},  // "Continuer": no link
    };
    WinFiche &fiche = WinFiche::Instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.noFiche << " " << c.reponses.value(0));
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = c.reponses;
        BaseDonnees &bd = Session::Instance().Bd();
        bd.NoFiche = c.noFiche;
        const qsizetype avant = bd.TbEvntNoF.size();
        fiche.BevButtAddEvnt->click();
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), c.question ? 1 : 0);
        if (c.question) {
            EXPECT_EQ(testsupport::fakeUi().dialogs.first().message, Localisation::Txt_EvntNonLieA());
        }
        ASSERT_EQ(bd.TbEvntNoF.size(), avant + (c.ajoute ? 1 : 0));
        if (c.ajoute) {
            EXPECT_EQ(bd.TbEvntNoF.last(), c.lien);
            EXPECT_EQ(bd.TbEvntTxt.last(), c.lien >= 0 ? QStringLiteral("Acme ") : QString());
            ASSERT_NE(WinEvnts::Existing(), nullptr);
            EXPECT_TRUE(WinEvnts::Existing()->isVisible());
            WinEvnts::Existing()->FinEdition();
        }
    }
}
