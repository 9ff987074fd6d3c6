#!/usr/bin/env bash
# Nothing includes upward: platform, core, the text/number/date subsystems, files and windows, abi.
# A public header counts in the layer of what it declares; the C header only declares the types
# of the interface and counts as the lowest. Prints each include that reaches a higher layer and
# fails if there is one.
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
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.[ch]pp')
exit $status
