#pragma once
// The application shell's view of the real main window (MainWindowCommands over WinMain), and
// the wiring between the two: the main window's enabling passes and activations reach the
// shell, and its first-start about window is the shell's.

#include "app/mainwindowcommands.h"

class AppShell;
class WinMain;

class WinMainCommands : public MainWindowCommands
{
public:
    explicit WinMainCommands(WinMain &win)
        : m_win(win)
    {}

    QMainWindow *Window() const override;
    QAction *ActionQuitter() const override;

    bool ProcessEnCours() const override;
    int ListCount() const override;
    int ListIndex() const override;
    const AutresFenetres &Fenetres() const override;

    void OuvrFiche(int row, int mode, int noFiche) override;
    void OuvrChiAff(int row, bool reload) override;
    void SuppLignCP() override;
    void CreerHtAccess(std::function<void(bool ecrit)> fini) override;
    void LancerVerMaJ() override;
    void MontrerPrefs() override;
    void DemanderQuitter() override;
    void AvantPlanFiche() override;
    void AvantPlanChiAff() override;
    void AvantPlanEvnts() override;
    void FinEditionFiche() override;
    void FinEditionChiAff() override;
    void FinEditionEvnts() override;

private:
    WinMain &m_win;
};

// Connects a main window (built, not yet opened) to the shell: its enabling passes are followed
// by the shell's (the menus, and the other windows' controls), and Return in its record list
// runs the "Ouvrir" command.
void BrancherShell(WinMain &win, AppShell &shell);
