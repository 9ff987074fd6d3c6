# Shared by ./run and ./test: installs the Debian packages the build needs when they are missing,
# then configures and builds a tree when needed. Source it; do not run it.

MERVANT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# mervant_native_package NAME: the name dpkg gives the package NAME installed for this machine's
# own architecture (NAME:ARCH, or NAME alone where it has one form), or nothing and status 1 when it
# is not installed so. With a second architecture enabled dpkg-query prints one line for each
# architecture the package is known in; an installed form of another architecture does not count.
mervant_native_package() {
  local native name architecture status
  native="$(dpkg --print-architecture)"
  while IFS=$'\t' read -r name architecture status; do
    if [ "$status" = "install ok installed" ] && { [ "$architecture" = "$native" ] || [ "$architecture" = all ]; }; then
      printf '%s\n' "$name"
      return 0
    fi
  done < <(dpkg-query -W -f='${binary:Package}\t${Architecture}\t${Status}\n' "$1" 2>/dev/null)
  return 1
}

# Installs the named Debian packages that are not installed yet.
mervant_need_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! mervant_native_package "$package" >/dev/null; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
}

# Free Pascal (fp-compiler, fp-units-rtl) compiles the Pascal hosts of tests/pascal; FLTK (and the
# X11 headers) the desktop helper.
MERVANT_BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev fp-compiler fp-units-rtl
                        libfltk1.3-dev libx11-dev)
# What the Debian packages are made with (dpkg-shlibdeps from dpkg-dev, file for CPack) and what
# the examples and the install tests run.
MERVANT_PACKAGE_PACKAGES=(dpkg-dev file pkg-config python3)
# What the tests of the real windows need: an X server of their own, a driver for its keys, the X
# tools that read back a window, a bold sans font whose lines are 13 px high, and a terminal of its
# own for the terminal forms, and a plain window manager (twm, with the core fonts of xfonts-base)
# and ImageMagick for the screenshots.
MERVANT_WINDOW_TEST_PACKAGES=(xvfb xdotool x11-utils fonts-liberation2 fonts-dejavu-core tmux twm xfonts-base imagemagick)
# What makes the i386 root of the Wine stage (mmdebstrap makes a root of another architecture only
# with arch-test); scripts/i386-root.sh installs them without their recommends, and lists the
# root's own packages.
MERVANT_I386_HOST_PACKAGES=(mmdebstrap arch-test)
# clang and its libFuzzer runtime, for the fuzz targets.
MERVANT_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Runs a command quietly: its whole output only when it fails.
mervant_quietly() {
  local log status=0
  log="$(mktemp)"
  "$@" >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}

# mervant_build DIR [CMAKE OPTION...] -- [TARGET...]: configures DIR (again when options are
# given, so that a tree configured before by another script takes them), then builds it; quiet
# unless something fails.
mervant_build() {
  local dir="$1"
  shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  if [ ! -f "$dir/build.ninja" ]; then
    mervant_quietly cmake -S "$MERVANT_ROOT" -B "$dir" -G Ninja "${options[@]}" || return 1
  elif [ ${#options[@]} -gt 0 ]; then
    mervant_quietly cmake -B "$dir" "${options[@]}" || return 1
  fi
  local targets=()
  local target
  for target in "$@"; do targets+=(--target "$target"); done
  mervant_quietly cmake --build "$dir" "${targets[@]}"
}
