# Bash completion for the mervant command: its options, and the routine names of `mervant --list`.
_mervant() {
  local current="${COMP_WORDS[COMP_CWORD]}" first=1
  [ "${COMP_WORDS[1]}" = --raw ] && first=2
  [ "$COMP_CWORD" -eq "$first" ] || return 0
  local names
  names="$("${COMP_WORDS[0]}" --list 2>/dev/null | cut -f2 | tail -n +2)"
  COMPREPLY=($(compgen -W "--raw --toolkit=auto --toolkit=desktop --toolkit=terminal --toolkit=none --batch --list --help --version $names" -- "$current"))
}
complete -F _mervant mervant
