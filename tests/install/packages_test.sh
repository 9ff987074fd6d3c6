#!/usr/bin/env bash
# packages_test.sh SOURCE WORK GENERATOR: the Debian packages. Builds them (scripts/package.sh),
# checks their names, dependencies and contents, installs them with dpkg into a fresh root whose
# database holds only the packages they depend on, copied from this machine's (so their Depends
# must be met here, and nothing here changes), runs the command and builds and runs the examples
# against the installed files, then purges them and checks that nothing is left.
set -euo pipefail
source="$1" work="$2" generator="$3"
source "$(dirname "$0")/consumers.sh"
version="$(sed -n 's/^#define MERVANT_VERSION_STRING "\(.*\)"/\1/p' "$source/include/mervant/mervant.h")"
rm -rf "$work"
mkdir -p "$work"

mapfile -t debs < <(bash "$source/scripts/package.sh" "$work/tree")
package_file() { printf '%s\n' "${debs[@]}" | grep "/${1}_${version}_" || { echo "no package $1" >&2; return 1; }; }
field() { dpkg-deb -f "$(package_file "$1")" "$2"; }
expect_match() {
  if ! grep -qE "$2" <<<"$1"; then
    echo "$3: '$1' does not match '$2'"
    exit 1
  fi
}

packages=(libmervant0 libmervant-dev mervant)
[ -e "$work/tree/packages/mervant-desktop_${version}_$(dpkg --print-architecture).deb" ] && packages+=(mervant-desktop)
# An i386 build with Wine's tools also makes the 16-bit module for Wine.
[ -e "$work/tree/packages/mervant-wine_${version}_$(dpkg --print-architecture).deb" ] && packages+=(mervant-wine)
[ "${#debs[@]}" -eq "${#packages[@]}" ] || { echo "packages built: ${debs[*]}"; exit 1; }
for package in "${packages[@]}"; do
  expect_match "$(field "$package" Version)" "^$version$" "$package Version"
  dpkg-deb -c "$(package_file "$package")" | grep "/usr/share/doc/$package/copyright$" >/dev/null ||
    { echo "$package has no copyright file"; exit 1; }
done
for package in libmervant0 mervant; do
  expect_match "$(field "$package" Depends)" "libc6 \(>= [0-9.]+\)" "$package Depends"
  expect_match "$(field "$package" Depends)" "libstdc\+\+6 \(>= [0-9.]+\)" "$package Depends"
done
for package in libmervant0 mervant; do
  expect_match "$(field "$package" Recommends)" "^mervant-desktop$" "$package Recommends"
done
dpkg-deb -c "$(package_file libmervant-dev)" | grep '/usr/share/mervant/pascal/mervant.pas$' >/dev/null ||
  { echo "libmervant-dev has no Pascal unit"; exit 1; }
expect_match "$(field libmervant-dev Depends)" "^libmervant0 \(= $version\)$" "libmervant-dev Depends"
expect_match "$(dpkg-deb -I "$(package_file libmervant0)" shlibs)" "^libmervant 0 libmervant0 \(>= $version\)$" "shlibs"
if [[ " ${packages[*]} " == *" mervant-wine "* ]]; then
  expect_match "$(field mervant-wine Depends)" "^libmervant0 \(= $version\), wine32$" "mervant-wine Depends"
  dpkg-deb -c "$(package_file mervant-wine)" | grep '/usr/lib/[a-z0-9_-]*/mervant/wine/mervant.dll16$' >/dev/null ||
    { echo "mervant-wine has no mervant.dll16"; exit 1; }
fi
if [[ " ${packages[*]} " == *" mervant-desktop "* ]]; then
  expect_match "$(field mervant-desktop Depends)" "libx11-6" "mervant-desktop Depends"
fi

# The fresh root: a dpkg database with this machine's entries for what the packages depend on.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/available"
mapfile -t needed < <(for package in "${packages[@]}"; do field "$package" Depends; done | tr ',' '\n' |
  sed 's/([^)]*)//g; s/[[:space:]]//g' | grep -v '^$' | grep -v '^libmervant' | sort -u)
: >"$admin/status"
for alternatives in "${needed[@]}"; do
  found=""
  for candidate in ${alternatives//|/ }; do
    if [ "$(dpkg-query -W -f='${Status}' "$candidate" 2>/dev/null)" = "install ok installed" ]; then
      found="$candidate"
      break
    fi
  done
  [ -n "$found" ] || { echo "this machine has none of $alternatives"; exit 1; }
  { dpkg-query -s "$found"; echo; } >>"$admin/status"
done
# The packages' maintainer scripts do nothing (the library's cache is refreshed by a trigger), so
# they may run outside a chroot of the fresh root, which has no shell.
dpkg_root=(dpkg --root="$root" --force-script-chrootless)
[ "$(id -u)" -eq 0 ] || dpkg_root+=(--force-not-root)
mervant_quietly "${dpkg_root[@]}" -i "${debs[@]}"
for package in "${packages[@]}"; do
  expect_match "$(dpkg-query --admindir="$admin" -W -f='${Status}' "$package")" "^install ok installed$" "$package"
done

expect_match "$("$root/usr/bin/mervant" --version)" "^mervant $version$" "mervant --version"
expect_match "$("$root/usr/bin/mervant" STRDATE 24.12.96)" "^3220	LastValError=0$" "mervant STRDATE"
expect_match "$(gzip -dc "$root/usr/share/man/man1/mervant.1.gz" | sed -n '/^\.TH/p')" "\"mervant $version\"" "man page"
library="$(dpkg-query --admindir="$admin" -L libmervant0 | grep "/libmervant.so.$version$")"
expect_match "$(objdump -p "$root$library" | sed -n 's/^ *SONAME *//p')" "^libmervant.so.0$" SONAME

build_with_cmake "$source" "$work/find-package" "$root/usr" "$generator"
pc_dir="$(dirname "$(dpkg-query --admindir="$admin" -L libmervant-dev | grep '/mervant.pc$')")"
PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$root$pc_dir" build_with_pkg_config "$source" "$work/pkg-config"

mervant_quietly "${dpkg_root[@]}" --purge "${packages[@]}"
left="$(find "$root" -path "$admin" -prune -o ! -type d -print)"
[ -z "$left" ] || { echo "left after purging:"; echo "$left"; exit 1; }
echo "packages ${packages[*]}: built, installed into a fresh root, used and purged"
