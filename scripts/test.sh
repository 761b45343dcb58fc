#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in three stages:
#   1. a normal build: every test, the real program under Xvfb and the install check;
#   2. a ThreadSanitizer build: every test, and the race canary that proves a race in code run
#      from the event loop is still reported (only the frames of the uninstrumented libraries,
#      Qt, OpenSSL, GLib, PulseAudio, are suppressed: scripts/tsan.supp). TSAN_REPEAT=N runs the
#      suite N times, stopping at the first failure (say 20 before trusting a change of threads);
#   3. an AddressSanitizer + UndefinedBehaviorSanitizer build of the core, widget-helper and import
#      tests (the vCard reader's fuzz among them) and of the web-site merge's.
# Every stage runs to its end whatever happened in another one: a configure, build or test that
# fails ends its own stage only. The last lines name each stage's result, its failing tests and
# its time; the exit status is 1 when any stage failed. A failure to install what is missing
# stops everything.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache: the normal stage's compiler cache, below; clang-format-14: the layout check
# (scripts/format.sh --check, the test layout_clang_format).
bash scripts/deps.sh ccache clang-format-14
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
JOBS=$(nproc)
SAN_FLAGS="-O1 -g1 -fno-omit-frame-pointer"

# Where a stage notes the step it is in (configure, build, tests), for the summary.
STEP_FILE=$XDG_RUNTIME_DIR/stage-step
step() { echo "$1" > "$STEP_FILE"; }

# run_tests BUILD_DIR CTEST_ARGS...: the tests of BUILD_DIR on every core; ctest names the failing
# ones in BUILD_DIR/Testing/Temporary/LastTestsFailed.log.
run_tests() {
    local dir=$1; shift
    step tests
    ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$JOBS" "$@"
}

stage_normal() {
    # The README's run command, one of this stage's tests, builds the program a second time, in
    # build-release/, with the flags this build gives the program's files. A compiler cache of
    # this run alone (in its temporary folder, removed at the end) hands it the objects made here
    # instead of compiling them again: its build falls from about 100 s on 8 cores to 15 s.
    # Paths are cached relative to the sources, so that the two build folders share entries. A
    # launcher set by the caller (a cache of one's own) is left as it is.
    if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
        export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR=$XDG_RUNTIME_DIR/ccache
    fi
    # A warning fails this build (QUELLORA_WERROR), not the run command's: -Werror is left out
    # of the cache's key, so that the run command's build, without it, finds these objects.
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_IGNOREOPTIONS=-Werror
    step configure
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLORA_WERROR=ON
    step build
    cmake --build build-test -j "$JOBS"
    run_tests build-test
}

# configure_sanitized BUILD_DIR SANITIZERS [MORE_FLAGS]: the tests without the benchmarks and the
# program under Xvfb, built with those sanitizers.
configure_sanitized() {
    step configure
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=None \
          -DQUELLORA_BUILD_BENCH=OFF -DQUELLORA_E2E=OFF \
          -DCMAKE_CXX_FLAGS="-fsanitize=$2 ${3:+$3 }$SAN_FLAGS" \
          -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$2"
}

stage_tsan() {
    configure_sanitized build-tsan thread
    step build
    cmake --build build-tsan -j "$JOBS"
    # QT_NO_GLIB: Qt's own event dispatcher instead of GLib's, whose uninstrumented main loop in
    # Qt's network thread would otherwise be reported.
    QT_NO_GLIB=1 TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
        run_tests build-tsan --repeat until-fail:"${TSAN_REPEAT:-1}" -E '^app_install$'
}

stage_asan() {
    # Each tests/<folder> is one program, <folder>_tests; of the session's, the web-site merge's
    # tests only are run.
    configure_sanitized build-asan address,undefined -fno-sanitize-recover=undefined
    step build
    cmake --build build-asan -j "$JOBS" --target system_tests common_tests store_tests ui_tests \
        import_tests session_tests
    ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
        run_tests build-asan -R '^((system|common|store|ui|import)_tst_|session_tst_sitesweb$)'
}

duration() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

SUMMARY=()
FAILED=0
# stage TITLE BUILD_DIR FUNCTION: runs FUNCTION in a subshell of its own with errexit on (a
# subshell tested with || or if would run with errexit off), and notes how it ended.
stage() {
    local title=$1 dir=$2 fn=$3 start=$SECONDS rc result failed_step
    local failed_list=$dir/Testing/Temporary/LastTestsFailed.log
    echo "=== $title ==="
    rm -f "$STEP_FILE" "$failed_list"      # an earlier run's list is never reported
    set +e
    ( set -euo pipefail; "$fn" )
    rc=$?
    set -e
    if [ "$rc" = 0 ]; then
        result="passed"
    else
        FAILED=1
        failed_step=$(cat "$STEP_FILE" 2>/dev/null || echo start)
        if [ "$failed_step" = tests ] && [ -s "$failed_list" ]; then
            result="FAILED, $(wc -l < "$failed_list") test(s): $(cut -d: -f2- "$failed_list" | paste -sd' ')"
        else
            result="FAILED: its $failed_step failed"
        fi
    fi
    SUMMARY+=("$(printf '%-32s %s (%s)' "$title:" "$result" "$(duration $((SECONDS - start)))")")
}

stage "normal build" build-test stage_normal
stage "ThreadSanitizer build" build-tsan stage_tsan
stage "AddressSanitizer + UBSan build" build-asan stage_asan

echo "=== summary ==="
printf '%s\n' "${SUMMARY[@]}"
exit "$FAILED"
