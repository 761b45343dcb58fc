#pragma once
// Checks of the e-mail address lists that a contact person's e-mail field holds: addresses
// separated by commas, typed by hand. The checks are on the form only. Pure, any thread.

#include <QString>

namespace Fncts {

// Normalises the separators of an address list: " , ", then " ,", then ", " become "," (each a
// single left-to-right pass, so further blanks stay), runs of commas become one, one comma is
// taken off each end; spaced then writes every comma as " , ". Nothing but commas and the blanks
// beside them changes.
QString SepEmailsVirg(const QString &list, bool spaced);

// True when the normalised list holds at least one address and every address has the form of
// an e-mail address: 5 characters or more, exactly one "@" (not first), a "." after the "@" that
// is not the last character, no "." just before or after the "@", no "..", and no blank, comma,
// TAB, CR, LF or NUL.
bool ValidEmails(const QString &list);

} // namespace Fncts
