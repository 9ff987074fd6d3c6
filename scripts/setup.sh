# Shared by ./run and ./test: installs the Debian packages the build needs when they are missing,
# then configures and builds a tree when needed. Source it; do not run it.

MERVANT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Installs the named Debian packages that are not installed yet.
mervant_need_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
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

MERVANT_BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libfltk1.3-dev libx11-dev)
# What the tests of the real windows need: an X server of their own, a driver for its keys, the X
# tools that read back a window, pictures of it, and a bold sans font whose lines are 13 px high.
MERVANT_WINDOW_TEST_PACKAGES=(xvfb xauth xdotool x11-utils imagemagick fonts-liberation2 fonts-dejavu-core)
# clang and its libFuzzer runtime, for the fuzz targets.
MERVANT_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# mervant_build DIR [CMAKE OPTION...] -- [TARGET...]: configures DIR once, then builds it.
mervant_build() {
  local dir="$1"
  shift
  local options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$MERVANT_ROOT" -B "$dir" -G Ninja "${options[@]}" >&2
  fi
  local targets=()
  local target
  for target in "$@"; do targets+=(--target "$target"); done
  # Quiet when all is built already; the whole log when the build fails.
  local log
  log="$(mktemp)"
  if ! cmake --build "$dir" "${targets[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}
