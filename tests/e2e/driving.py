# What the end-to-end driver (drive.py) and its scenarios (scenarios_edition.py) share: waiting for
# an effect with a deadline, finding the program's windows and controls over AT-SPI, the mouse and
# the keyboard through xdotool, typing checked in its field, and the steps' bookkeeping.
#
# Nothing here sleeps for a fixed time: every action whose effect can be seen is followed by a wait
# for that effect, bounded by a deadline. The deadlines are long (the machine may be busy); they
# are reached only when something went wrong.
import ctypes
import os
import re
import subprocess
import sys
import time
import traceback

import pyatspi

WORK = os.environ["E2E_WORK"]
DB = os.environ.get("E2E_DB", "")
# The window manager the run has (bus.sh starts it), or "": most runs have none, where the
# program alone moves the keyboard between its windows.
WM = os.environ.get("E2E_WM", "")

# A busy machine answers slowly: an AT-SPI call waits up to 20 s for the program's reply (the
# default, 800 ms, would fail calls that are merely late).
pyatspi.setTimeout(20000, -1)

DEADLINE = 30.0          # seconds for an effect to show
RETYPES = 3              # how many times a text is typed again when its field does not show it


def wait_for(pred, timeout=DEADLINE, what="condition", every=0.1):
    """Asks pred every `every` seconds until it answers something true, which it returns."""
    end = time.monotonic() + timeout
    while True:
        try:
            r = pred()
        except Exception:          # the accessibility tree changes under us
            r = None
        if r:
            return r
        if time.monotonic() > end:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(every)


# ---- finding things over AT-SPI ---------------------------------------------------------------------

# The roles whose children are cells: a search never walks into them (hundreds of calls to the
# program each time); their cells are reached through their table interface.
_CELL_HOLDERS = {"table", "tree", "tree table"}


def find_app(name):
    return next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == name), None)


def find_where(root, pred):
    """The first descendant of root, breadth first, for which pred holds, or None."""
    level = [root]
    while level:
        below = []
        for acc in level:
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is None:
                    continue
                if pred(child):
                    return child
                if child.getRoleName() not in _CELL_HOLDERS:
                    below.append(child)
        level = below
    return None


def find(root, role, name=None):
    return find_where(root, lambda a: a.getRoleName() == role and (name is None or a.name == name))


def named(root, name, role=None):
    return find_where(root, lambda a: a.name == name and (role is None or a.getRoleName() == role))


def window(app, pred):
    """One of the program's top-level windows, whatever its role."""
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and pred(w):
            return w
    return None


def window_titled(app, title):
    return window(app, lambda w: w.name == title)


def wait_window(app, title, what=None, timeout=DEADLINE):
    return wait_for(lambda: window_titled(app, title), timeout, what or "the window " + repr(title))


def wait_closed(app, title, what=None):
    wait_for(lambda: window_titled(app, title) is None, what=what or "the window %r closed" % title)


def focused(acc):
    return acc.getState().contains(pyatspi.STATE_FOCUSED)


def active(acc):
    return acc is not None and acc.getState().contains(pyatspi.STATE_ACTIVE)


def cell(table, row, col):
    return table.queryTable().getAccessibleAt(row, col)


def row_of(table, col, text):
    t = table.queryTable()
    return next((r for r in range(t.nRows) if t.getAccessibleAt(r, col).name == text), -1)


def selected_rows(table):
    t = table.queryTable()
    return [r for r in range(t.nRows) if t.isRowSelected(r)]


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def enabled(acc):
    """Whether a screen reader reads acc as offered: enabled and sensitive (greyed otherwise)."""
    s = acc.getState()
    return s.contains(pyatspi.STATE_ENABLED) and s.contains(pyatspi.STATE_SENSITIVE)


def focus_report(app):
    """Where the focus is in each of the program's windows, for the log of a failure."""
    out = []
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is None:
            continue
        found = []

        def walk(a, path):
            if found or a is None:
                return
            if focused(a):
                found.append("%s [%s] %r" % (path, a.getRoleName(), a.name))
            if a.getRoleName() in _CELL_HOLDERS and a.childCount > 300:
                return
            for j in range(a.childCount):
                walk(a.getChildAtIndex(j), path + "/%d" % j)
        walk(w, "")
        out.append("window %r (%s): focus %s" % (w.name, w.getRoleName(), found[0] if found else "nowhere"))
    return out


