#include "app/fenetresreelles.h"

#include "app/appshell.h"
#include "app/fenetrefiche.h"
#include "app/menubar.h"
#include "app/wininfos.h"

#include "mainwindow/listview.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/winmain.h"
#include "recordwindow/winfiche.h"
#include "session/autresfenetres.h"
#include "session/enabling.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "ui/windowframe.h"
#include "windows/commandesprincipale.h"
#include "windows/winchiaff.h"
#include "windows/winevnts.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

namespace {

// Each window is open from its making until its close is accepted (Ui::SingleWindow): the one
// answer that the main window's buttons, its menus and the other windows follow.
template<class W, class Commandes>
class Reelle : public Commandes
{
public:
    bool Ouverte() const override { return W::Existing() != nullptr; }
    void Fermer() override
    {
        if (W *w = W::Existing())
            w->close();
    }
    void FermerSansQuestion() override
    {
        if (W *w = W::Existing())
            w->FermerSansQuestion();
    }
    QObject *Fenetre() const override { return W::Existing(); }
};

class FicheReelle final : public Reelle<WinFiche, CommandesFiche>, public SaisieFiche
{
public:
    explicit FicheReelle(WinMain &win)
        : m_win(win)
    {}
    void Ouvrir(int row, int mode, int noFiche) override { OuvrirFiche(m_win, row, mode, noFiche); }
    bool Stocker() override
    {
        WinFiche *f = WinFiche::Existing();
        return f && f->FermFiche(false);
    }
    bool StockerAvantAvantPlan() override
    {
        WinFiche *f = WinFiche::Existing();
        return f && f->FermFiche(false, true);
    }
    void AvantPlan() override
    {
        if (WinFiche *f = WinFiche::Existing())
            Ui::BringToFront(*f);
    }
    void LireEtats(Enabling::States &s) const override
    {
        if (const WinFiche *f = WinFiche::Existing()) {
            s.etsCount = f->ListboxEts->rowCount();
            s.persCount = f->ListboxPers->rowCount();
            s.nbRapports = int(f->RappVisDate.size());
            s.editRapp = f->RapportEnEdition();
        }
    }

