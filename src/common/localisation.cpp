/*
 * Defines every user-visible French text of the program from one X-macro catalogue, together with
 * a fragment lookup over such texts. The catalogue macro is expanded twice. The first expansion
 * gives one accessor per entry, which returns its text as a compile-time literal. The second gives
 * the list that Entries returns, which names each entry by its identifier and points at its
 * accessor, in catalogue order. FracTexte cuts a text at FragMarker and returns the fragment asked
 * for. When that fragment does not exist, it reports the request through ErrorReport, which shows
 * a message box.
 */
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
    X(Txt_FichesRenommeesRaisons, \
        "Quellora a été fermé sans pouvoir vous demander le nom de ces nouvelles fiches. Elles " \
        "ont été enregistrées sous un autre nom :\n" \
        "%1\n" \
        " \n" \
        "Vous pouvez les renommer en modifiant leur 1ère ligne.") \
    X(Txt_FicheNomPrisRenommee, \
        "• “%1”, nom d'une autre fiche ou d'un fichier existant, enregistrée sous “%2”") \
    X(Txt_FicheNomRefuseRenommee, \
        "• “%1”, nom dont le dossier de Base de données refuse un caractère, enregistrée sous " \
        "“%2”") \
    X(Txt_PasSuppLignTot, "Vous ne pouvez pas supprimer la ligne du total.") \
    X(Txt_PbDeplFich, \
        "Le fichier “¿%” n'a pas pu être déplacé dans le sous-dossier corbeille “¿%”.") \
    X(Txt_PbEcrFich, "Le fichier “¿%” n'a pas pu être enregistré.") \
    X(Txt_PbEffFich, "Le fichier “¿%” n'a pas pu être supprimé.") \
    X(Txt_PbRenomFich, "Le fichier “¿%” n'a pas pu être renommé en “¿%”.") \
    X(Txt_PasDeNavigateur, \
        "L'adresse “¿%” n'a pas pu être ouverte : aucun programme du bureau ne s'en charge.") \
    X(Txt_PasDeGestFich, \
        "Le dossier “¿%” n'a pas pu être affiché : aucun gestionnaire de fichiers ne s'en " \
        "charge.") \
    X(Txt_PasDEditeur, \
        "Le fichier “¿%” n'a pas pu être ouvert : aucun programme du bureau ne s'en charge.") \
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
        "  -h, --help     affiche cette aide et quitte\n" \
        "  -v, --version  affiche la version et quitte\n" \
        "\n" \
        "Les options communes aux programmes Qt (-platform, -display, -style…) sont acceptées.") \
    X(Txt_OptionInconnue, "quellora : option inconnue “¿%”") \
    X(Txt_OptionSansValeur, "quellora : l'option “¿%” attend une valeur") \
    X(Txt_ArgumentInattendu, "quellora : argument inattendu “¿%”") \
    X(Txt_EssayerAide, "Saisissez « quellora --help » pour plus d'informations.") \
    X(Txt_EcranInjoignable, "quellora : impossible d'ouvrir l'écran “%1”") \
    X(Txt_EcransInjoignables, "quellora : impossible d'ouvrir l'écran “%1” ni l'écran “%2”") \
    X(Txt_AucunEcran, "quellora : aucun écran n'est indiqué, la variable DISPLAY est vide") \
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
    X(Menu_FichierQuitter, "Quitter") \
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
    X(Var_TypesDefaut, "Remettre les types par défaut") \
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
    X(MenuVariantes_HT, "Aussi par le menu contextuel (clic droit, touche Menu ou Maj+F10).") \
    /* Messages whose values are filled by QString::arg */ \
    X(Txt_OctetsEcrits, "%1 / %2 octets écrits") \
    X(Txt_OctetsNonVides, "%1 octets écrits, mais pas vidés sur le disque") \
    X(Txt_NomFichRefuse, "Nom de fichier refusé : “%1”") \
    X(Txt_NomsFichRefuses, "Nom de fichier refusé : “%1” / “%2”") \
    X(Txt_ChiAffPris, \
        "Le fichier de chiffre d'affaires “%1” existe déjà sans appartenir à une fiche de la " \
        "liste : il ne sera pas remplacé. Donnez un autre nom d'établissement principal (1ère " \
        "ligne) à cette fiche.") \
    X(Txt_ChiAffNonLu, \
        "Le fichier de chiffre d'affaires “%1” existe déjà, mais ses chiffres n'ont pas été " \
        "lus pour cette fiche : il n'est pas remplacé et le tableau n'y est pas enregistré. " \
        "Quittez puis relancez le programme pour voir les chiffres de ce fichier.") \
    X(Txt_ChiAffAutreFiche, \
        "Le chiffre d'affaires de la fiche “%1” n'a pas été enregistré : le fichier “%2/%3” " \
        "est celui d'une autre fiche du même nom, il n'est pas remplacé.") \
    X(Txt_ChiAffNonRelu, \
        "Le chiffre d'affaires de la fiche “%1” n'a pas été enregistré : le fichier “%2/%3” " \
        "n'a pas pu être lu au chargement de la base, il n'est pas remplacé.") \
    X(Txt_ChiAffNomFich, \
        "Le chiffre d'affaires de la fiche “%1” n'a pas été enregistré : son nom ne peut pas " \
        "nommer un fichier.") \
    X(Txt_DossTenu, \
        "Le dossier « %1 » est déjà ouvert par un autre exemplaire de Quellora, sur cet " \
        "ordinateur ou sur un autre qui partage ce dossier.\n" \
        "Quittez cet exemplaire avant d'ouvrir ce dossier ici.") \
    X(Txt_FichNomPris, \
        "Le fichier “%1” existe déjà dans le dossier de la base de données sans être une " \
        "fiche de la liste : il ne sera pas remplacé. Donnez un autre nom d'établissement " \
        "principal (1ère ligne) à cette fiche.") \
    X(Txt_FichLuEnPartie, \
        "Le fichier “%1” n'a pas pu être lu entièrement au chargement : il n'est pas " \
        "remplacé, et les modifications de cette fiche ne sont pas enregistrées.") \
    X(Txt_NomLigneVide, "une première ligne vide") \
    X(Txt_NomDit, "le nom « %1 »") \
    X(Txt_NomNonPris, \
        "Quellora : la fiche « %1 » est enregistrée sous son nom, sans %2, qui ne peut pas la " \
        "nommer.") \
    X(Txt_NouvNonEnreg, \
        "Quellora : la nouvelle fiche n'est pas enregistrée : %1 ne peut pas la nommer.") \
    X(Txt_NouvRenommee, \
        "Quellora : la nouvelle fiche est enregistrée sous le nom « %1 » : %2 ne peut pas la " \
        "nommer.") \
    X(Txt_EtAutres, "… et %1 autres") \
    X(Txt_FichsIlisibles, "Ces fichiers n'ont pas pu être lus, ou ne sont pas en UTF-8 :") \
    X(Txt_FichsIlisiblesFin, \
        "Leurs fiches restent dans la liste, mais elles ne seront jamais réenregistrées, pour " \
        "que ces fichiers ne soient pas abîmés.") \
    X(Txt_FichsEnDouble, \
        "Ces fichiers portent le nom d'une autre fiche, aux majuscules, minuscules et blancs " \
        "près :") \
    X(Txt_FichsEnDoubleFin, \
        "Leurs fiches restent dans la liste, mais elles ne seront jamais réenregistrées, pour " \
        "ne pas être confondues avec l'autre fiche. Renommez ces fichiers pour pouvoir les " \
        "modifier.") \
    X(Txt_EvntsDateIllisible, "Dans “%1”, la date de ces événements n'a pas pu être lue :") \
    X(Txt_EvntsDateIllisibleFin, \
        "Ils sont datés d'aujourd'hui. Le fichier n'est réenregistré que si vous modifiez les " \
        "événements.") \
    X(Txt_EvntLigneDate, "ligne %1 : “%2”, date « %3 »") \
    X(Txt_EvntsNonRemplace, \
        "Le fichier “%1” n'a pas pu être lu au chargement : il n'a pas été remplacé, les " \
        "changements des événements n'ont pas été enregistrés.") \
    X(Txt_CheminsMarquesGardes, \
        "Dans “%1”, ces fichiers d'accès sont des liens symboliques dont la cible a un chemin " \
        "contenant un saut de ligne ou une tabulation entre deux espaces :") \
    X(Txt_CheminsMarquesGardesFin, \
        "Leurs marques gardent le chemin du lien tel qu'il est enregistré. Renommez le " \
        "dossier ou le fichier de la cible, puis choisissez-le à nouveau.") \
    X(Txt_MarquesNonRemplacees, \
        "Le fichier « %1 » n'a pas pu être lu au chargement de la base : il n'a pas été " \
        "remplacé, pour ne pas perdre les marques qu'il contient. La liste modifiée sert " \
        "jusqu'au prochain chargement.") \
    X(Txt_FichsNonAcces, \
        "Ces fichiers choisis comme fichiers d'accès des marques ne sont pas des fichiers " \
        "dont le nom commence par « .ht » ; ils n'ont pas été modifiés :") \
    X(Txt_AccesIllisible, "Le fichier d'accès “%1” n'a pas pu être lu ; il n'a pas été modifié.") \
    X(Txt_PrefsNonEcrits, "Ces fichiers n'ont pas pu être enregistrés :") \
    X(Txt_PrefsNonEcritsFin, \
        "Leurs fiches gardent les changements et seront enregistrées de nouveau à leur " \
        "prochaine fermeture et en quittant.") \
    X(Txt_PrefsArret, \
        "Le changement des préférences a été arrêté : %1 fiche(s) non convertie(s).\n" \
        "Elles restent lisibles avec %2 ; %3 dans les corrections.") \
    X(Txt_PrefsAncienType, "leur ancien type") \
    X(Txt_PrefsAncienTypeDate, "leur ancien type ou leur ancien format de date") \
    X(Txt_PrefsAncienneDate, "leur ancien format de date") \
    X(Txt_PrefsSignaleType, \
        "à l'ouverture d'une de ces fiches, un type qui n'existe plus est signalé") \
    X(Txt_PrefsSignaleTypeDate, \
        "à la fermeture d'une de ces fiches, un type qui n'existe plus ou l'ancien format de " \
        "date est signalé") \
    X(Txt_PrefsSignaleDate, \
        "à l'ouverture d'une de ces fiches, ses dates sont montrées dans le nouveau format ; " \
        "à sa fermeture, l'ancien format de date est signalé") \
    X(Txt_NonSauveListe, "Ces données n'ont pas pu être enregistrées :") \
    X(Txt_NonSauveEvnts, "la liste des événements (%1)") \
    X(Txt_NonSauvePrefs, "les préférences (Quellora Prefs.txt)") \
    X(Txt_NonSauveFiche, "la fiche “%1”") \
    X(Txt_NonSauveChiAff, "le chiffre d'affaires “%1/%2”") \
    X(Txt_NonSauveMarques, "la liste des marques (%1)") \
    X(Txt_NonSauveAcces, "le fichier d'accès “%1”") \
    X(Txt_QuitterPerdra, \
        "Si vous quittez maintenant, leurs dernières modifications ne seront pas dans le " \
        "dossier de Base de données : une copie en sera gardée dans le dossier “%1”.") \
    X(Txt_QuitterNonEnregistre, \
        "Si vous quittez maintenant, leurs dernières modifications ne seront pas enregistrées.") \
    X(Txt_DossCopies, "Données non enregistrées") \
    X(Txt_DossNonCree, "Le dossier “%1” n'a pas pu être créé.") \
    X(Txt_AutreProprietaire, "“%1” appartient à un autre utilisateur.") \
    X(Txt_LienDossierOuvert, \
        "“%1” est un lien vers un dossier où d'autres utilisateurs peuvent écrire.") \
    X(Txt_CopiesNonGardees, \
        "Une copie de ces données n'a pas pu être gardée dans le dossier “%1” :") \
    X(Txt_QuitterSansCopie, \
        "Si vous quittez maintenant, les dernières modifications de ce qui n'a pas pu être " \
        "copié seront perdues.") \
    X(Txt_CopiesGardees, \
        "Quellora a été fermé sans pouvoir enregistrer ces fichiers dans le dossier de Base de " \
        "données. Une copie de chacun a été gardée dans le dossier “%1” :\n" \
        "%2\n" \
        " \n" \
        "Remettez-les à leur place dans le dossier de Base de données pour retrouver ces " \
        "données.") \
    X(Txt_CopiesIntrouvables, \
        "Quellora a été fermé sans pouvoir enregistrer des fichiers dans le dossier de Base de " \
        "données, et en a gardé une copie dans le dossier “%1”. Ce dossier n'a pas été " \
        "retrouvé : il a été déplacé ou supprimé, ou il appartient à un autre utilisateur.") \
    X(Txt_NomFichRefuseDossier, \
        "Le fichier “%1” n'a pas pu être créé : le dossier de Base de données refuse un des " \
        "caractères de ce nom (les clés USB et les partages Windows refusent : \" < > | ? *).\n" \
        "La fiche reste dans la liste : modifiez sa 1ère ligne pour l'enregistrer sous un autre " \
        "nom.") \
    X(Txt_ChgDossPerdra, \
        "Si vous changez de dossier de Base de données maintenant, leurs dernières " \
        "modifications seront perdues.") \
    X(Btn_QuitterMalgre, "Quitter quand même") \
    X(Btn_ChgDossMalgre, "Changer quand même") \
    X(Txt_SuppEnCours, "Suppression des fiches… %1 / %2") \
    X(Infos_SujetMail, "A propos de Quellora ") \
    X(Infos_CopRightAuteurs, "© 2026 les auteurs de Quellora") \
    /* Accessible names and descriptions */ \
    X(Acc_ListboxFichCP, "Liste des fiches") \
    X(Acc_LabelEtatListe, "État de la liste") \
    X(Acc_ProgWheelListe, "Travail en cours") \
    X(Acc_BevButtEvnt, "Fenêtre Événements") \
    X(Acc_BevButtCopiEmail, "Copier les emails") \
    X(Acc_BevButtChiAff, "Fenêtre Chiffre d'affaires") \
    X(Acc_BevButtEditFichCP, "Fenêtre Fiche") \
    X(Acc_BevButtDelFichCP, "Supprimer les fiches") \
    X(Acc_BevButtAddFichCP, "Nouvelle fiche") \
    X(Acc_TextFieldCherch, "Texte à rechercher") \
    X(Acc_BevButtInitFiltr, "Effacer la recherche") \
    X(Acc_PopMenuChRang, "Filtre de rang") \
    X(Acc_SegCtrlChType, "Types de fiche") \
    X(Acc_PopMenuMarques, "Filtre de marque") \
    X(Acc_LabBlockUI, "Blocage de l’interface") \
    X(AccFiche_StaticTextSepA, "Séparateur entre établissements et contacts") \
    X(AccFiche_StaticTextSepB, "Séparateur entre contacts et notes") \
    X(AccFiche_StaticTextSepC, "Séparateur entre notes et rapports") \
    X(AccFiche_SepDescription, \
        "Se glisse vers le haut ou le bas pour changer la hauteur des volets") \
    X(AccFiche_ListboxEts, "Établissements") \
    X(AccFiche_ListboxPers, "Contacts") \
    X(AccFiche_TextFieldCodeClient, "Code client") \
    X(AccFiche_TextFieldSiteWeb, "Sites web") \
    X(AccFiche_TextFieldIdAcces, "Identifiant d'accès") \
    X(AccFiche_TextFieldCodeAcces, "Code d'accès") \
    X(AccFiche_TextAreaMarques, "Marques") \
    X(AccFiche_TextAreaNotes, "Notes") \
    X(AccFiche_TextAreaRappVis, "Rapports de visite") \
    X(AccFiche_PopMenuType, "Type") \
    X(AccFiche_PopMenuRang, "Rang") \
    X(AccFiche_BevButtAddEts, "Ajouter un établissement") \
    X(AccFiche_BevButtDelEts, "Supprimer les établissements sélectionnés") \
    X(AccFiche_BevButtCopiEts, "Copier les établissements sélectionnés") \
    X(AccFiche_BevButtAddPers, "Ajouter un contact") \
    X(AccFiche_BevButtDelPers, "Supprimer les contacts sélectionnés") \
    X(AccFiche_BevButtCopiPers, "Copier les contacts sélectionnés") \
    X(AccFiche_BevButtEnvEmail, "Envoyer un email") \
    X(AccFiche_BevButtAddRapp, "Ajouter un rapport") \
    X(AccFiche_BevButtDelRapp, "Supprimer le rapport") \
    X(AccFiche_BevButtEditRapp, "Éditer un rapport") \
    X(AccFiche_BevButtDateRapp, "Date du rapport") \
    X(AccFiche_BevButtAddEvnt, "Ajouter un événement") \
    X(AccFiche_BevButtRevelFich, "Afficher le fichier") \
    X(AccFiche_BevButtSiteWeb, "Ouvrir les sites web") \
    X(AccFiche_BevButtFiChiAff, "Chiffre d'affaires") \
    X(AccFiche_BevButtCopiIdCode, "Copier l'identifiant et le code d'accès") \
    X(AccFiche_BevButtFiAfWM, "Fenêtre principale") \
    X(AccChiAff_BevButtAddChiAff, "Ajouter une désignation") \
    X(AccChiAff_BevButtAddCol, "Ajouter une année") \
    X(AccChiAff_BevButtDelChiAff, "Supprimer les désignations sélectionnées") \
    X(AccChiAff_ListboxChiAff, "Tableau des chiffres d'affaires") \
    X(AccChiAff_BevButtChFichCP, "Ouvrir la fiche") \
    X(AccChiAff_BevButtRevelFich, "Afficher le fichier du chiffre d'affaires") \
    X(AccChiAff_BevButtChAfWM, "Fenêtre principale") \
    X(AccEvnt_ListboxEvnt, "Liste des événements") \
    X(AccEvnt_BevButtAddEvnt, "Ajouter un événement") \
    X(AccEvnt_BevButtDelEvnt, "Supprimer les événements") \
    X(AccEvnt_BevButtEvFichCP, "Ouvrir la fiche liée") \
    X(AccEvnt_BevButtAujDhui, "Aller à aujourd'hui") \
    X(AccEvnt_BevButtEvAfWM, "Afficher la fenêtre principale") \
    X(AccMarq_ListboxMarques, "Liste des marques") \
    X(AccMarq_BevButtAddMarque, "Ajouter une marque") \
    X(AccMarq_BevButtDelMarque, "Supprimer les marques sélectionnées") \
    X(AccPref_StTextDossBdDPath, "Chemin du dossier Base de données") \
    X(AccPref_PopupFDate, "Format date") \
    X(AccPref_TextFieldDiffTypes, "Type %1") \
    X(AccPref_TextFieldHtAcs, "Nombre de lignes conservées") \
    X(AccPref_UpDwnArrHtAcs, "Nombre de lignes plus ou moins") \
    X(AccPref_LigneDePlus, "Une ligne de plus") \
    X(AccPref_LigneDeMoins, "Une ligne de moins") \
    X(AccPref_PopupPosTotChiAff, "Position total chiffre d'affaires") \
    X(AccPref_RdButtCherchTypA, "Type de recherche : guillemet bloquant") \
    X(AccPref_RdButtCherchTypB, "Type de recherche : joker * ou %") \
    X(AccCal_PopupMonth, "Mois") \
    X(AccCal_PopupYear, "Année") \
    X(AccCal_PushBtbMoisSuiv, "Mois suivant") \
    X(AccCal_PushBtnMoisPrec, "Mois précédent") \
    X(AccCal_PushBtnDateDef, "Date proposée") \
    X(AccCal_PushBtnAnnul, "Annuler") \
    X(AccCal_PushBtnValid, "Valider") \
    X(AccCal_PushBtnDateCour, "Maintenant") \
    X(AccCal_UpDwnArrHrMnSc, "Flèches de l'heure") \
    X(AccCal_Augmenter, "Augmenter") \
    X(AccCal_Diminuer, "Diminuer") \
    X(AccCal_Heure, "Heure") \
    X(AccCal_Minute, "Minute") \
    X(AccCal_Seconde, "Seconde") \
    X(AccInfos_TexteInfo, "Informations") \
    X(AccInfos_CanvIcon, "Icône de Quellora") \
    X(StTextPlignHtAcs_Alt_HT, "(Alt clic pour remettre les types par défaut)")

