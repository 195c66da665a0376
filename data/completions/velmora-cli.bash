# bash completion for velmora-cli
_velmora_cli() {
  local cur prev
  _init_completion -s 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
  }
  case $prev in
    -l | --length | -c | --count | --custom) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--length= --count= --no-digits --no-lowercase --no-uppercase
      --no-symbols --latin1 --emoji --include-ambiguous --custom= --readout --help --version
      -l -c -h -V' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace 2>/dev/null
  fi
}
complete -F _velmora_cli velmora-cli
