#!/usr/bin/env bash
# Makes the Debian package of the build with cpack, as the README says, and checks its name,
# control fields and contents, and that apt can resolve what it depends on.
# Usage: check_package.sh BUILD_DIR OUTPUT_DIR VERSION
set -uo pipefail
build=$1 out=$2 version=$3

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$out"
trap 'rm -rf "$out"' EXIT
if ! log=$(cd "$build" && cpack -G DEB -B "$out" 2>&1); then
    echo "cpack failed:"
    echo "$log"
    exit 1
fi
package=$out/pimlai_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$package" ]; then
    echo "no $package; cpack made: $(ls "$out")"
    exit 1
fi

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = pimlai ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
for name in Section Priority Maintainer Description Homepage; do
    [ -n "$(field "$name")" ] || fail "no $name field"
done
# Each dependency as dpkg-shlibdeps names it: a package and a version it needs at least.
depends=$(field Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libcups2 libc6 libxlsxwriter4 \
    libpcre2-8-0 libharfbuzz-subset0 libthai0; do
    grep -qE "(^|, )$library \((>=|>>) [0-9][^)]*\)" <<<"$depends" \
        || fail "Depends lacks $library with a version: $depends"
done
recommends=$(field Recommends)
for name in fonts-tlwg-typo cups-client; do
    grep -qE "(^|, )$name(,|$)" <<<"$recommends" || fail "Recommends lacks $name: $recommends"
done

contents=$(dpkg-deb -c "$package" | awk '{ print $6 }')
files=(
    ./usr/bin/pimlai
    ./usr/bin/pimlai-print
    ./usr/libexec/pimlai/pimlai-print-pages
    ./usr/share/applications/pimlai.desktop
    ./usr/share/icons/hicolor/scalable/apps/pimlai.svg
    ./usr/share/mime/packages/pimlai.xml
    ./usr/share/man/man1/pimlai.1.gz
    ./usr/share/man/man1/pimlai-print.1.gz
    ./usr/share/bash-completion/completions/pimlai-print
    ./usr/share/pimlai/payroll.out
    ./usr/share/pimlai/payroll-utf8.out
    ./usr/lib/cups/filter/pimlai-texttopdf
    ./usr/share/cups/mime/pimlai.types
    ./usr/share/cups/mime/pimlai.convs
    ./usr/share/doc/pimlai/copyright
)
for file in "${files[@]}"; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
grep -qE '^\./usr/share/metainfo/[^/]+\.metainfo\.xml$' <<<"$contents" \
    || fail "the package lacks the AppStream data"
stray=$(grep -v '^\./usr/' <<<"$contents")
[ -z "$stray" ] || fail "files outside /usr: $stray"
# Executables stripped, as Debian ships them.
unpacked=$out/unpacked
dpkg-deb -x "$package" "$unpacked"
for program in usr/bin/pimlai usr/bin/pimlai-print usr/libexec/pimlai/pimlai-print-pages; do
    file "$unpacked/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

# The copyright file in the machine-readable format: its header, then a Files paragraph for
# everything with a Copyright and a License, each license with its text.
copyright=$unpacked/usr/share/doc/pimlai/copyright
if [ -f "$copyright" ]; then
    head -n 1 "$copyright" \
        | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        || fail "the copyright file does not name its format"
    grep -qx 'Upstream-Name: PIMLAI' "$copyright" || fail "the copyright file lacks Upstream-Name"
    grep -qE '^Upstream-Contact: .*<[^>]+@[^>]+>$' "$copyright" \
        || fail "the copyright file lacks an Upstream-Contact address"
    grep -A2 -x 'Files: \*' "$copyright" | grep -q '^Copyright: [0-9]' \
        || fail "the copyright file has no Files: * paragraph with a Copyright line"
    # Every License field is followed by its text: indented lines, in this file.
    licenses=$(awk '/^License: / { n++; getline; if ($0 ~ /^ [^ ]/) texts++ }
        END { print n + 0, texts + 0 }' "$copyright")
    read -r count texts <<<"$licenses"
    ((count > 0 && count == texts)) || fail "a License field without its text ($licenses)"
    ! grep -q '@[A-Z_]*@' "$copyright" || fail "the copyright file has a placeholder left"
    [ "$(stat -c %a "$copyright")" = 644 ] || fail "the copyright file is not mode 644"
fi

# What apt would do with it on this machine: every dependency must be known to it.
if command -v apt-get >/dev/null; then
    if ! plan=$(apt-get install -s --no-install-recommends "$package" 2>&1) \
        || ! grep -q '^Inst pimlai ' <<<"$plan"; then
        fail "apt-get cannot install the package: $plan"
    fi
fi

if ((failures)); then
    exit 1
fi
echo "$package as expected"
