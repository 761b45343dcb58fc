#!/bin/bash
# gestionnaire.sh QUELLORA — the real program under a window manager (E2E_WM: xfwm4, openbox),
# where the window manager, not the program, decides which window is drawn active and has the X
# focus: after each answer to a question over the record window, the window drawn active, the X
# focus and the window the program takes for active are one and the same; and a question hidden
# or minimised with its window comes in front again, with one bell, at each act of the user on a
# window it blocks, never at a change of focus; a double click whose first click stored a new
# record and moved the rows opens the record double-clicked (drive_gestionnaire.py).
# E2E_FOCUS=pointer: openbox gives the keyboard to the window under the pointer. Exit 0 when every
# step held. KEEP=1 keeps the temporary folder.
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
    # More records than the record list shows with the main window at its least size, named to come
    # after the others: a new record's row, added at the end and selected, scrolls the list
    # (scenarios_double.py). At its first size the list shows them all, with room below.
    for i in $(seq -w 1 10); do
        sed "s/^Abri du Quai\r\$/Voisin $i\r/" "$HERE/data/fiches/Abri du Quai.txt" > "$E2E_DB/Voisin $i.txt"
    done
    write_prefs
    in_private_session "$0" "$APP"
fi

# ---- inside the private session and X server ---------------------------------------------------
run_driver "$HERE/drive_gestionnaire.py" "$2"
