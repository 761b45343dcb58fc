#pragma once
// How screen readers see the buttons of every window (push, tool, check and radio buttons): as
// Qt's own description shows them (its class is private to Qt), the same role, name, states,
// actions and relations. Only what a screen reader's action does differs: behind a box of the
// program (Ui::RefusedByBox) a press or a toggle beeps once and leaves the button as it was, and
// elsewhere a toggle clicks the button as the user's click does, which the program acts on. Qt's
// own description presses any enabled button and flips any check box whatever box is up, and its
// toggle goes neither through the button's click nor through its nextCheckState, where the
// program's buttons refuse: a search box or a type segment flipped behind a box was read later
// (a search, the preferences written at the quit). Main thread.

class QAccessibleInterface;
class QObject;
class QString;

namespace Ui {

// The description of o when it is such a button, else null (for the accessibility factory).
QAccessibleInterface *BoutonAccessible(const QString &classe, QObject *o);

} // namespace Ui
