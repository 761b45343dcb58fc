#pragma once
// The date picker: a small modal window showing one month, with the time of day below it.
// Main thread.

#include "store/dates.h"

#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace WinCalend {

// Lets the user choose a date and a time of day, starting from propose; shown modally near
// position (global coordinates), over parent. fermerAuClic: a click on a day chooses it and
// closes the picker (the setting "close the calendar on a click"). Answers the chosen date and
// time, or nothing when the user cancelled.
std::optional<DateHeure> GetDate(const DateHeure &propose, bool fermerAuClic, QPoint position,
                                 QWidget *parent = nullptr);

// Tests answer in the picker's place: while set, GetDate calls it instead of showing a window.
extern std::function<std::optional<DateHeure>(const DateHeure &propose)> Remplacant;

} // namespace WinCalend
