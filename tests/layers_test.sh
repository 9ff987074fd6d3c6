#!/usr/bin/env bash
# Nothing includes upward: platform, core, the text/number/date subsystems, files and windows, abi.
# A public header counts in the layer of what it declares; the C header only declares the types
# of the interface and counts as the lowest. Nor does a subsystem (strings, numbers, dates, files,
# windows) reach into another's internals: of another subsystem it includes only the one header
# that subsystem keeps for the others, shared.hpp. Prints each include that breaks a rule and fails
# if there is one.
set -euo pipefail
src="$1/src"
rank() {
  case "$1" in
    mervant/mervant.h) echo 0 ;;
    mervant/shortstring.hpp | mervant/frame.hpp) echo 1 ;;
    mervant/real48.hpp | mervant/numbers.hpp | mervant/strings.hpp | mervant/dates.hpp) echo 2 ;;
    mervant/*) echo 3 ;;
    platform) echo 0 ;;
    core) echo 1 ;;
    strings | numbers | dates) echo 2 ;;
    files | windows) echo 3 ;;
    abi) echo 4 ;;
    *) echo 9 ;;
  esac
}
subsystem() {
  case "$1" in
    strings | numbers | dates | files | windows) return 0 ;;
    *) return 1 ;;
  esac
}
status=0
while IFS= read -r file; do
  layer="${file#"$src"/}"
  layer="${layer%%/*}"
  while IFS= read -r included; do
    target="${included%%/*}"
    [ "$target" = mervant ] && target="$included"
    if [ "$(rank "$target")" -gt "$(rank "$layer")" ]; then
      echo "${file#"$1"/} includes $included, a layer above it"
      status=1
    elif subsystem "$layer" && subsystem "$target" && [ "$target" != "$layer" ] && [ "$included" != "$target/shared.hpp" ]; then
      echo "${file#"$1"/} includes $included, another subsystem's internals (only $target/shared.hpp is for the others)"
      status=1
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.[ch]pp')
exit $status
