#pragma once
// The application object's GUI side: the menu bar and its command handlers, the enabling of
// menus and buttons, the Window menu with the front window, and the application's events.
// The settings (AppSettings, common/settings.h) and the file methods are the core's App
// (common/app.h); this is the shell around them. One instance, created by main() before the main window opens, reached through
// AppShell::Existing() (or theShell()).
//
// Every menu command is a handler named after its item ("FichierNouvFiche_Action"), run by the
// item's choice or shortcut. Each first reads its own item's rule and does nothing when the
// item is disabled; every handler answers true (the command is handled).
//
// The record, turnover and events windows are read through the session's command interfaces
// (MainWindowCommands::Fenetres): whether each is open, the open window, what the enabling reads
// of it. Their menu items follow the rules.
// Main thread only.

#include "session/enabling.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget> // the QPointer<QWidget> members need the whole class

#include <functional>
#include <memory>

class CommandesFenetre;
class MainWindowCommands;
class MenuBar1;
class QAction;

class AppShell : public QObject
{
    Q_OBJECT
public:
    // The four windows whose activation moves the Window menu's check mark.
    enum class Fenetre { Main, Fiche, ChiAff, Evnts };

    // The version the program shows and compares in the update check.
    static QString ShortVersion();
    // The FAQ page: beside the version file of the update check.
    static QString AdrFAQ();

    // Builds the menu bar and registers the handlers; main is the main window's side (kept,
    // not owned). Installs the bar on the main window.
    explicit AppShell(MainWindowCommands &main, QObject *parent = nullptr);
    ~AppShell() override;

    static AppShell *Existing();

    MenuBar1 &MenuBar() const { return *m_bar; }
    // The item of that name (menu bar lookup), or null.
    QAction *Item(const QString &name) const;

    // ---- enabling -----------------------------------------------------------------------------
    // Enables the controls of the main window and of the open record, turnover and events
    // windows, then the menu items. arretPossible keeps the filter button usable to stop a job.
    void EnableMenuBoutons(bool arretPossible);
    // The menu items' rules (before each menu shows, after each enabling pass).
    void Event_EnableMenuItems();

    // ---- front window and Window menu ---------------------------------------------------------
    // The last activated of the four windows; null once it was closed.
    QWidget *FenetrFront() const { return m_fenetrFront.data(); }
    // The window a command for "the front window" acts on when chosen by its shortcut: the front
    // window while it is shown, else the active one among the four, else the main window. Chosen
    // in a window's own menu bar, the command acts on that window (Ui::WindowOfChoice).
    QWidget *FenetreDevant() const;
    // Activation handler shared by the four windows.
    void Event_Activate(QWidget *window);
    // The program's shown windows from back to front, as they stand: Qt cannot ask the window
    // system for its stacking order, so the order of their last activations stands for it
    // (windows never activated lie behind the others).
    QList<QWidget *> FenetresDeDerriereADevant() const;
    // Puts the Window menu's check mark on the front window's item.
    void CheckWinMenu();

    // ---- menu commands ----------------------------------------------------------------------
    bool AppleApropos_Action();
    bool ApplePrefs_Action();
    bool AppleVMaJ_Action();
    bool AideAide_Action();
    bool FichierNouvFiche_Action();
    bool FichierFermer_Action();
    bool FichierOuvrFiche_Action();
    bool FichierSuppFiche_Action();
    bool WinEvntMenu_Action();
    bool WinFicheMenu_Action();
    bool WinProgMenu_Action();
    bool FichierImpFiches_Action();
    bool FichierImpSitesWeb_Action();
    bool WinChiAffsMenu_Action();
    bool EditValidChps_Action();
    bool WinTteFenPplan_Action();
    bool FichierCreerHtAccess_Action();
    // Open record: the record window to the front when it (or the turnover window) is open,
    // else the record of the list's selected row.
    void MenuOuvrFich();

    // Runs the handler registered under an item name; false when there is none.
    bool RunHandler(const QString &itemName);

    // Tick source of the Window menu's report throttle (tests replace it).
    std::function<qint64()> Ticks;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddMenuHandlers();
    bool ItemEnabled(const char *name);
    // The window of a kind while it is open (its command interface's), null else.
    QWidget *Registered(Fenetre kind) const;
    // The command interface of a window other than the main one; null for the main window.
    CommandesFenetre *Commandes(Fenetre kind) const;
    bool Ouverte(Fenetre kind) const;
    bool EstUneDesQuatre(const QWidget *w) const;
    Enabling::States LireEtats(bool arretPossible) const;
    void AppliquerCoches();

    MainWindowCommands &m_main;
    std::unique_ptr<MenuBar1> m_bar;
    QPointer<QWidget> m_fenetrFront;
    // Every window of the program that was activated and has not closed since, the most
    // recently activated first.
    QList<QPointer<QWidget>> m_activations;
    qint64 m_echeanceMsg = 0;
    QString m_coche; // the window whose Window-menu item is checked ("WinMain", "WinFiche", ...)
};

// The shell; it exists from start-up to the end of the program.
AppShell &theShell();
