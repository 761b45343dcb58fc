#pragma once
// Cleaning and testing of single typed values before they are stored or parsed.
//
// Positions, counts and lengths are 1-based and counted in characters: a character outside the
// basic plane (an emoji, stored as a surrogate pair of two QChar) counts as one and is never cut
// in two. The sets of characters that the program passes here (to remove, to collapse, to strip)
// are ASCII. Nothing is changed in place: each function returns a new text. All of them are pure
// and thread-safe.
// App::PurgeSep (the shortening of separator-like runs) is declared in app.h.

#include <QString>

namespace Fncts {

// Cleans one typed value, in this order (the order matters):
//   1. noLineEnds: every CR LF, lone CR and lone LF is deleted, the two sides joined;
//   2. every NUL and every character of toRemove is deleted;
//   3. for each character c of toCollapse, in order: every run of c becomes one c, then, with
//      trimEnds, one c is taken off the start and one off the end; repeated until nothing
//      changes;
//   4. maxLength > 0 keeps the first maxLength characters (60 emoji stay 60 emoji); with
//      trimEnds, a character of toCollapse the cut leaves at the end goes too.
// Removing before collapsing is what makes the cleaning stable: the blanks on both sides of a
// removed TAB meet before the runs are collapsed, so cleaning a cleaned value changes nothing.
QString PurgeTexte(const QString &text, int maxLength, const QString &toRemove,
                   const QString &toCollapse, bool trimEnds, bool noLineEnds);

// Looks at the characters at positions 1 to n when the call begins and removes each one that is
// not in allowed; what stands behind them is kept as it is. n is clamped to 0..the character count.
QString PurgQueCe(const QString &text, int n, const QString &allowed);

// Strips trailing characters that belong to toStrip.
QString PurgDerCar(const QString &text, const QString &toStrip);

// True when the characters at positions 1 to n are ASCII digits; n <= 0 gives true, and a text
// of fewer than n characters gives false.
bool VerifNbreEnt(const QString &text, int n);

// Position of the n-th occurrence of search in text (occurrences may overlap), 0 when there is none.
// From the left: searched from position start (below 1 counts as 1); end is only checked
// against start. From the right: within the first end - start + 1 characters of text, the
// result is start + (length searched) - (left position of the n-th occurrence from the right
// + length of search - 1); with start 1 and end the text's length this is the occurrence's last
// character counted from the right end (the last character being 1).
// end < start, n < 1, an empty text or an empty search give 0.
int InStrDG(int start, const QString &text, int end, const QString &search, int n, bool fromRight);

// Every line end of text (CR LF, lone CR, lone LF) made into lineEnd.
QString NormLineEnds(const QString &text, const QString &lineEnd);

} // namespace Fncts
