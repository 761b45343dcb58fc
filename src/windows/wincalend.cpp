#include "windows/wincalend.h"

#include "common/fncts.h"

namespace WinCalend {

std::function<std::optional<DateHeure>(const DateHeure &)> Remplacant;

std::optional<DateHeure> GetDate(const DateHeure &propose, bool, QPoint, QWidget *)
{
    if (Remplacant)
        return Remplacant(propose);
    // The picker's window is not built yet: the choice is cancelled.
    Fncts::Beep();
    return std::nullopt;
}

} // namespace WinCalend
