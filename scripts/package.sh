#!/usr/bin/env bash
# scripts/package.sh [TREE]: builds the Debian packages in a Release tree configured for /usr
# (build-package/ when TREE is not given) and prints their paths: libmervant0, libmervant-dev,
# mervant, python3-mervant and, where the desktop helper is built, mervant-desktop.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
mervant_need_packages "${MERVANT_BUILD_PACKAGES[@]}" "${MERVANT_PACKAGE_PACKAGES[@]}"
tree="$(realpath -m "${1:-$MERVANT_ROOT/build-package}")"
options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DMERVANT_TESTS=OFF -DMERVANT_BENCH=OFF)
mervant_build "$tree" "${options[@]}" --
rm -rf "$tree/packages"
log="$tree/cpack.log"
if ! (cd "$tree" && cpack -G DEB) >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
ls "$tree"/packages/*.deb
