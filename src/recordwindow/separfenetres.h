#pragma once
// The arithmetic of the record window's three splitters, without any widget.
//
// Four panes are stacked in the lower part of the record window: establishments, persons, notes,
// reports. Splitter A lies between the first two, B between persons and notes, C between notes and
// reports. A splitter's position is the top of its label in window coordinates. The window keeps
// the three tops and asks here where they go; it then moves each pane's controls by the moves
// returned (the establishments list grows by dA, the persons pane moves by dA and grows by
// dB - dA, the notes pane moves by dB and grows by dC - dB, the reports pane moves by dC and
// shrinks by dC).

#include <QStringView>

namespace RecordWindow {

struct SepTops
{
    int A = 176;
    int B = 236;
    int C = 282;
    friend bool operator==(const SepTops &, const SepTops &) = default;
};

// Uppermost tops (also the tops laid out) and the minimum distances between neighbours.
inline constexpr int kSepAMin = 176;
inline constexpr int kSepBMin = 236;
inline constexpr int kSepCMin = 282;
inline constexpr int kDistAB = 60;
inline constexpr int kDistBC = 46;
// Lowest tops, as offsets from the window's height: A at H - 179, B at H - 119, C at H - 73.
inline constexpr int kSepABas = 179;
inline constexpr int kSepBBas = 119;
inline constexpr int kSepCBas = 73;

struct SepMove
{
    SepTops tops; // the tops after the move
    int dA = 0;
    int dB = 0;
    int dC = 0;
};

// Moves the splitter named by ceSep ("SepA", "SepB" or "SepC") by deltaY (negative: up) in a
// window of height h, pushing its neighbours to keep the minimum distances and keeping every
// splitter inside its range. Only the limits on the side of the move apply, and pushes go only
// the way of the move: an upward call brings a splitter above its uppermost top back down to it,
// a downward call brings one below its lowest top back up, even one not asked to move (also with
// deltaY = 0). Another name is an internal error: it is reported and the call goes on with no
// requested move.
SepMove SeparFenetres(const SepTops &tops, int h, int deltaY, QStringView ceSep);

// Heights of the establishments list, the persons list, the notes and the reports for these
// tops in a window of height h. The first three are what the splitters' help tags show.
struct PaneHeights
{
    int ets = 0;
    int pers = 0;
    int notes = 0;
    int rapports = 0;
};
PaneHeights HauteursPanneaux(const SepTops &tops, int h);

// The opening: from the laid-out tops, the saved tops are reached through three moves, C, then
// B, then A, within the limits of the restored height.
SepTops SepOuverture(int savedA, int savedB, int savedC, int h);

// After a resize: when the window became too short for the reports pane, C is moved up to its
// lowest top, pushing B and A as needed; a taller window moves nothing. needed tells whether a
// move was made (the window then redraws).
SepMove SepRedim(const SepTops &tops, int h, bool *needed = nullptr);

} // namespace RecordWindow
