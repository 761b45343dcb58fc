#pragma once
// The main window's design (WinMain, winmain.h): the content's designed, smallest and largest
// sizes, and every control's designed place on the content with the edges it keeps. Pure data
// and arithmetic: the window feeds its content's Ui::EdgeLockLayout from Placements(), and the
// search block's controls are made at their places from it (searchcontrols.h).

#include "ui/edgelocklayout.h"
#include "ui/windowframe.h"

#include <QList>
#include <QRect>
#include <QSize>

// The window's design: every control's place on the content and its edge locks.
namespace WinMainLayout {

using Locks = Ui::EdgeLocks;

inline constexpr QSize DesignSize{660, 400};
inline constexpr QSize MinimumSize{660, 300};
inline constexpr QSize MaximumSize{32000, 32000};

// The place of a control designed at `design` on a content of DesignSize, once the content has
// the size `now` (Ui::EdgeLockLayout::Place, which the window's layout applies).
QRect Anchored(const QRect &design, const Locks &locks, QSize now);

// objectName of the control ("ChBoxRech3" for a check box), its designed place and locks.
using Placement = Ui::ControlPlace;

// Every visible control of the window with its designed place and locks.
const QList<Placement> &Placements();

} // namespace WinMainLayout
