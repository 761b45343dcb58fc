#include "localisation.h"

#include "fncts.h"

// The catalogue itself: each entry's name and its French text, in one list that makes both the
// accessors and the table of every entry. The texts are UTF-8 with precomposed characters;
// \t, \r and \n are the separators and line breaks the windows and dialogs expect.
//
// Txt_AttDiffTypes names sed as the program that edits every record file at once. Keys are named
// as a Linux keyboard labels them (Ctrl, Alt, Maj), each text naming the key its action reads,
// and the file manager by what it is.
// clang-format off
#define QUELLORA_CATALOGUE(X) \
    /* Messages, questions, titles and data */ \
    X(Txt_AideNonDispo, \
        "L'aide n'est pas disponible pour ¿%.\r" \
        "Veuillez lire “¿%”.\r" \
        " \r" \
        "Cette version a été compilée pour ¿%.") \
    X(Txt_AppPbReInit, \
        "L'application n'a pas pu être réinitialisée, le dossier de Base de données " \
        "reste inchangé.") \
    X(Txt_AppReInit, \
        "L'application va être réinitialisée avec le nouveau dossier de Base de données.") \
    X(Txt_AttDiffTypes, \
        "Si vous modifiez les types, le logiciel tentera de les corriger sur les fiches " \
        "existantes.\n" \
        " \n" \
        "Note : Si vous souhaitez modifier les types de toutes les fiches, vous pouvez " \
        "le faire grâce au logiciel sed par exemple (après avoir quitté Quellora).") \
    X(Txt_ChampsCorrig, \
        "Certains champs ont été modifiés (correction caractères non valides, sélection " \
        "non conforme, etc.) :") \
    X(Txt_CheminMarqueRefuse, \
        "Le fichier “¿%” ne peut pas être choisi : son chemin contient un saut de ligne ou " \
        "une tabulation entre deux espaces.\n" \
        "Renommez le dossier ou le fichier, puis choisissez-le à nouveau.") \
    X(Txt_ChiAffAnciens, \
        "Les chiffres d'affaires antérieurs à ¿% seront perdus !") \
    X(Txt_ChiAffNonSauv, \
        "Les chiffres d'affaires ne seront pas sauvegardés tant que la fiche n'aura pas " \
        "été créée.") \
    X(Txt_ChiAffRecents, \
        "Les chiffres d'affaires plus récents que l'année actuelle seront perdus !") \
    X(Txt_ChpsRechPasUtil, \
        "Le texte du champ de recherche ne sera pas utilisé car vous n'avez pas spécifié " \
        "dans quelles rubriques chercher (aucune case à cocher n'est cochée).") \
    X(Txt_DabSelDossBdD, \
        "Vous devez tout d'abord créer ou sélectionner un dossier qui contiendra votre " \
        "Base de données. Si vous ne créez pas ou ne définissez pas ce dossier, aucun " \
        "enregistrement ne sera possible.\n" \
        "Ce dossier peut être modifié dans les Préférences.") \
    X(Txt_DossBdDerr, \
        "Le dossier contenant la base de données n'est plus accessible, la sauvegarde " \
        "n'a pas été effectuée !\n" \
        "Vous pouvez sélectionner ce dossier dans les préférences.") \
    X(Txt_DossBdDNonChoisi, \
        "Aucun dossier de Base de données n'a été choisi, la sauvegarde n'a pas été " \
        "effectuée !\n" \
        "Vous pouvez en choisir un dans le menu “¿%” > “¿%”, avec le bouton “¿%”.") \
    X(Txt_EmailPasValide, "L'adresse email “¿%” n'est pas valide.") \
    X(Txt_ErrCreDoss, "Le dossier n'a pas pu être créé !") \
    X(Txt_ErrDiffTypes, \
        "Les types saisis ne sont pas valables, ils ont été réinitialisés. Ils doivent " \
        "contenir 3 caractères maximum, pas d'espace, il doit y avoir au moins un type " \
        "et il ne doit pas y avoir deux types identiques.") \
    X(Txt_ErrDossPrefs, \
        "Impossible de créer le dossier des préférences : ni “¿%” ni “¿%” n'ont pu être " \
        "créés ou utilisés.\n" \
        "Quellora va être fermé.") \
    X(Txt_EvntLieAfich, \
        "L'événement sera lié à la fiche “¿%”.\n" \
        "Continuer ?") \
    X(Txt_EvntNonLieA, \
        "La fiche n'est pas enregistrée, l'événement ne sera pas lié à cette fiche.\n" \
        "Continuer ?") \
    X(Txt_EvntNonLieB, \
        "L'événement ne sera pas lié à aucune fiche.\n" \
        "Continuer ?") \
    X(Txt_FermSsEnreg, \
        "Vous pouvez revenir sur la fiche ou fermer la fenêtre et donc annuler les " \
        "modifications sans enregistrer.") \
    X(Txt_ImpContactCoupe, \
        "Le contact “¿%” du fichier “¿%” s'arrête avant sa fin : seul ce qui précède a été " \
        "importé.") \
    X(Txt_ImpDateNaiss, \
        "La date de naissance “¿%” du contact “¿%” n'a pas pu être enregistrée.") \
    X(Txt_ImpEtAutres, "… et ¿% autres.") \
    X(Txt_ImpFichCoupe, \
        "Le fichier “¿%” s'arrête au début d'un contact, dont rien n'a pu être lu.") \
    X(Txt_ImpFichIllisible, "Le fichier “¿%” n'a pas pu être lu.") \
    X(Txt_ImpFichSansContact, "Le fichier “¿%” ne contient aucun contact lisible.") \
    X(Txt_ImpFichTropGros, \
        "Le fichier “¿%” est trop volumineux pour un carnet d'adresses : il n'a pas été lu.") \
    X(Txt_ImpGrpExistPas, "Le groupe “Zz_Quellora” est introuvable.") \
    X(Txt_ImpIllisibles, "Certains contacts n'ont pas pu être lus entièrement :") \
    X(Txt_ImportIndexant, \
        "Souhaitez-vous l'importer en l'indexant ?\n" \
        "Pressez Alt tout en validant votre choix pour l'appliquer à tous les prochains " \
        "cas de doublons.") \
    X(Txt_NomEtsExiste, \
        "Le nom d'établissement principal (1ère ligne) “¿%” existe déjà.") \
    X(Txt_NomEtsImpVide, \
        "Le nom d'établissement du contact “¿%” est vide, il peut être importé avec le " \
        "nom “¿%”.") \
    X(Txt_NomEtsVide, \
        "Le nom d'établissement principal (1ère ligne) ne peut pas être vide car c'est " \
        "le nom du fichier (“NomEts.txt”).") \
    X(Txt_FichesRenommees, \
        "Quellora a été fermé sans pouvoir vous demander le nom de ces nouvelles fiches " \
        "(1ère ligne vide, ou nom d'une autre fiche ou d'un fichier existant). Elles ont été " \
        "enregistrées sous un autre nom :\n" \
        "¿%\n" \
        " \n" \
        "Vous pouvez les renommer en modifiant leur 1ère ligne.") \
    X(Txt_FicheRenommee, "• “¿%” enregistrée sous “¿%”") \
    X(Txt_FicheSansNomRenommee, "• 1ère ligne vide, enregistrée sous “¿%”") \
    X(Txt_PasSuppLignTot, "Vous ne pouvez pas supprimer la ligne du total.") \
    X(Txt_PbDeplFich, \
        "Le fichier “¿%” n'a pas pu être déplacé dans le sous-dossier corbeille “¿%”.") \
    X(Txt_PbEcrFich, "Le fichier “¿%” n'a pas pu être enregistré.") \
    X(Txt_PbEffFich, "Le fichier “¿%” n'a pas pu être supprimé.") \
    X(Txt_PbRenomFich, "Le fichier “¿%” n'a pas pu être renommé en “¿%”.") \
    X(Txt_CtrlCommeAlt, \
        "Ctrl a le même effet que Alt, avec un clic comme avec Entrée.") \
    X(Txt_ShiftAnnul, "Presser Maj tout en cliquant “¿%” pour annuler.") \
    X(Txt_SuppDateNaiss, "Êtes-vous sûr de vouloir supprimer la date de naissance ?") \
    X(Txt_SurEffChiAff, "Êtes-vous sûr de vouloir supprimer cette désignation ?") \
    X(Txt_SurEffEts, "Êtes-vous sûr de vouloir supprimer cet établissement ?") \
    X(Txt_SurEffEvnt, "Êtes-vous sûr de vouloir supprimer cet événement ?") \
    X(Txt_SurEffFich, \
        "Êtes-vous sûr de vouloir déplacer le fichier “¿%” dans le sous-dossier " \
        "corbeille “¿%” ?\n" \
        "Pressez Alt tout en cliquant pour le supprimer au lieu de le déplacer.") \
    X(Txt_SurEffPers, "Êtes-vous sûr de vouloir supprimer ce contact ?") \
    X(Txt_SurEffRapp, "Êtes-vous sûr de vouloir supprimer ce rapport ?") \
    X(Txt_Ver_MaJ_impo, \
        "Impossible de vérifier les mises à jour pour le moment, veuillez vérifier votre " \
        "connexion internet ou réessayer plus tard.") \
    X(Txt_Ver_Nouv, "Une nouvelle mise à jour est disponible.") \
    X(Txt_Ver_a_jour, "Cette version est à jour.") \
    X(Txt_Utilisation, \
        "Utilisation : quellora [option]\n" \
        "Gestionnaire de fiches clients. Sans option, Quellora s'ouvre sur le dossier de Base " \
        "de données choisi dans ses Préférences.\n" \
        "\n" \
        "Options :\n" \
        "  --help     affiche cette aide et quitte\n" \
        "  --version  affiche la version et quitte") \
    X(Txt_AnneeCA, "Années CA : ") \
    X(Txt_Attente, "…") \
    X(Txt_AujDhui, "Aujourd'hui") \
    X(Txt_ChiAffTitr, "Chiffre d'affaires : ") \
    X(Txt_ChoisirDate, "Choisir une date") \
    X(Txt_FicheTitr, "Fiche : ") \
    X(Txt_MarqueBase, "Marque de base") \
    X(Txt_NouvFiche, "Nouvelle Fiche") \
    X(Txt_Total, "Total") \
    X(Txt_TtesMarques, "Toutes marques") \
    X(Txt_SelectCrDossBdD, \
        "Sélectionner le dossier dans lequel créer le dossier Base de données :") \
    X(Txt_SelectDossBdD, \
        "Sélectionner le dossier qui contiendra votre Base de données :") \
    X(Txt_SelectFichier, "Sélectionner un fichier :") \
    X(Txt_DefDiffTypes, "Cl\tPr\tDp\tFr\tAu") \
    /* Button captions */ \
    X(Btn_Annuler, "Annuler") \
    X(Btn_Arreter, "Arrêter") \
    X(Btn_ChoisirDoss, "Choisir dossier…") \
    X(Btn_Cont, "Continuer") \
    X(Btn_CreerDoss, "Créer dossier…") \
    X(Btn_FAQ, "FAQ") \
    X(Btn_Fermer, "Fermer") \
    X(Btn_Filtrer, "Filtrer") \
    X(Btn_Historic, "Historique") \
    X(Btn_Importer, "Importer") \
    X(Btn_LireAbout, "Lire À propos") \
    X(Btn_Modifier, "Modifier") \
    X(Btn_NePasEnreg, "Ne pas enregistrer") \
    X(Btn_NePasImporter, "Ne pas importer") \
    X(Btn_NePasLier, "Ne pas lier") \
    X(Btn_NePasModifier, "Ne pas modifier") \
    X(Btn_NePasSupp, "Ne pas supprimer") \
    X(Btn_Ok, "Ok") \
    X(Btn_ReInit, "Réinitialiser") \
    X(Btn_Revenir, "Revenir") \
    X(Btn_SiteWeb, "Site Web") \
    X(Btn_Supp, "Supprimer") \
    X(Btn_SuppTous, "Supprimer tous") \
    X(Btn_Trier, "Trier") \
    /* Menu titles and items */ \
    X(Menu_Aide, "Aide") \
    X(Menu_AideAide, "Aide Quellora") \
    X(Menu_AppleApropos, "À propos de Quellora") \
    X(Menu_AppleVMaJ, "Vérifier les mises à jour…") \
    X(Menu_CreerHtAccess, "Créer HtAccess") \
    X(Menu_Edit, "Édition") \
    X(Menu_EditClear, "Effacer") \
    X(Menu_EditCopy, "Copier") \
    X(Menu_EditCut, "Couper") \
    X(Menu_EditPaste, "Coller") \
    X(Menu_EditSelectAll, "Tout sélectionner") \
    X(Menu_EditUndo, "Annuler") \
    X(Menu_EditValidChps, "Valider champ") \
    X(Menu_Fichier, "Fichier") \
    X(Menu_FichierCloseWin, "Fermer") \
    X(Menu_ImpFiches, "Importer Fiches…") \
    X(Menu_ImpSitesWeb, "Importer Sites Web…") \
    X(Menu_NouvFiche, "Nouvelle Fiche") \
    X(Menu_OuvrFiche, "Ouvrir Fiche") \
    X(Menu_Preferences, "Préférences…") \
    X(Menu_SuppFiche, "Supprimer Fiche…") \
    X(Menu_WinChiffAff, "Chiffre d'affaires") \
    X(Menu_WinFiche, "Fiche") \
    X(Menu_WinTteFenPplan, "Tout ramener au premier plan") \
    X(Menu_Window, "Fenêtre") \
    /* Window titles (the about window takes Menu_AppleApropos) */ \
    X(WinEvnt_Title, "Événements") \
    X(WinMarques_Title, "Marques") \
    X(WinPref_Title, "Préférences") \
    /* Labels */ \
    X(Pref_StTextFormatDate, "Format date :") \
    X(Pref_StTextPosTotChiAff, "Position total chiffre d'affaires :") \
    X(StTextAutres, "Autres :") \
    X(StTextChercheType, "Type de Recherche :") \
    X(StTextCodeClient, "Code Client :") \
    X(StTextContacts, "Contacts :") \
    X(StTextDiffTypes, "Types :") \
    X(StTextIdCodeAcces, "Id - Code d'accès :") \
    X(StTextMarques, "Marques :") \
    X(StTextNotes, "Notes :") \
    X(StTextPlignHtAcs, "Nb de lignes conservées sur fichier “.htaccess” :") \
    X(StTextRang, "Rang :") \
    X(StTextRapports, "Rapports :") \
    X(StTextSiteWeb, "Site Web :") \
    X(StTextSte, "Société :") \
    X(StTextType, "Type :") \
    X(StTxtPathDossBdD, "Dossier Base de données") \
    /* Check boxes of the preferences window */ \
    X(ChBoxAffHlpTg, "Afficher les bulles d'aide") \
    X(ChBoxAffValNul, "Afficher les valeurs 0 des chiffres d'affaires") \
    X(ChBoxCopPremEmail, "Copier seulement le 1er email de chaque fiche") \
    X(ChBoxFermCalClic, "Fermer le calendrier quand une date est cliquée") \
    X(ChBoxPasEspTel, "N° de téléphone sans espace") \
    X(ChBoxSfx, "Effets sonores") \
    X(Pref_ChBoxAutoUpdt, "Vérifier automatiquement les mises à jour") \
    /* Search check boxes ChBoxRech(0) to (9), in member order */ \
    X(ChBoxRchEtabliss, "Établissmnt") \
    X(ChBoxRchCodePost, "Code Postal") \
    X(ChBoxRchVille, "Ville") \
    X(ChBoxRchPays, "Pays") \
    X(ChBoxRchNomPers, "Nom") \
    X(ChBoxRchPrenomPers, "Prénom") \
    X(ChBoxRchNotes, "Notes") \
    X(ChBoxRchRapports, "Rapports") \
    X(ChBoxRchCodeClient, "Code Client") \
    X(ChBoxRchAutres, "Autres") \
    /* Column headings */ \
    X(ListChiAff_TitreCol, "Désignation\tXXXX") \
    X(ListEts_TitreCol, "Établissement\tRue\tRue2\tCode Postal\tVille\tPays\t6") \
    X(ListEvnt_TitreCol, "✓\tDate\tÉvénements\t3\t4\t5") \
    X(ListFiche_TitreCol, \
        "T\tR\tNom Ets\tCode Postal\tVille\tPays\tCA N\tCA N-1\tD\t9\t10") \
    X(ListMarq_TitreCol, "✓\tMarques\tChemin fichier IdCodeAccès\t3\t4") \
    X(ListPers_TitreCol, \
        "Fonction\tPrénom\tNom\tTél fixe\tMobile\tEmail\tDate Naiss\t7\t8\t9") \
    /* Value lists */ \
    X(ListeMois, \
        "Janvier\r" \
        "Février\r" \
        "Mars\r" \
        "Avril\r" \
        "Mai\r" \
        "Juin\r" \
        "Juillet\r" \
        "Août\r" \
        "Septembre\r" \
        "Octobre\r" \
        "Novembre\r" \
        "Décembre") \
    X(PopFDate, \
        "Mois/Jour/Année\r" \
        "Jour/Mois/Année\r" \
        "Année/Mois/Jour\r" \
        "Mois/Année/Jour\r" \
        "Jour/Année/Mois\r" \
        "Année/Jour/Mois") \
    X(PopPosTotChiAff, \
        "En haut\n" \
        "Au choix\n" \
        "En bas") \
    X(PremCarJours, "L\tM\tM\tJ\tV\tS\tD") \
    /* The about window */ \
    X(Infos_StTextCopRight, ". Tous droits réservés.") \
    X(Infos_Texte, \
        "Cette application est un petit logiciel de GRC très simple. Il ne fonctionne " \
        "pas en réseau, il crée uniquement des fichiers textes classique, un fichier " \
        "pour chaque fiche. Ces fichiers peuvent être lu depuis n'importe quelle " \
        "application, mais ne doivent pas être modifiés depuis un autre logiciel que " \
        "celui-ci.\n" \
        " \n" \
        "Vous devez d'abord sélectionner un dossier vide qui contiendra toute votre base " \
        "de données. Éventuellement, changez les abréviations des différents types de " \
        "fiches (Clients, Prospects, Dépanneurs, etc.).\n" \
        " \n" \
        "La fenêtre des événements affichera les anniversaires de tous vos contacts, " \
        "mais aussi les rappels que vous y aurez entré.\n" \
        " \n" \
        "Il est possible d'annuler les modifications apportées à une fiche en pressant " \
        "la touche Maj tout en fermant la fenêtre.\n" \
        " \n" \
        "Cordialement,\n" \
        "Les auteurs de Quellora.\n" \
        " \n" \
        "Toutes les suggestions sont les bienvenues.\n" \
        "Si vous remarquez des dysfonctionnements, merci de nous le faire savoir.\n" \
        " \n" \
        "Ce programme crée un fichier nommé “Quellora Prefs.txt” dans le dossier " \
        "Préférences.\n" \
        "Les auteurs déclinent toutes responsabilités quant à l'utilisation de ce " \
        "logiciel. Ils ne sauraient être tenus responsables d'une quelconque perte de " \
        "données suite à l'utilisation de ce logiciel.\n" \
        " \n" \
        " \n" \
        "Un grand merci aux personnes suivantes pour les tests et les localisations.\n" \
        "Localisation Anglaise : Emily HARGREAVES") \
    /* Items of the context menus of the controls whose click reads the modifier keys */ \
    X(Var_AjouterPressePap, "Ajouter le texte du presse-papiers") \
    X(Var_ChoisirFichier, "Choisir le fichier…") \
    X(Var_CopierDeux, "Copier les éléments sélectionnés des deux listes") \
    X(Var_CopierDeuxTabule, "Copier les éléments sélectionnés des deux listes au format tabulé") \
    X(Var_CopierSel, "Copier les éléments sélectionnés") \
    X(Var_CopierTabule, "Copier les éléments sélectionnés au format tabulé") \
    X(Var_EffacerChemin, "Effacer le chemin du fichier") \
    X(Var_Editeur, "Ouvrir le fichier dans un éditeur de texte") \
    X(Var_InitCases, "Réinitialiser aussi toutes les cases à cocher") \
    X(Var_InitCherch, "Initialiser le champ de recherche") \
    X(Var_InitPopups, "Réinitialiser aussi les popups et le segment") \
    X(Var_InitTout, "Réinitialiser aussi les cases à cocher, les popups et le segment") \
    X(Var_LargeursDefaut, "Remettre les largeurs de colonnes par défaut") \
    X(Var_ModifDate, "Modifier la date de l'événement") \
    X(Var_MontrerDoss, "Afficher ce dossier dans le gestionnaire de fichiers") \
    X(Var_MontrerFich, "Afficher dans le gestionnaire de fichiers") \
    X(Var_OuvrFermChiAff, "Ouvrir ou fermer fenêtre Chiffre d'affaires") \
    X(Var_OuvrFermEvnt, "Ouvrir ou fermer fenêtre Événements") \
    X(Var_OuvrFermFiche, "Ouvrir ou fermer fenêtre Fiche") \
    X(Var_PremierPlan, "Remettre la fenêtre au 1er plan") \
    X(Var_SuppAnciens, "Supprimer les anciens événements non importants (◦)") \
    X(Var_SuppAnciensTous, "Supprimer les anciens événements, importants (✓) compris") \
    X(Var_ValeursDefaut, "Remettre les valeurs par défaut") \
    /* Help tags of the controls */ \
    X(Btn_AddCol_HT, "Ajouter une colonne") \
    X(Btn_AddEvnt_HT, "Ajouter un événement lié avec cette fiche") \
    X(Btn_Add_EtsPers_HT, \
        "Ajouter un élément\n" \
        " Alt clic ajouter le texte du presse-papiers\n" \
        " Ctrl et Alt clic pour remettre les largeurs de colonnes par défaut") \
    X(Btn_Add_HT, "Ajouter un élément") \
    X(Btn_Add_LcolDef_HT, \
        "Ajouter un élément\n" \
        "(Ctrl et Alt clic pour remettre les largeurs de colonnes par défaut)") \
    X(Btn_AffWM_HT, "Afficher fenêtre principale") \
    X(Btn_AujDhui_HT, "Faire défiler la liste à aujourd'hui") \
    X(Btn_ChDossWpref_HT, \
        "Alt clic sur le bouton pour afficher ce dossier dans le gestionnaire de fichiers") \
    X(Btn_ChifAff_HT, \
        "Ouvrir ou fermer fenêtre Chiffre d'affaires\n" \
        "(Alt clic pour remettre la fenêtre au 1er plan)") \
    X(Btn_CopiEmail_HT, \
        "Copier tous les emails des fiches sélectionnées (presser la touche Maj pour " \
        "inverser le choix des préférences de copier seulement le 1er email de chaque " \
        "fiche ou non)") \
    X(Btn_CopiSel_HT, \
        "Copier les éléments sélectionnés dans le presse-papiers\n" \
        " Ctrl clic pour les deux listes\n" \
        " Alt clic pour conserver le format tabulé (et le coller dans une autre liste)") \
    X(Btn_Copier_HT, "Copier dans le presse-papiers") \
    X(Btn_DelEvnt_HT, \
        "Supprimer les éléments sélectionnés\n" \
        "Alt clic pour supprimer les anciens événements non importants (◦), + Ctrl pour " \
        "également supprimer les anciens événements importants (✓)") \
    X(Btn_Del_HT, "Supprimer les éléments sélectionnés") \
    X(Btn_EditFich_HT, \
        "Ouvrir ou fermer fenêtre Fiche\n" \
        "(Alt clic pour remettre la fenêtre au 1er plan)") \
    X(Btn_EditRapp_HT, \
        "Éditer un rapport (celui du texte sélectionné, ou à défaut le dernier)") \
    X(Btn_EnvEmail_HT, "Envoyer un email (lignes sélectionnées)") \
    X(Btn_Evnt_HT, \
        "Ouvrir ou fermer fenêtre Événements\n" \
        "(Alt clic pour remettre la fenêtre au 1er plan)") \
    X(Btn_FiChifAff_HT, "Ouvrir fenêtre Chiffre d'affaires") \
    X(Btn_InitCherch_HT, \
        "Initialiser le champ de recherche\n" \
        " Maj ou Ctrl clic pour réinitialiser toutes les cases à cocher\n" \
        " Alt clic pour réinitialiser les popups et le segment") \
    X(Btn_OuvFich_HT, "Ouvrir fenêtre Fiche") \
    X(Btn_RevelFich_HT, \
        "Afficher dans le gestionnaire de fichiers\n" \
        "(Alt clic pour ouvrir le fichier dans un éditeur de texte)") \
    X(Btn_SiteWeb_HT, "Ouvrir les sites web") \
    X(Btn_Trier_HT, \
        "Presser la touche Alt tout en cliquant une cellule pour modifier la date d'un " \
        "événement") \
    X(ChBoxCopPremEmail_HT, \
        "Choix inversé en pressant la touche Maj lors du clic sur le bouton de copie des " \
        "emails") \
    X(ChBoxFermCalClic_HT, "Choix inversé en pressant la touche Maj lors du clic") \
    X(ChBoxRchAutres_HT, "Site Web, Rue, Rue2, Fonction, Email") \
    X(RdButtCherchTypA_HT, \
        "Entrer “\"” en début et/ou en fin de mot comme bloquant (“pom” retournera " \
        "“pomme”, “pommeau”, etc., mais “pom\"” non)") \
    X(RdButtCherchTypB_HT, \
        "Entrer “*” ou “%” en début et/ou en fin de mot comme joker (“pom*” retournera " \
        "“pomme”, “pommeau”, etc., mais “pom” non)") \
    X(StTextDiffTypes_HT, \
        "Entrer les types possibles pour différencier les fiches clients des prospects, " \
        "etc.\n" \
        "(Alt clic pour remettre les valeurs par défaut)") \
    X(StTextPlignHtAcs_HT, \
        "Nombre de lignes à conserver au début de chaque fichier “.htaccess”") \
    X(MenuVariantes_HT, "Aussi par le menu contextuel (clic droit, touche Menu ou Maj+F10).")

