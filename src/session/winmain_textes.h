#pragma once
// The main window's messages put together from the catalogue's texts (common/localisation.h):
// the question asked when something could not be saved at quit or before a change of database
// folder, the question before a record is deleted and the deletion's progress.

#include <QString>
#include <QStringList>

namespace WinMainTextes {

// What could not be written at quit or before a change of database folder, one line per item,
// for QuitterMalgre().
QString NonSauveEvnts();                        // the event list
QString NonSauvePrefs();                        // the preferences file
QString NonSauveFiche(const QString &nomFich);  // a record file
QString NonSauveAcces(const QString &chemin);   // a brand's access file, by its path
QString NonSauveChiAff(const QString &nomFich); // a turnover file, by its name in "@@_ChiAff"
QString NonSauveMarques();                      // the brand list

// The question: message, explanation and the two buttons (action: quit all the same; cancel:
// stay, the default of Escape and of the close box).
QString QuitterMalgreMessage(const QStringList &items);
// copies: some of the items are kept as copies when the user quits all the same (CopiesGardees);
// without, no copy is promised (the preferences, an access file).
QString QuitterMalgreExplication(bool copies = true);
QString Btn_QuitterMalgre();
// The question asked when quitting all the same could not keep every copy it promised: the
// folder of the copies and each file or folder not made (CopiesGardees::Gardees::nonGardees),
// and what quitting then loses; the buttons are QuitterMalgre's.
QString CopiesNonGardeesMessage(const QStringList &nonGardees);
QString CopiesNonGardeesExplication();
// The same list before a change of database folder: explanation and action button (cancel:
// keep the folder).
QString ChangerDossierMalgreExplication();
QString Btn_ChangerDossierMalgre();

// The question asked before a record is deleted: its file, the folder it goes into, and what
// ⇧ does with the "Ne pas supprimer" button.
QString QuestionSupp(const QString &nomFich);

// The status label while the files of deleted records are moved: done out of total.
QString SuppEnCours(int faits, int total);

// The message telling which new records a close that could ask nobody stored under another name:
// notes as App::FichesRenommees keeps them ("name typed" TAB "name stored"). When the database
// folder dossBdD refused a name typed (NomRefuse), each line says its own reason.
QString FichesRenommees(const QStringList &notes, const QString &dossBdD = {});
// Whether the folder dossBdD refused the name typed for a new record, rather than another
// record's file bearing it: the name holds a character that USB sticks and Windows shares
// refuse (Store::NomPortable), and no file of the folder bears it.
bool NomRefuse(const QString &dossBdD, const QString &nom);
// What the last run's end kept as copies in the folder dossier (App::CopiesGardees), with the
// files found there.
QString TexteCopiesGardees(const QString &dossier);
// The same when that folder is no longer there as the quit left it: gone, a link, or another
// user's (CopiesGardees::Retrouve false).
QString TexteCopiesIntrouvables(const QString &dossier);

} // namespace WinMainTextes
