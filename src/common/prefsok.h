#pragma once
// What the preferences window's OK decides, without the window: the folder question, the record
// types check, the pairing of renamed types, the line-count field and the two task strings
// handed to the preference-change job.
//
// Task strings: two TAB lists of the same number of parts, read from their end.
//   last part      : "Tout-Relancer" when the database folder changes, else empty (old values);
//                    the new folder's path text, else empty (new values)
//   second to last : the old date format number when the date order changes, else empty (old);
//                    always empty (new)
//   the parts before: the old type codes that are renamed and their new codes, in pairing
//                    order; one empty part when none is renamed.
// "\t\t" in both means nothing to do. No type code holds a TAB, so the parts never shift.

#include <QString>
#include <QStringList>

namespace PrefsOk {

inline const QString RienAFaireTaches = QStringLiteral("\t\t");

// The two task strings (ThrPt1: old values, ThrPt2: new values).
struct Taches
{
    QString ThrPt1 = RienAFaireTaches;
    QString ThrPt2 = RienAFaireTaches;
    bool rienAFaire() const { return ThrPt1 == RienAFaireTaches; }
};

// The rename pairs: anciens[k] becomes nouveaux[k]; both lists have the same length.
struct PairesTypes
{
    QStringList anciens;
    QStringList nouveaux;
};

// Pairs the old codes that disappeared with the new codes that appeared, by their order.
// anciens: the types before the change; nouveaux: the types after it (already cleaned). A new
// code equal to an old one (letter case ignored, the first match) keeps it; what is left of the
// old list are the codes that disappeared, in their old order, and the codes not found are the
// added ones, in their new order. The longer list then loses its tail: surplus old codes are not
// renamed (their records keep them), surplus new codes rename nothing.
PairesTypes FaireRR_Types(QStringList anciens, const QStringList &nouveaux);

// The type that the open record window shows after the change: its new name when it was renamed,
// else the same text (the pop-up rebuilt from the new list selects it, or its first row).
QString TypeApresRenommage(const QString &type, const PairesTypes &paires);

// What the chosen database folder asks for.
enum class ChoixDossier {
    Aucun,    // no folder chosen, a missing one, or the same folder: no change
    Pris,     // no database folder yet: taken without a question
    Question, // another folder: the user is asked whether the program restarts on it
};
// dossierChoisi / dossBdD: path texts as written by Fncts::AbsPath_f ("" for none);
// choisiExiste: whether the chosen folder still exists.
ChoixDossier DecisionDossier(const QString &dossierChoisi, bool choisiExiste,
                             const QString &dossBdD);

// What the five type fields ask for, once cleaned by App::CtrlDiffTypes (empty: invalid).
enum class ChgtTypes {
    Invalides,  // the invalid-types message; the types stay
    Inchanges,  // the same codes in the same order, letter case ignored: nothing happens
    AConfirmer, // the question Txt_AttDiffTypes; only "Modifier" changes the types
};
ChgtTypes DecisionTypes(const QStringList &nettoyes, const QStringList &diffTypes);

// The task strings built by OK: the folder first (it sets both strings whole, so nothing left by
// an earlier request survives), then the date format, then the rename pairs in front.
// dossierPris: the folder change was taken (cheminDossier is its path text, with its final "/").
Taches FaireTaches(bool dossierPris, const QString &cheminDossier, int ancienFormat,
                   int nouveauFormat, const PairesTypes &paires);

// The number a line-count text starts with, cut toward zero; 0 when it starts with none.
// Blanks before it are skipped; a sign and a decimal part are read ("-3" gives -3, "2.9" 2).
// Values beyond the int range saturate, so "99999999999" stays out of 0..99.
int NombreDebut(const QString &texte);

// The line-count field after the user's text: the number in plain digits when it lies in 0..99,
// else the setting's value (and the caller beeps). *refuse tells which.
QString TexteLignesHtAcs(const QString &texte, int nbLignHtAcs, bool *refuse);

} // namespace PrefsOk
