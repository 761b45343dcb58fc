#!/bin/bash
# install_check.sh BUILD_DIR — installs the build into a fresh prefix and checks that the
# program, its desktop entry and its icons land where desktops look for them.
set -euo pipefail
BUILD=$1
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT

cmake --install "$BUILD" --prefix "$PREFIX" > "$PREFIX.log" 2>&1 || { cat "$PREFIX.log"; rm -f "$PREFIX.log"; exit 1; }
rm -f "$PREFIX.log"

fail=0
check() { # check DESCRIPTION TEST...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

# Width and height from a PNG's header ("W H"), or nothing when it is not a PNG.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    local hex
    hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
    echo "$((16#${hex:0:8})) $((16#${hex:8:8}))"
}

APP=$PREFIX/bin/quellora
DESK=$PREFIX/share/applications/quellora.desktop
check "program installed and executable" test -x "$APP"
check "desktop entry installed" test -f "$DESK"
check "desktop entry starts the program" grep -qx 'Exec=quellora' "$DESK"
check "desktop entry names its icon" grep -qx 'Icon=quellora' "$DESK"
check "desktop entry is an application" grep -qx 'Type=Application' "$DESK"
if command -v desktop-file-validate > /dev/null; then
    check "desktop entry valid" desktop-file-validate "$DESK"
else
    echo "skipped: desktop-file-validate not installed"
fi
for size in 128 256; do
    ICON=$PREFIX/share/icons/hicolor/${size}x${size}/apps/quellora.png
    check "icon ${size}x${size} installed" test -f "$ICON"
    [ -f "$ICON" ] && check "icon ${size}x${size} is a ${size}x${size} PNG" test "$(png_size "$ICON")" = "$size $size"
done
exit $fail
