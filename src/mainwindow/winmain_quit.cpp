// Closing the main window ends the program, and every way of ending it comes here: the close
// box, the Quit command and Ctrl+Q (DemanderQuitter), a quit that reaches another window first
// (it arms TimerQuit), and the end of the desktop session. The close request refuses while work
// runs; otherwise it closes the record and turnover windows, has the session write the records
// whose last write failed, the event list, the access files and the preferences, asks what to do
// when a write failed (quitting all the same keeps a copy of what the folder did not take; when
// that copy cannot be made either, the user is told and may stay), and ends the program through
// TimerQuit a moment later. A quit that cannot ask shows nothing.

#include "mainwindow/winmain.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "session/winmain_textes.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/uihelpers.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QScopedValueRollback>

void WinMain::DemanderQuitter()
{
    // Asked as an application quit: refused here, TimerQuit then closes the window, which runs
    // the sequence. While quitting is already under way this changes nothing.
    Event_CancelClose(true);
}

bool WinMain::Event_CancelClose(bool appQuitting)
{
    App &app = theApp();
    if (app.DrapOkQuit) {
        if (!appQuitting)
            Fncts::ErrorReport(QStringLiteral("The application should be quitting!"));
        Fncts::WAcrashWinClose(this);
        return false;
    }
    if (appQuitting) {
        TimerQuit.start();
        return true;
    }
    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        return true;
    }
    // From the other windows' close questions to the last failed-write question, the saves read
    // the index: requests that would replace it or the list wait until the sequence is over.
    RequestExecutor::WalkGuard walk(Executor());
    const QPointer<QWidget> clavier = Ui::UserControl();
    const QWidget *actif = QApplication::activeWindow();
    const bool evntsActif = actif && m_session->Fenetres.evnts->Fenetre() == actif;
    if (m_session->Fenetres.fiche->Ouverte()) {
        m_session->Donnees().FinirEditionRapport();
        m_session->Fenetres.fiche->Fermer();
        if (m_session->Fenetres.fiche->Ouverte())
            return true;
    }
    if (m_session->Fenetres.chiAff->Ouverte()) {
        m_session->Fenetres.chiAff->Fermer();
        if (m_session->Fenetres.chiAff->Ouverte())
            return true;
    }

    app.DrapOkQuit = true;
    if (m_initProg) {
        const bool evntsOuvert = m_session->Fenetres.evnts->Ouverte();
        if (evntsOuvert)
            m_session->Fenetres.evnts->Fermer();
        if (!SauverPourQuitter(evntsOuvert, true)) {
            // The user stays to keep what could not be written: the program goes on as before,
            // the events window open again if it was, with the keyboard if the user was in it,
            // else behind the window the user was in, whose control has the keyboard back.
            app.DrapOkQuit = false;
            const bool remontrer = evntsOuvert && !m_session->Fenetres.evnts->Ouverte();
            if (remontrer && evntsActif) {
                ShowEventsWindow();
            } else if (remontrer) {
                const Ui::KeyboardBack retour(this, clavier);
                const Ui::WithoutActivation derriere;
                ShowEventsWindow();
            }
            return true;
        }
    }
    m_quitSaved = true;
    m_quitGuard = std::make_unique<Fncts::ModalGuard>();
    TimerQuit.start();
    return true;
}

bool WinMain::SauverPourQuitter(bool eventsWindowWasOpen, bool mayAsk)
{
    // Until the question is answered (a write that fails tells so first, then asks whether to
    // quit all the same), the quit may still be cancelled: it has not begun, and a second start
    // brings this copy forward, the message or the question over it, rather than wait for its
    // end.
    const QScopedValueRollback<bool> annulable(theApp().QuitAnnulable, mayAsk);
    PrefsWinMain pw;
    LirePrefsWinMain(pw);
    const QStringList echecs =
        m_session->Sauvegardes().SauverPourQuitter(eventsWindowWasOpen, pw, mayAsk);
    if (echecs.isEmpty())
        return true;
    if (mayAsk) {
        Fncts::Beep();
        if (Fncts::MyDialogBox(
                WinMainTextes::QuitterMalgreMessage(echecs),
                WinMainTextes::QuitterMalgreExplication(m_session->Sauvegardes().AGarder()),
                WinMainTextes::Btn_QuitterMalgre(), Localisation::Btn_Annuler(), QString(), 1)
            != 1)
            return false;
    }
    // Quitting all the same: what the folder did not take is kept where the next start says;
    // when it cannot be, the user is told and may stay.
    return m_session->Sauvegardes().GarderNonEcrits(eventsWindowWasOpen, pw, mayAsk);
}