def dump(acc, depth=0, out=None):
    out = [] if out is None else out
    if acc is None or depth > 6:
        return out
    out.append("  " * depth + "[%s] %r" % (acc.getRoleName(), acc.name))
    for i in range(min(acc.childCount, 40)):
        dump(acc.getChildAtIndex(i), depth + 1, out)
    return out


# ---- the X server: windows, mouse, keyboard ------------------------------------------------------

def xdo(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=60).stdout.strip()


def screen_size():
    return tuple(int(n) for n in xdo("getdisplaygeometry").split())


def x_window(regex):
    """The visible X window whose title matches regex (not --sync: it would wait for ever on a
    window that never comes)."""
    return wait_for(lambda: xdo("search", "--onlyvisible", "--name", regex).split()[0],
                    what="the X window " + regex)


def top_level(acc):
    """The program's window that holds acc."""
    while True:
        parent = acc.parent
        if parent is None or parent.getRoleName() == "application":
            return acc
        acc = parent


def focus_window(wid, acc=None):
    """Gives the keyboard to an X window (as a window manager would, where there is none); with
    acc, that window over AT-SPI or something in it, waits until the program has made it its
    active one."""
    xdo("windowfocus", "--sync", wid)
    if acc is not None:
        w = top_level(acc)
        wait_for(lambda: w.getState().contains(pyatspi.STATE_ACTIVE), what="the window %r active" % w.name)


def _pointer():
    return dict(l.split("=", 1) for l in xdo("getmouselocation", "--shell").splitlines() if "=" in l)


def move_pointer(x, y):
    """Moves the pointer and waits until it is there (xdotool's --sync waits for a move, so it is
    not asked for when the pointer is there already)."""
    p = _pointer()
    if (int(p["X"]), int(p["Y"])) != (x, y):
        xdo("mousemove", "--sync", str(x), str(y))


def _point(acc, dx=None):
    e = extents(acc)
    return e.x + (e.width // 2 if dx is None else dx), e.y + e.height // 2


def hover(acc, within=None, dx=None):
    """Moves the pointer over acc; with `within` (an X window), first makes sure that window is
    the one under the pointer there, raising it when another one covers it."""
    move_pointer(*_point(acc, dx))
    if within is None:
        return
    # With a window manager (E2E_WM) the window under the pointer is the frame it put the
    # program's window in (xdotool names the program's window itself under some).
    under = lambda: _pointer()["WINDOW"] in (over, str(within))
    over = frame_of(within) if WM else within
    if not under():
        # Without a window manager the window is raised itself; with one, through it, since a
        # client's own raise stays inside its frame: that activates it, as the click would.
        xdo("windowactivate", "--sync", within) if WM else xdo("windowraise", within)
        wait_for(under, what="the window %s raised" % within)


def frame_of(wid):
    """The window of the root's that holds the X window wid (itself where nothing reparented
    it): its frame, under a window manager."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        w = ctypes.c_ulong(int(wid))
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.c_void_p(), ctypes.c_uint()
        while True:
            if not x.XQueryTree(d, w, ctypes.byref(root), ctypes.byref(parent),
                                ctypes.byref(children), ctypes.byref(n)):
                return str(wid)
            if children:
                x.XFree(children)
            if parent.value in (0, root.value):
                return str(w.value)
            w = ctypes.c_ulong(parent.value)
    finally:
        x.XCloseDisplay(d)


def _x_longs(x, d, wid, name):
    """The 32-bit items of the X window wid's property name (longs to Xlib), [] when it has none."""
    typ, fmt, n, rest, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x.XGetWindowProperty(d, int(wid), x.XInternAtom(d, name, 0), 0, 1024, 0, 0, ctypes.byref(typ),
                            ctypes.byref(fmt), ctypes.byref(n), ctypes.byref(rest), ctypes.byref(data)):
        return []
    try:
        return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:n.value]) if data and fmt.value == 32 else []
    finally:
        if data:
            x.XFree(data)


