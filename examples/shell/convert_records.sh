#!/usr/bin/env bash
# Converts a file of stored records (article;six-byte real in hex;day number) into a readable list,
# the amount in German form and the date, with one run of `mervant --batch`:
#   convert_records.sh records.txt
# The command is $MERVANT when set, else the mervant on the PATH, else the one that
# `cmake --install build --prefix ~/.local` put in ~/.local/bin, else the one ./run built.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $(basename "$0") RECORDS-FILE   (lines of article;six-byte real in hex;day number)" >&2
  exit 2
fi
find_mervant() {
  local built
  built="$(dirname "$0")/../../build/cli/mervant"
  if [ -n "${MERVANT:-}" ]; then
    printf '%s\n' "$MERVANT"
  elif command -v mervant >/dev/null; then
    command -v mervant
  elif [ -x "$HOME/.local/bin/mervant" ]; then
    printf '%s\n' "$HOME/.local/bin/mervant"
  elif [ -x "$built" ]; then
    printf '%s\n' "$built"
  else
    echo "$(basename "$0"): the mervant command is not installed: install it (cmake --install build, or the" \
      "Debian package mervant), or name it: MERVANT=/path/to/mervant $0 $1" >&2
    return 1
  fi
}
mervant="$(find_mervant "$@")"
records="$(grep -v '^#' "$1")"

# Two calls a record, one answer line each.
status=0
answers="$(while IFS=';' read -r article price day; do
  printf 'FORMDEZSTR %s 12 2\nDATESTR %s\n' "$price" "$day"
done <<<"$records" | "$mervant" --batch)" || status=$?

paste -d ';' <(cut -d ';' -f 1 <<<"$records") <(paste -d ';' - - <<<"$answers") |
  while IFS=';' read -r article amount date; do
    printf '%-14s %s  %s\n' "$article" "$amount" "${date:-(no date)}"
  done
exit "$status"