void WinMain::TimerQuit_Action()
{
    App &app = theApp();
    if (!app.DrapOkQuit) {
        close();
        return;
    }
    if (m_session->Fenetres.fiche->Ouverte() || m_session->Fenetres.chiAff->Ouverte()) {
        // A record or turnover window open again after the sequence closed them (it was opened
        // in the last moments): closing it bare would drop what it shows. The sequence runs
        // again instead, closing it as the user does; it may ask, and the user may stay.
        m_quitGuard.reset();
        m_quitSaved = false;
        app.DrapOkQuit = false;
        Event_CancelClose(false);
        return;
    }
    m_appQuitting = true;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    close();
    if (QuitApplication)
        QuitApplication();
}

void WinMain::FinDeSession()
{
    // The session ends (or the event loop is left some other way) before the quit sequence
    // saved anything: save now, without a question, since none can be answered.
    if (m_quitSaved || !m_initProg || theApp().DrapOkQuit)
        return;
    m_quitSaved = true;
    RequestExecutor::WalkGuard walk(Executor());
    // Whatever fails, nothing waits for an answer: a message would hold the program until the
    // session kills it, and what was typed would go with it.
    const Fncts::NoAnswerGuard personne;
    // The other windows first, in the quit sequence's order: a report being edited ends into
    // its record, the record and the turnover table are written, and the events window closes
    // after its open state was noted for the preferences.
    if (m_session->Fenetres.fiche->Ouverte()) {
        m_session->Donnees().FinirEditionRapport();
        m_session->Fenetres.fiche->FermerSansQuestion();
    }
    if (m_session->Fenetres.chiAff->Ouverte())
        m_session->Fenetres.chiAff->FermerSansQuestion();
    const bool evntsOuvert = m_session->Fenetres.evnts->Ouverte();
    if (evntsOuvert)
        m_session->Fenetres.evnts->FermerSansQuestion();

    // While a job may be replacing the index, the session writes only the preferences.
    PrefsWinMain pw;
    LirePrefsWinMain(pw);
    m_session->Sauvegardes().SauverFinDeSession(evntsOuvert, pw);
}

void WinMain::QuitterSurSignal()
{
    App &app = theApp();
    // The quit sequence has saved and TimerQuit ends the program.
    if (app.DrapOkQuit && m_quitSaved)
        return;
    if (!Fncts::DrapMenu()) {
        // A job runs, a question is up or the start-up goes on: the quit waits, as the Quit
        // command would, but nobody may be there to answer. A question is answered as Escape
        // and the close box answer it, which always keeps what the user has (a dismissed close
        // question keeps the record window open with its edits); a job ends by itself, its
        // results then in what the quit saves. Looked at again until the commands are back.
        if (QWidget *modale = QApplication::activeModalWidget()) {
            if (auto *dialogue = qobject_cast<QDialog *>(modale))
                dialogue->reject();
            else
                modale->close();
        }
        m_quitSignalAttente.start();
        return;
    }
    m_quitSignalAttente.stop();
    // Everything saved as now, even when an end of session saved before (it may have been
    // cancelled and the work gone on), closing the other windows without a question; then the
    // quit sequence's last moments, with the commands off.
    m_quitSaved = false;
    FinDeSession();
    app.DrapOkQuit = true;
    m_quitSaved = true;
    m_quitGuard = std::make_unique<Fncts::ModalGuard>();
    TimerQuit.start();
}

void WinMain::closeEvent(QCloseEvent *e)
{
    e->setAccepted(!Event_CancelClose(m_appQuitting));
}

void WinMain::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    if (ProcessEnCours() && e->key() == Qt::Key_Escape && !Fncts::ArretUrg.load()) {
        Fncts::ArretUrg = true;
        if (theApp().Sfx)
            Fncts::PlayT(QStringLiteral("Zoum"), true);
    }
    e->accept();
}