// clang-format on
// A qualified definition needs its declaration: an entry missing from the header does not build.
#define QUELLORA_DEFINE_ACCESSOR(name, text)                                                       \
    QString Localisation::name(const QString &)                                                    \
    {                                                                                              \
        return QStringLiteral(text);                                                               \
    }
// Each X entry of the catalogue becomes one accessor definition. The QString parameter is unnamed
// and never read, so each accessor returns its literal unchanged, with any placeholder in it as
// written. The adjacent string literals of a multi-line entry are joined by the compiler before
// QStringLiteral sees them, so each text is a single literal. Naming an entry twice gives a
// redefinition, which does not build.
QUELLORA_CATALOGUE(QUELLORA_DEFINE_ACCESSOR)
#undef QUELLORA_DEFINE_ACCESSOR

const QList<Localisation::Entry> &Localisation::Entries()
{
// #name stringizes the macro argument, so each entry's name is the accessor's identifier exactly
// as it is spelled in the catalogue. The trailing comma lets the expansion form one brace list.
#define QUELLORA_ENTRY(name, text) Entry{#name, &Localisation::name},
    // Built on the first call, under the language's thread-safe initialization of function-local
    // statics, and kept for the life of the process. The entries follow the order of the
    // catalogue's lines, from the first message to the last label.
    static const QList<Entry> entries{QUELLORA_CATALOGUE(QUELLORA_ENTRY)};
#undef QUELLORA_ENTRY
    // A reference to that one list: every caller reads the same entries.
    return entries;
}

