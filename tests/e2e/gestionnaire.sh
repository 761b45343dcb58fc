#!/bin/bash
# gestionnaire.sh QUELLORA — the real program under a window manager (E2E_WM: xfwm4, openbox),
# where the window manager, not the program, decides which window is drawn active and has the X
# focus: after each answer to a question over the record window, the window drawn active, the X
# focus and the window the program takes for active are one and the same; and a question hidden
# or minimised with its window comes in front again, with one bell, at each act of the user on a
# window it blocks, never at a change of focus (drive_gestionnaire.py). E2E_FOCUS=pointer: openbox
# gives the keyboard to the window under the pointer. Exit 0 when every step held. KEEP=1 keeps
# the temporary folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/bus.sh"

if [ "${1:-}" != --inner ]; then
    APP=$(readlink -f "${1:?usage: gestionnaire.sh QUELLORA}")
    WORK=$(mktemp -d)
    export E2E_WORK=$WORK E2E_HOME=$WORK/home E2E_DB=$WORK/Base\ de\ clients
    mkdir -p "$E2E_DB"
    cp "$HERE"/data/*.txt "$E2E_DB"/
    cp -r "$HERE"/data/fiches/. "$E2E_DB"/
    write_prefs
    in_private_session "$0" "$APP"
fi

# ---- inside the private session and X server ---------------------------------------------------
run_driver "$HERE/drive_gestionnaire.py" "$2"
