# Sourced by the end-to-end scripts inside their private D-Bus session and X server: the
# accessibility bus the driver reads the program through (Qt only watches for it, it never starts
# it), and the environment that puts the program on it.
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
