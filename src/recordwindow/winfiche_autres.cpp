// The other windows reached from the record: an event, its turnover table, its row in the main
// list.
#include "recordwindow/winfiche.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "session/session.h"
#include "windows/commandesprincipale.h"

void WinFiche::BevButtAddEvnt_Action(Qt::KeyboardModifiers)
{
    using namespace Localisation;
    // The record shown (-1 while it is new and not stored yet: the event is linked to none).
    const int noFiche = Session::Instance().Bd().NoFiche;
    if (noFiche == -1) {
        Fncts::Beep();
        if (Fncts::MyDialogBox(Txt_EvntNonLieA(), QString(), Btn_Cont(), Btn_Annuler()) != 1)
            return;
    }
    Session::Instance().Fenetres.evnts->AjouterEvnt(noFiche);
}
// The turnover window of the record shown, opened when it is closed.
void WinFiche::BevButtFiChiAff_Action(Qt::KeyboardModifiers)
{
    Session::Instance().Fenetres.chiAff->AvantPlan();
}
void WinFiche::BevButtFiAfWM_Action(Qt::KeyboardModifiers)
{
    CommandesPrincipale::Installee().AvantPlan();
}
