#!/bin/bash
# seul_client.sh QUELLORA [STARTS] — the real program started as the only client of a new X
# server, as xvfb-run, xinit, a kiosk session or a CI job start it, STARTS times (8 by default)
# with every core kept busy (scripts/loadcores.sh): one start in two on a server that resets when
# its last client leaves (Xvfb's default), the other on one that ends then ("-terminate").
# Each start must show its main window and end on SIGTERM with status 0; a single start that
# aborts (status 134, Qt's "could not connect to display") fails the test. Nothing else connects
# to the server while the program starts, which would keep it from resetting: the main window is
# seen in the program's own log (Qt's painting lines name it), and the start runs in a private
# D-Bus session, so that no bus is launched through the X display.
# Exit 0 when every start held. KEEP=1 keeps the temporary folder (the logs).
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --inner ]; then
    APP=$(readlink -f "${1:?usage: seul_client.sh QUELLORA [STARTS]}")
    WORK=$(mktemp -d)
    export WORK
    mkdir -p "$WORK/home/.config" "$WORK/Base de clients" "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    cp "$HERE"/data/*.txt "$WORK/Base de clients"/
    printf '%s\n' "Chemin DossBdD :@: $WORK/Base de clients/" "Effets sonores :@: False" \
        "Auto Check Update :@: False" "Aff F Evenements :@: False" \
        > "$WORK/home/.config/Quellora Prefs.txt"
    rc=0
    bash "$HERE/../../scripts/loadcores.sh" dbus-run-session -- bash "$0" --inner "$APP" "${2:-8}" || rc=$?
    if [ "$rc" = 0 ] && [ -z "${KEEP:-}" ]; then
        rm -rf "$WORK"
    else
        echo "files kept in $WORK"
    fi
    exit $rc
fi

# ---- inside the private D-Bus session, the cores busy ------------------------------------------
APP=$2
STARTS=$3
failed=0

# wait_for SECONDS COMMAND...: 0 once COMMAND succeeds, 1 when it has not within SECONDS.
wait_for() {
    local tenths=$(($1 * 10)); shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}
shown() { grep -q "Flushing .* of WinMain(0x" "$1"; }
has_line() { [ -n "$(head -n1 "$1" 2>/dev/null)" ]; }

for i in $(seq "$STARTS"); do
    if [ $((i % 2)) = 1 ]; then kind="resets"; more=(); else kind="ends"; more=(-terminate); fi
    what="start $i, on a server that $kind when its last client leaves"
    # The server writes its display's number once it takes connections.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "${more[@]}" \
        3> "$WORK/display.$i" > "$WORK/xvfb.$i.log" 2>&1 &
    xvfb=$!
    if ! wait_for 60 has_line "$WORK/display.$i"; then
        echo "FAILED: $what: the X server did not start: $(tail -c 300 "$WORK/xvfb.$i.log")"
        kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
        failed=1; break
    fi
    display=:$(head -n1 "$WORK/display.$i")
    env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u XDG_CONFIG_HOME DISPLAY="$display" \
        QT_QPA_PLATFORM=xcb HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" \
        QT_LOGGING_RULES="qt.widgets.painting=true" "$APP" > "$WORK/app.$i.log" 2>&1 < /dev/null &
    app=$!
    alive() { kill -0 "$app" 2>/dev/null; }
    shown_or_ended() { shown "$WORK/app.$i.log" || ! alive; }
    wait_for 60 shown_or_ended
    if shown "$WORK/app.$i.log"; then
        kill -TERM "$app"
        wait "$app"; status=$?
        if [ "$status" = 0 ]; then
            echo "ok: $what ($display)"
        else
            echo "FAILED: $what: status $status after SIGTERM, not 0"; failed=1
        fi
    else
        alive && kill -KILL "$app"
        wait "$app"; status=$?
        echo "FAILED: $what ($display): no main window, status $status: $(grep -v '^qt.widgets.painting' "$WORK/app.$i.log" | tail -c 600)"
        failed=1
    fi
    kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
    [ "$failed" = 0 ] || break
done
exit "$failed"
