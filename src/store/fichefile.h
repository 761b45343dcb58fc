#pragma once
// The record file: the text of one record, line by line, and its reader.
//
// In memory every line ends with CR; App::SauvTxt puts it on disk as UTF-8 with CR LF line ends.
// The text is a header of five "label :<blank TAB blank>value" lines, then sections, each opened
// by a line of 14 "=", a blank, the section's label and "=" up to 50 characters:
// brands, company (establishment blocks of five lines), contacts (person blocks of six lines,
// blocks separated by a line of 50 "-"), notes, reports, and a closing section.
//
// The reader finds every value by its position and never compares a label, so a file written
// with other labels (another language) reads the same; it accepts any text and never fails.
// Reading what the writer wrote, then writing it again, gives the same text.

#include "store/fiche.h"

#include <QHash>
#include <QString>
#include <QStringView>

namespace Store {

// Joins two values on one line of the record file (and of the event and brand list files).
inline constexpr QStringView SepInLigne = u" \t ";

// The whole text of a record's file, CR line ends, from the record and the birth-date store.
// A person whose CPPersDateId item is missing or no number, or names a slot the store lacks,
// gets an empty birth-date line, and the fault is reported once per record. Trailing CRs of the
// notes are not written (the reader would drop them).
QString CreerTxtFiche(const Fiche &f, const QList<DateHeure> &tabDateNaiss);
QString CreerTxtFiche(const BaseDonnees &bd, int noFiche);

// Reads a record file's text (CR line ends, as LireTxt gives it) into a record. Fills every
// field the file holds; leaves the record name, the modification date, the turnover text and
// the file bookkeeping to the caller. Appends one birth-date slot per person to tabDateNaiss
// (a null date when the line is empty or unreadable) and stores its index in CPPersDateId.
Fiche LireFiche(QStringView texte, QList<DateHeure> &tabDateNaiss);

// The values that come back from record to record (record types, ranks, brands, countries,
// towns, functions, multi-value fields of empty items), kept once and shared by the records
// that hold them: a record's field is then an implicitly shared copy, equal to the one it would
// hold otherwise, and detaches as soon as it is changed. One per thread: not thread-safe.
class TextesCommuns
{
public:
    // A string equal to v: a shared copy of an earlier one when there is one.
    QString texte(QStringView v);

private:
    static constexpr qsizetype kMax = 4096; // enough for the values that really come back
    QHash<QStringView, QString> m_textes; // each key views its value's text
};

// The same into a default-constructed record, sharing what it can through communs (none: no
// sharing), and building every field at its exact size. Without ecrireIds, CPPersDateId is left
// empty for a caller that only later knows where the slots go: the record's persons are the
// items of CPPersFnct, their slots the ones appended to tabDateNaiss, in order.
void LireFiche(Fiche &f, QStringView texte, QList<DateHeure> &tabDateNaiss,
               TextesCommuns *communs, bool ecrireIds = true);

// Reads a record file's text into a new record appended to bd (turnover text left empty).
void CreerTabFiche(BaseDonnees &bd, const QString &nom, const DateHeure &dateModif,
                   QStringView texte);

} // namespace Store
