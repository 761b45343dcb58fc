#!/usr/bin/env bash
# Installs what is missing, builds Quellora and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Release: the program as it is used; debug information would make the first build slower (about
# 13% more compiler time, a program file twenty times larger) for no use here.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUELLORA_BUILD_TESTS=OFF -DQUELLORA_BUILD_BENCH=OFF
cmake --build build-release --target quellora
# The build names the program it made (the executable lies under src/ of the build).
exec "$(cat build-release/quellora-path.txt)"
