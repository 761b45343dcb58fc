#pragma once
// Test doubles for the user-interface services: dialogs answered in advance, beeps and sounds
// counted, every message kept so a test can look at it.

#include <QString>
#include <QStringList>

#include "common/fncts.h"

namespace testsupport {

void installFakeUi();

struct FakeUi
{
    QList<Fncts::DialogRequest> dialogs; // every three-button dialog shown
    QStringList messages;                // every plain message box
    QStringList sounds;                  // every sound asked for
    QList<int> answers;                  // next answers of the dialogs, first first; 0 when empty
};

FakeUi &fakeUi();
void resetFakeUi();

} // namespace testsupport
