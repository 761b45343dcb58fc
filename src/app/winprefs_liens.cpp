#include "app/winprefs_liens.h"

#include "app/appshell.h"
#include "common/app.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/winmain.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"
#include "store/fichestore.h"
#include "ui/helptags.h"
#include "ui/uihelpers.h"
#include "windows/winprefs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

void InstallerWinPrefs(WinMain &win, Session &session)
{
    WinPrefs::Liens &l = WinPrefs::Hooks();
    l.placeFenetreMain = [&win] { return win.geometry(); };
    l.finEditionRapport = [&session] {
        if (session.Suivis.finEditionRapport)
            session.Suivis.finEditionRapport();
    };
    l.ficheOuverte = [&win] { return win.RecordWindowOpen(); };
    l.stockerFiche = [&win] { return win.Autres.stockerFiche ? win.Autres.stockerFiche() : false; };
    // A new date order: the record window shows its dates again (its edits stay).
    l.rafraichirFiche = [] {
        if (WinFiche *f = WinFiche::Existing())
            f->ReafficherDates();
    };
    l.refaireListeEvnts = [&win, &session] {
        if (win.EventsWindowOpen() && session.Suivis.refaireListeEvnts)
            session.Suivis.refaireListeEvnts();
    };
    l.faireSegCtrlChType = [&win] { win.BlocRecherche->FaireSegCtrlChType(QString()); };
    l.typesFiche = [](const PrefsOk::PairesTypes &paires) {
        // The record shown keeps its type under its new name; the record index is left to the
        // record window, which stores the pop-up's type when it saves.
        WinFiche *f = WinFiche::Existing();
        if (!f || !f->PopMenuType)
            return;
        f->FairePopType(PrefsOk::TypeApresRenommage(f->PopMenuType->currentText(), paires));
    };
    l.helpTagsAutres = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && Ui::IsAppWindow(w) && !qobject_cast<WinPrefs *>(w))
                Ui::AffMasqHelpTag(w);
    };
    l.lancerTaches = [&win](const PrefsOk::Taches &t) {
        // The record shown in the record window is left to it; -1 matches no record.
        const int noFiche = win.RecordWindowOpen() ? win.Bd().NoFiche : -1;
        if (!win.Executor().StartPrefsChange(t.ThrPt1, t.ThrPt2, noFiche)) {
            win.SetFilterButtonIdle();
            win.EnableMenuBoutons(false);
            return;
        }
        // Busy: the filter button reads "Arrêter" and stays usable to stop the change.
        win.BlocRecherche->setStopCaption(true);
        win.TextFieldCherch->setFocus();
        win.EnableMenuBoutons(true);
    };

    if (AppShell *shell = AppShell::Existing())
        shell->OuvrirPrefs = [&win] { WinPrefs::Montrer(&win); };
}