def wm_states(wid):
    """What the window manager says of the X window wid: "iconic" when it is minimised (its
    WM_STATE), and the names of its _NET_WM_STATE atoms ("maximized_vert", "hidden"...)."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        out = {"iconic"} if _x_longs(x, d, wid, b"WM_STATE")[:1] == [3] else set()
        for atom in _x_longs(x, d, wid, b"_NET_WM_STATE"):
            name = x.XGetAtomName(d, atom)
            out.add(ctypes.string_at(name).decode().replace("_NET_WM_STATE_", "").lower())
            x.XFree(name)
        return out
    finally:
        x.XCloseDisplay(d)


def above(wid, other):
    """Whether the X window wid is drawn over the X window other: their frames' places among the
    root's children, which the X server keeps from the bottom one to the top one."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x.XQueryTree(d, x.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent),
                     ctypes.cast(ctypes.byref(children), ctypes.POINTER(ctypes.c_void_p)),
                     ctypes.byref(n))
        order = [str(children[i]) for i in range(n.value)]
        if children:
            x.XFree(children)
    finally:
        x.XCloseDisplay(d)
    return order.index(frame_of(wid)) > order.index(frame_of(other))


def stacking():
    """The X windows the window manager manages, from the bottom one to the top one."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        return [str(w) for w in _x_longs(x, d, x.XDefaultRootWindow(d), b"_NET_CLIENT_LIST_STACKING")]
    finally:
        x.XCloseDisplay(d)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def set_maximized(wid, on):
    """Asks the window manager to maximise the X window wid (or to give it its size back), as its
    title bar's button does, and waits until it says so."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        _to_window_manager(x, d, wid, b"_NET_WM_STATE",
                           [1 if on else 0, x.XInternAtom(d, b"_NET_WM_STATE_MAXIMIZED_VERT", 0),
                            x.XInternAtom(d, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0), 2, 0])
    finally:
        x.XCloseDisplay(d)
    wait_for(lambda: ({"maximized_vert", "maximized_horz"} <= wm_states(wid)) == on,
             what="the window %s %s" % (wid, "maximised" if on else "back to its size"))


def _to_window_manager(x, d, wid, message, data):
    """Sends the client message `message` about the X window wid, with its data, to the window
    manager (SubstructureRedirect and SubstructureNotify on the root), as a taskbar does."""
    e = _XEvent()
    e.xclient.type, e.xclient.window, e.xclient.format = 33, int(wid), 32   # ClientMessage
    e.xclient.message_type = x.XInternAtom(d, message, 0)
    e.xclient.data[:] = data
    x.XSendEvent(d, x.XDefaultRootWindow(d), 0, (1 << 20) | (1 << 19), ctypes.byref(e))
    x.XSync(d, 0)


def show_desktop(on):
    """Asks the window manager to show the desktop, every window out of the way (on), or to put
    them back, as a panel's "show desktop" button does; waits until it says it did."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        root = x.XDefaultRootWindow(d)
        _to_window_manager(x, d, root, b"_NET_SHOWING_DESKTOP", [1 if on else 0, 0, 0, 0, 0])
        wait_for(lambda: _x_longs(x, d, root, b"_NET_SHOWING_DESKTOP")[:1] == [1 if on else 0],
                 what="the desktop %s" % ("shown" if on else "covered again"))
    finally:
        x.XCloseDisplay(d)


class _BellNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("time", ctypes.c_ulong), ("xkb_type", ctypes.c_int),
                ("device", ctypes.c_int), ("percent", ctypes.c_int), ("pitch", ctypes.c_int),
                ("duration", ctypes.c_int), ("bell_class", ctypes.c_int), ("bell_id", ctypes.c_int),
                ("name", ctypes.c_ulong), ("window", ctypes.c_ulong), ("event_only", ctypes.c_int)]


class _BellEvent(ctypes.Union):
    _fields_ = [("bell", _BellNotify), ("pad", ctypes.c_long * 24)]


class Bells:
    """The bells the X server rings, as XKB tells every client that asks (BellNotify): the
    program's beeps, counted. A bell of the driver's own, named, marks a point in time: once it is
    seen, every bell rung before it has been counted."""

    def __init__(self):
        self.x = x = xlib()
        self.d = x.XOpenDisplay(None)
        base, ignored = ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(1), ctypes.c_int(0)
        assert x.XkbQueryExtension(self.d, ctypes.byref(ignored), ctypes.byref(base),
                                   ctypes.byref(ignored), ctypes.byref(major), ctypes.byref(minor)), \
            "the X server has no XKB"
        self.event = base.value
        # XkbUseCoreKbd, XkbBellNotifyMask
        x.XkbSelectEvents(self.d, 0x100, 1 << 8, 1 << 8)
        self.mark = x.XInternAtom(self.d, b"E2E_MARQUE", 0)
        self.rung = 0
        x.XSync(self.d, 0)

    def _read(self, until_mark=False):
        e = _BellEvent()
        while self.x.XPending(self.d):
            self.x.XNextEvent(self.d, ctypes.byref(e))
            if e.bell.type != self.event or e.bell.xkb_type != 8:   # XkbBellNotify
                continue
            if e.bell.name == self.mark:
                if until_mark:
                    return True
            else:
                self.rung += 1
        return False

    def count(self):
        """The program's bells heard so far."""
        self._read()
        return self.rung

    def settled(self, rounds, app_frame):
        """The program's bells once what it was doing has had its turns: `rounds` round trips
        through the X server and the program's event loop (an AT-SPI call), then a mark of the
        driver's own, waited for."""
        for _ in range(rounds):
            xdo("getwindowfocus")
            app_frame.getState()
        self.x.XkbBell(self.d, 0, 0, self.mark)
        self.x.XSync(self.d, 0)
        wait_for(lambda: self._read(until_mark=True), what="the driver's own bell")
        return self.rung

    def close(self):
        self.x.XCloseDisplay(self.d)


