#!/usr/bin/env bash
# Times `pimlai-print -t --pages N-N` for the last page of a 1 GiB report against `cat` of the
# same file, in the same run, and prints the ratio. The goal is at most 1.5: the page scan is the
# only pass over the whole file and should cost little more than reading it. The same is timed
# for the report's UTF-8 twin (the same pages, a larger file), whose ratio to its own `cat` should
# be at most 1.2 times the code page 874 one; the twin is deleted at the end.
#
# Usage: tests/bench/pimlai_print_speed.sh [BUILD_DIR]
#   PIMLAI_BENCH_DIR       where the generated report is kept between runs (default $TMPDIR or /tmp)
#   PIMLAI_BENCH_SIZE_MIB  report size in MiB (default 1024)
#   PIMLAI_BENCH_RUNS      timed runs of each command; the median is compared (default 5)
# Exits 1 when the goal is missed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
tool=$build/tools/pimlai-print
[ -x "$tool" ] || { echo "pimlai-print is not built: $tool" >&2; exit 2; }

size_mib=${PIMLAI_BENCH_SIZE_MIB:-1024}
runs=${PIMLAI_BENCH_RUNS:-5}
dir=${PIMLAI_BENCH_DIR:-${TMPDIR:-/tmp}}/pimlai-bench
report=$dir/pimlai-print-report-${size_mib}MiB.out
mkdir -p "$dir"

# One page of a payroll-like report in code page 874: a heading, 58 rows with Thai names that
# carry vowel and tone marks, CR LF line ends, and the form feed that ends the page.
make_page() {
    local name=$'\xca\xc1\xca\xd2\xc2 \xe3\xa8\xb4\xd5' # a name with marks
    local dept=$'\xba\xd1\xad\xaa\xd5'
    printf '%-40s%40s\r\n\r\n' 'PAYROLL REPORT' 'PAGE'
    local row
    for row in $(seq 1 58); do
        printf '%04d   %-24s %-18s %12s.00\r\n' "$row" "$name" "$dept" "$((row * 1234))"
    done
    printf '\f'
}

if [ ! -s "$report" ] || [ ! -s "$report.pages" ]; then
    echo "Generating a ${size_mib} MiB report in $report ..." >&2
    rm -f "$report" "$report.pages"
    make_page >"$dir/page"
    # Double the page up to 1 MiB, then repeat that block.
    cp "$dir/page" "$dir/block"
    while [ "$(stat -c %s "$dir/block")" -lt $((1024 * 1024)) ]; do
        cat "$dir/block" "$dir/block" >"$dir/block.next"
        mv "$dir/block.next" "$dir/block"
    done
    block_pages=$(($(stat -c %s "$dir/block") / $(stat -c %s "$dir/page")))
    blocks=$(((size_mib * 1024 * 1024) / $(stat -c %s "$dir/block")))
    for ((i = 0; i < blocks; ++i)); do cat "$dir/block"; done >"$report.part"
    # A last page with text and no form feed after it, as reports usually end.
    make_page | head -c -1 >>"$report.part"
    echo $((blocks * block_pages + 1)) >"$report.pages"
    mv "$report.part" "$report"
    rm -f "$dir/page" "$dir/block"
fi
last=$(cat "$report.pages")

# The UTF-8 twin: the page above holds only Thai letters and ASCII, which TIS-620 and code page
# 874 share.
twin=$dir/pimlai-print-report-${size_mib}MiB-utf8.out
trap 'rm -f "$twin" "$twin.part"' EXIT
iconv -f TIS-620 -t UTF-8 "$report" >"$twin.part"
mv "$twin.part" "$twin"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Both read the file from the page cache: warm it first, and check the tool really finds the page.
cat "$report" "$twin" >/dev/null
lines=$("$tool" -t --pages "$last-$last" "$report" | wc -l)
[ "$lines" -eq 60 ] || { echo "pimlai-print wrote $lines lines for page $last, expected 60" >&2; exit 2; }
cmp -s <("$tool" -t --pages "$last-$last" "$report") <("$tool" -t --pages "$last-$last" "$twin") \
    || { echo "pimlai-print wrote another page $last for the UTF-8 twin" >&2; exit 2; }

# Elapsed time is the goal; processor time (user + system) is printed beside it because it
# holds still on a busy machine, where waiting for a processor swells the elapsed times.
TIMEFORMAT='%R %U %S'
timed() { { time "$@" >/dev/null 2>&1; } 2>&1; }
cat_real=() cat_cpu=() tool_real=() tool_cpu=()
twin_cat_real=() twin_cat_cpu=() twin_tool_real=() twin_tool_cpu=()
cpu() { awk -v u="$1" -v s="$2" 'BEGIN { print u + s }'; }
for ((i = 0; i < runs; ++i)); do
    read -r real user sys < <(timed cat "$report")
    cat_real+=("$real") cat_cpu+=("$(cpu "$user" "$sys")")
    read -r real user sys < <(timed "$tool" -t --pages "$last-$last" "$report")
    tool_real+=("$real") tool_cpu+=("$(cpu "$user" "$sys")")
    read -r real user sys < <(timed cat "$twin")
    twin_cat_real+=("$real") twin_cat_cpu+=("$(cpu "$user" "$sys")")
    read -r real user sys < <(timed "$tool" -t --pages "$last-$last" "$twin")
    twin_tool_real+=("$real") twin_tool_cpu+=("$(cpu "$user" "$sys")")
done
m() { printf '%s\n' "$@" | median; }

awk -v cr="$(m "${cat_real[@]}")" -v cc="$(m "${cat_cpu[@]}")" \
    -v tr="$(m "${tool_real[@]}")" -v tc="$(m "${tool_cpu[@]}")" \
    -v ucr="$(m "${twin_cat_real[@]}")" -v ucc="$(m "${twin_cat_cpu[@]}")" \
    -v utr="$(m "${twin_tool_real[@]}")" -v utc="$(m "${twin_tool_cpu[@]}")" \
    -v twin_mib="$(($(stat -c %s "$twin") / 1024 / 1024))" \
    -v mib="$size_mib" -v pages="$last" -v runs="$runs" -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    printf "report: %d MiB, %d pages; median of %d runs; load average %s\n", mib, pages, runs, load
    printf "%-40s %8s %10s\n", "", "elapsed", "processor"
    printf "%-40s %7.3fs %9.3fs\n", "cat", cr, cc
    printf "%-40s %7.3fs %9.3fs\n", "pimlai-print -t --pages N-N", tr, tc
    printf "ratio: %.2f elapsed (goal <= 1.50), %.2f processor\n", tr / cr, tc / cc
    printf "UTF-8 twin: %d MiB, the same pages\n", twin_mib
    printf "%-40s %7.3fs %9.3fs\n", "cat of the twin", ucr, ucc
    printf "%-40s %7.3fs %9.3fs\n", "pimlai-print -t --pages N-N of the twin", utr, utc
    printf "ratio: %.2f elapsed, %.2f processor; against the code page 874 ratio: %.2f elapsed " \
        "(goal <= 1.20), %.2f processor\n", utr / ucr, utc / ucc, (utr / ucr) / (tr / cr),
        (utc / ucc) / (tc / cc)
    exit (tr / cr <= 1.5 && (utr / ucr) / (tr / cr) <= 1.2) ? 0 : 1
}'
