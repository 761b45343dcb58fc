#!/bin/bash
# options_check.sh QUELLORA VERSION — the command line as a user types it in a terminal with no
# display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, a home of their own.
#   1. "--help" and "--version", and their short forms "-h" and "-v", print their French text on
#      standard output, nothing on standard error, and end with status 0;
#   2. an unknown option, a Qt option missing its value, a Qt option whose value is joined by "="
#      where Qt does not read that form, or a stray word (after "--" too) is named on standard
#      error with the hint to ask for help, nothing on standard output, status 2 (never Qt's
#      abort for want of a display);
#   3. none of these started the program: the home is left as it was;
#   4. a display that cannot be opened (no DISPLAY, "-display :N" or DISPLAY=:N of no X server,
#      "-platform xcb" or QT_QPA_PLATFORM=xcb there, a screen ":M.1" that the one-screen Xvfb
#      started here lacks, a Wayland display with no socket, or whose socket answers where Qt has
#      no Wayland plugin to use it) is named
#      on standard error in one French line, nothing on standard output, status 2 (never Qt's
#      abort and its English lines);
#   5. none of these started the program: the home is left as it was;
#   6. Qt's own options still reach Qt with their values, and a platform that needs no display
#      starts: "-platform offscreen" (the only way the program can show a window here) with
#      "-style fusion", with a "-display" it does not read, and QT_QPA_PLATFORM="xcb;offscreen"
#      (Qt falls back to the second) each show the main window, and so does ":M.0", the screen
#      that Xvfb has (not in a sanitizer build); the program then quits on SIGTERM with status 0.
set -uo pipefail
APP=${1:?usage: options_check.sh QUELLORA VERSION}
VERSION=${2:?usage: options_check.sh QUELLORA VERSION}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# run NAME [VAR=VALUE...] ARGS...: the program's output in $WORK/NAME.out and .err, its status
# echoed; the variables given first are set for it.
run() {
    local name=$1 vars=(); shift
    while [ $# -gt 0 ] && [[ $1 != -* && $1 == *=* ]]; do vars+=("$1"); shift; done
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u XDG_CONFIG_HOME \
        HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" "${vars[@]}" timeout 20 "$APP" "$@" \
        > "$WORK/$name.out" 2> "$WORK/$name.err" < /dev/null
    echo $?
}

# A table: the arguments, and a line the output must hold (a fixed string, whole line).
while IFS='|' read -r name args line; do
    # shellcheck disable=SC2086 # the arguments are words of the table
    rc=$(run "$name" $args)
    [ "$rc" = 0 ] || fail "quellora $args: status $rc, not 0"
    [ -s "$WORK/$name.err" ] && fail "quellora $args wrote on standard error: $(head -c 300 "$WORK/$name.err")"
    grep -qxF -- "$line" "$WORK/$name.out" || fail "quellora $args: no line “$line” in: $(cat "$WORK/$name.out")"
    [ "$failed" = 0 ] && echo "ok: quellora $args"
done <<TABLE
help|--help|Utilisation : quellora [option]
help_options|--help|  -v, --version  affiche la version et quitte
help_short|-h|Utilisation : quellora [option]
version|--version|Quellora $VERSION
version_short|-v|Quellora $VERSION
first|--version --help|Quellora $VERSION
qt_option|-style fusion --help|Utilisation : quellora [option]
qt_option_equals|-style=fusion --stylesheet=a.qss --help|Utilisation : quellora [option]
TABLE

# A table: the arguments, and the first line standard error must hold (the hint follows).
while IFS='|' read -r name args line; do
    # shellcheck disable=SC2086 # the arguments are words of the table
    rc=$(run "$name" $args)
    [ "$rc" = 2 ] || fail "quellora $args: status $rc, not 2"
    [ -s "$WORK/$name.out" ] && fail "quellora $args wrote on standard output: $(head -c 300 "$WORK/$name.out")"
    [ "$(sed -n 1p "$WORK/$name.err")" = "$line" ] \
        || fail "quellora $args: standard error does not start with “$line”: $(head -c 300 "$WORK/$name.err")"
    grep -qxF "Saisissez « quellora --help » pour plus d'informations." "$WORK/$name.err" \
        || fail "quellora $args: no hint on standard error: $(head -c 300 "$WORK/$name.err")"
    [ "$failed" = 0 ] && echo "ok: quellora $args"
done <<TABLE
unknown|--hlep|quellora : option inconnue “--hlep”
unknown_short|-x --help|quellora : option inconnue “-x”
no_value|-style|quellora : l'option “-style” attend une valeur
word|fiche.txt|quellora : argument inattendu “fiche.txt”
platform_equals|-platform=offscreen|quellora : option inconnue “-platform=offscreen”
platform_equals_long|--platform=offscreen --help|quellora : option inconnue “--platform=offscreen”
geometry_equals|-qwindowgeometry=640x480|quellora : option inconnue “-qwindowgeometry=640x480”
after_dashes|-- fichier.txt|quellora : argument inattendu “fichier.txt”
after_dashes_option|-- --help|quellora : argument inattendu “--help”
TABLE

# An X server with one screen, ":M" (M its number, written once it takes clients): libxcb
# connects to it whatever the screen named, ":M.1" too, which Qt then cannot open. Its rows are
# left out where there is no Xvfb.
XVFB=
M=
if command -v Xvfb > /dev/null; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3> "$WORK/xvfb.display" \
        > "$WORK/xvfb.log" 2>&1 &
    XVFB=$!
    trap 'kill $XVFB; rm -rf "$WORK"' EXIT
    for _ in $(seq 300); do [ -s "$WORK/xvfb.display" ] && break; sleep 0.1; done
    M=$(head -n1 "$WORK/xvfb.display")
    [ -n "$M" ] || fail "Xvfb did not start: $(tail -c 300 "$WORK/xvfb.log")"
fi

# An X display no server holds: no socket nor lock file of that number.
N=5
while [ -e "/tmp/.X11-unix/X$N" ] || [ -e "/tmp/.X$N-lock" ]; do N=$((N + 1)); done

# A Wayland display that answers, with no compositor behind it: a socket that listens in the
# runtime folder. Without Qt's Wayland plugin (Debian's qt6-wayland), Qt cannot use it and goes
# on to the next platform, as the look at the display must; with the plugin, its rows below are
# left out.
ECOUTE=$WORK/runtime/quellora-ecoute
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(64)
time.sleep(600)' "$ECOUTE" &
LISTENER=$!
trap 'kill $LISTENER $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 300); do [ -S "$ECOUTE" ] && break; sleep 0.1; done
[ -S "$ECOUTE" ] || fail "the listening Wayland socket was not made"
WAYLAND_PLUGIN=$(ls /usr/lib/*/qt6/plugins/platforms/libqwayland* 2>/dev/null | head -n1)

# A table: the variables and arguments, and the one line standard error must hold. The Wayland
# display "wayland-0" is looked for in $WORK/runtime, which has none; "quellora-ecoute" answers.
while IFS='|' read -r name args line; do
    if [[ $name == answers_* ]] && [ -n "$WAYLAND_PLUGIN" ]; then
        echo "skipped: quellora $args: Qt's Wayland plugin is installed ($WAYLAND_PLUGIN)"
        continue
    fi
    if [[ $name == screen_* ]] && [ -z "$M" ]; then
        echo "skipped: quellora $args: no Xvfb"
        continue
    fi
    # shellcheck disable=SC2086 # the variables and arguments are words of the table
    rc=$(run "$name" $args)
    [ "$rc" = 2 ] || fail "quellora $args: status $rc, not 2: $(head -c 300 "$WORK/$name.err")"
    [ -s "$WORK/$name.out" ] && fail "quellora $args wrote on standard output: $(head -c 300 "$WORK/$name.out")"
    [ "$(cat "$WORK/$name.err")" = "$line" ] \
        || fail "quellora $args: standard error is not the one line “$line”: $(head -c 300 "$WORK/$name.err")"
    [ "$failed" = 0 ] && echo "ok: quellora $args"
done <<TABLE
no_display||quellora : aucun écran n'est indiqué, la variable DISPLAY est vide
display_option|-display :$N|quellora : impossible d'ouvrir l'écran “:$N”
display_variable|DISPLAY=:$N|quellora : impossible d'ouvrir l'écran “:$N”
display_option_wins|DISPLAY=:$N.0 -display unix:$N|quellora : impossible d'ouvrir l'écran “unix:$N”
platform_xcb|DISPLAY=:$N -platform xcb|quellora : impossible d'ouvrir l'écran “:$N”
platform_xcb_long|--platform xcb --display :$N|quellora : impossible d'ouvrir l'écran “:$N”
platform_xcb_over_offscreen|QT_QPA_PLATFORM=offscreen -platform xcb|quellora : aucun écran n'est indiqué, la variable DISPLAY est vide
qpa_xcb|QT_QPA_PLATFORM=xcb|quellora : aucun écran n'est indiqué, la variable DISPLAY est vide
qpa_xcb_display|QT_QPA_PLATFORM=xcb DISPLAY=:$N|quellora : impossible d'ouvrir l'écran “:$N”
wayland_session|XDG_SESSION_TYPE=wayland|quellora : impossible d'ouvrir l'écran “wayland-0”
wayland_and_x|WAYLAND_DISPLAY=quellora-aucun DISPLAY=:$N|quellora : impossible d'ouvrir l'écran “quellora-aucun” ni l'écran “:$N”
answers_session|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=quellora-ecoute|quellora : impossible d'ouvrir l'écran “quellora-ecoute”
answers_and_x|WAYLAND_DISPLAY=quellora-ecoute DISPLAY=:$N|quellora : impossible d'ouvrir l'écran “quellora-ecoute” ni l'écran “:$N”
answers_path|WAYLAND_DISPLAY=$ECOUTE -platform wayland|quellora : impossible d'ouvrir l'écran “$ECOUTE”
screen_variable|DISPLAY=:$M.1|quellora : impossible d'ouvrir l'écran “:$M.1”
screen_option|DISPLAY=:$M -display :$M.1|quellora : impossible d'ouvrir l'écran “:$M.1”
screen_unix|DISPLAY=unix:$M.3|quellora : impossible d'ouvrir l'écran “unix:$M.3”
TABLE
kill $LISTENER 2>/dev/null
wait $LISTENER 2>/dev/null

# The version is one line, nothing else.
[ "$(wc -l < "$WORK/version.out")" = 1 ] || fail "quellora --version did not print exactly one line"
# Nothing of the program ran: no preferences, no folder made in the home.
[ -z "$(ls -A "$WORK/home")" ] || fail "the home holds files after the options: $(ls -A "$WORK/home")"
[ "$failed" = 0 ] && echo "ok: nothing written in the home"

# Qt's options with their values, and platforms that need no display: the program starts on the
# platform named, shows its main window (Qt's painting log names it) and quits on SIGTERM,
# everything saved, with status 0. A table: the variables and arguments.
DB="$WORK/Base de clients"
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$DB" "$WORK/home_qt/.config"
cp "$HERE"/../e2e/data/*.txt "$DB"/
printf '%s\n' "Chemin DossBdD :@: $DB/" "Effets sonores :@: False" "Auto Check Update :@: False" \
    "Aff F Evenements :@: False" > "$WORK/home_qt/.config/Quellora Prefs.txt"
# A session bus that is not there: on an X display, none is launched through it for the program
# (and left running after it).
while IFS='|' read -r name args; do
    if [[ $name == screen_* ]] && [ -z "$M" ]; then
        echo "skipped: quellora $args: no Xvfb"
        continue
    fi
    # A program built with a sanitizer is not shown on an X server: Qt's X libraries (libxcb,
    # libX11, libXrender...) are not built with it, and ThreadSanitizer reports their own locks.
    if [ "$name" = screen_first ] && [ -n "${QUELLORA_SANITIZED:-}" ]; then
        echo "skipped: quellora $args: a sanitizer build"
        continue
    fi
    vars=()
    # shellcheck disable=SC2086 # the variables and arguments are words of the table
    set -- $args
    while [ $# -gt 0 ] && [[ $1 != -* && $1 == *=* ]]; do vars+=("$1"); shift; done
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u XDG_CONFIG_HOME \
        HOME="$WORK/home_qt" XDG_RUNTIME_DIR="$WORK/runtime" QT_LOGGING_RULES="qt.widgets.painting=true" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/aucun-bus" \
        "${vars[@]}" "$APP" "$@" > "$WORK/$name.log" 2>&1 < /dev/null &
    pid=$!
    shown=0
    for _ in $(seq 300); do
        grep -q "Flushing .* of WinMain(0x" "$WORK/$name.log" && { shown=1; break; }
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ "$shown" = 1 ]; then
        kill -TERM "$pid"
        wait "$pid"
        rc=$?
        [ "$rc" = 0 ] || fail "quellora $args: status $rc after SIGTERM, not 0"
    else
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        fail "quellora $args: no main window within 30 s: $(tail -c 600 "$WORK/$name.log")"
    fi
    [ "$failed" = 0 ] && echo "ok: quellora $args"
done <<TABLE
qt|-platform offscreen -style fusion
offscreen_display|-display :$N -platform offscreen
qpa_fallback|QT_QPA_PLATFORM=xcb;offscreen
screen_first|DISPLAY=:$M.0
screen_fallback|QT_QPA_PLATFORM=xcb;offscreen DISPLAY=:$M.1
TABLE
exit "$failed"
