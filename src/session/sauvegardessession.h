#pragma once
// The writes that show nothing: the brands' access files (the File menu's command, the quit, a
// change of database folder), and the writes made at quit and at the end of the desktop session.
// QtCore; main thread.

#include "session/accessignales.h"
#include "session/backgroundtask.h"
#include "store/htaccess.h"

#include <QStringList>

#include <functional>
#include <optional>

class App;
class DonneesSession;
struct PrefsWinMain;

class SauvegardesSession
{
public:
    SauvegardesSession(App &app, DonneesSession &donnees);

    // Rewrites the brands' access files (the File menu's command, the quit, a change of the
    // database folder): true when a file was written. A file that cannot be used is told of
    // once in the run, and again only when it changes (AccesSignales). nonEcrits: as
    // HtAccess::CreerHtAccess. siChange (the quit, a change of folder): nothing is done when
    // nothing the files are made of changed since a rewrite left every file as it made it
    // (AccesAJour); the File menu's command always does the work.
    bool EcrireAcces(QStringList *nonEcrits = nullptr, bool siChange = false);
    // Whether the access files hold what the index, the brand lists and the settings make of
    // them: a rewrite since the last load left every file as it made it, and nothing it was made
    // of has changed since (HtAccess::Entree::MemesDonnees). Answers at once.
    bool AccesAJour() const;
    // How many times the access files were worked out from the records in this session.
    int ReecrituresAcces() const { return m_reecrituresAcces; }
    // The File menu's rewrite: as EcrireAcces, but from seuilEnFond records on the grouping, the
    // reading and the writing run on a worker over shared copies of the index and the brand
    // lists (HtAccess::Reecrire), the commands off meanwhile (the busy flag); what is to be told
    // is told here (HtAccess::Signaler; an unreadable file before any file is written, as on the
    // main thread), then fini(a file was written). Below it, all is done before this returns.
    static constexpr int SeuilAccesEnFond = 20000;
    void EcrireAccesMenu(std::function<void(bool ecrit)> fini, int seuilEnFond = SeuilAccesEnFond);
    bool EcritureAccesEnCours() const { return m_acces.running(); }
    // From SeuilAccesEnFond records, the rewrite made on a worker (as EcrireAccesMenu, the busy
    // flag left to the caller), ensuite once it is told.
    void CreerHtAccessPuis(std::function<void()> ensuite);
    // A new index is coming (ReInitTout): it was never written to the access files.
    void OublierAcces();

    // The quit's writes: records whose last write failed, the event list, the access files and
    // the preferences (the main window's values in pw; eventsWindowOpen as it was before the
    // quit closed it). Answers the texts naming what could not be written, empty when all was.
    // showMessages false: nobody can be asked (SauverDonnees).
    QStringList SauverPourQuitter(bool eventsWindowOpen, const PrefsWinMain &pw,
                                  bool showMessages = true);
    // The same at the end of the desktop session, with nobody to answer: while a job may be
    // replacing the index (a reload empties it first) only the preferences are written, since
    // the event list and the access files are only written from a whole index. What could not
    // be written is kept (GarderNonEcrits).
    void SauverFinDeSession(bool eventsWindowOpen, const PrefsWinMain &pw);
    // What the quit could not write into the database folder, kept as copies in the user's data
    // folder (CopiesGardees), and the preferences written again to name them at the next start.
    // mayAsk: when some copy could not be made, the user is told and asked whether to quit all
    // the same; false when the user stays (the copies made are then removed, nothing is named).
    // Without, whatever was kept is named. True when the quit goes on.
    bool GarderNonEcrits(bool eventsWindowOpen, const PrefsWinMain &pw, bool mayAsk = false);
    // Whether the index holds something the folder lacks that GarderNonEcrits would copy (not
    // the preferences nor an access file, which have no copy).
    bool AGarder() const;

private:
    App &m_app;
    DonneesSession &m_donnees;
    AccesSignales m_accesSignales; // the unusable access files the user was told of
    BackgroundTask<HtAccess::Entree, HtAccess::Compte> m_acces;
    // EcrireAcces, from seuilEnFond records on a worker; fini(a file was written) once told.
    void EcrireAccesEnFond(std::function<void(bool ecrit)> fini, int seuilEnFond, bool siChange);
    // What the access files were last made from, when that rewrite left every file as it made
    // it; none after a load, or when a file was not. Holding it costs a shared copy of the lists:
    // the first change after a rewrite copies the index's array (not the records' texts).
    std::optional<HtAccess::Entree> m_accesFaits;
    int m_reecrituresAcces = 0;
    // Notes what a rewrite made the files from (e) and how it went (complet: Compte::Complet).
    void NoterAcces(HtAccess::Entree e, bool complet);
    // The folder of copies named in the preferences, written again, for the next start to tell.
    void NommerCopies(const QString &dossier, bool eventsWindowOpen, const PrefsWinMain &pw);
};
