/*
 * Works out where the main window's controls stand. Anchored hands a control's designed rectangle
 * to Ui::EdgeLockLayout::Place, always measured against the fixed DesignSize content. Placements
 * holds, for each named control, its rectangle on that 660×400 design and which edges it keeps.
 * For example, BevButtAddFichCP at x 620 and 20 wide ends at 640, 20 pixels short of the content's
 * right edge.
 */
#include "mainwindow/mainlayout.h"

namespace WinMainLayout {

QRect Anchored(const QRect &design, const Locks &locks, QSize now)
{
    // Every design rectangle is read as lying on a DesignSize content, so Placements' numbers must
    // all be given on 660×400 and not on the window's present size.
    return Ui::EdgeLockLayout::Place(design, DesignSize, locks, now);
}

const QList<Placement> &Placements()
{
    constexpr Locks lrtb{true, true, true, true};
    constexpr Locks lb{true, false, false, true};
    constexpr Locks rb{false, false, true, true};
    constexpr Locks lrb{true, false, true, true};
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid; the lock sets above are shared between the entries that move alike.
    static const QList<Placement> p = {
        {"ListboxFichCP", {20, 14, 620, 263}, lrtb},   {"LabelEtatListe", {94, 283, 410, 20}, lb},
        {"BevButtEvnt", {516, 283, 20, 19}, rb},       {"BevButtCopiEmail", {20, 283, 20, 19}, lb},
        {"ProgWheelListe", {73, 285, 16, 16}, lb},     {"BevButtChiAff", {542, 283, 20, 19}, rb},
        {"BevButtEditFichCP", {568, 283, 20, 19}, rb}, {"BevButtDelFichCP", {594, 283, 20, 19}, rb},
        {"BevButtAddFichCP", {620, 283, 20, 19}, rb},  {"TextFieldCherch", {20, 312, 136, 22}, lrb},
        {"BevButtInitFiltr", {159, 316, 13, 15}, rb},  {"PushButtFiltr", {92, 336, 80, 20}, rb},
        {"PopMenuChRang", {20, 336, 60, 20}, rb},      {"SegCtrlChType", {184, 358, 206, 24}, rb},
        {"PopMenuMarques", {20, 359, 152, 20}, rb},    {"ChBoxRech0", {184, 313, 100, 20}, rb},
        {"ChBoxRech1", {296, 313, 100, 20}, rb},       {"ChBoxRech2", {408, 313, 100, 20}, rb},
        {"ChBoxRech3", {520, 313, 100, 20}, rb},       {"ChBoxRech4", {184, 336, 100, 20}, rb},
        {"ChBoxRech5", {296, 336, 100, 20}, rb},       {"ChBoxRech6", {408, 336, 100, 20}, rb},
        {"ChBoxRech7", {520, 336, 100, 20}, rb},       {"ChBoxRech8", {520, 359, 120, 20}, rb},
        {"ChBoxRech9", {408, 359, 100, 20}, rb},
    };
    return p;
}

} // namespace WinMainLayout
