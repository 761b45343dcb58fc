#pragma once
// Records made by a job (the contacts import) and handed to the main thread whole.
//
// The job builds its records on a snapshot and writes their files itself; the main thread then
// appends them to the index in one step, so the index never holds half a record and no reader
// ever sees one appended while it reads. Each record has one person, whose birth date travels
// beside it: the birth-date slot is given when the record is appended, at the end of the
// store as it is then, so a slot can never be shared even if the store grew meanwhile.

#include "store/fiche.h"

#include <QList>

struct NouvellesFiches
{
    QList<Fiche> fiches;         // in the order they were made
    QList<DateHeure> datesNaiss; // the only person's birth date of each record (null for none)
};

// Main thread: appends the records at the end of the index and one birth-date slot each (their
// CPPersDateId then names it). Answers the record number of the first one appended, or -1
// when there is none. The lists of nf are emptied.
int AjouterNouvellesFiches(BaseDonnees &bd, NouvellesFiches &nf);
