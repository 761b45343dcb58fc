// Whether the record window is open has one answer, its interface's: the main window's requests
// and buttons, the menus' enabling, the preferences' store before a change of folder and the
// web-site merge all follow it, whatever the main window's "✍" button shows. And the turnover
// window, once its close is accepted, is closed for the enabling pass that this close makes.

#include "donnees.h"
#include "winmain_fixture.h"

#include "app/fenetres.h"
#include "app/winmaincommands.h"
#include "fenetresfactices.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"
#include "ui/dialogs.h"
#include "windows/wincalend.h"
#include "windows/winchiaff.h"
#include "windows/winprefs.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace tst_fenetreouverte {

using namespace wmtest;

namespace {

class FenetreOuverte : public WinMainTest
{
protected:
    void TearDown() override
    {
        if (WinChiAff *c = WinChiAff::Existing())
            delete c;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WinMainTest::TearDown();
    }
};

} // namespace

TEST_F(FenetreOuverte, EveryQuestionFollowsTheRecordWindowsInterface)
{
    WinMain &w = DemarrerAvec({QStringLiteral("Acme"), QStringLiteral("Bravo")});
    ASSERT_EQ(Lignes(), 2);

    for (const bool ouverte : {false, true}) {
        SCOPED_TRACE(ouverte ? "open" : "closed");
        testsupport::FenetresFactices &f = Factices();
        f.apres = nullptr;
        f.fiche.ouverte = ouverte;
        f.fiche.fermetureAcceptee = false;
        f.appels.clear();
        // The button says the contrary: it only shows the answer, it never gives it.
        w.BevButtEditFichCP->SetValue(!ouverte);

        // The main window's requests and the shell's enabling.
        EXPECT_EQ(w.Sess().Fenetres.fiche->Ouverte(), ouverte);
        EXPECT_EQ(WinMainCommands(w).Fenetres().fiche->Ouverte(), ouverte);

        // The "✍" button closes the open window, opens the closed one.
        w.ListboxFichCP->selectOnly(Ligne(QStringLiteral("Bravo")));
        QTest::mouseClick(w.BevButtEditFichCP, Qt::LeftButton);
        EXPECT_EQ(f.appels.value(0),
                  ouverte
                      ? QStringLiteral("fiche.Fermer")
                      : QStringLiteral("fiche.Ouvrir %1,0,-1").arg(Ligne(QStringLiteral("Bravo"))));

        // The preferences' change of folder stores the open window's record first.
        f.fiche.ouverte = ouverte; // as it was before the click opened it
        f.appels.clear();
        QTemporaryDir autre;
        ASSERT_TRUE(autre.isValid());
        {
            WinPrefs p(w.Sess().Liens(), &w);
            Ui::FileDialogSeam::setNextDirName(autre.path());
            p.PushButt_ChoiDossBdD_Action(Qt::NoModifier);
            testsupport::fakeUi().answers = {1};
            p.PushButtOk_Action();
        }
        EXPECT_EQ(f.appels.contains(QStringLiteral("fiche.Stocker")), ouverte);
        theApp().DossBdD = Base();

        // The web-site merge fills the open window's empty field, the index's otherwise.
        f.appels.clear();
        testsupport::Donnees(w.Sess()).NoFiche = No(QStringLiteral("Acme"));
        f.fiche.nomSaisi = QStringLiteral("Acme");
        f.fiche.siteWeb.clear();
        w.Sess().ImpSitesWeb(-1, QStringLiteral("Acme\t\rwww.acme.fr\t"));
        EXPECT_EQ(f.appels, ouverte
                                ? QStringList{QStringLiteral("fiche.RemplirSiteWeb www.acme.fr")}
                                : QStringList());
        EXPECT_EQ(w.Bd().Fiches.at(No(QStringLiteral("Acme"))).CP_SiteWeb().toString(),
                  ouverte ? QString() : QStringLiteral("www.acme.fr"));
        testsupport::Donnees(w.Sess()).Fiches[No(QStringLiteral("Acme"))].setCP_SiteWeb(QString());
        testsupport::resetFakeUi();
    }
}

TEST_F(FenetreOuverte, TheTurnoverWindowIsClosedForTheEnablingPassOfItsClose)
{
    EcrirePrefs(Base());
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    WinMain &w = Fenetre();
    InstallerWinChiAff(w, w.Sess());
    Demarrer();
    ASSERT_EQ(Lignes(), 1);
    QList<bool> vues; // the turnover window's state at each enabling pass
    QObject::connect(&w, &WinMain::commandsEnablingChanged, &w,
                     [&] { vues << w.Sess().Fenetres.chiAff->Ouverte(); });

    w.OuvrChiAff(0, false);
    ASSERT_NE(WinChiAff::Existing(), nullptr);
    EXPECT_TRUE(w.Sess().Fenetres.chiAff->Ouverte());
    EXPECT_TRUE(w.BevButtChiAff->Value());

    vues.clear();
    WinChiAff::Existing()->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return WinChiAff::Existing() == nullptr; }, 5000));
    ASSERT_FALSE(vues.isEmpty());
    EXPECT_FALSE(vues.last());
    EXPECT_FALSE(w.Sess().Fenetres.chiAff->Ouverte());
    EXPECT_FALSE(w.BevButtChiAff->Value());
}

// "Valider le champ" in the record window: a report being edited is committed through the
// session's one way of ending it (finEditionRapport); otherwise only the field or cell edit ends.
TEST_F(FenetreOuverte, ValidatingTheRecordWindowEndsItsReportEditThroughTheSession)
{
    WinMain &w = DemarrerAvec({QStringLiteral("Acme")});
    ASSERT_EQ(Lignes(), 1);
    InstallerFenetres(w, w.Sess());
    WinCalend::Remplacant = [](const DateHeure &propose) { return propose; };
    int finsRapport = 0;
    QObject suivi; // the connection ends with the test
    QObject::connect(&w.Sess().Avis(), &AvisSession::finEditionRapport, &suivi,
                     [&] { ++finsRapport; });
    w.OuvrFiche(0, 0, -1);
    WinFiche *f = WinFiche::Existing();
    ASSERT_NE(f, nullptr);

    // No report edited: the field edit ends, the session is not asked.
    WinMainCommands(w).FinEditionFiche();
    EXPECT_EQ(finsRapport, 0);

    f->BevButtAddRapp->click();
    ASSERT_TRUE(f->RapportEnEdition());
    QTest::keyClicks(f->TextAreaRappVis, "Visite");
    ASSERT_TRUE(f->TextAreaRappVis->toPlainText().contains(QStringLiteral("Visite")));
    WinMainCommands(w).FinEditionFiche();
    EXPECT_EQ(finsRapport, 1);
    EXPECT_FALSE(f->RapportEnEdition());
    ASSERT_EQ(f->RappVisText.size(), 1);
    EXPECT_TRUE(f->RappVisText.at(0).contains(QStringLiteral("Visite")));

    WinCalend::Remplacant = nullptr;
    f->FermerSansQuestion();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tst_fenetreouverte
