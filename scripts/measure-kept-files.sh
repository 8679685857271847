#!/usr/bin/env bash
# Runs every test keeping the data file each one leaves (with its key), then restores each of them
# as the backup window would and counts the answers: a file the program wrote that the restore
# refuses is a false refusal. Usage: scripts/measure-kept-files.sh [folder] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$(realpath -m "${1:-build/kept-files}")"
shift || true
rm -rf "$folder"
mkdir -p "$folder"
cmake --build build --parallel 4
export QT_QPA_PLATFORM=offscreen
(cd build && MEMBERSTORE_KEEP_DATA_FILES="$folder" ctest --parallel 4 --timeout 300 "$@" | tail -n 3) || true
build/tests/kept_files_check "$folder"
