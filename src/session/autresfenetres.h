#pragma once
// The windows as the main window and the session command them: one small interface per window,
// implemented over the real window by the application (src/app/fenetres.cpp) and replaced whole
// by a fake in tests. Whether a window is open has one answer, its interface's Ouverte(): the
// main window's toggles, its menus and every question of another window follow it.
//
// Nothing here names a widget: the session's web-site merge reads the record window through
// these on QtCore only, and the open window itself is handed over as the QObject it is.

#include <QString>

class QObject;
namespace Enabling {
struct States;
}

// What every window another one commands offers: whether it is open, its two closes, its coming
// to the front.
class CommandesFenetre
{
public:
    virtual ~CommandesFenetre() = default;
    // The window is open.
    virtual bool Ouverte() const = 0;
    // Closes as the user does: a question may be asked, and the user may stay.
    virtual void Fermer() = 0;
    // The desktop session ends: the window keeps what it shows and closes, nothing is asked.
    virtual void FermerSansQuestion() = 0;
    // Brings the window to the front (the turnover and events windows open when closed).
    virtual void AvantPlan() = 0;

    // The open window (a widget), null while it is closed: the shell enables its controls by
    // their names and follows it as the front window.
    virtual QObject *Fenetre() const { return nullptr; }
    // What the enabling pass reads of the open window (its rows, its report edit).
    virtual void LireEtats(Enabling::States &) const {}
};

// The record window.
class CommandesFiche : public CommandesFenetre
{
public:
    // Shows a record: row of the main list (-2 a new record), mode -1 storing the record shown
    // first (0 plainly, 2 following the list's selection), noFiche the record when no row shows it.
    virtual void Ouvrir(int row, int mode, int noFiche) = 0;
    // Stores the record shown before it is replaced; true when the user chose to stay on it.
    virtual bool Stocker() = 0;
    // The same, when the window is brought forward next (AvantPlan): after a question, the
    // keyboard is left to that, which gives it to the window, and to nothing else before it.
    virtual bool StockerAvantAvantPlan() { return Stocker(); }
};

// What the web-site merge reads and fills in the open record window.
class SaisieFiche
{
public:
    virtual ~SaisieFiche() = default;
    // The record name typed in the window (the first cell of its company list).
    virtual QString NomSaisi() const = 0;
    // The web-sites field, read and filled.
    virtual QString SiteWeb() const = 0;
    virtual void RemplirSiteWeb(const QString &texte) = 0;
};

// The turnover window.
class CommandesChiAff : public CommandesFenetre
{
public:
    // Shows the record of a main-list row; with reload the table shown is stored and the window
    // moves to that record.
    virtual void Ouvrir(int row, bool reload) = 0;
    // Stores the table shown before the record is replaced.
    virtual void Stocker() = 0;
};

// The events window.
class CommandesEvnts : public CommandesFenetre
{
public:
    // Opens the window (filled) and brings it to the front, as AvantPlan does.
    virtual void Ouvrir() = 0;
    // Opens it with a new event of record noFiche (-1: linked to none) for the user to type.
    virtual void AjouterEvnt(int noFiche) = 0;
};

// The about window.
class CommandesInfos
{
public:
    virtual ~CommandesInfos() = default;
    // Shows the window modally and returns once it has closed.
    virtual void Montrer() = 0;
};

// The installed interfaces, held by the session. Each starts as one of a window that is never
// open, whose commands beep, so that a test of one window runs without the others.
struct AutresFenetres
{
    AutresFenetres();

    CommandesFiche *fiche;
    SaisieFiche *saisieFiche;
    CommandesChiAff *chiAff;
    CommandesEvnts *evnts;
    CommandesInfos *infos;
};
