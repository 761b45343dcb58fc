#pragma once
// A widget's next repaint in a turn of the event loop of its own.
//
// Qt repaints everything a window has asked for in one turn of the event loop. When the commands
// are greyed or given back, every control of the main window repaints, and its record list, which
// repaints every cell it shows, is most of that turn: on a core shared with other work, a turn of
// about 3 ms is the one the scheduler cuts in two. A widget held here keeps its updates off (Qt
// drops them meanwhile) until an event posted below the low priority of Qt's own paint requests,
// behind them, runs in the next turn: its updates come back then and it repaints whole, in the
// turn after the rest of its window's repaint. What it shows once painted is the same.

class QWidget;

namespace OwnTurnRepaint {

// Holds w's repaints until the next turn of the event loop, as above. A widget that is not
// visible, or whose updates are off already (held here, or by its owner), is left as it is.
void Hold(QWidget *w);

} // namespace OwnTurnRepaint
