// The main window's start-up steps that need no window (demarrage.h).

#include "mainwindow/demarrage.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "mainwindow/mainlayout.h"
#include "session/copiesgardees.h"
#include "session/filterparams.h"
#include "session/listmodel.h"
#include "session/winmain_textes.h"
#include "ui/uihelpers.h"
#include "ui/windowframe.h"

#include <QApplication>

namespace Demarrage {

QStringList TitresFenetresOuvertes(const QWidget *principale)
{
    QStringList titres;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != principale && w->isVisible() && Ui::IsAppWindow(w))
            titres.append(w->windowTitle());
    titres.append(principale ? principale->windowTitle() : QStringLiteral("Quellora"));
    return titres;
}

void Reinitialiser(Session &session)
{
    App &app = session.Settings();
    Fncts::ArretUrg = false;
    Fncts::SetStartupDone(false);
    session.ReInitTout();
    app.DrapOkQuit = false;
    app.DateDuJour = Fncts::MemeDate(Fncts::Maintenant());
    app.AnneeCour = app.DateDuJour.date().year();
}

PrefsWinMain PrefsAvantFenetre()
{
    PrefsWinMain p;
    p.MinWidth = WinMainLayout::MinimumSize.width();
    p.MinHeight = WinMainLayout::MinimumSize.height();
    const QSize zone = Ui::AvailableExtent(QSize(0, 0));
    p.AreaRight = zone.width();
    p.AreaBottom = zone.height();
    p.ColumnCount = FicheListModel::NbColonnes;
    p.RankCount = int(Recherche::RangRowTexts().size());
    // The program's windows shown before the main window is built (it is not shown yet, and
    // counts among them).
    p.OpenWindowTitles = TitresFenetresOuvertes(nullptr);
    // The controls as built: no saved widths (the designed ones stay), no search text, no box
    // checked, no rank filter. The bounds, the sort and ThrPn1 are always given by the loader.
    p.RankIndex = Recherche::RangRowNone;
    return p;
}

Debut Commencer(Session &session, const std::function<PrefsDossier()> &trouverDossierPrefs)
{
    App &app = session.Settings();
    Debut d;
    d.fait = true;
    Reinitialiser(session);
    d.prefs = trouverDossierPrefs ? trouverDossierPrefs() : PrefsDossierTrouver();
    app.DossierPref = d.prefs.Dossier;
    if (!Fncts::PasNil_Existe_Alias(app.DossierPref, true))
        return d; // told by Event_Open
    Fncts::SetJobRunning(true);
    d.pw = PrefsAvantFenetre();
    d.prefsManquantes = app.PrefsCharger(d.pw);
    // A first run shows its windows first: the window starts the load after them.
    if (d.prefsManquantes || !Fncts::PasNil_Existe_Alias(app.DossBdD, true))
        return d;
    // Nothing of the folder is read before this copy holds it (told by Event_Open).
    d.tenue = session.Tenues().TenirDossierBdD();
    if (d.tenue != TenuesSession::TenueDossier::Libre)
        return d;
    d.attente = std::make_unique<RequestExecutor::HoldGuard>(session.Executor());
    d.chargementLance = session.Executor().StartLoad(d.pw.ThrPn1);
    return d;
}

bool DireFichesRenommees(Session &session, const std::function<bool()> &finDeSession)
{
    App &app = session.Settings();
    if (app.FichesRenommees.isEmpty() && app.CopiesGardees.isEmpty())
        return false;
    RequestExecutor::WalkGuard walk(session.Executor());
    const auto finSansReponse = [&finDeSession] {
        return Fncts::QuitDemande.load() || (finDeSession && finDeSession());
    };
    // Ok answers; Escape and the close box too, unless the program's end closed the box.
    const auto dire = [&](const QString &message, int icone) {
        const int reponse = Fncts::MyDialogBox(message, QString(), Localisation::Btn_Ok(),
                                               QString(), QString(), icone);
        return reponse == 1 || !finSansReponse();
    };
    if (!app.FichesRenommees.isEmpty() && !finSansReponse()) {
        Fncts::Beep();
        if (dire(WinMainTextes::FichesRenommees(app.FichesRenommees, app.DossBdD), 0))
            app.FichesRenommees.clear();
    }
    // Only a folder of the user's own is named as his copies; one that is gone, or stands there
    // as another user's or as a link, is told as not found, so that the note is never lost
    // without a word.
    if (!app.CopiesGardees.isEmpty() && !finSansReponse()) {
        Fncts::Beep();
        const QString message = CopiesGardees::Retrouve(app.CopiesGardees)
                                    ? WinMainTextes::TexteCopiesGardees(app.CopiesGardees)
                                    : WinMainTextes::TexteCopiesIntrouvables(app.CopiesGardees);
        if (dire(message, 1))
            app.CopiesGardees.clear();
    }
    return true;
}

} // namespace Demarrage
