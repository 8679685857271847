#!/usr/bin/env bash
# Installs what is needed, builds the program alone into build-package/ and makes the Debian
# package build-package/deb/memberstore_<version>_amd64.deb from it; prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMEMBERSTORE_BUILD_TESTS=OFF -DMEMBERSTORE_BUILD_BENCH=OFF >/dev/null
cmake --build build-package --parallel "$(nproc)"
(cd build-package && cpack --config CPackConfig.cmake >/dev/null)
version=$(sed -n 's/^project(memberstore VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
echo "$PWD/build-package/deb/memberstore_${version}_amd64.deb"
