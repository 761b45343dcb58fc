#include "ui/fenetre.h"

#include "common/app.h"
#include "common/fncts.h"
#include "ui/uihelpers.h"

#include <QGuiApplication>

#include <algorithm>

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
    return ModifiersAtDialogClose ? ModifiersAtDialogClose() : QGuiApplication::keyboardModifiers();
}

bool FenetreBase::Event_CancelClose(bool appQuitting)
{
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
                          : Fermeture::Demandee);
    return false;
}

void FenetreBase::FermetureDecidee()
{
    AvantFermeture();
    Fermer(Fermeture::Demandee);
}

void FenetreBase::Fermer(Fermeture f)
{
    const bool sansQuestion = m_sansQuestion;
    m_sansQuestion = f != Fermeture::Demandee;
    SauverFermeture(f);
    m_sansQuestion = sansQuestion;
    if (WinCoord *c = CoordFenetre(f))
        *c = CoordSauvees(GeometrieSauvee());
    Fncts::WAcrashWinClose(&Widget());
    Fermee();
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
