#!/usr/bin/env bash
# The bash completion: completion_test.sh COMPLETION_SCRIPT MERVANT_COMMAND
# Each case sets the words of a command line as bash splits them (COMP_WORDBREAKS holds "=") and
# checks what _mervant offers for the last one.
set -uo pipefail  # no -e: a completion runs without it, and compgen fails when nothing matches
source "$1"
command="$2"
failures=0

# expect "WORD..." "OFFERED..." : the last word is the one completed.
expect() {
  local words=($1) wanted="$2"
  [[ "$1" == *" " ]] && words+=("")
  COMP_WORDS=("$command" "${words[@]}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _mervant
  local got="${COMPREPLY[*]:-}"
  if [ "$got" != "$wanted" ]; then
    echo "mervant $1| offers '$got', not '$wanted'" >&2
    failures=$((failures + 1))
  fi
}

expect "--toolkit =" "auto desktop terminal none"
expect "--toolkit = t" "terminal"
expect "--raw --toolkit = n" "none"
expect "--toolkit=d" "desktop"
expect "--tool" "--toolkit="
expect "--st" "--status"
expect "--r" "--raw --reference-json"
expect "STRD" "STRDEZ STRDATE"
expect "strda" "STRDATE"
expect "--raw STRDA" "STRDATE"
expect "--toolkit = none --status JAN" "JANEIN"
expect "--toolkit = none -- FILE_" "FILE_DEL FILE_COPY FILE_SIZE"
expect "--help DATES" "DATESTR"
expect "--help --" ""
expect "STRDATE 24" ""
expect "STRDATE " ""
[ "$(_mervant_routines | wc -l)" -eq 64 ] || { echo "not the 64 routines of --list" >&2; failures=$((failures + 1)); }
exit "$((failures != 0))"
