// Start-up: the command line and the display looked at, the application, its French standard texts
// and user-interface services, the session and the start-up's first steps (the load may start
// there), the main window, the shell with its menu bar, then the main window's opening, which does
// the rest.
#include "app/appshell.h"
#include "app/ecrans.h"
#include "app/fenetres.h"
#include "app/lignecommande.h"
#include "app/quitsignals.h"
#include "app/winmaincommands.h"
#include "common/app.h"
#include "mainwindow/winmain.h"
#include "session/session.h"
#include "ui/accessibilite.h"
#include "ui/boxinsight.h"
#include "ui/sounds.h"
#include "ui/uihooks.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // The help, the version and a wrong command line answer without a display and start
    // nothing.
    if (const std::optional<int> fin = OptionsLigneCommande(argc, argv))
        return *fin;
    // A display that cannot be opened is named in French, status 2, rather than left to Qt,
    // which aborts. The X connection that tried it is held until Qt has its own, so that the
    // server never finds itself without a client in between: it would reset.
    EcranTenu ecran;
    if (const std::optional<int> fin = EcranInjoignable(argc, argv, ecran))
        return *fin;
    QApplication a(argc, argv);
    ecran.reset();
    // SIGTERM, SIGHUP, SIGINT: the quit, everything saved. Once it began, they are ignored up to
    // the process's end, this object's and the application's destruction included.
    QuitSignals signaux;
    QApplication::setApplicationName(QStringLiteral("Quellora"));
    QApplication::setApplicationVersion(AppShell::ShortVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("quellora"));

    // The standard buttons of Qt's dialogs in French, like the rest of the program.
    QTranslator qtFr;
    if (qtFr.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtFr);

    Ui::InstallUiHooks();
    // A box up never stays hidden behind or minimised with a window while it blocks the others.
    Ui::KeepBoxesInSight();
    // Before the first window: screen readers are told what each window and pop-up list is.
    Ui::InstallerAccessibilite();
    QApplication::setWindowIcon(Fncts::IconApp_128());

    // The session, then the start-up's steps that need no window: the preferences read and,
    // when no first-run window is to come, the load started, so that it runs while the windows
    // are built.
    Session session(theApp());
    // One running copy per user, display and home: a second start brings it forward and ends.
    if (session.Tenues().RejoindreExemplaire())
        return 0;
    WinMain::Debut debut = WinMain::CommencerDemarrage(session);

    // The main window is built first but opened only once the shell is in place, so that it
    // opens with the complete menu bar and its first enabling passes reach the menus.
    auto *win = new WinMain(session);
    WinMainCommands commandes(*win);
    AppShell shell(commandes);
    BrancherShell(*win, shell);
    InstallerFenetres(*win, win->Sess());
    // The bar takes its height above the content, which keeps its designed size.
    win->resize(win->TailleFenetrePour(WinMainLayout::DesignSize));
    win->Event_Open(std::move(debut));

    const int rc = QApplication::exec();
    delete win; // before the shell, the session and the application they use
    return rc;
}
