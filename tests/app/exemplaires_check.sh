#!/bin/bash
# exemplaires_check.sh QUELLORA — the real program started several times on one database folder,
# on the offscreen platform, as a user's second click on its desktop entry would:
#   1. a first copy shows its main window and holds the folder;
#   2. a second start with the same home ends by itself, status 0, without drawing any window,
#      and the first copy runs on;
#   3. a start with another home (its preferences naming the same folder) draws the message box
#      and never its main window;
#   4. the first copy killed (SIGKILL), the next start shows its main window and holds the folder;
#   5. the preferences naming another folder than the running copy's (as after a folder change
#      made in it), a second start with the same home still ends and brings that copy forward;
#   6. a start 0 to 500 ms after SIGTERM to the running copy: that copy quits (status 0), the
#      start then runs, holding the folder; one copy runs at the end;
#   7. a first run (no preferences yet) and a second start before it quit: the second ends
#      without a window;
#   8. the display written ":N.0", ":N", "unix:N" or "unix:N.1": one display, a second start
#      brings the running copy forward;
#   9. the runtime folder named cannot be used (after su without -l or sudo -u it is another
#      user's; as root the copies then run as nobody, else it is not writable): a second start
#      still brings the running copy forward.
# With --ecran, on a real X server (Xvfb) instead, the copy driven by keys with xdotool:
#   1. a second start with DISPLAY=:N.0 brings forward the copy started with DISPLAY=:N;
#   2. while that copy, at its quit, tells that its preferences could not be written (the file
#      made a folder meanwhile), then asks "Ces données n'ont pas pu être enregistrées…", a
#      second start ends without a window and the message or question stays; Escape on the
#      question keeps the copy running, and its quit goes through once the preferences can be
#      written.
# Qt's widget painting log tells which windows a copy has drawn: the program itself writes
# nothing. The hold is looked at with flock(1) on the folder, as another copy would take it.
# KEEP=1 keeps the temporary folder.
set -euo pipefail
APP=$(readlink -f "${1:?usage: exemplaires_check.sh QUELLORA [--ecran]}")
ECRAN=${2:-}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
PIDS=()
AS=() # the command the copies are run through (another user's)

