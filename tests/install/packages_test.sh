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

packages=(libmervant0 libmervant-dev mervant python3-mervant)
[ -e "$work/tree/packages/mervant-desktop_${version}_$(dpkg --print-architecture).deb" ] && packages+=(mervant-desktop)
# An i386 build with Wine's tools also makes the 16-bit module for Wine.
[ -e "$work/tree/packages/mervant-wine_${version}_$(dpkg --print-architecture).deb" ] && packages+=(mervant-wine)
[ "${#debs[@]}" -eq "${#packages[@]}" ] || { echo "packages built: ${debs[*]}"; exit 1; }
for package in "${packages[@]}"; do
  expect_match "$(field "$package" Version)" "^$version$" "$package Version"
  dpkg-deb -c "$(package_file "$package")" | grep "/usr/share/doc/$package/copyright$" >/dev/null ||
    { echo "$package has no copyright file"; exit 1; }
  # Its Debian changelog, whose newest entry is this version.
  dpkg-deb --fsys-tarfile "$(package_file "$package")" |
    tar -xOf - "./usr/share/doc/$package/changelog.Debian.gz" | gzip -dc >"$work/changelog" ||
    { echo "$package has no changelog.Debian.gz"; exit 1; }
  expect_match "$(head -n 1 "$work/changelog")" "^mervant \($version\) unstable; urgency=medium$" "$package changelog"
  expect_match "$(sed -n '/^ -- /{p;q}' "$work/changelog")" "^ -- .+ <.+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} " \
    "$package changelog trailer"
done
for file in README.md routines.md images/confirmation.png; do
  dpkg-deb -c "$(package_file mervant)" | grep "/usr/share/doc/mervant/$file$" >/dev/null ||
    { echo "mervant has no $file in /usr/share/doc/mervant"; exit 1; }
done
for package in libmervant0 mervant; do
  expect_match "$(field "$package" Depends)" "libc6 \(>= [0-9.]+\)" "$package Depends"
  expect_match "$(field "$package" Depends)" "libstdc\+\+6 \(>= [0-9.]+\)" "$package Depends"
done
for package in libmervant0 mervant; do
  expect_match "$(field "$package" Recommends)" "^mervant-desktop \(= $version\)$" "$package Recommends"
done
for file in mervant.pas mervant.ppu mervant.o; do
  dpkg-deb -c "$(package_file libmervant-dev)" | grep "/usr/share/mervant/pascal/$file$" >/dev/null ||
    { echo "libmervant-dev has no Pascal unit's $file"; exit 1; }
done
expect_match "$(field libmervant-dev Depends)" "^libmervant0 \(= $version\)$" "libmervant-dev Depends"
expect_match "$(field python3-mervant Depends)" "^python3 \(>= 3.9\), libmervant0 \(= $version\)$" "python3-mervant Depends"
expect_match "$(field python3-mervant Architecture)" "^all$" "python3-mervant Architecture"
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
    found="$(mervant_native_package "$candidate")" && break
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

# The Python package finds the installed library as the dynamic linker finds it (here through
# LD_LIBRARY_PATH, as the root is not the system's), and mervant-records reads a record file.
multiarch_dir="$root$(dirname "$library")"
python_dir="$(dirname "$(dpkg-query --admindir="$admin" -L python3-mervant | grep '/mervant/__init__.py$')")"
python_run=(env -u MERVANT_LIBRARY PYTHONPATH="$root$(dirname "$python_dir")" LD_LIBRARY_PATH="$multiarch_dir"
            PYTHONDONTWRITEBYTECODE=1)
expect_match "$("${python_run[@]}" /usr/bin/python3 -c 'import mervant; print(mervant.STRDATE("24.12.96"), mervant._library.library._name)')" \
  "^Conversion\(value=3220, last_val_error=0\) libmervant.so.0$" "python3 import mervant"
printf 'type T = record Name: string[3]; Seit: Word; end;\n' >"$work/t.pas"
printf '\002ab\000\224\014' >"$work/T.DAT"
expect_match "$("${python_run[@]}" "$root/usr/bin/mervant-records" --layout "$work/t.pas" --date Seit "$work/T.DAT" 2>&1 | tr '\n' ' ')" \
  "^Name,Seit ab,1996-12-24 mervant-records: 1 records $" "mervant-records"

build_with_cmake "$source" "$work/find-package" "$root/usr" "$generator"
pc_dir="$(dirname "$(dpkg-query --admindir="$admin" -L libmervant-dev | grep '/mervant.pc$')")"
PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$root$pc_dir" build_with_pkg_config "$source" "$work/pkg-config"

# The README's Pascal program, compiled as the README says by a user who cannot write the package's
# files (nobody, where the test runs as root), against the installed unit; the unit's directory
# stays as the package left it.
unit_dir="$root/usr/share/mervant/pascal"
pascal="$work/pascal"
mkdir -p "$pascal"
python3 - "$source/README.md" "$pascal/kasse.pas" <<'PY'
import re, sys
program = re.search(r"### From Pascal.*?```pascal\n(.*?)```", open(sys.argv[1], encoding="utf-8").read(), re.S)
open(sys.argv[2], "w", encoding="utf-8").write(program.group(1))
PY
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 1777 "$pascal"
fi
before="$(cd "$unit_dir" && ls -l --time-style=full-iso . && sha256sum ./*)"
library_dir="$(dirname "$root$library")"
(cd "$pascal" && mervant_quietly "${as_user[@]}" fpc -Fu"$unit_dir" -Fl"$library_dir" -k-rpath="$library_dir" kasse.pas)
expect_match "$("$pascal/kasse" | tr '\n' '|')" "^24\.12\.96\|3\|       36,00\|$" "the README's Pascal program"
[ "$(cd "$unit_dir" && ls -l --time-style=full-iso . && sha256sum ./*)" = "$before" ] ||
  { echo "compiling against the installed unit changed $unit_dir"; exit 1; }

mervant_quietly "${dpkg_root[@]}" --purge "${packages[@]}"
left="$(find "$root" -path "$admin" -prune -o ! -type d -print)"
[ -z "$left" ] || { echo "left after purging:"; echo "$left"; exit 1; }
echo "packages ${packages[*]}: built, installed into a fresh root, used and purged"