class _PropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class _AnyEvent(ctypes.Union):
    _fields_ = [("property", _PropertyEvent), ("pad", ctypes.c_long * 24)]


def server_time():
    """The X server's clock now, in milliseconds (the clock of its events' times): the time of a
    change to a property of a window of the driver's own."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
        x.XSelectInput(d, w, 1 << 22)                                    # PropertyChangeMask
        x.XChangeProperty(d, w, x.XInternAtom(d, b"E2E_HORLOGE", 0), 31, 8, 0, b"x", 1)  # STRING
        e = _AnyEvent()
        while True:
            x.XNextEvent(d, ctypes.byref(e))
            if e.property.type == 28 and e.property.window == w:         # PropertyNotify
                return e.property.time
    finally:
        x.XCloseDisplay(d)


def key_repeat(delay, interval):
    """The X server repeats a key held down, first after `delay` ms, then every `interval` ms, as
    a user's keyboard does (the server's own settings may differ); returns the delay and interval
    it had."""
    x = xlib()
    d = x.XOpenDisplay(None)
    try:
        def rate():
            got = ctypes.c_uint(), ctypes.c_uint()
            x.XkbGetAutoRepeatRate(d, 0x100, ctypes.byref(got[0]), ctypes.byref(got[1]))  # XkbUseCoreKbd
            return got[0].value, got[1].value
        before = rate()
        x.XAutoRepeatOn(d)
        assert x.XkbSetAutoRepeatRate(d, 0x100, delay, interval), "the key repeat could not be set"
        assert rate() == (delay, interval), "the key repeat is %r, not %r" % (rate(), (delay, interval))
        return before
    finally:
        x.XCloseDisplay(d)


def minimize(wid):
    """Minimises the X window wid through the window manager and waits until it is, for Qt too:
    Qt counts a window minimised once its WM_STATE is iconic and its _NET_WM_STATE hidden, which
    the window manager sets one after the other. A click made between the two would reach a
    program that does not know its window minimised yet."""
    xdo("windowminimize", wid)
    wait_for(lambda: {"iconic", "hidden"} <= wm_states(wid), what="the window %s minimised" % wid)


def click(acc, within=None, dx=None):
    hover(acc, within, dx)
    xdo("click", "1")


def double_click(acc, within=None):
    hover(acc, within)
    xdo("click", "--repeat", "2", "--delay", "80", "1")


def keys(*names):
    for k in names:
        xdo("key", "--clearmodifiers", k)


def screenshot(wid, name):
    """The X window wid as a picture in WORK, taken once two captures in a row are the same (its
    last paint has landed)."""
    grab = lambda: subprocess.run(["import", "-window", wid, "-depth", "8", "rgb:-"],
                                  capture_output=True, check=True, timeout=60).stdout
    last = [grab()]

    def settled():
        now = grab()
        same, last[0] = now == last[0], now
        return same
    wait_for(settled, what="the window %s painted" % wid)
    subprocess.run(["import", "-window", wid, os.path.join(WORK, name)], check=True, timeout=60)


class _Keyboard:
    """The X server's keyboard map, through Xlib.

    xdotool types a character the keyboard map lacks (here: every accented letter, the server
    has a US keyboard) by binding it to a spare key, pressing that key and binding the key back
    to nothing straight away. The program reads the map only when it gets to the map's change
    notice: when it is busy, it reads the map already put back, and the character is lost (a
    program stopped with SIGSTOP during `xdotool type "Visite de contrôle"` gets "Visite de
    contrle"). So each such character is bound here to a spare key of its own once, for the
    whole session, before it is typed: xdotool then finds it in the map and presses that key, and
    no map changes under the program's feet."""

    def __init__(self):
        self._x = None
        self._free = None
        self._bound = set()

    def _lib(self):
        if self._x is None:
            self._x = xlib()
        return self._x

    def _load(self, x, d):
        lo, hi, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        x.XDisplayKeycodes(d, ctypes.byref(lo), ctypes.byref(hi))
        n = hi.value - lo.value + 1
        syms = x.XGetKeyboardMapping(d, lo.value, n, ctypes.byref(per))
        try:
            table = {lo.value + k: [syms[k * per.value + j] for j in range(per.value)] for k in range(n)}
        finally:
            x.XFree(syms)
        self._bound = {s for l in table.values() for s in l if s}
        # From the top: xdotool takes its own spare key from the bottom.
        self._free = sorted((kc for kc, l in table.items() if not any(l)), reverse=True)

    def bind(self, text):
        missing = {c for c in text if ord(c) > 0x7e}
        if not missing:
            return
        x = self._lib()
        d = x.XOpenDisplay(None)
        if not d:
            raise RuntimeError("no X display for the keyboard map")
        try:
            if self._free is None:
                self._load(x, d)
            for c in sorted(missing):
                sym = ord(c) if ord(c) < 0x100 else 0x1000000 + ord(c)
                if sym in self._bound or sym in self._bound_upper(c):
                    continue
                if not self._free:
                    print("keyboard map full: %r typed through xdotool's own binding" % c)
                    continue
                kc = self._free.pop(0)
                x.XChangeKeyboardMapping(d, kc, 1, (ctypes.c_ulong * 1)(sym), 1)
                self._bound.add(sym)
            x.XSync(d, 0)
        finally:
            x.XCloseDisplay(d)

    def _bound_upper(self, c):
        # An upper-case letter comes with Shift on its lower-case letter's key.
        low = c.lower()
        if low == c:
            return set()
        return {ord(low) if ord(low) < 0x100 else 0x1000000 + ord(low)}


KEYBOARD = _Keyboard()


def type_keys(text):
    """Types text with real key presses, into whatever has the keyboard focus."""
    KEYBOARD.bind(text)
    xdo("type", "--delay", "20", text)


def clipboard_text(timeout=5.0):
    """The clipboard's text, asked of its owner through the X server (UTF8_STRING)."""
    class SelectionEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong),
                    ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                    ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]

    SELECTION_NOTIFY = 31
    x = xlib()
    d = x.XOpenDisplay(None)
    if not d:
        raise RuntimeError("no X display for the clipboard")
    try:
        w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
        clipboard = x.XInternAtom(d, b"CLIPBOARD", 0)
        utf8 = x.XInternAtom(d, b"UTF8_STRING", 0)
        prop = x.XInternAtom(d, b"QUELLORA_E2E_CLIP", 0)
        x.XConvertSelection(d, clipboard, utf8, prop, w, 0)
        buf = ctypes.create_string_buffer(256)      # an XEvent is 192 bytes
        end = time.monotonic() + timeout
        while True:
            if time.monotonic() > end:
                raise TimeoutError("timed out waiting for the clipboard owner's answer")
            if x.XPending(d) == 0:
                time.sleep(0.02)
                continue
            x.XNextEvent(d, buf)
            ev = SelectionEvent.from_buffer_copy(buf.raw[:ctypes.sizeof(SelectionEvent)])
            if ev.type == SELECTION_NOTIFY:
                break
        if ev.property == 0:
            return None                              # no owner, or no text
        typ, fmt = ctypes.c_ulong(), ctypes.c_int()
        n, reste, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x.XGetWindowProperty(d, w, prop, 0, 1 << 20, 1, 0, ctypes.byref(typ), ctypes.byref(fmt),
                             ctypes.byref(n), ctypes.byref(reste), ctypes.byref(data))
        octets = ctypes.string_at(data, n.value) if data else b""
        if data:
            x.XFree(data)
        return octets.decode("utf-8")
    finally:
        x.XCloseDisplay(d)


