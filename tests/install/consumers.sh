# Shared by install_test.sh and packages_test.sh: builds the examples against installed files and
# runs them. Source it.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/setup.sh"

# build_with_cmake SOURCE DIR PREFIX GENERATOR: examples/ as a project of its own that finds the
# package under PREFIX; then its tests run every example.
build_with_cmake() {
  local source="$1" dir="$2" prefix="$3" generator="$4"
  rm -rf "$dir"
  mervant_quietly cmake -S "$source/examples" -B "$dir" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    -DMERVANT_COMMAND="$prefix/bin/mervant"
  # The package found must be the one under PREFIX, not one installed on this machine.
  local found
  found="$(sed -n 's/^mervant_DIR:PATH=//p' "$dir/CMakeCache.txt")"
  case "$found" in
    "$prefix"/*) ;;
    *) echo "find_package(mervant) found $found, not the package under $prefix"; return 1 ;;
  esac
  mervant_quietly cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure
}

# build_with_pkg_config SOURCE DIR: compiles the C and C++ examples with the flags of
# `pkg-config mervant` (PKG_CONFIG_PATH or PKG_CONFIG_LIBDIR set by the caller), runs them and
# compares what they print.
build_with_pkg_config() {
  local source="$1" dir="$2"
  rm -rf "$dir"
  mkdir -p "$dir"
  local flags libdir
  flags="$(pkg-config --cflags --libs mervant)"
  libdir="$(pkg-config --libs-only-L mervant)"
  libdir="${libdir#-L}"
  libdir="${libdir% }"
  local example name compiler
  for example in c/by_name.c c/by_ordinal.c cpp/texts.cpp cpp/stored_data.cpp; do
    name="$(basename "${example%.*}")"
    case "$example" in
      *.c) compiler=(cc) ;;
      *) compiler=(c++ -std=c++20) ;;
    esac
    # shellcheck disable=SC2086
    "${compiler[@]}" -Wall -Werror "$source/examples/$example" $flags -Wl,-rpath,"$libdir" \
      -o "$dir/$name"
    "$dir/$name" | diff -u "$source/examples/expected/$name.txt" -
  done
  echo "pkg-config: $flags; the examples built and gave the expected output"
}
