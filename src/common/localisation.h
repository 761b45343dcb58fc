#pragma once
// The catalogue of the program's French texts: one accessor per entry, named after the entry.
//
// Every text the user reads in a menu, title, label, button, help tag or message, and every name
// a screen reader reads out, comes from here (the rule is in docs/coding-style.md). The catalogue holds one language; the optional argument names the language wanted and
// is ignored (every caller passes the empty text, the current language). An accessor only
// returns a static text: it allocates nothing and may be called from any thread.
//
// The older texts that take values hold the fragment marker "¿%" where a value goes. Callers cut
// them with Fncts::FracTexte and join fragment 1, value 1, fragment 2, value 2, ... with nothing
// between: the blanks and the quotes “ ” around a value belong to the fragments. The others hold
// "%1", "%2", ... and are filled by QString::arg (their section says so).
// Line breaks inside a text are single characters, LF or CR, exactly where the text needs them.
// List texts are cut by their users at their separator (noted beside each).

#include <QList>
#include <QString>

namespace Localisation {

// Messages, questions, titles and data.
QString Txt_AideNonDispo(
    const QString &lang =
        {}); // 4 fragments: program name, Menu_AppleApropos, build description; CR line ends
QString Txt_AppPbReInit(const QString &lang = {});
QString Txt_AppReInit(const QString &lang = {});
QString Txt_AttDiffTypes(const QString &lang = {});
QString Txt_ChampsCorrig(const QString &lang = {});
QString Txt_CheminMarqueRefuse(const QString &lang = {}); // 2 fragments: the file's path
QString Txt_ChiAffAnciens(const QString &lang = {}); // 2 fragments: the oldest year the table keeps
QString Txt_ChiAffNonSauv(const QString &lang = {});
QString Txt_ChiAffRecents(const QString &lang = {});
QString Txt_ChpsRechPasUtil(const QString &lang = {});
QString Txt_DabSelDossBdD(const QString &lang = {});
QString Txt_DossBdDerr(const QString &lang = {});
QString Txt_DossBdDNonChoisi(
    const QString &lang = {});                        // 4 fragments: the menu, its item, the button
QString Txt_EmailPasValide(const QString &lang = {}); // 2 fragments: the e-mail address
QString Txt_ErrCreDoss(const QString &lang = {});
QString Txt_ErrDiffTypes(const QString &lang = {});
QString Txt_ErrDossPrefs(
    const QString &lang =
        {}); // 3 fragments: the configuration folder, the folder beside the program
QString Txt_EvntLieAfich(const QString &lang = {}); // 2 fragments: the record name
QString Txt_EvntNonLieA(const QString &lang = {});
QString Txt_EvntNonLieB(const QString &lang = {});
QString Txt_FermSsEnreg(const QString &lang = {});
QString Txt_ImpContactCoupe(const QString &lang = {}); // 3 fragments: the contact's name, its file
QString Txt_ImpDateNaiss(
    const QString &lang = {}); // 3 fragments: the birthday as written, the contact's name
QString Txt_ImpEtAutres(const QString &lang = {});        // 2 fragments: how many more
QString Txt_ImpFichCoupe(const QString &lang = {});       // 2 fragments: the file's path
QString Txt_ImpFichIllisible(const QString &lang = {});   // 2 fragments: the file's path
QString Txt_ImpFichSansContact(const QString &lang = {}); // 2 fragments: the file's path
QString Txt_ImpFichTropGros(const QString &lang = {});    // 2 fragments: the file's path
QString Txt_ImpGrpExistPas(const QString &lang = {});
QString Txt_ImpIllisibles(const QString &lang = {});
QString Txt_ImportIndexant(const QString &lang = {});
QString Txt_NomEtsExiste(const QString &lang = {}); // 2 fragments: the record name
QString Txt_NomEtsImpVide(
    const QString &lang = {}); // 3 fragments: the contact's name, the proposed record name
QString Txt_NomEtsVide(const QString &lang = {});
// New records stored under another name by a close that could ask nobody, told at the next start:
// the message (¿% the list), a line of the list (the name typed, the name stored) and the line of
// a record whose first line was empty (the name stored).
QString Txt_FichesRenommees(const QString &lang = {});
QString Txt_FicheRenommee(const QString &lang = {});
QString Txt_FicheSansNomRenommee(const QString &lang = {});
// The same message when a name was refused by the folder's file system: each line says why
// (%1 the list), the line of a name another record or file bore, and of a name the folder refused
// (%1 the name typed, %2 the name stored).
QString Txt_FichesRenommeesRaisons(const QString &lang = {});
QString Txt_FicheNomPrisRenommee(const QString &lang = {});
QString Txt_FicheNomRefuseRenommee(const QString &lang = {});
QString Txt_PasSuppLignTot(const QString &lang = {});
QString Txt_PbDeplFich(const QString &lang = {}); // 3 fragments: the file name, the folder name
QString Txt_PbEcrFich(
    const QString &lang =
        {}); // 2 fragments: the file's path (the system's reason follows on its own line)
QString Txt_PbEffFich(const QString &lang = {});   // 2 fragments: the file name
QString Txt_PbRenomFich(const QString &lang = {}); // 3 fragments: the present name, the new name
// When no program of the desktop could open an address, show a folder or open a file.
QString Txt_PasDeNavigateur(const QString &lang = {}); // 2 fragments: the address
QString Txt_PasDeGestFich(const QString &lang = {});   // 2 fragments: the folder's path
QString Txt_PasDEditeur(const QString &lang = {});     // 2 fragments: the file's path
// Added to a question whose answer Alt changes: the key window managers leave alone.
QString Txt_CtrlCommeAlt(const QString &lang = {});
QString Txt_ShiftAnnul(const QString &lang = {}); // 2 fragments: Btn_NePasSupp
QString Txt_SuppDateNaiss(const QString &lang = {});
QString Txt_SurEffChiAff(const QString &lang = {});
QString Txt_SurEffEts(const QString &lang = {});
QString Txt_SurEffEvnt(const QString &lang = {});
QString Txt_SurEffFich(const QString &lang = {}); // 3 fragments: the record name, the folder name
QString Txt_SurEffPers(const QString &lang = {});
QString Txt_SurEffRapp(const QString &lang = {});
QString Txt_Ver_MaJ_impo(const QString &lang = {});
QString Txt_Ver_Nouv(const QString &lang = {});
QString Txt_Ver_a_jour(const QString &lang = {});
// What "quellora --help" prints; LF line ends.
QString Txt_Utilisation(const QString &lang = {});
// What a wrong command line prints on standard error, followed by Txt_EssayerAide.
QString Txt_OptionInconnue(const QString &lang = {});    // 2 fragments: the option
QString Txt_OptionSansValeur(const QString &lang = {});  // 2 fragments: the option
QString Txt_ArgumentInattendu(const QString &lang = {}); // 2 fragments: the argument
QString Txt_EssayerAide(const QString &lang = {});
// What standard error gets when no display can be opened (src/app/ecrans.h), alone.
QString Txt_EcranInjoignable(const QString &lang = {});   // %1: the display
QString Txt_EcransInjoignables(const QString &lang = {}); // %1, %2: the Wayland and X displays
QString Txt_AucunEcran(const QString &lang = {});
QString Txt_AnneeCA(const QString &lang = {});
QString Txt_Attente(const QString &lang = {});
QString Txt_AujDhui(const QString &lang = {});
QString Txt_ChiAffTitr(const QString &lang = {});
QString Txt_ChoisirDate(const QString &lang = {});
QString Txt_FicheTitr(const QString &lang = {});
QString Txt_MarqueBase(const QString &lang = {});
QString Txt_NouvFiche(const QString &lang = {});
QString Txt_Total(const QString &lang = {});
QString Txt_TtesMarques(const QString &lang = {});
QString Txt_SelectCrDossBdD(const QString &lang = {});
QString Txt_SelectDossBdD(const QString &lang = {});
QString Txt_SelectFichier(const QString &lang = {});
QString Txt_DefDiffTypes(const QString &lang = {}); // 5 entries separated by TAB

// Button captions.
QString Btn_Annuler(const QString &lang = {});
QString Btn_Arreter(const QString &lang = {});
QString Btn_ChoisirDoss(const QString &lang = {});
QString Btn_Cont(const QString &lang = {});
QString Btn_CreerDoss(const QString &lang = {});
QString Btn_FAQ(const QString &lang = {});
QString Btn_Fermer(const QString &lang = {});
QString Btn_Filtrer(const QString &lang = {});
QString Btn_Historic(const QString &lang = {});
QString Btn_Importer(const QString &lang = {});
QString Btn_LireAbout(const QString &lang = {});
QString Btn_Modifier(const QString &lang = {});
QString Btn_NePasEnreg(const QString &lang = {});
QString Btn_NePasImporter(const QString &lang = {});
QString Btn_NePasLier(const QString &lang = {});
QString Btn_NePasModifier(const QString &lang = {});
QString Btn_NePasSupp(const QString &lang = {});
QString Btn_Ok(const QString &lang = {});
QString Btn_ReInit(const QString &lang = {});
QString Btn_Revenir(const QString &lang = {});
QString Btn_SiteWeb(const QString &lang = {});
QString Btn_Supp(const QString &lang = {});
QString Btn_SuppTous(const QString &lang = {});
QString Btn_Trier(const QString &lang = {});

// Menu titles and items.
QString Menu_Aide(const QString &lang = {});
QString Menu_AideAide(const QString &lang = {});
QString Menu_AppleApropos(const QString &lang = {});
QString Menu_AppleVMaJ(const QString &lang = {});
QString Menu_CreerHtAccess(const QString &lang = {});
QString Menu_Edit(const QString &lang = {});
QString Menu_EditClear(const QString &lang = {});
QString Menu_EditCopy(const QString &lang = {});
QString Menu_EditCut(const QString &lang = {});
QString Menu_EditPaste(const QString &lang = {});
QString Menu_EditSelectAll(const QString &lang = {});
QString Menu_EditUndo(const QString &lang = {});
QString Menu_EditValidChps(const QString &lang = {});
QString Menu_Fichier(const QString &lang = {});
QString Menu_FichierCloseWin(const QString &lang = {});
QString Menu_FichierQuitter(const QString &lang = {});
QString Menu_ImpFiches(const QString &lang = {});
QString Menu_ImpSitesWeb(const QString &lang = {});
QString Menu_NouvFiche(const QString &lang = {});
QString Menu_OuvrFiche(const QString &lang = {});
QString Menu_Preferences(const QString &lang = {});
QString Menu_SuppFiche(const QString &lang = {});
QString Menu_WinChiffAff(const QString &lang = {});
QString Menu_WinFiche(const QString &lang = {});
QString Menu_WinTteFenPplan(const QString &lang = {});
QString Menu_Window(const QString &lang = {});

// Window titles (the about window takes Menu_AppleApropos).
QString WinEvnt_Title(const QString &lang = {});
QString WinMarques_Title(const QString &lang = {});
QString WinPref_Title(const QString &lang = {});

// Labels.
QString Pref_StTextFormatDate(const QString &lang = {});
QString Pref_StTextPosTotChiAff(const QString &lang = {});
QString StTextAutres(const QString &lang = {});
QString StTextChercheType(const QString &lang = {});
QString StTextCodeClient(const QString &lang = {});
QString StTextContacts(const QString &lang = {});
QString StTextDiffTypes(const QString &lang = {});
QString StTextIdCodeAcces(const QString &lang = {});
QString StTextMarques(const QString &lang = {});
QString StTextNotes(const QString &lang = {});
QString StTextPlignHtAcs(const QString &lang = {});
QString StTextRang(const QString &lang = {});
QString StTextRapports(const QString &lang = {});
QString StTextSiteWeb(const QString &lang = {});
QString StTextSte(const QString &lang = {});
QString StTextType(const QString &lang = {});
QString StTxtPathDossBdD(const QString &lang = {});

// Check boxes of the preferences window.
QString ChBoxAffHlpTg(const QString &lang = {});
QString ChBoxAffValNul(const QString &lang = {});
QString ChBoxCopPremEmail(const QString &lang = {});
QString ChBoxFermCalClic(const QString &lang = {});
QString ChBoxPasEspTel(const QString &lang = {});
QString ChBoxSfx(const QString &lang = {});
QString Pref_ChBoxAutoUpdt(const QString &lang = {});

// Search check boxes ChBoxRech(0) to (9), in member order.
QString ChBoxRchEtabliss(const QString &lang = {});
QString ChBoxRchCodePost(const QString &lang = {});
QString ChBoxRchVille(const QString &lang = {});
QString ChBoxRchPays(const QString &lang = {});
QString ChBoxRchNomPers(const QString &lang = {});
QString ChBoxRchPrenomPers(const QString &lang = {});
QString ChBoxRchNotes(const QString &lang = {});
QString ChBoxRchRapports(const QString &lang = {});
QString ChBoxRchCodeClient(const QString &lang = {});
QString ChBoxRchAutres(const QString &lang = {});

// Column headings: one TAB-separated field per column, hidden columns headed by their number.
QString ListChiAff_TitreCol(const QString &lang = {});
QString ListEts_TitreCol(const QString &lang = {});
QString ListEvnt_TitreCol(const QString &lang = {});
QString ListFiche_TitreCol(const QString &lang = {});
QString ListMarq_TitreCol(const QString &lang = {});
QString ListPers_TitreCol(const QString &lang = {});

// Value lists: the position of an entry is the value stored or used.
QString ListeMois(const QString &lang = {}); // 12 entries separated by CR
QString PopFDate(
    const QString &lang = {}); // 6 entries separated by CR, in date format number order
QString PopPosTotChiAff(const QString &lang = {}); // 3 entries separated by LF
QString PremCarJours(const QString &lang = {});    // 7 entries separated by TAB, Monday first

// The about window.
QString Infos_StTextCopRight(const QString &lang = {});
QString Infos_Texte(const QString &lang = {});

// Items of the context menus of the controls whose click reads the modifier keys
// (src/ui/menuvariantes.h).
QString Var_AjouterPressePap(const QString &lang = {});
QString Var_ChoisirFichier(const QString &lang = {});
QString Var_CopierDeux(const QString &lang = {});
QString Var_CopierDeuxTabule(const QString &lang = {});
QString Var_CopierSel(const QString &lang = {});
QString Var_CopierTabule(const QString &lang = {});
QString Var_EffacerChemin(const QString &lang = {});
QString Var_Editeur(const QString &lang = {});
QString Var_InitCases(const QString &lang = {});
QString Var_InitCherch(const QString &lang = {});
QString Var_InitPopups(const QString &lang = {});
QString Var_InitTout(const QString &lang = {});
QString Var_LargeursDefaut(const QString &lang = {});
QString Var_ModifDate(const QString &lang = {});
QString Var_MontrerDoss(const QString &lang = {});
QString Var_MontrerFich(const QString &lang = {});
QString Var_OuvrFermChiAff(const QString &lang = {});
QString Var_OuvrFermEvnt(const QString &lang = {});
QString Var_OuvrFermFiche(const QString &lang = {});
QString Var_PremierPlan(const QString &lang = {});
QString Var_SuppAnciens(const QString &lang = {});
QString Var_SuppAnciensTous(const QString &lang = {});
QString Var_ValeursDefaut(const QString &lang = {});
QString Var_TypesDefaut(const QString &lang = {});

// Help tags of the controls.
QString Btn_AddCol_HT(const QString &lang = {});
QString Btn_AddEvnt_HT(const QString &lang = {});
QString Btn_Add_EtsPers_HT(const QString &lang = {});
QString Btn_Add_HT(const QString &lang = {});
QString Btn_Add_LcolDef_HT(const QString &lang = {});
QString Btn_AffWM_HT(const QString &lang = {});
QString Btn_AujDhui_HT(const QString &lang = {});
QString Btn_ChDossWpref_HT(const QString &lang = {});
QString Btn_ChifAff_HT(const QString &lang = {});
QString Btn_CopiEmail_HT(const QString &lang = {});
QString Btn_CopiSel_HT(const QString &lang = {});
QString Btn_Copier_HT(const QString &lang = {});
QString Btn_DelEvnt_HT(const QString &lang = {});
QString Btn_Del_HT(const QString &lang = {});
QString Btn_EditFich_HT(const QString &lang = {});
QString Btn_EditRapp_HT(const QString &lang = {});
QString Btn_EnvEmail_HT(const QString &lang = {});
QString Btn_Evnt_HT(const QString &lang = {});
QString Btn_FiChifAff_HT(const QString &lang = {});
QString Btn_InitCherch_HT(const QString &lang = {});
QString Btn_OuvFich_HT(const QString &lang = {});
QString Btn_RevelFich_HT(const QString &lang = {});
QString Btn_SiteWeb_HT(const QString &lang = {});
QString Btn_Trier_HT(const QString &lang = {});
QString ChBoxCopPremEmail_HT(const QString &lang = {});
QString ChBoxFermCalClic_HT(const QString &lang = {});
QString ChBoxRchAutres_HT(const QString &lang = {});
QString RdButtCherchTypA_HT(const QString &lang = {});
QString RdButtCherchTypB_HT(const QString &lang = {});
QString StTextDiffTypes_HT(const QString &lang = {});
QString StTextPlignHtAcs_HT(const QString &lang = {});
// The line-count label's second line: its Alt-click puts the record types back, not the count.
QString StTextPlignHtAcs_Alt_HT(const QString &lang = {});
// The line added to the help tag of a control that has a context menu of variants.
QString MenuVariantes_HT(const QString &lang = {});

// Messages of the store, the session and the windows. Their values go where "%1", "%2", ...
// stand, filled by QString::arg (several values in one call, so that a value is never read as
// a marker); a text a list follows ends before the list's first line break.
QString Txt_OctetsEcrits(const QString &lang = {});     // written, size
QString Txt_OctetsNonVides(const QString &lang = {});   // size
QString Txt_NomFichRefuse(const QString &lang = {});    // the name
QString Txt_NomsFichRefuses(const QString &lang = {});  // the name, the new name
QString Txt_ChiAffPris(const QString &lang = {});       // the file's path
QString Txt_ChiAffNonLu(const QString &lang = {});      // the file's path
QString Txt_ChiAffAutreFiche(const QString &lang = {}); // the record, the folder, the file
QString Txt_ChiAffNonRelu(const QString &lang = {});    // the record, the folder, the file
QString Txt_ChiAffNomFich(const QString &lang = {});    // the record
QString Txt_DossTenu(const QString &lang = {});         // the folder
QString Txt_FichNomPris(const QString &lang = {});      // the file's path
QString Txt_FichLuEnPartie(const QString &lang = {});   // the file's path
QString Txt_NomLigneVide(const QString &lang = {});     // in Txt_NomNonPris and Txt_NouvNonEnreg
QString Txt_NomDit(const QString &lang = {}); // the name; in Txt_NomNonPris and Txt_NouvNonEnreg
QString Txt_NomNonPris(const QString &lang = {});   // the record, Txt_NomDit or Txt_NomLigneVide
QString Txt_NouvNonEnreg(const QString &lang = {}); // Txt_NomDit or Txt_NomLigneVide
QString Txt_NouvRenommee(
    const QString &lang = {});                  // the name stored; Txt_NomDit or Txt_NomLigneVide
QString Txt_EtAutres(const QString &lang = {}); // how many more lines
QString Txt_FichsIlisibles(const QString &lang = {}); // followed by the files
QString Txt_FichsIlisiblesFin(const QString &lang = {});
QString Txt_FichsEnDouble(const QString &lang = {}); // followed by the files
QString Txt_FichsEnDoubleFin(const QString &lang = {});
QString Txt_EvntsDateIllisible(
    const QString &lang = {}); // the file; followed by Txt_EvntLigneDate lines
QString Txt_EvntsDateIllisibleFin(const QString &lang = {});
QString Txt_EvntLigneDate(const QString &lang = {});        // line number, event, date as written
QString Txt_EvntsNonRemplace(const QString &lang = {});     // the file
QString Txt_CheminsMarquesGardes(const QString &lang = {}); // the file; followed by the paths
QString Txt_CheminsMarquesGardesFin(const QString &lang = {});
QString Txt_MarquesNonRemplacees(const QString &lang = {}); // the file's path
QString Txt_FichsNonAcces(const QString &lang = {});        // followed by the paths
QString Txt_AccesIllisible(const QString &lang = {});       // the file's path
QString Txt_PrefsNonEcrits(const QString &lang = {});       // followed by the files
QString Txt_PrefsNonEcritsFin(const QString &lang = {});
QString Txt_PrefsArret(
    const QString &lang = {}); // records left, Txt_PrefsAncien*, Txt_PrefsSignale*
QString Txt_PrefsAncienType(const QString &lang = {});
QString Txt_PrefsAncienTypeDate(const QString &lang = {});
QString Txt_PrefsAncienneDate(const QString &lang = {});
QString Txt_PrefsSignaleType(const QString &lang = {});
QString Txt_PrefsSignaleTypeDate(const QString &lang = {});
QString Txt_PrefsSignaleDate(const QString &lang = {});
QString Txt_NonSauveListe(const QString &lang = {}); // followed by the Txt_NonSauve* items
QString Txt_NonSauveEvnts(const QString &lang = {}); // the file
QString Txt_NonSauvePrefs(const QString &lang = {});
QString Txt_NonSauveFiche(const QString &lang = {});   // the file
QString Txt_NonSauveChiAff(const QString &lang = {});  // the folder, the file
QString Txt_NonSauveMarques(const QString &lang = {}); // the file
QString Txt_NonSauveAcces(const QString &lang = {});   // the path
QString Txt_QuitterPerdra(const QString &lang = {});   // the folder of the copies
// The same when none of them is kept as a copy (the preferences, an access file).
QString Txt_QuitterNonEnregistre(const QString &lang = {});
QString Txt_DossCopies(const QString &lang = {});
QString Txt_DossNonCree(const QString &lang = {});       // the folder
QString Txt_AutreProprietaire(const QString &lang = {}); // the folder or link
QString Txt_LienDossierOuvert(const QString &lang = {}); // the link
// A copy the quit could not keep after all (the folder of the copies, then one line per file
// or folder not made), and what quitting then loses.
QString Txt_CopiesNonGardees(const QString &lang = {});
QString Txt_QuitterSansCopie(const QString &lang = {});
QString Txt_CopiesGardees(const QString &lang = {}); // the folder, the files
// The folder of copies the last run's end named, found no more, or not the user's own.
QString Txt_CopiesIntrouvables(const QString &lang = {});   // the folder
QString Txt_NomFichRefuseDossier(const QString &lang = {}); // the file
QString Txt_ChgDossPerdra(const QString &lang = {});
QString Btn_QuitterMalgre(const QString &lang = {});
QString Btn_ChgDossMalgre(const QString &lang = {});
QString Txt_SuppEnCours(const QString &lang = {});       // done, total
QString Infos_SujetMail(const QString &lang = {});       // followed by the version
QString Infos_CopRightAuteurs(const QString &lang = {}); // followed by Infos_StTextCopRight

// Accessible names and descriptions, read by screen readers, of the controls that show no words
// of their own: Acc_ for the main window, AccFiche_, AccChiAff_, AccEvnt_, AccMarq_, AccPref_,
// AccCal_ and AccInfos_ for the record, turnover, events, brands, preferences, calendar and
// about windows.
QString Acc_ListboxFichCP(const QString &lang = {});
QString Acc_LabelEtatListe(const QString &lang = {});
QString Acc_ProgWheelListe(const QString &lang = {});
QString Acc_BevButtEvnt(const QString &lang = {});
QString Acc_BevButtCopiEmail(const QString &lang = {});
QString Acc_BevButtChiAff(const QString &lang = {});
QString Acc_BevButtEditFichCP(const QString &lang = {});
QString Acc_BevButtDelFichCP(const QString &lang = {});
QString Acc_BevButtAddFichCP(const QString &lang = {});
QString Acc_TextFieldCherch(const QString &lang = {});
QString Acc_BevButtInitFiltr(const QString &lang = {});
QString Acc_PopMenuChRang(const QString &lang = {});
QString Acc_SegCtrlChType(const QString &lang = {});
QString Acc_PopMenuMarques(const QString &lang = {});
QString Acc_LabBlockUI(const QString &lang = {}); // a description: the label reads "UI"
QString AccFiche_StaticTextSepA(const QString &lang = {});
QString AccFiche_StaticTextSepB(const QString &lang = {});
QString AccFiche_StaticTextSepC(const QString &lang = {});
QString AccFiche_SepDescription(const QString &lang = {}); // a description
QString AccFiche_ListboxEts(const QString &lang = {});
QString AccFiche_ListboxPers(const QString &lang = {});
QString AccFiche_TextFieldCodeClient(const QString &lang = {});
QString AccFiche_TextFieldSiteWeb(const QString &lang = {});
QString AccFiche_TextFieldIdAcces(const QString &lang = {});
QString AccFiche_TextFieldCodeAcces(const QString &lang = {});
QString AccFiche_TextAreaMarques(const QString &lang = {});
QString AccFiche_TextAreaNotes(const QString &lang = {});
QString AccFiche_TextAreaRappVis(const QString &lang = {});
QString AccFiche_PopMenuType(const QString &lang = {});
QString AccFiche_PopMenuRang(const QString &lang = {});
QString AccFiche_BevButtAddEts(const QString &lang = {});
QString AccFiche_BevButtDelEts(const QString &lang = {});
QString AccFiche_BevButtCopiEts(const QString &lang = {});
QString AccFiche_BevButtAddPers(const QString &lang = {});
QString AccFiche_BevButtDelPers(const QString &lang = {});
QString AccFiche_BevButtCopiPers(const QString &lang = {});
QString AccFiche_BevButtEnvEmail(const QString &lang = {});
QString AccFiche_BevButtAddRapp(const QString &lang = {});
QString AccFiche_BevButtDelRapp(const QString &lang = {});
QString AccFiche_BevButtEditRapp(const QString &lang = {});
QString AccFiche_BevButtDateRapp(const QString &lang = {});
QString AccFiche_BevButtAddEvnt(const QString &lang = {});
QString AccFiche_BevButtRevelFich(const QString &lang = {});
QString AccFiche_BevButtSiteWeb(const QString &lang = {});
QString AccFiche_BevButtFiChiAff(const QString &lang = {});
QString AccFiche_BevButtCopiIdCode(const QString &lang = {});
QString AccFiche_BevButtFiAfWM(const QString &lang = {});
QString AccChiAff_BevButtAddChiAff(const QString &lang = {});
QString AccChiAff_BevButtAddCol(const QString &lang = {});
QString AccChiAff_BevButtDelChiAff(const QString &lang = {});
QString AccChiAff_ListboxChiAff(const QString &lang = {});
QString AccChiAff_BevButtChFichCP(const QString &lang = {});
QString AccChiAff_BevButtRevelFich(const QString &lang = {});
QString AccChiAff_BevButtChAfWM(const QString &lang = {});
QString AccEvnt_ListboxEvnt(const QString &lang = {});
QString AccEvnt_BevButtAddEvnt(const QString &lang = {});
QString AccEvnt_BevButtDelEvnt(const QString &lang = {});
QString AccEvnt_BevButtEvFichCP(const QString &lang = {});
QString AccEvnt_BevButtAujDhui(const QString &lang = {});
QString AccEvnt_BevButtEvAfWM(const QString &lang = {});
QString AccMarq_ListboxMarques(const QString &lang = {});
QString AccMarq_BevButtAddMarque(const QString &lang = {});
QString AccMarq_BevButtDelMarque(const QString &lang = {});
QString AccPref_StTextDossBdDPath(const QString &lang = {}); // a description
QString AccPref_PopupFDate(const QString &lang = {});
QString AccPref_TextFieldDiffTypes(const QString &lang = {}); // the field's number, from 1
QString AccPref_TextFieldHtAcs(const QString &lang = {});
QString AccPref_UpDwnArrHtAcs(const QString &lang = {});
QString AccPref_LigneDePlus(const QString &lang = {});
QString AccPref_LigneDeMoins(const QString &lang = {});
QString AccPref_PopupPosTotChiAff(const QString &lang = {});
QString AccPref_RdButtCherchTypA(const QString &lang = {});
QString AccPref_RdButtCherchTypB(const QString &lang = {});
QString AccCal_PopupMonth(const QString &lang = {});
QString AccCal_PopupYear(const QString &lang = {});
QString AccCal_PushBtbMoisSuiv(const QString &lang = {});
QString AccCal_PushBtnMoisPrec(const QString &lang = {});
QString AccCal_PushBtnDateDef(const QString &lang = {});
QString AccCal_PushBtnAnnul(const QString &lang = {});
QString AccCal_PushBtnValid(const QString &lang = {});
QString AccCal_PushBtnDateCour(const QString &lang = {});
QString AccCal_UpDwnArrHrMnSc(const QString &lang = {});
QString AccCal_Augmenter(const QString &lang = {});
QString AccCal_Diminuer(const QString &lang = {});
QString AccCal_Heure(const QString &lang = {});
QString AccCal_Minute(const QString &lang = {});
QString AccCal_Seconde(const QString &lang = {});
QString AccInfos_TexteInfo(const QString &lang = {});
QString AccInfos_CanvIcon(const QString &lang = {});

// Every entry with its name, for code that must walk the whole catalogue.
struct Entry
{
    const char *name;
    QString (*text)(const QString &lang);
};
const QList<Entry> &Entries();

} // namespace Localisation

namespace Fncts {

// The fragment marker of the catalogue's texts that take values.
inline constexpr QStringView FragMarker = u"\u00BF%";

// Fragment n (counted from 1) of text, the fragments being the pieces between the markers "¿%":
// k markers give k + 1 fragments, two markers side by side enclose an empty one. A fragment
// number outside 1..count is a programming error: it is reported (naming n and the whole text)
// and the empty text is returned so that the caller can go on.
QString FracTexte(const QString &text, int n);

} // namespace Fncts
