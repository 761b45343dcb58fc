// The other windows reached from the record: an event, its turnover table, its row in the main
// list.
#include "recordwindow/winfiche.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "session/autresfenetres.h"
#include "session/donneessession.h"
#include "windows/commandesprincipale.h"

void WinFiche::BevButtAddEvnt_Action(Qt::KeyboardModifiers)
{
    using namespace Localisation;
    // The record shown (-1 while it is new and not stored yet: the event is linked to none).
    const int noFiche = Bd().NoFiche;
    if (noFiche == -1) {
        Fncts::Beep();
        if (Fncts::MyDialogBox(Txt_EvntNonLieA(), QString(), Btn_Cont(), Btn_Annuler()) != 1)
            return;
    }
    m_liens.fenetres.evnts->AjouterEvnt(noFiche);
}
// The turnover window of the record shown, opened when it is closed.
void WinFiche::BevButtFiChiAff_Action(Qt::KeyboardModifiers)
{
    m_liens.fenetres.chiAff->AvantPlan();
}
void WinFiche::BevButtFiAfWM_Action(Qt::KeyboardModifiers)
{
    CommandesPrincipale::Installee().AvantPlan();
}
