# End-to-end scenario of a double click whose first click's work lands before the second press, run
# by drive_gestionnaire.py under a window manager: a new record named in the record window, then
# another record's row double-clicked in the main window's list. The first click lets the new record
# go (stored under its name): its row is added at the end of the list and selected, and the list
# scrolls to it (the main window is made as small as it goes: the list then shows fewer rows than
# it has), so that another row is under the pointer at the second press. The double click must open
# the record whose row the user double-clicked, and select that row.
#
# The second press follows the first click's work: the driver waits for the new record's row in
# the list, with a deadline, and presses again at once. Qt takes the two presses for a double click
# only within its interval (400 ms, Qt's own: no desktop settings daemon runs here to change it); a
# try whose presses may have come further apart, on a busy machine, proves nothing, and is made
# again with another new record.
import contextlib
import ctypes
import os
import re
import time

from driving import (DB, LIST_NAME_COL, active, cell, close_record_window, extents, hover, new_record,
                     record_frame, selected_rows, show_row, wait_for, xdo, xlib)

FREE = "Zqak"              # a name no record has: the record window lets the new record go
INTERVAL = 0.4             # Qt's double-click interval, in seconds
TRIES = 5


class Button:
    """The mouse's first button pressed and let go where the pointer is, through the X server's
    XTEST extension, on a connection of the driver's own: a click takes a round trip to the X
    server, where xdotool takes a tenth of a second to start. Each click has reached the server
    once click() returns."""

    def __enter__(self):
        self.x = xlib()
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(None)
        if not self.d:
            raise RuntimeError("no X display for the clicks")
        return self

    def click(self):
        for down in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.d, 1, down, 0)
        self.x.XSync(self.d, 0)

    def __exit__(self, *exc):
        self.x.XCloseDisplay(self.d)


def name_of(S, row):
    return cell(S.table, row, LIST_NAME_COL).name


def settled(S):
    """One row selected, and the record window showing its record."""
    selected = selected_rows(S.table)
    return len(selected) == 1 and record_frame(S.app).name == "Fiche : " + name_of(S, selected[0])


@contextlib.contextmanager
def least_size(S):
    """The main window made as small as it goes for the time of the block (the window manager keeps
    it at the least size the program gives), its record list then shorter; then its size back."""
    size = re.search(r"Geometry: (\d+)x(\d+)", xdo("getwindowgeometry", S.win)).groups()
    height = lambda: extents(S.table).height
    before = height()
    xdo("windowsize", S.win, "1", "1")
    wait_for(lambda: height() < before, what="the record list shorter with its window")
    try:
        yield
    finally:
        xdo("windowsize", S.win, *size)
        wait_for(lambda: height() == before, what="the record list back to its height")


def double_click_after_store(S, other):
    """Double-clicks the row of `other`, a stored record shown in the list but not as its top row,
    with a new record in the record window, the second press once the first click's work has
    landed."""
    with least_size(S):
        double_click_tries(S, other)


def double_click_tries(S, other):
    for attempt in range(1, TRIES + 1):
        name = next(n for n in [FREE] + ["%s %d" % (FREE, i) for i in range(2, 100)]
                    if not os.path.exists(os.path.join(DB, n + ".txt")))
        new_record(S, name)
        xdo("windowactivate", "--sync", S.win)
        wait_for(lambda: active(S.frame), what="the main window active")
        row = show_row(S.table, LIST_NAME_COL, other, S.win)
        rows = S.table.queryTable().nRows
        # The list shows fewer rows than it has: the new record's row, added at the end and
        # selected, scrolls it.
        last, box = extents(cell(S.table, rows - 1, LIST_NAME_COL)), extents(S.table)
        assert last.height == 0 or last.y + last.height > box.y + box.height, \
            "the record list shows all its %d rows: the new record's row would move none" % rows
        hover(row, S.win)
        with Button() as button:
            start = time.monotonic()
            button.click()
            wait_for(lambda: S.table.queryTable().nRows == rows + 1,
                     what="the new record's row in the list", every=0.01)
            button.click()
            apart = time.monotonic() - start
        if apart >= INTERVAL:
            # Two clicks, or a double click: either way, once its work has landed the record window
            # shows the record of the row then selected.
            print("try %d: the two presses up to %d ms apart, more than the double-click interval: "
                  "tried again" % (attempt, apart * 1000), flush=True)
            wait_for(lambda: settled(S), what="the record window showing the record of the row selected")
            close_record_window(S)
            continue
        print("the two presses at most %d ms apart, the first click's work landed in between"
              % (apart * 1000), flush=True)
        assert os.path.exists(os.path.join(DB, name + ".txt")), "the new record stored as %s.txt" % name
        # The double click brings the record window forward with the record it opened, whose row
        # is then the one selected.
        wait_for(lambda: active(record_frame(S.app)) and settled(S),
                 what="the record window brought forward, showing the record of the row selected")
        shown = record_frame(S.app).name, [name_of(S, r) for r in selected_rows(S.table)]
        assert shown == ("Fiche : " + other, [other]), \
            "the double click on %s opened %r, the rows %r selected" % ((other,) + shown)
        close_record_window(S)
        return
    raise AssertionError("in %d tries the second press never came within the double-click interval "
                         "of the first once its work had landed" % TRIES)
