// The record window's "⧲": the events window asked for an event linked to the record shown; for a
// record not saved yet, a question first and no link. (What the events window does with it is
// its own tests'.)
#include "donnees.h"
#include "fenetresfactices.h"
#include "fichetest.h"
#include "startedfixture.h"
#include "testsupport.h"

#include "common/app.h"
#include "common/localisation.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"
#include "windows/wincalend.h"

#include <QApplication>

#include <optional>

namespace tst_winfiche_evnt {

namespace {

class FicheEvntTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        static_cast<AppSettings &>(theApp()) = AppSettings();
        BaseDonnees &bd = testsupport::Donnees(Session::Instance());
        bd = BaseDonnees();
        Fiche f;
        f.setCP_NomFich(QStringLiteral("Acme"));
        f.setCPEtsNom(QStringLiteral("\tAcme"));
        bd.Fiches = {f};
        WinCalend::Remplacant = [](const DateHeure &) {
            return std::optional(testsupport::dh(2031, 5, 17));
        };
        m_fenetres.emplace(Session::Instance());
    }

    void TearDown() override
    {
        if (WinFiche *f = WinFiche::Existing())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WinCalend::Remplacant = nullptr;
        m_fenetres.reset();
        StartedProgramTest::TearDown();
    }

    std::optional<testsupport::FenetresFactices> m_fenetres;
};

} // namespace

TEST_F(FicheEvntTest, AddsAnEventForTheRecordShownOrAsksFirst)
{
    struct Case
    {
        int noFiche;
        QList<int> reponses;
        bool question;
        QStringList appels; // what the events window is asked
    };
    const Case cases[] = {
        {0, {}, false, {"evnts.AjouterEvnt 0"}},
        {-1, {2}, true, {}},                       // "Annuler"
        {-1, {0}, true, {}},                       // closed another way
        {-1, {1}, true, {"evnts.AjouterEvnt -1"}}, // "Continuer": no link
    };
    WinFiche &fiche = WinFiche::Instance(Session::Instance().Liens());
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.noFiche << " " << c.reponses.value(0));
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = c.reponses;
        m_fenetres->appels.clear();
        testsupport::Donnees(Session::Instance()).NoFiche = c.noFiche;
        fiche.BevButtAddEvnt->click();
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), c.question ? 1 : 0);
        if (c.question) {
            EXPECT_EQ(testsupport::fakeUi().dialogs.first().message,
                      Localisation::Txt_EvntNonLieA());
        }
        EXPECT_EQ(m_fenetres->appels, c.appels);
    }
}

} // namespace tst_winfiche_evnt
