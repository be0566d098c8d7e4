#!/usr/bin/env bash
# Sources the installed bash completion of pimlai-print into a bash with bash-completion loaded
# and checks what it offers on a few command lines.
# Usage: check_completion.sh COMPLETION_FILE
set -uo pipefail
completion=$1
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "bash-completion is not installed ($framework)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/reports/sub"
touch "$work/reports/payroll.out" "$work/reports/LEDGER.TXT" "$work/reports/notes.md" \
  "$work/reports/old.pdf" "$work/reports/gl.xlsx" "$work/reports/gl.csv"
# Saved export profiles.
mkdir -p "$work/config/pimlai/profiles"
touch "$work/config/pimlai/profiles/ledger.ini" "$work/config/pimlai/profiles/payroll.ini"
# A stand-in lpstat, so the queues do not depend on the machine's CUPS.
printf '#!/bin/sh\n[ "$1" = -e ] && printf "office\\nlab-2\\n"\n' >"$work/bin/lpstat"
chmod +x "$work/bin/lpstat"

# Completes LINE (the cursor at its end) and prints the candidates sorted, one a line.
complete_line() {
    PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/config" bash --norc --noprofile -c '
        source "$1" || exit 1
        source "$2" || exit 1
        # Only a completion that bash itself runs may change its options.
        compopt() { :; }
        cd "$3" || exit 1
        line=$4
        read -r -a COMP_WORDS <<<"$line"
        [[ $line == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        spec=$(complete -p pimlai-print) || exit 1
        func=${spec#*-F }
        func=${func%% *}
        "$func" pimlai-print "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' \
        _ "$framework" "$completion" "$work/reports" "$1"
}

failures=0
expect() {
    local line=$1 expected=$2 got
    got=$(complete_line "$line" | paste -sd' ')
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line' offers [$got], expected [$expected]"
        failures=$((failures + 1))
    fi
}

expect 'pimlai-print --pa' '--pages='
expect 'pimlai-print --l' '--landscape'
expect 'pimlai-print -c ' '1 2 3 none'
expect 'pimlai-print --compensation n' 'none'
expect 'pimlai-print -e ' 'auto cp874 utf-16 utf-8'
expect 'pimlai-print --encoding u' 'utf-16 utf-8'
expect 'pimlai-print --enc' '--encoding='
expect 'pimlai-print -P ' 'lab-2 office'
expect 'pimlai-print -t --printer o' 'office'
expect 'pimlai-print -l ' 'LEDGER.TXT payroll.out sub'
expect 'pimlai-print -l p' 'payroll.out'
expect 'pimlai-print -o ' 'old.pdf sub'
expect 'pimlai-print -s ' ''
expect 'pimlai-print --export ' 'gl.csv gl.xlsx sub'
expect 'pimlai-print --profile ' 'auto ledger payroll sub'
expect 'pimlai-print --columns ' 'auto'
expect 'pimlai-print --no' '--no-bom'

if ((failures)); then
    exit 1
fi
echo "all completions as expected"
