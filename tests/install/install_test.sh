#!/usr/bin/env bash
# install_test.sh STEP SOURCE TREE WORK GENERATOR: what `cmake --install` gives a user.
#   prefix            installs TREE into WORK/prefix and checks what is there
#   find-package      builds and runs the examples with find_package(mervant) against it
#   pkg-config        builds and runs the C and C++ examples with pkg-config's flags
#   add-subdirectory  builds MERVANT inside another project, without GoogleTest or Google
#                     Benchmark to be found, and the examples against it
#   after-run         installs a fresh tree in which only what ./run builds was built
set -euo pipefail
step="$1" source="$2" tree="$3" work="$4" generator="$5"
source "$(dirname "$0")/consumers.sh"
prefix="$work/prefix"
version="$(sed -n 's/^#define MERVANT_VERSION_STRING "\(.*\)"/\1/p' "$source/include/mervant/mervant.h")"
major="${version%%.*}"

expect() {
  if [ "$1" != "$2" ]; then
    echo "$3: expected '$2', got '$1'"
    exit 1
  fi
}

case "$step" in
  prefix)
    rm -rf "$prefix"
    mervant_quietly cmake --install "$tree" --prefix "$prefix"
    for file in include/mervant/mervant.h include/mervant/mervant.hpp lib/cmake/mervant/mervantConfig.cmake \
                lib/cmake/mervant/mervantConfigVersion.cmake lib/pkgconfig/mervant.pc \
                share/man/man1/mervant.1.gz share/bash-completion/completions/mervant share/mervant/pascal/mervant.pas \
                share/mervant/pascal/mervant.ppu share/mervant/pascal/mervant.o share/doc/mervant/README.md \
                share/doc/mervant/routines.md share/doc/mervant/images/confirmation.png; do
      [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
    done
    expect "$(readlink "$prefix/lib/libmervant.so")" "libmervant.so.$major" "libmervant.so"
    expect "$(readlink "$prefix/lib/libmervant.so.$major")" "libmervant.so.$version" "libmervant.so.$major"
    expect "$(objdump -p "$prefix/lib/libmervant.so.$version" | sed -n 's/^ *SONAME *//p')" "libmervant.so.$major" SONAME
    expect "$("$prefix/bin/mervant" --version)" "mervant $version" "mervant --version"
    expect "$("$prefix/bin/mervant" BOOLSTR 1)" "TRUE" "mervant BOOLSTR 1"
    expect "$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --modversion mervant)" "$version" "pkg-config version"
    expect "$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --variable=prefix mervant)" "$prefix" "pkg-config prefix"
    expect "$(gzip -dc "$prefix/share/man/man1/mervant.1.gz" | sed -n 's/^\.TH MERVANT 1 "" "\(.*\)" .*/\1/p')" \
      "mervant $version" "man page version"
    # The man page points to the documents where this install put them, whatever the prefix.
    for document in $(gzip -dc "$prefix/share/man/man1/mervant.1.gz" | sed -n 's/^\.I \(\/.*\.md\)$/\1/p'); do
      [ "${document#"$prefix/"}" != "$document" ] && [ -f "$document" ] ||
        { echo "the man page points to $document, not to a document under $prefix"; exit 1; }
    done
    # The bash completion offers the routine names of the installed command.
    expect "$(PATH="$prefix/bin:$PATH" bash -c 'source "$1"; COMP_WORDS=(mervant BOOL); COMP_CWORD=1; _mervant;
      echo "${COMPREPLY[*]}"' completion "$prefix/share/bash-completion/completions/mervant")" BOOLSTR "completion of BOOL"
    # Nothing installed points back into the sources or the build tree.
    if grep -rlI -e "$source/include" -e "$source/src" "$prefix"; then
      echo "these installed files name the sources"
      exit 1
    fi
    for binary in "$prefix/bin/mervant" "$prefix/lib/libmervant.so.$version"; do
      if objdump -p "$binary" | grep -E 'RPATH|RUNPATH'; then
        echo "$binary keeps a search path"
        exit 1
      fi
    done
    echo "installed into $prefix"
    ;;
  find-package)
    build_with_cmake "$source" "$work/find-package" "$prefix" "$generator"
    ;;
  pkg-config)
    PKG_CONFIG_PATH="$prefix/lib/pkgconfig" build_with_pkg_config "$source" "$work/pkg-config"
    ;;
  after-run)
    # ./run builds the library and the command alone; their install must not need more.
    dir="$work/after-run"
    rm -rf "$dir"
    mervant_quietly cmake -S "$source" -B "$dir" -G "$generator"
    mervant_quietly cmake --build "$dir" --target mervant mervant_cli
    mervant_quietly cmake --install "$dir" --prefix "$dir/prefix"
    expect "$("$dir/prefix/bin/mervant" --version)" "mervant $version" "mervant --version"
    [ -f "$dir/prefix/share/man/man1/mervant.1.gz" ] || { echo "not installed: the man page"; exit 1; }
    echo "installed after building what ./run builds"
    ;;
  add-subdirectory)
    dir="$work/add-subdirectory"
    rm -rf "$dir"
    mervant_quietly cmake -S "$source/tests/install/subproject" -B "$dir" -G "$generator" -DMERVANT_SOURCE="$source" \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    mervant_quietly cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure
    ;;
  *)
    echo "unknown step $step"
    exit 2
    ;;
esac
