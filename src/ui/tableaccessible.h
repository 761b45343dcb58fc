#pragma once
// How screen readers see a list of columns (a QTableView, or a QTreeView, whose rows under its
// root are taken as a flat list: the program has no other tree): its column headings, then its
// rows, each row one cell per column a user can see. A hidden column (width "0") is not there at all: Qt's own description lists every
// column of the model, hidden ones included, whose headings are placeholders ("9", "10").
// A row heading is not described either: the lists show none that holds words.
//
// Qt's views announce focus and selection with the index their own description would give a
// cell; InstallerTables translates those indexes to this description's, so that a screen reader
// is told the cell that really has the focus. Qt looks an announcement's cell up by its own index
// before the translation: an index past this description's cells names the cell Qt's own
// description numbers so, so that this lookup finds it. Main thread.

class QAbstractItemView;
class QAccessibleInterface;
class QObject;
class QString;

namespace Ui {

// The description of o when it is such a list, else null (for the accessibility factory).
QAccessibleInterface *TableAccessible(const QString &classe, QObject *o);

// The index in this description of the child that Qt's own description of the list v numbers
// indexQt (rows of every column, and of a row heading in a table, under a row of headings): the
// same cell, or -1 (the list itself) for a cell of a hidden column or a row heading. A view with
// another description keeps indexQt.
int EnfantAccessible(QAbstractItemView *v, int indexQt);

// Installs the translation of the views' announcements; a second call does nothing.
void InstallerTables();

} // namespace Ui
