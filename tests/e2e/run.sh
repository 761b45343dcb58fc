#!/bin/bash
# run.sh QUELLORA — starts the real program as a user would (a real X server under Xvfb, a
# private D-Bus session and accessibility bus), with a temporary home whose preferences name a
# prepared database folder; drive.py waits for the record list, looks at the window and quits
# with Ctrl+Q; on the way it checks that the keyboard comes back to the search field after the
# message that the search text is not used and once a search by Return has built the list (the
# search block is then put back as it was), opens, changes, creates and renames records in the
# record window (E2E_FICHE=0 leaves that out) and checks their files, then edits records and the
# windows reached from them (scenarios_edition.py).
# Then the files are checked: the preferences written whole, the records, the event list, the brand
# list and an access file changed as the scenarios asked and in no other way.
# Every step driven and every check of a file is reported "ok:" or "FAILED:"; the first failure
# names what went wrong, and the steps and checks that depend on it are then reported "not
# checked: an earlier step failed" (the driver notes the steps passed in steps_passed).
# Exit 0 when everything held. KEEP=1 keeps the temporary folder (screenshot, logs). E2E_WM=openbox
# runs it all under that window manager, which then moves the keyboard between windows too.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/bus.sh"

if [ "${1:-}" != --inner ]; then
    APP=$(readlink -f "${1:?usage: run.sh QUELLORA}")
    WORK=$(mktemp -d)
    export E2E_WORK=$WORK E2E_HOME=$WORK/home E2E_DB=$WORK/Base\ de\ clients
    mkdir -p "$E2E_HOME/.config" "$E2E_DB"

    # The database folder: generated records when the build has the generator, else the samples.
    GEN=$(dirname "$APP")/../bench/quellora_gendb
    if [ -x "$GEN" ]; then
        rmdir "$E2E_DB"
        "$GEN" "$E2E_DB" 40 > "$WORK/gendb.log"
    else
        cp "$HERE"/data/*.txt "$E2E_DB"/
    fi
    # The records the record-window scenarios open, change, create and rename (their names come
    # first in the list and are never generated), with a turnover file that a rename must carry.
    cp -r "$HERE"/data/fiches/. "$E2E_DB"/
    export E2E_FICHE=${E2E_FICHE:-1}
    # The records that buttons pressed as a screen reader does delete (scenarios_touches.py).
    cp "$HERE"/data/touches/*.txt "$E2E_DB"/
    # The record whose window's own menu bar closes it while the main window has the keyboard
    # (scenarios_menus.py).
    cp "$HERE"/data/menus/*.txt "$E2E_DB"/
    # The records the editing scenarios change (scenarios_edition.py), a brand with an access
    # file, and a stand-in for the desktop's opener that notes what it is asked to open (and fails
    # when the driver asks it to).
    cp "$HERE"/data/edition/*.txt "$E2E_DB"/
    mkdir -p "$E2E_DB/@@_Parametres/acces_e2e" "$WORK/bin"
    MARQUES="$E2E_DB/@@_Parametres/ListeMarques.txt"
    [ -e "$MARQUES" ] || printf '⊂  ⊃ Marque de base \t \r\n' > "$MARQUES"
    # The folders of the generated brands' access files exist, as in a folder in use (a path
    # whose folder is missing is not kept when the brand list is written again).
    tr -d '\r' < "$MARQUES" | awk -F ' \t ' 'NF > 1 && $2 != "" { print $2 }' |
        while IFS= read -r acces; do mkdir -p "$(dirname "$acces")"; done
    printf '%s \t %s\r\n' "Accès E2E" "$E2E_DB/@@_Parametres/acces_e2e/.htaccess" >> "$MARQUES"
    printf 'AuthType Basic\r\nAuthName "E2E"\r\nRequire valid-user\r\nancien:000000\r\n' > "$E2E_DB/@@_Parametres/acces_e2e/.htaccess"
    # While the driver has put "xdg-open.echec" in WORK, the stand-in fails as an opener that finds
    # no program does, once the driver has put "xdg-open.reponse" there too: the driver chooses
    # when the program hears of it.
    cat > "$WORK/bin/xdg-open" <<EOF
#!/bin/sh
printf "%s\\n" "\$*" >> "$WORK/xdg-open.log"
if [ -e "$WORK/xdg-open.echec" ]; then
    for _ in \$(seq 600); do [ -e "$WORK/xdg-open.reponse" ] && break; sleep 0.1; done
    rm -f "$WORK/xdg-open.echec" "$WORK/xdg-open.reponse"
    exit 1
fi
EOF
    chmod +x "$WORK/bin/xdg-open"
    # An event line that reading has to mend (a time other than noon, a TAB in its text, a record
    # that is gone): written mended once an event is added.
    EVNTS="$E2E_DB/@@_Parametres/ListeEvenmts.txt"
    mkdir -p "$E2E_DB/@@_Parametres"
    printf ' \t 2024-03-05 09:30:00 \t Relancer\tvite \t Fiche disparue\r\n' >> "$EVNTS"
    # An event linked to a record, whose "Ouvrir la fiche liée" is pressed behind a question.
    printf ' \t 2024-04-10 12:00:00 \t Rappeler Acacia \t Acacia Edition\r\n' >> "$EVNTS"
    E2E_COUNT=$(find "$E2E_DB" -maxdepth 1 -type f -name '*.txt' | wc -l)
    export E2E_COUNT
    cp -a "$E2E_DB" "$WORK/avant"

    write_prefs

    export XDG_RUNTIME_DIR=$WORK/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    rc=0
    dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" --inner "$APP" || rc=$?
    if [ ! -e "$WORK/steps_passed" ]; then
        echo "FAILED: the program driven under Xvfb (the X server, the session bus or the driver did not start)"
        rc=1
    fi

    # check STEP DESCRIPTION TEST...: TEST once the driven step STEP has passed ("quit": the
    # program ended by itself after Ctrl+Q); after an earlier failure it would only fail because
    # of it, and is not run.
    check() {
        local needs=$1 what=$2; shift 2
        if ! grep -qxF "$needs" "$WORK/steps_passed" 2>/dev/null; then
            echo "not checked: an earlier step failed: $what"; rc=1
        elif "$@"; then echo "ok: $what"
        else echo "FAILED: $what"; rc=1
        fi
    }
    # Exactly 32 lines, the last one ended too, no CR, each "key :@: value", no key twice.
    prefs_whole() {
        [ -s "$1" ] && [ -z "$(tail -c1 "$1")" ] && ! grep -q $'\r' "$1" &&
            awk -F ' :@: ' 'index($0, " :@: ") == 0 || seen[$1]++ { bad = 1 }
                            END { exit (bad || NR != 32) }' "$1"
    }
    PREFS="$E2E_HOME/.config/Quellora Prefs.txt"
    check quit "preferences file has its 32 lines, one per key" prefs_whole "$PREFS"
    check quit "preferences keep the database folder" grep -qF "Chemin DossBdD :@: $E2E_DB/" "$PREFS"
    # The records, the event list, the brand list and the access file, after the editing
    # scenarios: what they changed and nothing else.
    /usr/bin/python3 "$HERE/check_edition.py" "$WORK/avant" "$E2E_DB" "$WORK" || rc=1
    check main-window "screenshot of the main window taken" test -s "$WORK/winmain.png"
    # The turnover file, written when its window closed (the step skips itself when every record
    # near the top has a table already, and names no record then).
    if [ -s "$WORK/chiaff_name" ] || ! grep -qxF turnover "$WORK/steps_passed" 2>/dev/null; then
        CA_FILE="$E2E_DB/@@_ChiAff/$(cat "$WORK/chiaff_name" 2>/dev/null)_\$.txt"
        check turnover "turnover file holds the two years typed" \
            test "$(od -An -c "$CA_FILE" 2>/dev/null)" = "$(printf '%s-0\t1 200\t950\r\n' "$(date +%Y)" | od -An -c)"
    fi

    if [ "$rc" = 0 ] && [ -z "${KEEP:-}" ]; then
        rm -rf "$WORK"
    else
        echo "files kept in $WORK"
        [ -f "$WORK/app.log" ] && { echo "--- app.log"; cat "$WORK/app.log"; }
    fi
    exit $rc
fi

# ---- inside the private session and X server ---------------------------------------------------
APP=$2
start_window_manager || exit 1
start_accessibility_bus
export PYTHONDONTWRITEBYTECODE=1   # drive.py imports its scenario modules: no cache in the sources
HOME=$E2E_HOME PATH="$E2E_WORK/bin:$PATH" "$APP" > "$E2E_WORK/app.log" 2>&1 & APP_PID=$!
drv=0
E2E_APP=$APP E2E_APP_PID=$APP_PID /usr/bin/python3 "$HERE/drive.py" || drv=$?   # Debian's python3: it has pyatspi
QUIT="the program ended by itself after Ctrl+Q, with status 0"
if [ "$drv" = 0 ]; then
    # Ctrl+Q: the program writes what it keeps and ends (a minute at most on a busy machine).
    for _ in $(seq 600); do kill -0 $APP_PID 2>/dev/null || break; sleep 0.1; done
fi
ended=1
if kill -0 $APP_PID 2>/dev/null; then
    ended=0
    kill $APP_PID
fi
app=0; wait $APP_PID || app=$?
stop_accessibility_bus
if [ "$drv" != 0 ]; then
    echo "not checked: an earlier step failed: $QUIT"
elif [ "$ended" = 0 ]; then
    echo "FAILED: $QUIT: it still ran 60 s after Ctrl+Q and was killed"
elif [ "$app" != 0 ]; then
    echo "FAILED: $QUIT: it ended with status $app"
else
    echo "ok: $QUIT"
    echo quit >> "$E2E_WORK/steps_passed"
fi
echo "driver exit=$drv program exit=$app"
[ "$drv" = 0 ] && [ "$ended" = 1 ] && [ "$app" = 0 ]
