# Bash completion for the mervant command: its options, the toolkit names after --toolkit=, and
# the routine names of `mervant --list` after any options and after --help.
_mervant_routines() {
  "${COMP_WORDS[0]}" --list 2>/dev/null | cut -f2 | tail -n +2
}

_mervant() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD - 1]:-}"
  local toolkits="auto desktop terminal none"
  local options="--raw --status --toolkit= --batch --list --help --version --reference-json --"
  COMPREPLY=()

  # Bash splits --toolkit=NAME at the "=" (it is in COMP_WORDBREAKS): "--toolkit" "=" "NAME".
  if [ "$cur" = "=" ] && [ "$prev" = "--toolkit" ]; then
    COMPREPLY=($toolkits)
    return 0
  fi
  if [ "$prev" = "=" ] && [ "${COMP_WORDS[COMP_CWORD - 2]:-}" = "--toolkit" ]; then
    COMPREPLY=($(compgen -W "$toolkits" -- "$cur"))
    return 0
  fi
  # Where "=" does not split words, the option and its value are one word.
  if [[ "$cur" == --toolkit=* ]]; then
    COMPREPLY=($(compgen -W "$toolkits" -- "${cur#--toolkit=}"))
    return 0
  fi

  # The words before this one: options only, up to the routine's name (or --help's name).
  local i=1 word help=0
  while [ "$i" -lt "$COMP_CWORD" ]; do
    word="${COMP_WORDS[i]}"
    case "$word" in
      --toolkit)
        # "=" and the toolkit's name follow as words of their own.
        [ "${COMP_WORDS[i + 1]:-}" = "=" ] && i=$((i + 2))
        ;;
      --help | -h) help=1 ;;
      --) ;;
      -*) ;;
      *) return 0 ;;  # the routine's name is there: its arguments are the user's own
    esac
    i=$((i + 1))
  done

  if [[ "$cur" == -* ]] && [ "$help" -eq 0 ]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    # --toolkit= waits for its value: no blank after it.
    if [ "${#COMPREPLY[@]}" -eq 1 ] && [ "${COMPREPLY[0]}" = "--toolkit=" ]; then
      compopt -o nospace 2>/dev/null || true
    fi
    return 0
  fi
  COMPREPLY=($(compgen -W "$(_mervant_routines)" -- "$(printf '%s' "$cur" | tr '[:lower:]' '[:upper:]')"))
  return 0
}
complete -F _mervant mervant
