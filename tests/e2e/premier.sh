#!/bin/bash
# premier.sh QUELLORA — the real program's first run under Xvfb, with a private D-Bus session and
# accessibility bus: a home with no preferences file and a database folder of a few records; the
# first-run question is answered "Choisir dossier…" by keyboard and the folder typed into the file
# dialog; once the list shows its records the program is killed (SIGKILL: nothing written at a
# quit). The preferences file must name the folder and the records be as they were; the next start
# opens that folder without asking, and Ctrl+Q ends it with status 0 (drive_premier.py).
# Exit 0 when every step held. KEEP=1 keeps the temporary folder (the program's logs).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/bus.sh"

if [ "${1:-}" != --inner ]; then
    APP=$(readlink -f "${1:?usage: premier.sh QUELLORA}")
    WORK=$(mktemp -d)
    export E2E_WORK=$WORK E2E_HOME=$WORK/home E2E_DB=$WORK/Base\ de\ clients
    mkdir -p "$E2E_HOME" "$E2E_DB"
    cp "$HERE"/data/*.txt "$E2E_DB"/
    in_private_session "$0" "$APP"
fi

# ---- inside the private session and X server ---------------------------------------------------
run_driver "$HERE/drive_premier.py" "$2"