finish() {
    local rc=$? p
    for p in "${PIDS[@]}"; do
        kill -9 "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    if [ "$rc" != 0 ] || [ -n "${KEEP:-}" ]; then
        echo "files kept in $WORK"
        for f in "$WORK"/*.log; do echo "--- $f (last lines)"; tail -n 20 "$f"; done
    else
        rm -rf "$WORK"
    fi
    exit "$rc"
}
trap finish EXIT

fail() { echo "FAILED: $*"; exit 1; }

DB="$WORK/Base de clients"
mkdir -p "$DB" "$WORK/runtime"
chmod 700 "$WORK/runtime"
cp "$HERE"/../e2e/data/*.txt "$DB"/
# prefs HOME FOLDER: the home's preferences name that database folder.
prefs() {
    mkdir -p "$WORK/$1/.config"
    printf '%s\n' \
        "Chemin DossBdD :@: $2/" \
        "Effets sonores :@: False" \
        "Auto Check Update :@: False" \
        "Aff F Evenements :@: False" \
        > "$WORK/$1/.config/Quellora Prefs.txt"
}
for h in home1 home2; do
    prefs "$h" "$DB"
done

# start NAME HOME [VARIABLE=VALUE...]: starts a copy in the background (its environment changed
# so), its output in NAME.log; PID is its id.
start() {
    local name=$1 home=$2
    shift 2
    env -u XDG_CONFIG_HOME HOME="$WORK/$home" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen \
        QT_LOGGING_RULES="qt.widgets.painting=true" "$@" "${AS[@]}" "$APP" > "$WORK/$name.log" 2>&1 &
    PID=$!
    PIDS+=("$PID")
}
# drawn NAME CLASS: the copy has drawn a window of that class; drew NAME: any window.
drawn() { grep -q "Flushing .* of $2(0x" "$WORK/$1.log"; }
drew() { grep -q "Flushing " "$WORK/$1.log"; }
held() { ! flock -n "$DB" true; }
# wait_for SECONDS WHAT TEST...: polls TEST until it holds, for at most SECONDS.
wait_for() {
    local secs=$1 what=$2 i
    shift 2
    for i in $(seq $((secs * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what (not within $secs s)"
}
running() { kill -0 "$1" 2>/dev/null; }
# ends_alone NAME PID: a second start ends by itself, status 0, without drawing any window.
ends_alone() {
    local rc=0
    wait_for 60 "$1 (same home) ends by itself" eval "! running $2"
    wait "$2" || rc=$?
    [ "$rc" = 0 ] || fail "$1 ended with status $rc"
    ! drew "$1" || fail "$1 drew a window: $(grep -m1 'Flushing ' "$WORK/$1.log")"
}
first_copy() {
    start "$1" home1
    local pid=$PID
    wait_for 60 "$1: the main window is drawn" drawn "$1" WinMain
    held || fail "$1: the folder is not held"
    running "$pid" || fail "$1 ended"
    echo "ok: $1 shows its main window and holds the folder"
}

if [ "$ECRAN" = --ecran ]; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3> "$WORK/xdisplay" > "$WORK/xvfb.log" 2>&1 &
    PIDS+=("$!")
    wait_for 30 "Xvfb chose a display" test -s "$WORK/xdisplay"
    N=$(cat "$WORK/xdisplay")
    X=(DISPLAY=":$N" QT_QPA_PLATFORM=xcb)
    xdo() { DISPLAY=":$N" xdotool "$@"; }
    # fenetres PID: the visible windows of that copy, one a line.
    fenetres() { xdo search --onlyvisible --pid "$1" 2>/dev/null || true; }
    nb_fenetres() { fenetres "$1" | grep -c . || true; }

    start q home1 "${X[@]}"
    Q=$PID
    wait_for 60 "q: the main window is drawn" drawn q WinMain
    held || fail "q: the folder is not held"
    start r home1 "${X[@]}" DISPLAY=":$N.0"
    ends_alone r "$PID"
    echo "ok: a second start with DISPLAY=:$N.0 brings forward the copy started with DISPLAY=:$N"

    # The quit tells that the preferences could not be written, then asks whether to quit all
    # the same: at each, a second start brings the copy forward and the box stays; Escape then
    # closes it (the question's Escape is "Annuler").
    PREFS="$WORK/home1/.config/Quellora Prefs.txt"
    rm "$PREFS"
    mkdir "$PREFS"
    wait_for 30 "q's main window is found" eval '[ "$(nb_fenetres "$Q")" = 1 ]'
    WIN=$(fenetres "$Q")
    xdo windowfocus --sync "$WIN" key --clearmodifiers ctrl+q
    VUES=$WIN
    for boite in message question; do
        wait_for 60 "q shows its $boite" eval '[ -n "$(fenetres "$Q" | grep -vxF "$VUES")" ]'
        BOITE=$(fenetres "$Q" | grep -vxF "$VUES" | head -n 1)
        VUES="$VUES"$'\n'"$BOITE"
        start "s-$boite" home1 "${X[@]}"
        ends_alone "s-$boite" "$PID"
        running "$Q" || fail "q ended when s-$boite started"
        fenetres "$Q" | grep -qxF "$BOITE" || fail "q's $boite went when s-$boite started"
        echo "ok: a second start while the quitting copy shows its $boite brings it forward, the $boite kept"
        xdo windowfocus --sync "$BOITE" key --clearmodifiers Escape
    done
    grep -q "Flushing .* of QMessageBox(0x" "$WORK/q.log" || fail "q drew no message box"
    wait_for 30 "q's question closes" eval '[ "$(nb_fenetres "$Q")" = 1 ]'
    running "$Q" || fail "q ended when its question was cancelled"
    rmdir "$PREFS"
    prefs home1 "$DB"
    xdo windowfocus --sync "$WIN" key --clearmodifiers ctrl+q
    wait_for 60 "q ends once its preferences can be written" eval '! running "$Q"'
    rc=0
    wait "$Q" || rc=$?
    [ "$rc" = 0 ] || fail "q ended with status $rc"
    echo "ok: the question cancelled, the copy runs on; its next quit ends it, status 0"
    exit 0
fi

first_copy a
A=$PID

start b home1
ends_alone b "$PID"
running "$A" || fail "a ended when b started"
echo "ok: a second start with the same home ends, status 0, without a window; the first runs on"

start c home2
C=$PID
wait_for 60 "c (another home) draws the message box" drawn c QMessageBox
! drawn c WinMain || fail "c drew its main window"
running "$A" || fail "a ended when c started"
echo "ok: a start with another home shows the message box, not its window"
kill -9 "$C"

kill -9 "$A"
wait "$A" 2>/dev/null || true
first_copy d
echo "ok: after the first copy was killed, the next start runs and holds the folder"
D=$PID

DB2="$WORK/Autre base"
mkdir -p "$DB2"
cp "$HERE"/../e2e/data/*.txt "$DB2"/
prefs home1 "$DB2"
start e home1
ends_alone e "$PID"
running "$D" || fail "d ended when e started"
flock -n "$DB2" true || fail "another copy holds the folder the preferences name"
prefs home1 "$DB"
echo "ok: the preferences naming another folder, a second start brings the running copy forward"

CUR=$D
for delay in 0 0.1 0.25 0.5; do
    name="t$delay"
    kill -TERM "$CUR"
    sleep "$delay"
    start "$name" home1
    T=$PID
    wait_for 60 "the copy given SIGTERM before $name ends" eval "! running $CUR"
    rc=0; wait "$CUR" || rc=$?
    [ "$rc" = 0 ] || fail "the copy given SIGTERM before $name ended with status $rc"
    wait_for 60 "$name: the main window is drawn" eval "drawn $name WinMain || ! running $T"
    running "$T" || fail "$name ended (told the quitting copy came forward)"
    held || fail "$name: the folder is not held"
    grep -q "Chemin DossBdD :@: $DB/" "$WORK/home1/.config/Quellora Prefs.txt" \
        || fail "the preferences no longer name the folder"
    echo "ok: a start ${delay} s after SIGTERM to the running copy runs once that copy ended"
    CUR=$T
done

mkdir -p "$WORK/home3/.config"
start f home3
F=$PID
wait_for 60 "f (first run) shows a window" drew f
start g home3
ends_alone g "$PID"
running "$F" || fail "f ended when g started"
echo "ok: a second start during a first run ends without a window; the first runs on"

kill -9 "$CUR" "$F"
wait "$CUR" "$F" 2>/dev/null || true
start x home1 DISPLAY=:91.0
X=$PID
wait_for 60 "x: the main window is drawn" drawn x WinMain
for display in :91 unix:91 unix:91.1; do
    start "x$display" home1 DISPLAY="$display"
    ends_alone "x$display" "$PID"
done
running "$X" || fail "x ended"
echo "ok: the display written :91.0, :91, unix:91 or unix:91.1 is one display: a second start brings the copy forward"
kill -9 "$X"
wait "$X" 2>/dev/null || true

# Another user's runtime folder (as root, the copies run as nobody with root's), or one that
# cannot be written; the copy's private folder then goes to this temporary folder.
AUTRE="$WORK/autre"
mkdir -p "$AUTRE/tmp" "$AUTRE/Base"
chmod 1777 "$AUTRE/tmp"
cp "$HERE"/../e2e/data/*.txt "$AUTRE/Base"/
prefs autre/home "$AUTRE/Base"
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$AUTRE"
    chmod 711 "$WORK"
    AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    RUNTIME="$WORK/runtime"
else
    RUNTIME="$WORK/runtime-ro"
    mkdir -m 500 "$RUNTIME"
fi
start u autre/home XDG_RUNTIME_DIR="$RUNTIME" TMPDIR="$AUTRE/tmp"
U=$PID
wait_for 60 "u: the main window is drawn" drawn u WinMain
start v autre/home XDG_RUNTIME_DIR="$RUNTIME" TMPDIR="$AUTRE/tmp"
ends_alone v "$PID"
running "$U" || fail "u ended when v started"
AS=()
echo "ok: the runtime folder unusable, a second start brings the running copy forward"
