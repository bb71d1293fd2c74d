
# The completion function, reading the lists above (bash-completion's helpers).
_brimvale() {
    local cur prev words cword
    _init_completion -n = || return

    # The command, once one is given (a word that is not an option's value).
    local command=tool i
    for ((i = 1; i < cword; i++)); do
        if [[ " $_brimvale_commands " == *" ${words[i]} "* && " $_brimvale_takes_value " != *" ${words[i - 1]} "* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ " $_brimvale_takes_value " == *" $prev "* ]]; then
        if [[ " $_brimvale_file_options " == *" $prev "* ]]; then
            _filedir
        elif [[ -n ${_brimvale_option_choices[$prev]:-} ]]; then
            mapfile -t COMPREPLY < <(compgen -W "${_brimvale_option_choices[$prev]}" -- "$cur")
        elif [[ $prev == --set || $prev == --animate ]]; then
            _brimvale_parameter "$prev"
        fi
        return 0
    fi
    local list=_brimvale_options_$command
    [[ $command == tool && $cur != -* ]] && list=_brimvale_commands
    mapfile -t COMPREPLY < <(compgen -W "${!list}" -- "$cur")
}

# NAME= after --set and --animate, and after --set NAME= a popup's choices.
# Names and choices match in any case, as the tool takes them; a name with
# blanks completes escaped, or inside the quote it was begun with.
_brimvale_parameter() {
    local typed=$cur quote=
    if [[ $typed == [\"\']* ]]; then
        quote=${typed:0:1}
        typed=${typed:1}
    else
        typed=${typed//\\/}
    fi
    local -a candidates=()
    local candidate keep=
    if [[ $typed == *=* ]]; then
        [[ $1 == --set ]] || return 0
        local name=${typed%%=*}
        local choices=${_brimvale_popup_choices[${name,,}]:-}
        local IFS='|'
        for candidate in $choices; do candidates+=("$name=$candidate"); done
        unset IFS
        # Unquoted, readline replaces only the text after the = (a word break).
        [[ -z $quote && $COMP_WORDBREAKS == *=* ]] && keep=value
    else
        for candidate in "${_brimvale_params[@]}"; do candidates+=("$candidate="); done
        compopt -o nospace 2>/dev/null
    fi
    COMPREPLY=()
    for candidate in "${candidates[@]}"; do
        [[ ${candidate,,} == "${typed,,}"* ]] || continue
        [[ $keep == value ]] && candidate=${candidate#*=}
        if [[ -n $quote ]]; then
            COMPREPLY+=("$quote$candidate")
        else
            COMPREPLY+=("$(printf '%q' "$candidate")")
        fi
    done
}
complete -F _brimvale brimvale
