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
#      without a window.
# Qt's widget painting log tells which windows a copy has drawn: the program itself writes
# nothing. The hold is looked at with flock(1) on the folder, as another copy would take it.
# KEEP=1 keeps the temporary folder.
set -euo pipefail
APP=$(readlink -f "${1:?usage: exemplaires_check.sh QUELLORA}")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
PIDS=()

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

# start NAME HOME: starts a copy in the background, its output in NAME.log; PID is its id.
start() {
    env -u XDG_CONFIG_HOME HOME="$WORK/$2" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen \
        QT_LOGGING_RULES="qt.widgets.painting=true" "$APP" > "$WORK/$1.log" 2>&1 &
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
