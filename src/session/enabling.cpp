#include "enabling.h"

namespace Enabling {

Controls EnableMenuBoutons(const States &s)
{
    const bool d = s.drapMenu;
    // Records listed: every command that acts on listed records needs one.
    const bool l = d && s.listCount > 0;

    Controls c;
    MainControls &m = c.main;
    m.ListboxFichCP = d;
    m.BevButtEvnt = l;
    m.BevButtCopiEmail = l;
    m.BevButtChiAff = l;
    m.BevButtEditFichCP = l;
    m.BevButtDelFichCP = l;
    m.BevButtAddFichCP = d;
    m.TextFieldCherch = d;
    m.BevButtInitFiltr = d;
    // While a filtered build runs, the filter button is the way to stop it.
    m.PushButtFiltr = d || (s.processEnCours && s.arretPossible);
    m.PopMenuChRang = d;
    m.PopMenuMarques = d;
    m.SegCtrlChType = d;
    m.ChBoxRech = d;

    if (s.ficheOpen) {
        // Record editable: no visit report is being edited. Only "⎈", the reports text and
        // the two report-edit buttons stay usable while one is.
        const bool f = d && !s.editRapp;
        const bool rapport = s.nbRapports > 0;
        FicheControls r;
        r.TextFieldCodeClient = f;
        r.PopMenuType = f;
        r.PopMenuRang = f;
        r.BevButtRevelFich = f;
        r.BevButtFiAfWM = d;
        r.BevButtFiChiAff = f;
        r.BevButtAddEvnt = f;
        r.TextFieldSiteWeb = f;
        r.BevButtSiteWeb = f;
        r.TextFieldIdAcces = f;
        r.TextFieldCodeAcces = f;
        r.BevButtCopiIdCode = f;
        r.TextAreaMarques = f;
        // Row 0 is the main establishment and is never deleted.
        r.BevButtDelEts = f && s.etsCount > 1;
        r.BevButtAddEts = f;
        r.BevButtCopiEts = f;
        r.ListboxEts = f;
        r.BevButtDelPers = f && s.persCount > 0;
        r.BevButtAddPers = f;
        r.BevButtCopiPers = f;
        r.BevButtEnvEmail = f;
        r.ListboxPers = f;
        r.TextAreaNotes = f;
        r.BevButtDateRapp = d && s.editRapp;
        // A report being edited can always be ended, even while commands are refused.
        r.BevButtEditRapp = (d && rapport) || s.editRapp;
        r.BevButtDelRapp = f && rapport;
        r.BevButtAddRapp = f;
        r.TextAreaRappVis = d;
        c.fiche = r;
    }

    if (s.chiAffOpen) {
        ChiAffControls t;
        t.ListboxChiAff = d;
        t.BevButtRevelFich = d;
        t.BevButtAddCol = d;
        t.BevButtChAfWM = d;
        t.BevButtChFichCP = d;
        // The total row is always there and is never deleted.
        t.BevButtDelChiAff = d && s.chiAffCount > 1;
        t.BevButtAddChiAff = d;
        c.chiAff = t;
    }

    if (s.evntsOpen) {
        // Events listed besides the today line.
        const bool e = d && s.evntCount > 1;
        EvntsControls v;
        v.ListboxEvnt = d;
        v.BevButtAujDhui = d;
        v.PushButtTrier = d;
        v.BevButtEvAfWM = d;
        v.BevButtEvFichCP = e;
        v.BevButtDelEvnt = e;
        v.BevButtAddEvnt = d;
        c.evnts = v;
    }
    return c;
}

MenuItems EnableMenuItems(const MenuStates &s)
{
    const bool d = s.drapMenu;
    MenuItems m;
    m.FichierNouvFiche = s.addFichEnabled;
    m.FichierOuvrFiche = s.editFichEnabled;
    m.FichierSuppFiche = s.delFichEnabled;
    m.FichierImpFiches = false;
    m.FichierImpSitesWeb = false;
    m.FichierCreerHtAccess = d;
    m.FichierFermer = d;
    m.EditValidChps = d && (s.ficheOpen || s.chiAffOpen || s.evntsOpen);
    m.AppleApropos = d;
    m.AppleVMaJ = d;
    m.ApplePrefs = d;
    m.WinTteFenPplan = d;
    m.WinProgMenu = d;
    m.WinFicheMenu = d;
    m.WinChiAffsMenu = d;
    m.WinEvntMenu = d;
    m.AideAide = d;
    return m;
}

} // namespace Enabling
