# bash completion for vantor. Commands and options come from the tool's own help texts.
_vantor()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local tool=${COMP_WORDS[0]} command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done

    if [[ -z ${command} ]]; then
        local commands
        commands=$("${tool}" --help 2>/dev/null | sed -n 's/^Commands: \([a-z, ]*\)\..*/\1/p' | tr -d ,)
        COMPREPLY=($(compgen -W "${commands} help -V --version --help" -- "${cur}"))
        return
    fi
    case ${prev} in
    -f | --file)
        COMPREPLY=($(compgen -f -- "${cur}"))
        return
        ;;
    --mode)
        COMPREPLY=($(compgen -W "interval point both" -- "${cur}"))
        return
        ;;
    --tz)
        COMPREPLY=($(compgen -W "$(cd /usr/share/zoneinfo 2>/dev/null && find . -type f -name '[A-Z]*' | sed 's|^\./||')" -- "${cur}"))
        return
        ;;
    --region | --location | --from | --days | --jobs | --at)
        return
        ;;
    esac
    if [[ ${command} == help ]]; then
        COMPREPLY=($(compgen -W "$("${tool}" --help 2>/dev/null | sed -n 's/^Commands: \([a-z, ]*\)\..*/\1/p' | tr -d ,)" -- "${cur}"))
    elif [[ ${cur} == -* ]]; then
        local options
        options=$("${tool}" help "${command}" 2>/dev/null | grep -o -- '^  -[-a-zA-Z]*\(, --[a-z]*\)\?' | tr -d ,)
        COMPREPLY=($(compgen -W "${options} --help" -- "${cur}"))
    elif [[ ${command} == jsonld ]]; then
        COMPREPLY=($(compgen -f -- "${cur}"))
    fi
}
complete -F _vantor vantor
