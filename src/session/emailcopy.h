#pragma once
// The e-mail address list that the "@" button of the main window puts on the clipboard.
//
// One line, no line end: the valid e-mail texts of the chosen records, separated by single
// commas, no blanks, no empty entry, no comma at either end. Records in the order given (the
// list's order, top first), persons in their field order, the addresses of one e-mail text as
// written; nothing is dropped as a duplicate. An e-mail text is taken whole when it passes
// Fncts::ValidEmails, else the user is asked (Ok skips it, Annuler abandons the whole copy).
// In first-only mode each record gives its first valid e-mail text.
//
// Pure over the record index; the questions go through the callbacks. QtCore only.

#include <QList>
#include <QString>

#include <functional>

struct Fiche;

namespace EmailCopy {

struct Callbacks
{
    // An e-mail text that is not valid: returns 1 (Ok: skip it) or 2 (Annuler: stop the copy);
    // any other answer counts as Ok.
    std::function<int(const QString &item, const Fiche &f)> askInvalid;
    // A record whose e-mail field is not a multi-value field (text without a TAB).
    std::function<void(const Fiche &f)> malformed;
};

struct Result
{
    QString text;       // the clipboard text; "" when nothing valid was found
    int lastAnswer = 0; // last answer to askInvalid in this copy, 0 when none was asked
    bool cancelled() const { return lastAnswer == 2; }
};

// records: record numbers, in list order. A number outside the index is reported and skipped.
Result Collect(const QList<Fiche> &fiches, const QList<int> &records, bool firstOnly,
               const Callbacks &cb);

// The same walk in steps, so that it may run away from the thread that asks the questions:
// Avancer goes on from where a walk stands until its end or the first thing the user must be
// told or asked, and the caller answers (Repondre) before it goes on. Collect is these steps
// with its callbacks.
struct Marche
{
    qsizetype rang = 0; // the next entry of records
    int item = 1;       // the next e-mail text of that record (from 1)
    QString collecte;   // ", " and each valid text so far
    int lastAnswer = 0;
    bool fini = false; // the end reached, or the copy abandoned
    QString texte;     // at the end: the clipboard text ("" when abandoned)
};

struct Arret
{
    enum Kind { Fin, Invalide, Malforme, HorsIndex };
    Kind kind = Fin;
    int no = -1;  // the record, as given in records
    QString item; // Invalide: the e-mail text
};

// Walks on from m. Reads only fiches and records; stop (when raised) ends the walk early with
// the kind Fin and m not at its end.
Arret Avancer(const QList<Fiche> &fiches, const QList<int> &records, bool firstOnly, Marche &m,
              const std::function<bool()> &stop = {});
// What the user answered to an Invalide stop (1 Ok, 2 Annuler; any other counts as Ok): a
// cancel ends the walk with no text.
void Repondre(Marche &m, int reponse);

// The texts of the two reports.
QString QuestionInvalide(const QString &item, const QString &nomFich);
QString MessageMalforme(const QString &nomFich, const QString &liste);
// What the error report says of a record number outside the index (nbFiches records).
QString RapportHorsIndex(int no, qsizetype nbFiches);

} // namespace EmailCopy