    QString NomSaisi() const override
    {
        const WinFiche *f = WinFiche::Existing();
        if (!f || f->ListboxEts->rowCount() == 0 || !f->ListboxEts->item(0, 0))
            return {};
        return f->ListboxEts->item(0, 0)->text();
    }
    QString SiteWeb() const override
    {
        const WinFiche *f = WinFiche::Existing();
        return f ? f->TextFieldSiteWeb->text() : QString();
    }
    void RemplirSiteWeb(const QString &texte) override
    {
        if (WinFiche *f = WinFiche::Existing())
            f->TextFieldSiteWeb->setText(texte);
    }

private:
    WinMain &m_win;
};

class ChiAffReelle final : public Reelle<WinChiAff, CommandesChiAff>
{
public:
    explicit ChiAffReelle(WinMain &win)
        : m_win(win)
    {}
    void Ouvrir(int row, bool reload) override
    {
        // With the record window open the turnover window shows that window's record, even one
        // not stored yet or left out of the list.
        if (!reload && m_win.Sess().Fenetres.fiche->Ouverte()) {
            WinChiAff::Montrer(m_win.Sess().Liens());
            return;
        }
        const int no = row >= 0 ? m_win.ListboxFichCP->ficheModel()->recordNumber(row) : -1;
        WinChiAff::OuvrChiAff(m_win.Sess().Liens(), row, no, reload);
    }
    void Stocker() override
    {
        if (WinChiAff *w = WinChiAff::Existing())
            w->FermChiAff();
    }
    void AvantPlan() override { WinChiAff::Montrer(m_win.Sess().Liens()); }
    void LireEtats(Enabling::States &s) const override
    {
        if (WinChiAff *w = WinChiAff::Existing())
            s.chiAffCount = w->Modele().rowCount();
    }

private:
    WinMain &m_win;
};

class EvntsReelle final : public Reelle<WinEvnts, CommandesEvnts>
{
public:
    explicit EvntsReelle(Session &session)
        : m_session(session)
    {}
    void Ouvrir() override { Ui::BringToFront(WinEvnts::Instance(m_session.Liens())); }
    void AjouterEvnt(int noFiche) override
    {
        WinEvnts::Instance(m_session.Liens()).AjoutEvnt(noFiche, true);
    }
    void AvantPlan() override { Ui::BringToFront(WinEvnts::Instance(m_session.Liens())); }
    void LireEtats(Enabling::States &s) const override
    {
        if (WinEvnts *w = WinEvnts::Existing())
            s.evntCount = w->ListCount();
    }

private:
    Session &m_session;
};

class InfosReelle final : public CommandesInfos
{
public:
    explicit InfosReelle(WinMain &win)
        : m_win(win)
    {}
    void Montrer() override { WinInfos::Montrer(&m_win); }

private:
    WinMain &m_win;
};

class PrincipaleReelle final : public CommandesPrincipale
{
public:
    PrincipaleReelle(WinMain &win, Session &session)
        : m_win(win),
          m_session(session)
    {}
    int SelectionnerLigne(int noFiche) override { return m_win.ChLignListBoxCP(noFiche, true); }
    int FicheSelectionnee() const override
    {
        const int row = m_win.ListboxFichCP->listIndex();
        return row >= 0 ? m_win.ListboxFichCP->ficheModel()->recordNumber(row) : -1;
    }
    void OuvrirFiche(int noFiche) override
    {
        m_win.OuvrFiche(m_win.ChLignListBoxCP(noFiche, false), -1, noFiche);
    }
    void AvantPlan() override { Ui::BringToFront(m_win); }
    QRect Place() const override { return m_win.geometry(); }
    // The program's one menu bar, shown in the record window as in the main window: the same
    // items, shortcuts, enabling and Window-menu marks.
    void BarreMenus(QMainWindow &fenetre) override
    {
        if (AppShell *shell = AppShell::Existing())
            shell->MenuBar().InstallOn(&fenetre);
    }
    bool TenirDossier(const QString &dossier) override
    {
        return m_session.Tenues().TenirDossierSuivant(dossier);
    }
    void LancerTaches(const PrefsOk::Taches &t) override
    {
        // The record shown in the record window is left to it; -1 matches no record.
        const int noFiche = m_win.Sess().Fenetres.fiche->Ouverte() ? m_win.Bd().NoFiche : -1;
        if (!m_win.Executor().StartPrefsChange(t.ThrPt1, t.ThrPt2, noFiche)) {
            m_session.DatabaseFolderKept(); // the new folder's hold, when one was taken
            m_win.SetFilterButtonIdle();
            m_win.EnableMenuBoutons(false);
            return;
        }
        // Busy: the filter button reads "Arrêter" and stays usable to stop the change.
        m_win.BlocRecherche->setStopCaption(true);
        m_win.TextFieldCherch->setFocus();
        m_win.EnableMenuBoutons(true);
    }

private:
    WinMain &m_win;
    Session &m_session;
};

// The implementations for one main window, gone with it: the session (when it outlives the
// window) and the main window's commands then fall back to the windows that are never open.
class CommandesFenetres final : public QObject
{
public:
    CommandesFenetres(WinMain &win, Session &session)
        : QObject(&win),
          fiche(win),
          chiAff(win),
          evnts(session),
          infos(win),
          principale(win, session),
          m_session(&session)
    {
        setObjectName(QStringLiteral("CommandesFenetres"));
        // The record chosen: the open record window shows it, before any window made later (the
        // turnover window) follows it.
        WinFiche::SuivreChoix(session.Avis(), this);
    }
    ~CommandesFenetres() override
    {
        if (&CommandesPrincipale::Installee() == &principale)
            CommandesPrincipale::Installer(nullptr);
        if (m_session && m_session->Fenetres.fiche == &fiche)
            m_session->Fenetres = {};
    }

    FicheReelle fiche;
    ChiAffReelle chiAff;
    EvntsReelle evnts;
    InfosReelle infos;
    PrincipaleReelle principale;

private:
    QPointer<Session> m_session;
};

} // namespace

void InstallerCommandesFenetres(WinMain &win, Session &session)
{
    auto *c = dynamic_cast<CommandesFenetres *>(
        win.findChild<QObject *>(QStringLiteral("CommandesFenetres"), Qt::FindDirectChildrenOnly));
    if (!c)
        c = new CommandesFenetres(win, session);
    session.Fenetres.fiche = &c->fiche;
    session.Fenetres.saisieFiche = &c->fiche;
    session.Fenetres.chiAff = &c->chiAff;
    session.Fenetres.evnts = &c->evnts;
    session.Fenetres.infos = &c->infos;
    CommandesPrincipale::Installer(&c->principale);
}
