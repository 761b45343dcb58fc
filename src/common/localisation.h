#pragma once
// The catalogue of the program's French texts: one accessor per entry, named after the entry.
//
// Every text the user reads in a menu, title, label, button, help tag or message comes from
// here. The catalogue holds one language; the optional argument names the language wanted and
// is ignored (every caller passes the empty text, the current language). An accessor only
// returns a static text: it allocates nothing and may be called from any thread.
//
// Texts that take values hold the fragment marker "¿%" where a value goes. Callers cut them
// with Fncts::FracTexte and join fragment 1, value 1, fragment 2, value 2, ... with nothing
// between: the blanks and the quotes “ ” around a value belong to the fragments.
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
QString Txt_PasSuppLignTot(const QString &lang = {});
QString Txt_PbDeplFich(const QString &lang = {}); // 3 fragments: the file name, the folder name
QString Txt_PbEcrFich(
    const QString &lang =
        {}); // 2 fragments: the file's path (the system's reason follows on its own line)
QString Txt_PbEffFich(const QString &lang = {});   // 2 fragments: the file name
QString Txt_PbRenomFich(const QString &lang = {}); // 3 fragments: the present name, the new name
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
// The line added to the help tag of a control that has a context menu of variants.
QString MenuVariantes_HT(const QString &lang = {});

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
