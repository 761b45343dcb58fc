#pragma once
// The program put together as main() puts it together, over the main window's test folders: the
// main window, the shell with its menu bar and command handlers, every other window plugged in.
// Each window made by a test is let go at its end, and the hooks the windows installed with it.

#include "modalhelper.h"
#include "winmain_fixture.h"

#include "app/appshell.h"
#include "app/fenetres.h"
#include "app/menubar.h"
#include "app/winmaincommands.h"
#include "mainwindow/winmain_controls.h"
#include "recordwindow/winfiche.h"
#include "session/listmodel.h"
#include "ui/accessibilite.h"
#include "windows/wincalend.h"
#include "windows/winchiaff.h"
#include "windows/winevnts.h"
#include "windows/winmarques.h"
#include "windows/winprefs.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QTableWidget>

#include <memory>

namespace wmtest {

// The key of the letter after the '&' of a menu or item text; 0 when it has none.
inline int Mnemonique(const QString &texte)
{
    const QKeySequence k = QKeySequence::mnemonic(texte);
    return k.isEmpty() ? 0 : k[0].key();
}

class ProgrammeTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        Ui::InstallerAccessibilite();
        EcrirePrefs(Base());
    }

    void TearDown() override
    {
        // The windows go before the main window and the shell they use, as at the program's end.
        if (WinFiche *f = WinFiche::Existing())
            delete f;
        if (WinEvnts *e = WinEvnts::Existing())
            e->FermerSansQuestion();
        if (WinChiAff *c = WinChiAff::Existing())
            c->FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WinCalend::Remplacant = nullptr;
        WinMainTest::TearDown();
        m_shell.reset();
        m_commandes.reset();
        Ui::FenetreBase::LancerQuit = {}; // it names the main window just gone
    }

    // main(): the main window, its commands, the shell and its bar, the other windows; then the
    // start, until the first list is filled.
    WinMain &Lancer()
    {
        WinMain &w = Fenetre();
        m_commandes = std::make_unique<WinMainCommands>(w);
        m_shell = std::make_unique<AppShell>(*m_commandes);
        BrancherShell(w, *m_shell);
        InstallerFenetres(w, w.Sess());
        w.resize(w.TailleFenetrePour(WinMainLayout::DesignSize));
        w.show();
        Demarrer();
        return w;
    }

    AppShell &Shell() const { return *m_shell; }
    QAction *Item(const char *nom) const { return m_shell->Item(QString::fromLatin1(nom)); }
    // The item of that name in window's own bar.
    QAction *Item(const char *nom, const QWidget *fenetre) const
    {
        return m_shell->MenuBar().Item(QString::fromLatin1(nom), fenetre);
    }

    // The record window's record name cell, as shown.
    static QString NomMontre()
    {
        const WinFiche *f = WinFiche::Existing();
        return f && f->ListboxEts->item(0, 0) ? f->ListboxEts->item(0, 0)->text() : QString();
    }

    // The windows that are not modal, opened over the started program for the record named nom:
    // the main window, the record window, the events window and the turnover window (fewer when
    // one did not open).
    QList<QWidget *> OuvrirFenetres(const QString &nom)
    {
        WinMain &w = *m_win;
        w.OuvrFiche(Ligne(nom), -1, -1);
        w.BevButtEvnt_Action(Qt::NoModifier);
        w.OuvrChiAff(Ligne(nom), false);
        QList<QWidget *> fenetres{&w};
        for (QWidget *f : {static_cast<QWidget *>(WinFiche::Existing()),
                           static_cast<QWidget *>(WinEvnts::Existing()),
                           static_cast<QWidget *>(WinChiAff::Existing())})
            if (f)
                fenetres << f;
        return fenetres;
    }

    // Opens a modal window with ouvrir, looks at it with examiner once it is up and closes it with
    // fermer: what examiner found.
    template<typename Dialogue>
    static QStringList ExaminerModale(const std::function<void()> &ouvrir,
                                      const std::function<QStringList(QWidget *)> &examiner,
                                      const std::function<void(Dialogue *)> &fermer)
    {
        QStringList trouve;
        bool vue = false;
        uitest::whenShown<Dialogue>([&](Dialogue *d) {
            vue = true;
            trouve = examiner(d);
            fermer(d);
        });
        ouvrir();
        EXPECT_TRUE(vue) << Dialogue::staticMetaObject.className();
        return trouve;
    }

    static bool Activer(QWidget *w)
    {
        w->show();
        w->raise();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

    std::unique_ptr<WinMainCommands> m_commandes;
    std::unique_ptr<AppShell> m_shell;
};

// The program started over one record, "Acme", whose record window a test opens.
class ProgrammeAcmeTest : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    }

    // The record window of Acme, shown and active.
    WinFiche *OuvrirAcme(WinMain &w)
    {
        w.OuvrFiche(Ligne("Acme"), -1, -1);
        WinFiche *f = WinFiche::Existing();
        return f && Activer(f) ? f : nullptr;
    }
};

} // namespace wmtest
