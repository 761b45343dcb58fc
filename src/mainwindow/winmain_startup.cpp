// The main window's start-up: flags and working data reset, preferences folder and file, the
// first-run choice of a database folder, the load started in the background and the daily
// update check. The window is shown before any question. The steps before the window
// (demarrage.h) start the load when no question is to come, while the windows are built.

#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "mainwindow/listview.h"
#include "mainwindow/searchcontrols.h"
#include "session/filterparams.h"
#include "session/listmodel.h"
#include "ui/dialogs.h"
#include "ui/helptags.h"
#include "ui/keyboard.h"
#include "ui/polices.h"
#include "ui/uihelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void WinMain::Event_Open()
{
    Event_Open(Debut{});
}

void WinMain::Event_Open(Debut debut)
{
    App &app = theApp();

    Fncts::DecPosCtrl(this);
    if (!debut.fait)
        Demarrage::Reinitialiser(*m_session);
    m_thrPn1 = -1;
    m_initProg = false;

    Ui::TaillePolice(PushButtFiltr, 12);
    // The widths as laid out, before the preferences give the saved ones: "+" with ⌘⌥ restores
    // them, star columns included.
    m_defLargeCol = FicheListView::DefLargeCol();
    LabelEtatListe->setText(Localisation::Txt_Attente());

    if (!debut.fait) {
        debut.prefs = TrouverDossierPrefs ? TrouverDossierPrefs() : PrefsDossierTrouver();
        app.DossierPref = debut.prefs.Dossier;
    }
    if (!Fncts::PasNil_Existe_Alias(app.DossierPref, true)) {
        PreferencesFolderFailed(debut.prefs);
        return;
    }

    Fncts::SetJobRunning(true);
    EnableMenuBoutons(false);

    PrefsWinMain pw;
    bool prefsManquantes = debut.prefsManquantes;
    if (debut.fait) {
        pw = std::move(debut.pw);
    } else {
        LirePrefsWinMain(pw);
        prefsManquantes = app.PrefsCharger(pw);
    }
    if (!debut.fait && !prefsManquantes && Fncts::PasNil_Existe_Alias(app.DossBdD, true))
        debut.tenue = m_session->Tenues().TenirDossierBdD();
    if (DossierTenuAilleurs(debut.tenue))
        return;
    AppliquerPrefsWinMain(pw);
    if (debut.chargementLance)
        SetProgressShown(true); // the load started before the window

    Ui::AffMasqHelpTag(this);
    BlocRecherche->FaireSegCtrlChType(app.RechTypMarq[0]);

    show();
    const bool dossierAChoisir = !Fncts::PasNil_Existe_Alias(app.DossBdD, true);
    {
        // The first-run windows are modal; nothing may change the index behind them.
        RequestExecutor::WalkGuard walk(Executor());
        if (prefsManquantes)
            m_session->Fenetres.infos->Montrer();
        if (dossierAChoisir)
            m_session->Tenues().ChoisirDossierBdD([](const QString &initial, const QString &titre) {
                return Fncts::MyDialogFolder(initial, titre);
            });
    }
    // A folder chosen at the first run is held before it is read, as at any start.
    if (Fncts::PasNil_Existe_Alias(app.DossBdD, true)) {
        if (DossierTenuAilleurs(m_session->Tenues().TenirDossierBdD()))
            return;
        // The preferences file names it from now on, not from the quit only: a start after a
        // crash or a kill opens this folder instead of asking again.
        if (dossierAChoisir)
            SauverPrefsMaintenant();
    }
    if (Demarrage::DireFichesRenommees(*m_session, [this] { return m_finDeSession; }))
        SauverPrefsMaintenant();

    // The controls are off until the load ends: the search field takes the keyboard then.
    Ui::GiveKeyboard(this, TextFieldCherch);
    if (Fncts::ArretUrg.load()) {
        Fncts::ErrorReport(QStringLiteral("WinMain.Open, ArretUrg should be False."));
        Fncts::ArretUrg = false;
    }
    m_initProg = true;
    Fncts::SetStartupDone(true);
    if (m_thrPn1 != -4 && m_thrPn1 != -5)
        Fncts::ErrorReport(QStringLiteral("WinMain.Open, ThrPn1 = ") + QString::number(m_thrPn1));

    // The load shows the wheel and holds the commands back once it runs.
    if (!debut.chargementLance)
        Executor().StartLoad(m_thrPn1);

    m_session->MaJ().VerMaJAuDemarrage();
    // debut.attente goes here: the requests of a load started before the window run from now on.
}

void WinMain::SauverPrefsMaintenant()
{
    PrefsWinMain pw;
    LirePrefsWinMain(pw);
    theApp().PrefsSauver(m_session->Fenetres.evnts->Ouverte() || m_thrPn1 == -4, pw);
}

void WinMain::PreferencesFolderFailed(const PrefsDossier &essai)
{
    // An account or an installation where neither folder can be made is a fact of the machine,
    // not a fault of the program: the message names both folders so that one can be made.
    const QString t = Localisation::Txt_ErrDossPrefs();
    Fncts::Beep();
    Fncts::MsgBox(Fncts::FracTexte(t, 1) + essai.Config + Fncts::FracTexte(t, 2) + essai.Local
                  + Fncts::FracTexte(t, 3));
    // Commands are allowed so that the close sequence runs; nothing was loaded, so it writes
    // nothing (m_initProg stays false).
    Fncts::SetStartupDone(true);
    EnableMenuBoutons(false);
    close();
}

bool WinMain::DossierTenuAilleurs(TenuesSession::TenueDossier tenue)
{
    if (tenue == TenuesSession::TenueDossier::Libre)
        return false;
    if (tenue == TenuesSession::TenueDossier::Refusee) {
        Fncts::Beep();
        Fncts::MsgBox(TenuesSession::TexteDossierTenu(theApp().DossBdD));
    }
    // Nothing was read: the close writes nothing (m_initProg stays false), and the program ends
    // once its event loop runs, whether or not a window was ever shown.
    Fncts::SetJobRunning(false);
    Fncts::SetStartupDone(true);
    EnableMenuBoutons(false);
    close();
    QTimer::singleShot(0, this, [this] {
        if (QuitApplication)
            QuitApplication();
    });
    return true;
}
