#pragma once
// What the user may click: the enabled state of the controls of the main, record, turnover and
// events windows and of the menu items that the program enables itself, as pure functions of
// the program's state at the moment of an enabling pass. Nothing here touches a widget: the
// main window applies the rules to its own controls (winmain.cpp), the application shell to the
// other windows' controls and to the menus (appshell.cpp), both by the controls' names
// (enabling_apply.h).
//
// Everything starts from "commands allowed" (Fncts::DrapMenu()). The windows' open states are
// the main window's toggles "✍", "€" and "⧲"; a closed window's controls are left alone.

#include <QtGlobal>

#include <optional>

namespace Enabling {

struct States
{
    bool drapMenu = false;       // commands allowed
    bool processEnCours = false; // a background job runs
    bool arretPossible = false;  // the running job may be stopped with the filter button

    bool ficheOpen = false;  // record window ("✍" down)
    bool chiAffOpen = false; // turnover window ("€" down)
    bool evntsOpen = false;  // events window ("⧲" down)

    int listCount = 0;     // rows of the record list
    int etsCount = 0;      // establishment rows of the open record (row 0: the main one)
    int persCount = 0;     // person rows of the open record
    bool editRapp = false; // a visit report is being edited
    int nbRapports = 0;    // visit reports of the open record
    int chiAffCount = 0;   // rows of the turnover table, the total row included
    int evntCount = 0;     // lines of the events list, the today line included
};

struct MainControls
{
    bool ListboxFichCP = false;
    bool BevButtEvnt = false;
    bool BevButtCopiEmail = false;
    bool BevButtChiAff = false;
    bool BevButtEditFichCP = false;
    bool BevButtDelFichCP = false;
    bool BevButtAddFichCP = false;
    bool TextFieldCherch = false;
    bool BevButtInitFiltr = false;
    bool PushButtFiltr = false;
    bool PopMenuChRang = false;
    bool PopMenuMarques = false;
    bool SegCtrlChType = false;
    bool ChBoxRech = false; // the ten search boxes alike
};

struct FicheControls
{
    bool TextFieldCodeClient = false;
    bool PopMenuType = false;
    bool PopMenuRang = false;
    bool BevButtRevelFich = false;
    bool BevButtFiAfWM = false;
    bool BevButtFiChiAff = false;
    bool BevButtAddEvnt = false;
    bool TextFieldSiteWeb = false;
    bool BevButtSiteWeb = false;
    bool TextFieldIdAcces = false;
    bool TextFieldCodeAcces = false;
    bool BevButtCopiIdCode = false;
    bool TextAreaMarques = false;
    bool BevButtDelEts = false;
    bool BevButtAddEts = false;
    bool BevButtCopiEts = false;
    bool ListboxEts = false;
    bool BevButtDelPers = false;
    bool BevButtAddPers = false;
    bool BevButtCopiPers = false;
    bool BevButtEnvEmail = false;
    bool ListboxPers = false;
    bool TextAreaNotes = false;
    bool BevButtDateRapp = false;
    bool BevButtEditRapp = false;
    bool BevButtDelRapp = false;
    bool BevButtAddRapp = false;
    bool TextAreaRappVis = false;
};

struct ChiAffControls
{
    bool ListboxChiAff = false;
    bool BevButtRevelFich = false;
    bool BevButtAddCol = false;
    bool BevButtChAfWM = false;
    bool BevButtChFichCP = false;
    bool BevButtDelChiAff = false;
    bool BevButtAddChiAff = false;
};

struct EvntsControls
{
    bool ListboxEvnt = false;
    bool BevButtAujDhui = false;
    bool PushButtTrier = false;
    bool BevButtEvAfWM = false;
    bool BevButtEvFichCP = false;
    bool BevButtDelEvnt = false;
    bool BevButtAddEvnt = false;
};

// One pass of the enabling of the windows' controls. A window that is not open gets no value,
// so its controls are not touched (and it is never opened to be looked at).
struct Controls
{
    MainControls main;
    std::optional<FicheControls> fiche;
    std::optional<ChiAffControls> chiAff;
    std::optional<EvntsControls> evnts;
};

Controls EnableMenuBoutons(const States &s);

// What the menu-enabling rules read.
struct MenuStates
{
    bool drapMenu = false;
    bool ficheOpen = false;
    bool chiAffOpen = false;
    bool evntsOpen = false;
    // The enabled state that the main window's "+", "✍" and "-" show now: New, Open and Delete
    // record follow these buttons, not the flag.
    bool addFichEnabled = false;
    bool editFichEnabled = false;
    bool delFichEnabled = false;
};

// The items whose enabling is the program's. The six standard editing items, the menus, the
// separators and the quit item are not among them.
struct MenuItems
{
    bool FichierNouvFiche = false;
    bool FichierOuvrFiche = false;
    bool FichierSuppFiche = false;
    bool FichierImpFiches = false;   // always off: the import has no source on this system
    bool FichierImpSitesWeb = false; // always off, likewise
    bool FichierCreerHtAccess = false;
    bool FichierFermer = false;
    bool EditValidChps = false;
    bool AppleApropos = false;
    bool AppleVMaJ = false;
    bool ApplePrefs = false;
    bool WinTteFenPplan = false;
    bool WinProgMenu = false;
    bool WinFicheMenu = false;
    bool WinChiAffsMenu = false;
    bool WinEvntMenu = false;
    bool AideAide = false;
};

MenuItems EnableMenuItems(const MenuStates &s);

// Every field of a group with its name, which is the object name of the control (or menu item)
// it enables, in declaration order: f(name, enabled). Whoever applies or shows a group goes
// through these, so a name is written in one place only.
#define QUELLORA_CHAMP(field) f(#field, g.field)

template<typename F>
void ForEach(const MainControls &g, F &&f)
{
    QUELLORA_CHAMP(ListboxFichCP);
    QUELLORA_CHAMP(BevButtEvnt);
    QUELLORA_CHAMP(BevButtCopiEmail);
    QUELLORA_CHAMP(BevButtChiAff);
    QUELLORA_CHAMP(BevButtEditFichCP);
    QUELLORA_CHAMP(BevButtDelFichCP);
    QUELLORA_CHAMP(BevButtAddFichCP);
    QUELLORA_CHAMP(TextFieldCherch);
    QUELLORA_CHAMP(BevButtInitFiltr);
    QUELLORA_CHAMP(PushButtFiltr);
    QUELLORA_CHAMP(PopMenuChRang);
    QUELLORA_CHAMP(PopMenuMarques);
    QUELLORA_CHAMP(SegCtrlChType);
    QUELLORA_CHAMP(ChBoxRech);
}

template<typename F>
void ForEach(const FicheControls &g, F &&f)
{
    QUELLORA_CHAMP(TextFieldCodeClient);
    QUELLORA_CHAMP(PopMenuType);
    QUELLORA_CHAMP(PopMenuRang);
    QUELLORA_CHAMP(BevButtRevelFich);
    QUELLORA_CHAMP(BevButtFiAfWM);
    QUELLORA_CHAMP(BevButtFiChiAff);
    QUELLORA_CHAMP(BevButtAddEvnt);
    QUELLORA_CHAMP(TextFieldSiteWeb);
    QUELLORA_CHAMP(BevButtSiteWeb);
    QUELLORA_CHAMP(TextFieldIdAcces);
    QUELLORA_CHAMP(TextFieldCodeAcces);
    QUELLORA_CHAMP(BevButtCopiIdCode);
    QUELLORA_CHAMP(TextAreaMarques);
    QUELLORA_CHAMP(BevButtDelEts);
    QUELLORA_CHAMP(BevButtAddEts);
    QUELLORA_CHAMP(BevButtCopiEts);
    QUELLORA_CHAMP(ListboxEts);
    QUELLORA_CHAMP(BevButtDelPers);
    QUELLORA_CHAMP(BevButtAddPers);
    QUELLORA_CHAMP(BevButtCopiPers);
    QUELLORA_CHAMP(BevButtEnvEmail);
    QUELLORA_CHAMP(ListboxPers);
    QUELLORA_CHAMP(TextAreaNotes);
    QUELLORA_CHAMP(BevButtDateRapp);
    QUELLORA_CHAMP(BevButtEditRapp);
    QUELLORA_CHAMP(BevButtDelRapp);
    QUELLORA_CHAMP(BevButtAddRapp);
    QUELLORA_CHAMP(TextAreaRappVis);
}

template<typename F>
void ForEach(const ChiAffControls &g, F &&f)
{
    QUELLORA_CHAMP(ListboxChiAff);
    QUELLORA_CHAMP(BevButtRevelFich);
    QUELLORA_CHAMP(BevButtAddCol);
    QUELLORA_CHAMP(BevButtChAfWM);
    QUELLORA_CHAMP(BevButtChFichCP);
    QUELLORA_CHAMP(BevButtDelChiAff);
    QUELLORA_CHAMP(BevButtAddChiAff);
}

template<typename F>
void ForEach(const EvntsControls &g, F &&f)
{
    QUELLORA_CHAMP(ListboxEvnt);
    QUELLORA_CHAMP(BevButtAujDhui);
    QUELLORA_CHAMP(PushButtTrier);
    QUELLORA_CHAMP(BevButtEvAfWM);
    QUELLORA_CHAMP(BevButtEvFichCP);
    QUELLORA_CHAMP(BevButtDelEvnt);
    QUELLORA_CHAMP(BevButtAddEvnt);
}

template<typename F>
void ForEach(const MenuItems &g, F &&f)
{
    QUELLORA_CHAMP(FichierNouvFiche);
    QUELLORA_CHAMP(FichierOuvrFiche);
    QUELLORA_CHAMP(FichierSuppFiche);
    QUELLORA_CHAMP(FichierImpFiches);
    QUELLORA_CHAMP(FichierImpSitesWeb);
    QUELLORA_CHAMP(FichierCreerHtAccess);
    QUELLORA_CHAMP(FichierFermer);
    QUELLORA_CHAMP(EditValidChps);
    QUELLORA_CHAMP(AppleApropos);
    QUELLORA_CHAMP(AppleVMaJ);
    QUELLORA_CHAMP(ApplePrefs);
    QUELLORA_CHAMP(WinTteFenPplan);
    QUELLORA_CHAMP(WinProgMenu);
    QUELLORA_CHAMP(WinFicheMenu);
    QUELLORA_CHAMP(WinChiAffsMenu);
    QUELLORA_CHAMP(WinEvntMenu);
    QUELLORA_CHAMP(AideAide);
}

#undef QUELLORA_CHAMP

} // namespace Enabling
