#pragma once
// Switching a window's help tags (tool tips) on and off with the setting App::AffHelpTag.
//
// Each window class keeps one store of its controls' tool tips for the whole run, filled at the
// first call on any window of that class with the tips as they stand then. While the setting is
// off the controls show no tip; when it comes back on, each control gets its stored tip again,
// also a tip that other code wrote in between.
//
// Controls: the widgets placed on the window, at any depth, with a given name (objectName);
// Qt's own inner widgets (no name, or a name beginning with "qt_") and widgets that are windows
// of their own, with everything on them, are not controls. A control's key is its name, followed
// by its index when it is an element of a control array (SetCtrlIndex; "ChBoxRech" element 3
// has the key "ChBoxRech3"). Each control takes the stored tip of the entry with its key;
// controls sharing a key take the entries of that key in order, so raising a control or adding
// a timer shifts nothing. Main thread only.

#include <QList>
#include <QString>

class QWidget;

namespace Ui {

// Marks w as element index (0 or more) of a control array.
void SetCtrlIndex(QWidget *w, int index);

// The control's key: its name, with its array index appended when it has one.
QString CtrlKey(const QWidget *w);

// The controls of window, depth first, in the order of their parents' child lists.
QList<QWidget *> WindowControls(QWidget *window);

class HelpTagStore
{
public:
    struct Entry
    {
        QString Key;
        QString Tag; // the tip shown while the setting is on
    };

    // The store decides the mode:
    //  - empty: fills it with one entry per control (key, current tip) and, when show is false,
    //    empties the controls' tips; ctrlName and tag are ignored;
    //  - ctrlName empty: every control shows its stored tip (show) or none (!show);
    //  - ctrlName given: the entry with that key (letter case ignored) stores tag, and its
    //    control shows it when show is true; an unknown key, or a control that still shows a tip
    //    while show is false, is reported.
    void AffMasqHelpTag(QWidget *window, const QString &ctrlName, const QString &tag, bool show);

    const QList<Entry> &Entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

// The store of window's class (one per C++ class, kept for the whole run), driven by
// theApp().AffHelpTag. What every window calls with two empty texts when it opens, and when the
// preferences window changes the setting.
void AffMasqHelpTag(QWidget *window, const QString &ctrlName = {}, const QString &tag = {});

} // namespace Ui
