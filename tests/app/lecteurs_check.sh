#!/bin/bash
# lecteurs_check.sh TEST_PROGRAM [GTEST_FILTER] — runs a window test program where a screen
# reader's bridge listens: a real X server under Xvfb, a private D-Bus session and accessibility
# bus, Qt's AT-SPI bridge always on. Qt tells screen readers nothing with the offscreen platform,
# so the tests of what they are told run here.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inner ]; then
    PROG=$(readlink -f "${1:?usage: lecteurs_check.sh TEST_PROGRAM [GTEST_FILTER]}")
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
        "$0" --inner "$PROG" "${2:-*}"
fi
. "$HERE/../e2e/bus.sh"
start_accessibility_bus
export QUELLORA_LECTEURS=1
rc=0
"$2" --gtest_filter="$3" || rc=$?
stop_accessibility_bus
exit $rc
