#!/usr/bin/env bash
# native_package_test.sh: the look-up of installed Debian packages on a machine with a second
# architecture enabled, against a fixed sample of what dpkg-query prints there. The machine's own
# dpkg is not asked.
set -euo pipefail
source "$(dirname "$0")/../../scripts/setup.sh"

# The sample: binary:Package, Architecture and Status of each package as dpkg knows it on an
# amd64 machine with i386 enabled.
sample=(
  $'libc6\tlibc6:amd64\tamd64\tinstall ok installed'
  $'libc6\tlibc6:i386\ti386\tinstall ok installed'
  $'libfoo1\tlibfoo1:i386\ti386\tinstall ok installed'
  $'libfoo1\tlibfoo1:amd64\tamd64\tdeinstall ok config-files'
  $'libbar1\tlibbar1:i386\ti386\tinstall ok installed'
  $'dpkg-dev\tdpkg-dev\tall\tinstall ok installed'
  $'file\tfile\tamd64\tinstall ok installed'
  $'wine32\twine32:i386\ti386\tinstall ok installed'
)
dpkg() { [ "$1" = --print-architecture ] && echo amd64; }
# Prints the sample's lines for the package named last, in the format given by -f, as dpkg-query
# -W does (it reads \t and \n in the format itself).
dpkg-query() {
  local format="" wanted="" line package name architecture status out found=1
  for argument in "$@"; do
    case "$argument" in
      -f=*) format="${argument#-f=}" ;;
      -*) ;;
      *) wanted="$argument" ;;
    esac
  done
  for line in "${sample[@]}"; do
    IFS=$'\t' read -r package name architecture status <<<"$line"
    [ "$package" = "$wanted" ] || continue
    out="${format//'${binary:Package}'/$name}"
    out="${out//'${Architecture}'/$architecture}"
    out="${out//'${Status}'/$status}"
    printf '%b' "$out"
    found=0
  done
  [ "$found" -eq 0 ] || echo "dpkg-query: no packages found matching $wanted" >&2
  return "$found"
}

failures=0
expect() {
  if [ "$2" != "$3" ]; then
    echo "$1: '$2', expected '$3'"
    failures=$((failures + 1))
  fi
}

# The name to ask dpkg-query -s for, or "-" where the native architecture has none installed.
for case in "libc6 libc6:amd64" "libfoo1 -" "libbar1 -" "dpkg-dev dpkg-dev" "file file" "wine32 -" "absent -"; do
  read -r package expected <<<"$case"
  expect "mervant_native_package $package" "$(mervant_native_package "$package" || echo -)" "$expected"
done

# What the set-up installs: exactly the packages that the native architecture lacks.
asked=""
apt-get() { [ "$1" = update ] || asked="$*"; }
id() { echo 0; }
mervant_need_packages libc6 libfoo1 dpkg-dev libbar1 file wine32 2>/dev/null
expect "mervant_need_packages installs" "$asked" "install -y -qq libfoo1 libbar1 wine32"

[ "$failures" -eq 0 ] || exit 1
echo "native package look-up: the sample's packages of this architecture found, the others not"
