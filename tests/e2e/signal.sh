#!/bin/bash
# signal.sh QUELLORA — the real program under Xvfb, with a private D-Bus session and accessibility
# bus, ended by a signal as a logout, a service manager or a plain kill ends it: for each of
# SIGTERM, SIGHUP and SIGINT, a record window open with notes typed and not yet stored, then the
# signal (alone, with a second one soon after, or followed by more until the process has ended);
# the program must store the record and end by itself with status 0; then a new record
# under another record's name and SIGTERM: stored under a free numbered name, the next start tells
# which once it is answered; a record whose file cannot be replaced: a copy kept, told likewise,
# and, its folders open to all in another user's data folder, kept in folders made the user's
# alone, the other user's folder put in their place told as not found;
# and Ctrl+Q when neither the record nor its copy can be written: the user is told and stays;
# and Annuler when copies were kept and another failed: only the kept copy is removed, not what
# the user put beside it or wrote over; a data folder whose "Quellora" is a link to a folder the
# group shares: no copy there, the reason told, the folder unchanged
# (drive_signal.py; E2E_CAS=NAME,... runs those cases alone).
# Exit 0 when every case held. KEEP=1 keeps the temporary folder (the program's logs).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/bus.sh"

if [ "${1:-}" != --inner ]; then
    APP=$(readlink -f "${1:?usage: signal.sh QUELLORA}")
    WORK=$(mktemp -d)
    export E2E_WORK=$WORK
    mkdir -p "$WORK/modele"
    cp "$HERE"/data/*.txt "$WORK/modele"/
    cp -r "$HERE"/data/fiches/. "$WORK/modele"/
    in_private_session "$0" "$APP"
fi

# ---- inside the private session and X server ---------------------------------------------------
run_driver "$HERE/drive_signal.py" "$2"
