#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test:
#   1. a normal build: every test, the real program under Xvfb and the install check;
#   2. a ThreadSanitizer build: every test, and the race canary that proves a race in code run
#      from the event loop is still reported (only the frames of the uninstrumented libraries,
#      Qt, OpenSSL, GLib, PulseAudio, are suppressed: scripts/tsan.supp). TSAN_REPEAT=N runs the
#      suite N times, stopping at the first failure (say 20 before trusting a change of threads);
#   3. an AddressSanitizer + UndefinedBehaviorSanitizer build of the core, widget-helper and import
#      tests (the vCard reader's fuzz among them) and of the web-site merge's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
JOBS=$(nproc)
SAN_FLAGS="-O1 -g1 -fno-omit-frame-pointer"

echo "=== normal build ==="
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-test -j "$JOBS"
ctest --test-dir build-test --no-tests=error --output-on-failure -j "$JOBS"

echo "=== ThreadSanitizer build ==="
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=None \
      -DQUELLORA_BUILD_BENCH=OFF -DQUELLORA_E2E=OFF \
      -DCMAKE_CXX_FLAGS="-fsanitize=thread $SAN_FLAGS" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan -j "$JOBS"
# QT_NO_GLIB: Qt's own event dispatcher instead of GLib's, whose uninstrumented main loop in Qt's
# network thread would otherwise be reported.
QT_NO_GLIB=1 TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --no-tests=error --output-on-failure -j "$JOBS" \
          --repeat until-fail:"${TSAN_REPEAT:-1}" -E '^app_install$'

echo "=== AddressSanitizer + UndefinedBehaviorSanitizer build ==="
targets=()
for f in tests/common/tst_*.cpp tests/store/tst_*.cpp tests/ui/tst_*.cpp tests/import/tst_*.cpp \
         tests/session/tst_sitesweb.cpp; do
    d=$(basename "$(dirname "$f")"); n=$(basename "$f" .cpp)
    targets+=("${d}_${n}")
done
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=None \
      -DQUELLORA_BUILD_BENCH=OFF -DQUELLORA_E2E=OFF \
      -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined $SAN_FLAGS" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan -j "$JOBS" --target "${targets[@]}"
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
    ctest --test-dir build-asan --no-tests=error --output-on-failure -j "$JOBS" \
          -R '^((common|store|ui|import)_tst_|session_tst_sitesweb$)'
