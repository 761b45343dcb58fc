#pragma once
// The session: the owner of what every window shares and of the work on it that shows nothing.
//
// It makes and holds the notifier (AvisSession, avissession.h: the signals every window follows),
// the data object (DonneesSession, donneessession.h: the record index, events and brands, read
// through Bd() and changed only through its change methods) and the request executor that runs
// the jobs over that data (only the executor reaches the writable index). Beside them, it makes
// and wires the services that show nothing: the writes made at quit and at the end of the desktop
// session, what the answers to a deletion's questions do and the deletion's end, the user's and
// the database folder's holds, the first run's choice of a folder, the e-mail collection of the
// "@" button, the web-site merge an import asks for and the update check. It is the data half of
// the request interface (RequestTarget); the main window attaches itself as the visual half
// (RequestView).
//
// One instance, made by main() before the main window (a main window made without one, as in
// tests, makes its own) and living the whole run of the program. QtCore and QtNetwork only: it
// and its jobs run, and are tested, without a QApplication.

#include "session/autresfenetres.h"
#include "session/avissession.h"
#include "session/copieemails.h"
#include "session/donneessession.h"
#include "session/lienssession.h"
#include "session/sauvegardessession.h"
#include "session/suppressionsession.h"
#include "session/tenuessession.h"
#include "session/threadrequests.h"
#include "session/verifmaj.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class App;

class Session : public QObject, public RequestTarget
{
    Q_OBJECT
public:
    explicit Session(App &app, QObject *parent = nullptr);
    ~Session() override;

    // The session while one exists, else nullptr; Instance() when one must exist. Main thread.
    // For the tests' and benchmarks' set-up: the program passes its session down from main(),
    // and each window is given its links when it is made (Liens()).
    static Session *Existing();
    static Session &Instance();

    App &Settings() const { return m_app; }
    // What changed in the shared data (the windows follow its signals), and the data itself
    // with its change methods.
    AvisSession &Avis() { return m_avis; }
    DonneesSession &Donnees() override { return m_donnees; }
    // The record index, events and brands, read-only.
    const BaseDonnees &Bd() const { return m_donnees.Bd(); }
    RequestExecutor &Executor() { return *m_exec; }
    // What a window is given when it is made: the notifier, the data, the executor and the
    // other windows' interfaces.
    LiensSession Liens() { return {m_avis, m_donnees, *m_exec, Fenetres}; }
    // The window that shows what the requests change; nullptr detaches it.
    void AttachView(RequestView *view) { m_exec->SetView(view); }

    // The services beside the data: the access files and the quit's writes, a deletion's
    // answers and end, the holds and the first run's folder, the e-mail copy, the update check.
    SauvegardesSession &Sauvegardes() { return m_sauvegardes; }
    SuppressionSession &Suppression() { return m_suppression; }
    TenuesSession &Tenues() { return m_tenues; }
    CopieEmails &Emails() { return m_emails; }
    VerifMaJ &MaJ() { return m_maj; }

    // The other windows as the main window and the session command them, installed once by the
    // application (a test installs its fakes); never null.
    AutresFenetres Fenetres;

    // ---- RequestTarget: the data half of the requests
    const AutresFenetres &FenetresInstallees() const override { return Fenetres; }
    void SauvEvnts() override;
    void ListeEvntsRefaite() override;
    QStringList SauverAvantChangementDossier() override { return m_donnees.SauverDonnees(); }
    void CreerHtAccess() override;
    void CreerHtAccessPuis(std::function<void()> ensuite) override;
    // The web sites an import read merge into the records and into the open record window's
    // field (SaisieFiche).
    void ImpSitesWeb(int start, const QString &text) override;
    void ReInitTout() override;
    void DatabaseFolderChanged(const QString &dossier) override;
    void DatabaseFolderKept() override;

private:
    App &m_app;
    AvisSession m_avis;
    DonneesSession m_donnees;
    std::unique_ptr<RequestExecutor> m_exec;
    SauvegardesSession m_sauvegardes;
    SuppressionSession m_suppression;
    TenuesSession m_tenues;
    CopieEmails m_emails;
    VerifMaJ m_maj;
    static Session *s_instance;
};
