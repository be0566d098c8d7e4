#!/usr/bin/env bash
# Installs the build into an empty prefix and checks what a desktop, a shell and a software
# centre find there: every file in its place, the desktop entry, AppStream data and MIME type as
# their own tools read them, manual pages that render without a warning, and a completion and a
# manual page that know every option pimlai-print has.
# Usage: check_install.sh BUILD_DIR PREFIX SAMPLE SAMPLE_UTF8 COMPLETION_CHECK
set -uo pipefail
build=$1 prefix=$2 sample=$3 sample_utf8=$4 completion_check=$5

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$prefix"
trap 'rm -rf "$prefix"' EXIT
if ! output=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
    echo "cmake --install failed:"
    echo "$output"
    exit 1
fi

metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null | head -n 1)
files=(
    bin/pimlai
    bin/pimlai-print
    libexec/pimlai/pimlai-print-pages
    share/applications/pimlai.desktop
    share/icons/hicolor/scalable/apps/pimlai.svg
    share/mime/packages/pimlai.xml
    share/man/man1/pimlai.1.gz
    share/man/man1/pimlai-print.1.gz
    share/bash-completion/completions/pimlai-print
    share/pimlai/payroll.out
    share/pimlai/payroll-utf8.out
    lib/cups/filter/pimlai-texttopdf
    share/cups/mime/pimlai.types
    share/cups/mime/pimlai.convs
)
for file in "${files[@]}"; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ -n "$metainfo" ] || fail "no AppStream file under share/metainfo"
cmp -s "$sample" "$prefix/share/pimlai/payroll.out" \
    || fail "the installed sample report differs from samples/payroll.out"
cmp -s "$sample_utf8" "$prefix/share/pimlai/payroll-utf8.out" \
    || fail "the installed UTF-8 sample report differs from samples/payroll-utf8.out"

# The desktop entry, with no hint either.
if out=$(desktop-file-validate "$prefix/share/applications/pimlai.desktop" 2>&1); [ -n "$out" ]; then
    fail "desktop-file-validate: $out"
fi
for key in 'MimeType=.*text/x-pimlai-report;' 'Name\[th\]=.' 'Comment\[th\]=.'; do
    grep -q "^$key" "$prefix/share/applications/pimlai.desktop" \
        || fail "the desktop entry has no line $key"
done

# AppStream data, as a software centre's tools read it.
if [ -n "$metainfo" ]; then
    out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) \
        || fail "appstreamcli validate: $out"
    grep -q '<launchable type="desktop-id">pimlai.desktop</launchable>' "$metainfo" \
        || fail "the AppStream data does not launch pimlai.desktop"
fi

# The MIME type, compiled as update-mime-database compiles it for file managers.
mime=$prefix/share/mime
if out=$(update-mime-database "$mime" 2>&1); then
    grep -qx '50:text/x-pimlai-report:\*\.out' "$mime/globs2" \
        || fail "globs2 does not map *.out to text/x-pimlai-report: $(cat "$mime/globs2")"
    grep -qx 'text/x-pimlai-report text/plain' "$mime/subclasses" \
        || fail "text/x-pimlai-report is not a subclass of text/plain"
else
    fail "update-mime-database: $out"
fi

# Manual pages: groff reports every warning, man renders them as a reader sees them.
for page in pimlai pimlai-print; do
    file=$prefix/share/man/man1/$page.1.gz
    [ -e "$file" ] || continue
    if out=$(zcat "$file" | groff -man -Tutf8 -ww -z 2>&1); [ -n "$out" ]; then
        fail "groff warns about $page.1: $out"
    fi
    text=$(MANWIDTH=80 man -l "$file" 2>/dev/null | col -b)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
        grep -qx "$section" <<<"$text" || fail "$page.1 has no $section section"
    done
    [ "$page" = pimlai-print ] && print_page=$text
done
for variable in SystemRoot CUPS_SERVER PRINTER LPDEST; do
    grep -q "$variable" <<<"${print_page-}$(zcat "$prefix/share/man/man1/pimlai.1.gz")" \
        || fail "the manual pages do not explain $variable"
done

# Every option pimlai-print knows is in its manual page and its completion.
help=$("$prefix/bin/pimlai-print" --help) || fail "pimlai-print --help failed"
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[ -n "$options" ] || fail "pimlai-print --help lists no option"
completion=$prefix/share/bash-completion/completions/pimlai-print
for option in $options; do
    grep -q -- "$option" <<<"${print_page-}" || fail "pimlai-print.1 does not describe $option"
    grep -q -- "$option" "$completion" || fail "the completion does not offer $option"
done

"$completion_check" "$completion" || fail "the installed completion"

if ((failures)); then
    exit 1
fi
echo "installed layout as expected"
