#!/bin/bash
# run_script_check.sh SOURCE_DIR — runs the README's command, "bash scripts/run.sh" from the
# source folder, as a new user would: it installs what is missing (nothing, where the tests run),
# builds build-release/ in the source folder and starts the program. The program gets the
# offscreen platform and a temporary home whose preferences name a small database folder, so
# that no first-run question waits for an answer.
#
# Passes when the process the script became is the program it built, that program has drawn its
# main window, and it is still running a few seconds later; it is then ended. Qt's widget
# painting log tells when the main window has been drawn into its (offscreen) window: the program
# itself writes nothing.
#
# BUILD_TIMEOUT (seconds, default 1500) bounds the configure and build; KEEP=1 keeps the
# temporary folder.
set -euo pipefail
SRC=$(cd "${1:?usage: run_script_check.sh SOURCE_DIR}" && pwd)
BUILD_TIMEOUT=${BUILD_TIMEOUT:-1500}
WORK=$(mktemp -d)
PID=

# Ends a process and everything it started (a build still running when the test gives up).
kill_tree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
    kill "$1" 2>/dev/null || true
}

finish() {
    local rc=$?
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        kill_tree "$PID"
        wait "$PID" 2>/dev/null || true
    fi
    if [ "$rc" != 0 ] || [ -n "${KEEP:-}" ]; then
        echo "files kept in $WORK"
        [ -f "$WORK/run.log" ] && { echo "--- run.log (last lines)"; tail -n 40 "$WORK/run.log"; }
    else
        rm -rf "$WORK"
    fi
    exit "$rc"
}
trap finish EXIT

fail() { echo "FAILED: $*"; exit 1; }

HOME_T=$WORK/home
DB="$WORK/Base de clients"
mkdir -p "$HOME_T/.config" "$DB"
mkdir -m 700 "$WORK/runtime"
cp "$SRC"/tests/e2e/data/*.txt "$DB"/
# Only the lines this run needs; the program gives every other setting its default.
printf '%s\n' \
    "Chemin DossBdD :@: $DB/" \
    "Effets sonores :@: False" \
    "Auto Check Update :@: False" \
    "Aff F Evenements :@: False" \
    > "$HOME_T/.config/Quellora Prefs.txt"

# The subshell becomes bash running the script, which becomes the program: one process id
# throughout.
(
    cd "$SRC"
    exec env -u XDG_CONFIG_HOME HOME="$HOME_T" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen \
        QT_LOGGING_RULES="qt.widgets.painting=true" bash scripts/run.sh
) > "$WORK/run.log" 2>&1 &
PID=$!

# 1. The script builds, then hands its process over to the program it built.
PATHFILE=$SRC/build-release/quellora-path.txt
started=
for _ in $(seq $((BUILD_TIMEOUT * 2))); do
    kill -0 "$PID" 2>/dev/null || fail "scripts/run.sh ended before the program ran"
    if [ -s "$PATHFILE" ]; then
        EXE=$(readlink -f "$(cat "$PATHFILE")")
        if [ "$(readlink -f "/proc/$PID/exe" 2>/dev/null)" = "$EXE" ]; then
            started=1
            break
        fi
    fi
    sleep 0.5
done
[ -n "$started" ] || fail "the program did not start within ${BUILD_TIMEOUT} s"
echo "ok: scripts/run.sh started $EXE"
case "$EXE" in
    "$SRC"/build-release/*) echo "ok: the program is the one built in build-release/" ;;
    *) fail "the program started is not in build-release/: $EXE" ;;
esac

# 2. Its main window is drawn.
shown=
for _ in $(seq 120); do
    kill -0 "$PID" 2>/dev/null || fail "the program ended before showing its window"
    if grep -q 'Flushing .* of WinMain(0x[0-9a-f]*, name="WinMain")' "$WORK/run.log"; then
        shown=1
        break
    fi
    sleep 0.25
done
[ -n "$shown" ] || fail "the main window was not drawn within 30 s"
echo "ok: the main window was shown"

# 3. And it keeps running.
sleep 3
kill -0 "$PID" 2>/dev/null || fail "the program ended within 3 s of showing its window"
[ "$(readlink -f "/proc/$PID/exe" 2>/dev/null)" = "$EXE" ] || fail "the process is no longer the program"
echo "ok: still running 3 s later"