def xlib():
    """libX11 with the signatures the driver uses."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    d, u, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
    x.XOpenDisplay.restype = d
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [d]
    x.XSync.argtypes = [d, i]
    x.XFree.argtypes = [d]
    x.XDisplayKeycodes.argtypes = [d, ctypes.POINTER(i), ctypes.POINTER(i)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(u)
    x.XGetKeyboardMapping.argtypes = [d, ctypes.c_ubyte, i, ctypes.POINTER(i)]
    x.XChangeKeyboardMapping.argtypes = [d, i, i, ctypes.POINTER(u), i]
    x.XQueryTree.argtypes = [d, u, ctypes.POINTER(u), ctypes.POINTER(u), ctypes.POINTER(d),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XDefaultRootWindow.restype = u
    x.XDefaultRootWindow.argtypes = [d]
    x.XCreateSimpleWindow.restype = u
    x.XCreateSimpleWindow.argtypes = [d, u] + [i] * 4 + [ctypes.c_uint, u, u]
    x.XInternAtom.restype = u
    x.XInternAtom.argtypes = [d, ctypes.c_char_p, i]
    x.XConvertSelection.argtypes = [d] + [u] * 5
    x.XPending.argtypes = [d]
    x.XNextEvent.argtypes = [d, d]
    x.XGetWindowProperty.argtypes = [d, u, u, ctypes.c_long, ctypes.c_long, i, u,
                                     ctypes.POINTER(u), ctypes.POINTER(i), ctypes.POINTER(u),
                                     ctypes.POINTER(u), ctypes.POINTER(d)]
    x.XGetAtomName.restype = d
    x.XGetAtomName.argtypes = [d, u]
    x.XSendEvent.argtypes = [d, u, i, ctypes.c_long, d]
    x.XkbQueryExtension.argtypes = [d] + [ctypes.POINTER(i)] * 5
    x.XkbSelectEvents.argtypes = [d, ctypes.c_uint, u, u]
    x.XkbBell.argtypes = [d, u, i, u]
    x.XSelectInput.argtypes = [d, u, ctypes.c_long]
    x.XChangeProperty.argtypes = [d, u, u, u, i, i, ctypes.c_char_p, i]
    x.XAutoRepeatOn.argtypes = [d]
    x.XkbSetAutoRepeatRate.argtypes = [d, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    x.XkbGetAutoRepeatRate.argtypes = [d, ctypes.c_uint, ctypes.POINTER(ctypes.c_uint),
                                       ctypes.POINTER(ctypes.c_uint)]
    return x


# ---- typing, checked ---------------------------------------------------------------------------------

def type_checked(text, shown, what, redo, then=None, expected=None):
    """Types text where the keyboard focus is, then calls `then` (the key or click that ends a
    cell's edit), and waits until shown() is `expected` (the text itself by default). When it
    does not come, as a person who sees a typo would: redo() puts the focus back into the field
    and selects its text, and the text is typed again, up to RETYPES more times, each said in the
    log."""
    expected = text if expected is None else expected
    got = None
    for attempt in range(RETYPES + 1):
        if attempt:
            print("retyping %r into %s (it showed %r)" % (text, what, got), flush=True)
            try:
                redo()
            except Exception as e:
                raise AssertionError("%s shows %r, not %r; getting back into it to type again failed: %s"
                                     % (what, got, expected, e)) from e
        if text:
            type_keys(text)
        if then is not None:
            then()
        try:
            return wait_for(lambda: shown() == expected, 15, what + " showing " + repr(expected))
        except TimeoutError:
            try:
                got = shown()
            except Exception as e:
                got = "<%s>" % e
    raise AssertionError("%s shows %r, not %r, after %d tries" % (what, got, expected, RETYPES + 1))


def text_of(acc):
    return acc.queryText().getText(0, -1)


def select_all(field):
    """Ctrl+A in a text field that has the focus, and its effect: the whole text selected."""
    keys("ctrl+a")
    n = len(text_of(field))
    if n:
        wait_for(lambda: field.queryText().getNSelections() == 1
                 and tuple(field.queryText().getSelection(0)) == (0, n),
                 what="the whole text of %r selected" % field.name)


def focus_field(field, within=None):
    click(field, within)
    wait_for(lambda: focused(field), what="the focus in " + repr(field.name))


def type_in_field(field, text, within=None):
    """Clicks a text field, selects its text, types text in its place and checks the field shows
    it."""
    def start():
        if within is not None:
            focus_window(within, field)
        focus_field(field, within)
        select_all(field)
    start()
    return type_checked(text, lambda: text_of(field), "the field " + repr(field.name), start)


def keyboard_back(field, what, letter="q", ended="closed"):
    """Once `what` has closed (or `ended` so), the window it belonged to has the keyboard again, in
    `field`, with nothing done here to help: there is no window manager to give it back, the
    program does. The window active and the field focused, a letter typed lands in the field; it
    is then taken out again."""
    w = top_level(field)
    before = text_of(field)
    try:
        wait_for(lambda: focused(field) and w.getState().contains(pyatspi.STATE_ACTIVE),
                 what="the window %r active, its field %r focused, once %s %s"
                      % (w.name, field.name, what, ended))
        keys(letter)
        wait_for(lambda: text_of(field) == before + letter,
                 what="the letter typed once %s %s in the field %r" % (what, ended, field.name))
    except TimeoutError:
        print("\n".join(focus_report(w.parent)))
        print("the field %r shows %r" % (field.name, text_of(field)))
        raise
    keys("BackSpace")
    wait_for(lambda: text_of(field) == before, what="the letter taken out of the field %r" % field.name)
    print("the keyboard back in %r once %s %s" % (field.name, what, ended))


def editing(table, row, col):
    """Whether the cell's editor is open and has the keyboard. An editor does not show over
    AT-SPI, but its effects do: the cell is the table's current one, its window is the active
    one, and nothing there that AT-SPI shows has the focus, the table itself included."""
    w = top_level(table)
    return (focused(cell(table, row, col)) and w.getState().contains(pyatspi.STATE_ACTIVE)
            and find_where(w, focused) is None)


def wait_editing(table, row, col, what=None, timeout=DEADLINE):
    wait_for(lambda: editing(table, row, col), timeout,
             what or "the cell (%d, %d) of %r being edited" % (row, col, table.name))


def open_editor(table, row, col, within=None, f2=False):
    """Opens a cell's editor as a person would: a double click on the cell, or (f2) a click and
    F2 where a double click means something else; done again while the editor does not come (a
    click that ends the edit of another cell may open nothing)."""
    if within is not None:
        focus_window(within, table)
    for _ in range(3):
        if editing(table, row, col):
            return
        try:
            if f2:
                click(cell(table, row, col), within)
                # In the selected row, a click opens the cell by itself once the double-click
                # interval has passed, and F2 is ignored until then.
                wait_for(lambda: editing(table, row, col)
                         or (focused(cell(table, row, col)) and focused(table)), 10)
                if not editing(table, row, col):
                    keys("F2")
            else:
                double_click(cell(table, row, col), within)
            wait_editing(table, row, col, timeout=10)
            return
        except TimeoutError:
            pass
    wait_editing(table, row, col)


def type_in_cell(table, row, col, text, then=lambda: keys("Return"), expected=None, within=None,
                 f2=False):
    """Types text into the cell's editor, open already, and ends the edit with `then`; checks the
    cell shows the text (or `expected`, the way the table shows it). The editor itself is not
    seen over AT-SPI: the cell's text once the edit is over is what is checked; to type it again,
    the cell's editor is opened again (open_editor) and its text selected."""
    def redo():
        open_editor(table, row, col, within, f2)
        keys("ctrl+a")
    return type_checked(text, lambda: cell(table, row, col).name,
                        "the cell (%d, %d) of %r" % (row, col, table.name), redo, then, expected)


def show_row(table, col, name, within=None):
    """The cell in column col of the row whose text there is name, scrolled into view with the
    mouse wheel."""
    row = wait_for(lambda: row_of(table, col, name) + 1, what="the row of " + name) - 1
    box = extents(table)
    header = extents(table.queryTable().getColumnHeader(col))
    top, bottom = header.y + header.height, box.y + box.height - 4   # the rows' part of the list
    for _ in range(200):
        c = cell(table, row, col)
        e = extents(c)
        if e.height > 0 and e.y >= top and e.y + e.height <= bottom:
            return c
        move_pointer(box.x + box.width // 2, box.y + box.height // 2)
        xdo("click", "5" if e.y + e.height > bottom else "4")
        wait_for(lambda: extents(cell(table, row, col)).y != e.y, what="the list scrolled")
    raise AssertionError("could not scroll to " + name)


# ---- the program's windows ---------------------------------------------------------------------------

class Session:
    """What the steps find and hand on: the program, its main window (over AT-SPI and on the X
    server) and the record list."""
    app = frame = table = win = None


LIST_NAME_COL = 2               # the record list's name column


def record_frame(app):
    """The record window: titled "Fiche : " and the record's name (a new record's title starts the
    same way). Qt shows a plain QWidget window as a "filler", not a "frame"."""
    return window(app, lambda w: w.name.startswith("Fiche : "))


def open_record(S, name):
    """Opens the record `name` with a double click on its row in the record list; returns its
    window, over AT-SPI and on the X server, once the record is shown and the window has the
    keyboard, its focus resting where the window puts it once a record is shown, off every field
    (a click into a field before that would lose its focus again). The list is greyed, and takes
    no click, while the start's list build or another job runs: its row can be there before."""
    title = "Fiche : " + name
    for _ in range(3):
        wait_for(lambda: S.table.getState().contains(pyatspi.STATE_ENABLED), 60,
                 "the record list taking clicks (no job running)")
        double_click(show_row(S.table, LIST_NAME_COL, name, S.win), S.win)
        # On a loaded machine the two clicks can reach the X server further apart than the
        # double-click interval, or the second one land while a short job holds the commands:
        # the list then saw two clicks. A double click that opened the window already only
        # brings the same record forward again.
        try:
            wait_window(S.app, title, timeout=10)
            break
        except TimeoutError:
            pass
    fiche = wait_window(S.app, title, "the record window of " + name)
    fw = x_window("^Fiche : " + re.escape(name) + "$")
    focus_window(fw, fiche)
    # The focus area is kept from screen readers (not showing, no name): the focus rests there
    # when no control of the window has it.
    wait_for(lambda: find_where(fiche, lambda a: focused(a) and not a.getState().contains(pyatspi.STATE_SHOWING)),
             what="the record window's focus resting off every field")
    return fiche, fw


def new_record(S, name):
    """Under a window manager: a new record opened by Ctrl+N from the main window's search field,
    name typed into its name cell; returns its window over AT-SPI and its establishments list."""
    xdo("windowactivate", "--sync", S.win)
    field = named(S.frame, "Texte à rechercher", "text")
    focus_field(field, S.win)
    keys("ctrl+n")
    fiche = wait_for(lambda: record_frame(S.app), what="the record window on a new record")
    ets = wait_for(lambda: named(fiche, "Établissements", "table"), what="the establishments list")
    wait_editing(ets, 0, 0, "the new record's name cell being edited")
    type_in_cell(ets, 0, 0, name)
    return fiche, ets


def close_record_window(S):
    """Closes the record window with the main window's "✍" toggle, as a user does."""
    click(named(S.frame, "Fenêtre Fiche"), S.win)   # a bevel button: shown as a check box
    wait_for(lambda: record_frame(S.app) is None, what="the record window closed")


# ---- steps ---------------------------------------------------------------------------------------

class Steps:
    """The driven steps, in order. Each one is run and reported "ok:" with its time; the first one
    that fails is reported "FAILED:" with what went wrong, and every later one is reported "not
    checked: an earlier step failed" without being run (it would only fail because of the first).
    The names of the steps passed go to WORK/steps_passed, for the checks made once the program
    has ended (run.sh, check_edition.py)."""

    def __init__(self, on_failure=None):
        self.failed = None
        self.on_failure = on_failure
        self.path = os.path.join(WORK, "steps_passed")
        open(self.path, "w").close()

    def run(self, key, what, fn, *args):
        if self.failed is not None:
            print("not checked: an earlier step failed: " + what, flush=True)
            return None
        start = time.monotonic()
        try:
            result = fn(*args)
        except Exception as e:
            self.failed = key
            print("FAILED: %s: %s%s" % (what, type(e).__name__ + ": " if not str(e) else "", e), flush=True)
            gone = program_gone()
            if gone:
                print("  (" + gone + ")")
            traceback.print_exc(file=sys.stdout)
            if self.on_failure is not None and not gone:
                try:
                    self.on_failure()
                except Exception as e2:
                    print("  (what the screen showed could not be kept: %s)" % e2)
            return None
        print("ok: %s (%.1f s)" % (what, time.monotonic() - start), flush=True)
        with open(self.path, "a") as f:
            f.write(key + "\n")
        return result


def program_gone():
    """Why the program's process is no longer there, or None when it runs (run.sh names it)."""
    pid = os.environ.get("E2E_APP_PID")
    if not pid:
        return None
    try:
        with open("/proc/%s/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "the program's process is gone"
    return "the program's process has ended" if state in ("Z", "X") else None
