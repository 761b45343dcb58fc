#pragma once
// The visit reports of a record, between their stored text and the record window's two lists.
//
// The reports text holds per report a TAB, its date text and a CR, then the report's text and a
// CR; every report but the first is preceded by a line of 50 "-" and a CR.

#include "store/dates.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Store {

// Splits a reports text into the reports' dates and texts, appended to dates and texts (which
// are not emptied first), and returns the index of the last report appended (-1 for an empty
// text). The text is cut at every run of 50 "-"; in each block what follows the first TAB (the
// whole block when it has none) holds the date up to its first CR, read in the order pos, then
// the report's text, without its trailing CRs. A date that cannot be read takes maintenant and
// is counted in *nbIllisibles when given.
int CreerTabRapp(QStringView texte, PosJMA pos, const DateHeure &maintenant,
                 QList<DateHeure> &dates, QStringList &texts, int *nbIllisibles = nullptr);

// Builds the reports text of reports 0 to last, dates written in the order noFormDate to the
// minute. *noRapp becomes the first report after which the text built so far is at least pos
// characters long (so pos <= 0 gives report 0), or last when there is none; that second case is
// reported for pos >= -1 (the loading passes -2: report 0, or -1 without reports). A last that is
// not the last index of both lists is reported, and the smaller last index is used.
QString CreerTxtRapp(const QList<DateHeure> &dates, const QStringList &texts, int pos, int last,
                     int noFormDate, int *noRapp = nullptr);

// Sorts reports 0 to last of both lists by date, newest first, each text moving with its date.
// Reports of the same date and time keep their order. A last beyond the lists is clamped.
void TriRapDate(QList<DateHeure> &dates, QStringList &texts, int last);

// A report's text as the editing commits it: every line end becomes CR, the record file's
// section and separator runs are shortened until none is left (App::PurgeSep), so that a typed
// line of 50 "-" can never split the report when the text is read back, and trailing CR, TAB
// and blanks are removed. Leading characters and the inside of the text stay as typed.
QString TexteRapportValide(const QString &typed);

// The date a new or redated report takes: the given one with second 0. Reports are written to
// the minute, so a second kept here would be lost at the next reading and reports of the same
// minute could change order after a reload.
DateHeure DateRapport(const DateHeure &d);

} // namespace Store
