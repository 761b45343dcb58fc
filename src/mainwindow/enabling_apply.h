#pragma once
// Applies the results of the enabling rules (enabling.h) to a window's controls, found by their
// object names, so that every window, and the stand-ins of the tests, is enabled the same way.

#include "session/enabling.h"

#include <QHash>
#include <QString>

class QWidget;

namespace Enabling {

// Enables each control of window whose object name is a key of etats, or such a key followed by
// digits (the elements of a control array: "ChBoxRech3" follows "ChBoxRech"). A null window is
// left alone. A control that had the keyboard and goes off while the commands are refused gets it
// back once they return (Ui::GiveKeyboard), unless the user gives it to another meanwhile.
void AppliquerParNom(QWidget *window, const QHash<QString, bool> &etats);

// One group of controls (MainControls, FicheControls, ChiAffControls, EvntsControls).
template<typename Group>
void Appliquer(QWidget *window, const Group &g)
{
    QHash<QString, bool> etats;
    ForEach(g,
            [&etats](const char *name, bool on) { etats.insert(QString::fromLatin1(name), on); });
    AppliquerParNom(window, etats);
}

} // namespace Enabling
