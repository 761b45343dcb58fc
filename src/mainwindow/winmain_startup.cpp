// The main window's start-up: flags and working data reset, preferences folder and file, the
// first-run choice of a database folder, the load started in the background and the daily
// update check. The window is shown before any question, and before the load.

#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "mainwindow/listview.h"
#include "mainwindow/searchcontrols.h"
#include "ui/dialogs.h"
#include "ui/helptags.h"
#include "ui/uihelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void WinMain::Event_Open()
{
    App &app = theApp();

    Fncts::DecPosCtrl(this);
    Fncts::ArretUrg = false;
    Fncts::SetStartupDone(false);

    m_session->ReInitTout();
    m_thrPn1 = -1;
    m_initProg = false;
    app.DrapOkQuit = false;

    app.DateDuJour = Fncts::MemeDate(QDateTime::currentDateTime());

    {
        QFont f = PushButtFiltr->font();
        f.setPointSize(12);
        PushButtFiltr->setFont(f);
    }
    app.AnneeCour = app.DateDuJour.date().year();
    // The widths as laid out, before the preferences give the saved ones: "+" with ⌘⌥ restores
    // them, star columns included.
    m_defLargeCol = FicheListView::DefLargeCol();
    LabelEtatListe->setText(Localisation::Txt_Attente());

    const PrefsDossier prefs = TrouverDossierPrefs ? TrouverDossierPrefs() : PrefsDossierTrouver();
    app.DossierPref = prefs.Dossier;
    if (!Fncts::PasNil_Existe_Alias(app.DossierPref, true)) {
        PreferencesFolderFailed(prefs);
        return;
    }

    Fncts::SetJobRunning(true);
    EnableMenuBoutons(false);

    PrefsWinMain pw;
    LirePrefsWinMain(pw);
    const bool prefsManquantes = app.PrefsCharger(pw);
    AppliquerPrefsWinMain(pw);

    Ui::AffMasqHelpTag(this);
    BlocRecherche->FaireSegCtrlChType(app.RechTypMarq[0]);

    show();
    {
        // The first-run windows are modal; nothing may change the index behind them.
        RequestExecutor::WalkGuard walk(Executor());
        if (prefsManquantes && Autres.aPropos)
            Autres.aPropos();
        if (!Fncts::PasNil_Existe_Alias(app.DossBdD, true))
            m_session->ChoisirDossierBdD([](const QString &initial, const QString &titre) {
                return Fncts::MyDialogFolder(initial, titre);
            });
    }

    TextFieldCherch->setFocus();
    if (Fncts::ArretUrg.load()) {
        Fncts::ErrorReport(QStringLiteral("WinMain.Open, ArretUrg should be False."));
        Fncts::ArretUrg = false;
    }
    m_initProg = true;
    Fncts::SetStartupDone(true);
    if (m_thrPn1 != -4 && m_thrPn1 != -5)
        Fncts::ErrorReport(QStringLiteral("WinMain.Open, ThrPn1 = ") + QString::number(m_thrPn1));

    // The load shows the wheel and holds the commands back once it runs.
    Executor().StartLoad(m_thrPn1);

    m_session->VerMaJAuDemarrage();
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
