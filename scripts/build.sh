#!/usr/bin/env bash
# Configures and builds into build/ (called by run.sh and test.sh): every target, or only those
# named ("scripts/build.sh memberstore" builds the program alone).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
