# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

# bash completion for fumikazo (the window) and fumikazo-count (the counter): their options and
# the values those take. Installed once per program name in bash-completion's folder, where it is
# loaded the first time either name is completed.

_fumikazo() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
    --days)
        COMPREPLY=($(compgen -W '1 7 30 365' -- "$cur"))
        return
        ;;
    --file)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help --version --history --json --days --file' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}

_fumikazo_count() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
    --format)
        # The page formats of the window's menu.
        COMPREPLY=($(compgen -W '42x34 42x17 20x20 40x34 40x32 40x16' -- "$cur"))
        return
        ;;
    --paper)
        COMPREPLY=($(compgen -W 'A4 B5' -- "$cur"))
        return
        ;;
    --notation)
        COMPREPLY=($(compgen -W 'aozora aozora-annotated kakuyomu narou pixiv' -- "$cur"))
        return
        ;;
    --range-unit)
        COMPREPLY=($(compgen -W 'pages sheets400 characters' -- "$cur"))
        return
        ;;
    --kinsoku | --previous | --range | --template)
        # Free text: nothing to offer.
        return
        ;;
    --pdf)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -X '!*.pdf' -- "$cur") $(compgen -d -- "$cur"))
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--format --kinsoku --keep-ruby --notation --previous --range --range-unit --json
            --template --total --chapter-break --watch --pdf --horizontal --paper --landscape --portrait --no-grid
            -h --help --version' -- "$cur"))
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _fumikazo fumikazo
complete -F _fumikazo_count fumikazo-count
