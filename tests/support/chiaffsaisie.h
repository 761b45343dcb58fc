#pragma once
// Typing into the turnover table as the user does, shared by the turnover window's tests.

#include "windows/winchiaff.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace testsupport {

// Types text into cell (row, col) through its editor and ends the edit with Tab.
inline void SaisirChiAff(WinChiAff &w, int row, int col, const QString &text)
{
    w.LBchiaffLign = row;
    w.LBchiaffCol = col;
    w.ListboxChiAff->EditerCellule(row, col);
    auto *ed = qobject_cast<QLineEdit *>(w.ListboxChiAff->Editeur());
    ASSERT_NE(ed, nullptr);
    ed->setText(text);
    QTest::keyClick(ed, Qt::Key_Tab);
}

} // namespace testsupport
