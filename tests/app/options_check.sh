#!/bin/bash
# options_check.sh QUELLORA VERSION — "quellora --help" and "quellora --version" run as a user
# would from a terminal with no display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, a home of
# their own. Each prints its French text on standard output, nothing on standard error, ends with
# status 0 and leaves the home as it was: the program did not start.
set -uo pipefail
APP=${1:?usage: options_check.sh QUELLORA VERSION}
VERSION=${2:?usage: options_check.sh QUELLORA VERSION}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# run NAME ARGS...: the program's output in $WORK/NAME.out and .err, its status echoed.
run() {
    local name=$1; shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME HOME="$WORK/home" \
        XDG_RUNTIME_DIR="$WORK/runtime" timeout 20 "$APP" "$@" \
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
help_options|--help|  --version  affiche la version et quitte
version|--version|Quellora $VERSION
first|--version --help|Quellora $VERSION
qt_option|-style fusion --help|Utilisation : quellora [option]
TABLE

# The version is one line, nothing else.
[ "$(wc -l < "$WORK/version.out")" = 1 ] || fail "quellora --version did not print exactly one line"
# Nothing of the program ran: no preferences, no folder made in the home.
[ -z "$(ls -A "$WORK/home")" ] || fail "the home holds files after the options: $(ls -A "$WORK/home")"
[ "$failed" = 0 ] && echo "ok: nothing written in the home"
exit "$failed"