// Fragments are counted from 1. Fragment 1 runs from the text's start to the first FragMarker, and
// fragment k runs from the end of marker k−1 to marker k or to the text's end. A text with no
// marker has one fragment, itself, and an empty text gives an empty fragment 1. An n below 1, or
// beyond the number of fragments, is reported and gives an empty string.
QString Fncts::FracTexte(const QString &text, int n)
{
    // Any n of 0 or below skips the walk and goes straight to the report.
    if (n >= 1) {
        // Walk to the start of fragment n, then to its end (the next marker or the text's end).
        qsizetype start = 0;
        // k is the number of the fragment that start points at: fragment 1 begins at position 0.
        int k = 1;
        // Example with a text of three fragments and n = 2: the first search finds the first
        // marker, start moves just past it, and k becomes 2, which ends the loop.
        while (k < n) {
            const qsizetype at = text.indexOf(FragMarker, start);
            // Fewer than n − 1 markers means the fragment asked for does not exist, and k stays
            // below n.
            if (at < 0)
                break;
            // Searching on from just after the marker, not from at, keeps a marker from being
            // found twice.
            start = at + FragMarker.size();
            ++k;
        }
        // k equals n only when every search needed succeeded; n = 1 gets here without any search.
        if (k == n) {
            // Continuing the example, this search finds the second marker, and the middle fragment
            // is returned. For n = 3 it finds none, and mid(start) returns the last fragment up to
            // the text's end.
            const qsizetype end = text.indexOf(FragMarker, start);
            // Two markers side by side give an empty fragment between them, which is returned as
            // an empty string rather than reported.
            return end < 0 ? text.mid(start) : text.mid(start, end - start);
        }
    }
    // Reached for n below 1 or for a fragment past the last. With three fragments, n = 4 walks
    // past two markers, fails the third search with k = 3, and lands here. The report names the
    // function, the number asked and the whole text, separated by a blank line. It goes through
    // MsgBox, so a worker's report is shown by the main thread.
    ErrorReport(QStringLiteral("FracTexte. Partie = ") + QString::number(n)
                + QStringLiteral("\n \n") + text);
    // Callers get an empty string, the same as for an empty fragment found, so only the report
    // tells the two cases apart.
    return {};
}
