#pragma once
// Column widths of every list, written as text: one comma-separated entry per column, "N" a width
// in pixels, "N*" N shares of the width left over by the fixed columns, "0" a hidden column
// ("30,30,3*,60,2*,60,70,70,30,0,0"). The same form is saved in the preferences and restored.

#include <QList>
#include <QString>

class QHeaderView;

namespace ColumnWidths {

// One parsed entry.
struct Entry
{
    int value = 1; // pixels, or shares when star is true
    bool star = true;
    bool hidden() const { return !star && value == 0; }
};

// Parses the text for a list of columnCount columns. An entry that is missing (fewer entries
// than columns) or unreadable counts as "1*", so an old or damaged saved text still gives every
// column a place; entries beyond columnCount are ignored. Blanks around an entry are allowed,
// "*" alone means "1*", and a negative width counts as 0.
QList<Entry> Parse(const QString &text, int columnCount);

// Pixel widths for the given available width: fixed entries as written, star entries share what
// the fixed ones leave (nothing when they leave nothing) in proportion to their shares, the
// rounding remainder going to the last star column so that together they fill the width exactly.
// A hidden column gets 0.
QList<int> Compute(const QString &text, int columnCount, int available);

// The text form of actual widths: "245,30,0" (hidden columns give 0).
QString ToText(const QList<int> &widths);

// Gives a header's sections the widths of the text, hides the "0" columns and shows the others.
// While the user has not resized a column by hand, the star columns follow later changes of the
// header's width; a resize by hand fixes every width as it then is.
void Apply(QHeaderView *header, const QString &text);

// The widths to save: while no column was resized by hand since the last Apply, the text that
// was applied ("22,*,2*,0,0" stays so, one entry per column, hidden columns "0"), not the pixels
// the star columns happen to have; once the user resized a column, the header's present widths
// in pixels (hidden sections give 0). An empty text applied gives the present widths.
QString Current(const QHeaderView *header);

} // namespace ColumnWidths
