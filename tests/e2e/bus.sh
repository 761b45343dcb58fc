# Sourced by the end-to-end scripts: the private D-Bus session and X server they run in, the
# window manager some runs have there (E2E_WM), the accessibility bus the driver reads the program
# through there (Qt only watches for it, it never starts it), and the environment that puts the
# program on it.

# write_prefs: the preferences file of E2E_HOME, naming E2E_DB as the database folder, with only
# the lines a run needs (the program gives every other setting its default): no sound, no update
# check, no events window at the start. The folder path is written as the program writes it, with
# its final "/".
write_prefs() {
    mkdir -p "$E2E_HOME/.config"
    printf '%s\n' \
        "Chemin DossBdD :@: $E2E_DB/" \
        "Effets sonores :@: False" \
        "Auto Check Update :@: False" \
        "Aff F Evenements :@: False" \
        > "$E2E_HOME/.config/Quellora Prefs.txt"
}

# in_private_session SCRIPT APP: runs SCRIPT --inner APP in a private D-Bus session and an X server
# of its own (Xvfb), with a runtime folder in E2E_WORK; then removes E2E_WORK when that ended with
# status 0 and KEEP is not set, and exits with its status.
in_private_session() {
    export XDG_RUNTIME_DIR=$E2E_WORK/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    local rc=0
    dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$1" --inner "$2" || rc=$?
    if [ "$rc" = 0 ] && [ -z "${KEEP:-}" ]; then
        rm -rf "$E2E_WORK"
    else
        echo "files kept in $E2E_WORK"
    fi
    exit $rc
}

# run_driver DRIVER APP: inside that session, the Python driver given the program, with the
# accessibility bus up; exits with the driver's status.
run_driver() {
    start_window_manager || exit 1
    start_accessibility_bus
    export PYTHONDONTWRITEBYTECODE=1 # the drivers import their modules: no cache in the sources
    local rc=0
    /usr/bin/python3 "$1" "$2" || rc=$?
    stop_accessibility_bus
    exit $rc
}

# start_window_manager: the window manager E2E_WM names (openbox, xfwm4), when it names one,
# started on the X server and waited for until it manages the screen (it then answers for its
# desktops). Neither joins a session manager; xfwm4 draws without its compositor, as on a plain
# X server. With E2E_FOCUS=pointer, openbox gives the keyboard to the window the pointer goes
# into (its own settings otherwise).
start_window_manager() {
    [ -n "${E2E_WM:-}" ] || return 0
    local options=(--sm-disable)
    [ "$E2E_WM" = xfwm4 ] && options=(--sm-client-disable --compositor=off)
    if [ "$E2E_WM" = openbox ] && [ "${E2E_FOCUS:-}" = pointer ]; then
        sed 's|<followMouse>no</followMouse>|<followMouse>yes</followMouse>|' \
            /etc/xdg/openbox/rc.xml > "$E2E_WORK/openbox-rc.xml"
        grep -q '<followMouse>yes</followMouse>' "$E2E_WORK/openbox-rc.xml" || {
            echo "FAILED: no focus following the pointer in /etc/xdg/openbox/rc.xml"
            return 1
        }
        options+=(--config-file "$E2E_WORK/openbox-rc.xml")
    fi
    # A window manager that could not open the display ends at once (seen once, on a busy
    # machine with many X servers starting together): it is started again once the X server
    # answers, up to three times, each try in the log.
    local try wm
    for try in 1 2 3; do
        for _ in $(seq 300); do
            xdotool getdisplaygeometry > /dev/null 2>&1 && break
            sleep 0.1
        done
        echo "-- try $try" >> "$E2E_WORK/wm.log"
        "$E2E_WM" "${options[@]}" >> "$E2E_WORK/wm.log" 2>&1 &
        wm=$!
        for _ in $(seq 300); do
            xdotool get_num_desktops > /dev/null 2>&1 && return 0
            kill -0 "$wm" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$wm" 2>/dev/null && break
        echo "the window manager $E2E_WM ended as it started (try $try): $(tail -c 200 "$E2E_WORK/wm.log")"
    done
    echo "FAILED: the window manager $E2E_WM did not start on $DISPLAY: $(tail -c 300 "$E2E_WORK/wm.log")"
    return 1
}

start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately & ATSPI_LAUNCHER=$!
    for _ in $(seq 300); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
        sleep 0.1
    done
    export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LANG=C.UTF-8
}

stop_accessibility_bus() {
    kill "$ATSPI_LAUNCHER" 2>/dev/null || true
    wait "$ATSPI_LAUNCHER" 2>/dev/null || true
}
