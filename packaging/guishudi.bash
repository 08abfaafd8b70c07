# bash completion for guishudi-cli and guishudi: the commands, the query
# modes, the options and their values, and files or directories where an
# operand or an option takes one.

_guishudi_cli() {
  local cur prev words cword
  _init_completion || return

  local common="--dir --raw --help --version"
  case ${prev} in
    --dir)
      _filedir -d
      return
      ;;
    --report)
      _filedir
      return
      ;;
    --format)
      # export table writes csv, tsv or xlsx; a query answers in any of the five.
      local formats="json csv tsv xlsx text"
      [[ " ${words[*]} " == *" export "* ]] && formats="csv tsv xlsx"
      mapfile -t COMPREPLY < <(compgen -W "${formats}" -- "${cur}")
      return
      ;;
    --encoding)
      mapfile -t COMPREPLY < <(compgen -W "utf-8 gbk" -- "${cur}")
      return
      ;;
    --column)
      return
      ;;
  esac

  # The command and its operands so far: the words that are neither options
  # nor an option's value.
  local i command="" operands=()
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --dir | --report | --format | --encoding | --column) ((i++)) ;;
      --) ;;
      -?*) ;;
      *)
        if [[ -z ${command} ]]; then
          command=${words[i]}
        else
          operands+=("${words[i]}")
        fi
        ;;
    esac
  done

  local options="" words_here=""
  case ${command} in
    "")
      words_here="query convert import export"
      ;;
    query)
      options="--loose --format --encoding --column --skip-header --"
      if ((${#operands[@]} == 0)); then
        words_here="mobile place postcode areacode"
      elif ((${#operands[@]} == 1)); then
        words_here="-"
      fi
      ;;
    convert) ;;
    import)
      options="--force --report"
      if ((${#operands[@]} == 0)) && [[ ${cur} != -* ]]; then
        _filedir
        return
      fi
      ;;
    export)
      options="--force"
      [[ ${operands[0]-} == table ]] && options="--force --format"
      if ((${#operands[@]} == 0)); then
        words_here="sources phone.dat table"
      elif ((${#operands[@]} == 1)) && [[ ${cur} != -* ]]; then
        if [[ ${operands[0]} == sources ]]; then
          _filedir -d
        else
          _filedir
        fi
        return
      fi
      ;;
  esac
  if [[ ${cur} == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${common} ${options}" -- "${cur}")
  else
    mapfile -t COMPREPLY < <(compgen -W "${words_here}" -- "${cur}")
  fi
}
complete -F _guishudi_cli guishudi-cli

_guishudi() {
  local cur prev words cword
  _init_completion || return
  mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "${cur}")
}
complete -F _guishudi guishudi
