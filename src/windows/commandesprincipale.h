#pragma once
// The main window as the other windows command it: its list's selection, its place, the
// program's menu bar, and the preference change it runs. Implemented over WinMain by the
// application (src/app/fenetres.cpp), replaced whole by a fake in tests.

#include "common/prefsok.h"

#include <QRect>
#include <QString>

class QMainWindow;

class CommandesPrincipale
{
public:
    virtual ~CommandesPrincipale() = default;

    // The installed one; until one is, one that does nothing (a test of a lone window).
    static CommandesPrincipale &Installee();
    // Installs p (nullptr goes back to the one that does nothing); p outlives its use.
    static void Installer(CommandesPrincipale *p);
    // One was installed.
    static bool EstInstallee();

    // The record's row of the list becomes its only selected row; the row, -1 when not listed.
    virtual int SelectionnerLigne(int noFiche) = 0;
    // The record of the list's first selected row, -1 when none is selected.
    virtual int FicheSelectionnee() const = 0;
    // Shows record noFiche in the record window, storing the record shown first.
    virtual void OuvrirFiche(int noFiche) = 0;
    // Brings the main window to the front.
    virtual void AvantPlan() = 0;
    // The main window's place (client area), which a dialog opens over.
    virtual QRect Place() const = 0;
    // Installs the program's one menu bar on another window, as the main window shows it.
    virtual void BarreMenus(QMainWindow &fenetre) = 0;
    // Holds a new database folder for this copy before the change; false, once the user was
    // told, when another copy of the program holds it.
    virtual bool TenirDossier(const QString &dossier) = 0;
    // Starts the preference-change job with these task strings (the busy state with it).
    virtual void LancerTaches(const PrefsOk::Taches &taches) = 0;
};

// No main window: nothing is listed or selected, nothing is done, a folder is always held. The
// default until one is installed; a stand-in that answers one question derives from it.
class PrincipaleAbsente : public CommandesPrincipale
{
public:
    int SelectionnerLigne(int) override { return -1; }
    int FicheSelectionnee() const override { return -1; }
    void OuvrirFiche(int) override {}
    void AvantPlan() override {}
    QRect Place() const override { return {}; }
    void BarreMenus(QMainWindow &) override {}
    bool TenirDossier(const QString &) override { return true; }
    void LancerTaches(const PrefsOk::Taches &) override {}
};