// clang-format on
// A qualified definition needs its declaration: an entry missing from the header does not build.
#define QUELLORA_DEFINE_ACCESSOR(name, text)                                                       \
    QString Localisation::name(const QString &)                                                    \
    {                                                                                              \
        return QStringLiteral(text);                                                               \
    }
QUELLORA_CATALOGUE(QUELLORA_DEFINE_ACCESSOR)
#undef QUELLORA_DEFINE_ACCESSOR

const QList<Localisation::Entry> &Localisation::Entries()
{
#define QUELLORA_ENTRY(name, text) Entry{#name, &Localisation::name},
    static const QList<Entry> entries{QUELLORA_CATALOGUE(QUELLORA_ENTRY)};
#undef QUELLORA_ENTRY
    return entries;
}

QString Fncts::FracTexte(const QString &text, int n)
{
    if (n >= 1) {
        // Walk to the start of fragment n, then to its end (the next marker or the text's end).
        qsizetype start = 0;
        int k = 1;
        while (k < n) {
            const qsizetype at = text.indexOf(FragMarker, start);
            if (at < 0)
                break;
            start = at + FragMarker.size();
            ++k;
        }
        if (k == n) {
            const qsizetype end = text.indexOf(FragMarker, start);
            return end < 0 ? text.mid(start) : text.mid(start, end - start);
        }
    }
    ErrorReport(QStringLiteral("FracTexte. Partie = ") + QString::number(n)
                + QStringLiteral("\n \n") + text);
    return {};
}
