#include "ui/fenetre.h"

#include "common/app.h"
#include "common/fncts.h"
#include "ui/dialogs.h"
#include "ui/uihelpers.h"

#include <QApplication>
#include <QMainWindow>

#include <algorithm>
#include <utility>

namespace Ui {

int Clamp16(int v)
{
    return std::clamp(v, -32768, 32767);
}

WinCoord CoordSauvees(const QRect &g)
{
    return {Clamp16(g.x()), Clamp16(g.y()), Clamp16(g.width()), Clamp16(g.height())};
}

bool FenetreBase::FermetureTenue() const
{
    return !Fncts::DrapMenu();
}

QRect FenetreBase::GeometrieSauvee() const
{
    const QWidget &w = Widget();
    return {w.pos(), w.size()};
}

bool FenetreBase::QuitFait()
{
    return theApp().DrapOkQuit;
}

Qt::KeyboardModifiers FenetreBase::TouchesFinQuestion()
{
    return ModifiersAtDialogClose ? ModifiersAtDialogClose() : TouchesTenues();
}

bool FenetreBase::Event_CancelClose(bool appQuitting)
{
    // Noted before anything: a question asked on the way has the keyboard while it is up, and
    // once it has closed the window has it back only when the desktop's activation arrives.
    const bool clavier = Widget().isActiveWindow();
    AvantFermeture();
    if (!m_sansQuestion) {
        // While the program quits, until its quit sequence has run: the sequence is started (it
        // closes this window again in its turn) and this close is refused.
        if (appQuitting && !QuitFait()) {
            if (LancerQuit)
                LancerQuit();
            return true;
        }
        if (!appQuitting) {
            if (FermetureTenue()) {
                Fncts::Beep();
                return true;
            }
            if (QuestionFermeture())
                return true;
        }
    }
    Fermer(m_sansQuestion ? Fermeture::SansQuestion
           : appQuitting  ? Fermeture::FinProgramme
                          : Fermeture::Demandee,
           clavier);
    return false;
}

void FenetreBase::FermetureDecidee()
{
    const bool clavier = Widget().isActiveWindow();
    AvantFermeture();
    Fermer(Fermeture::Demandee, clavier);
}

void FenetreBase::Fermer(Fermeture f, bool clavier)
{
    const bool sansQuestion = m_sansQuestion;
    m_sansQuestion = f != Fermeture::Demandee;
    SauverFermeture(f);
    m_sansQuestion = sansQuestion;
    if (WinCoord *c = CoordFenetre(f))
        *c = CoordSauvees(GeometrieSauvee());
    Fncts::WAcrashWinClose(&Widget());
    // The user's close of the window that had the keyboard as the close began (a question asked
    // on the way notwithstanding): once it is hidden, the window it came from has it (without a
    // window manager nothing else would give it to any window); else another main window of the
    // program. A window closed from another one leaves the keyboard there, and the program's last
    // closes give it nowhere.
    if (f == Fermeture::Demandee && NonModale() && clavier) {
        QWidget *retour = m_venueDe && m_venueDe->isVisible() ? m_venueDe.data() : nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!retour && w != &Widget() && w->isVisible() && qobject_cast<QMainWindow *>(w))
                retour = w;
        m_rendreA = retour;
    }
    Fermee();
}

bool FenetreBase::NonModale() const
{
    return Widget().isWindow() && Widget().windowModality() == Qt::NonModal;
}

void FenetreBase::AvantMontrer()
{
    // The window that has the keyboard while this one is shown or brought forward by a command
    // is the one the user comes from; none (the program's start, the keyboard nowhere) keeps the
    // one noted before.
    QWidget *actif = QApplication::activeWindow();
    if (NonModale() && actif && !AMoi(actif) && IsAppWindow(actif))
        m_venueDe = actif;
}

bool FenetreBase::AMoi(const QWidget *w) const
{
    for (; w; w = w->parentWidget())
        if (w == &Widget())
            return true;
    return false;
}

void FenetreBase::Montree()
{
    // As a window manager does for a window it maps; without one, the keyboard would stay in the
    // window it came from, behind this one. A window shown again behind the user's is not.
    if (NonModale() && !WithoutActivation::active())
        Widget().activateWindow();
}

void FenetreBase::Cachee()
{
    // The dialogs' rule, now that the window is hidden: it activates the window and gives the
    // keyboard to the control that had it there last.
    if (QWidget *w = std::exchange(m_rendreA, nullptr))
        const KeyboardBack retour(w);
}

void FenetreBase::PoserControles(QWidget *contenu, std::span<const ControlPlace> places,
                                 std::span<const ControlName> noms)
{
    NameControls(contenu, noms);
    if (auto *disposition = qobject_cast<EdgeLockLayout *>(contenu->layout()))
        PlaceControls(*disposition, contenu, places);
}

void FenetreBase::FermerSansQuestion()
{
    m_sansQuestion = true;
    Widget().close();
    m_sansQuestion = false;
}

} // namespace Ui
