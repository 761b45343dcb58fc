#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build, and a build
# under ThreadSanitizer (reports inside Qt's own, uninstrumented libraries are suppressed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
JOBS=$(nproc)

echo "=== normal build ==="
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j "$JOBS"
ctest --test-dir build-test --no-tests=error --output-on-failure -j "$JOBS"

echo "=== ThreadSanitizer build ==="
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUELLORA_BUILD_BENCH=OFF -DQUELLORA_E2E=OFF \
      -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan -j "$JOBS"
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --no-tests=error --output-on-failure -j "$JOBS"
