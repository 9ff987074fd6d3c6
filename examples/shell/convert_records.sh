#!/usr/bin/env bash
# Converts a file of stored records (article;six-byte real in hex;day number) into a readable list,
# the amount in German form and the date, with one run of `mervant --batch`:
#   convert_records.sh records.txt
# MERVANT names the command when it is not the mervant on the PATH.
set -euo pipefail
mervant="${MERVANT:-mervant}"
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
