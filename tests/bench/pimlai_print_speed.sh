#!/usr/bin/env bash
# Times `pimlai-print -t --pages N-N` for the last page of a 1 GiB report against `cat` of the
# same file, in the same run, and prints the ratio. The goal is at most 1.5: the page scan is the
# only pass over the whole file and should cost little more than reading it.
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

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Both read the file from the page cache: warm it first, and check the tool really finds the page.
cat "$report" >/dev/null
lines=$("$tool" -t --pages "$last-$last" "$report" | wc -l)
[ "$lines" -eq 60 ] || { echo "pimlai-print wrote $lines lines for page $last, expected 60" >&2; exit 2; }

# Elapsed time is the goal; processor time (user + system) is printed beside it because it
# holds still on a busy machine, where waiting for a processor swells the elapsed times.
TIMEFORMAT='%R %U %S'
timed() { { time "$@" >/dev/null 2>&1; } 2>&1; }
cat_real=() cat_cpu=() tool_real=() tool_cpu=()
for ((i = 0; i < runs; ++i)); do
    read -r real user sys < <(timed cat "$report")
    cat_real+=("$real") cat_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")
    read -r real user sys < <(timed "$tool" -t --pages "$last-$last" "$report")
    tool_real+=("$real") tool_cpu+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")
done
m() { printf '%s\n' "$@" | median; }

awk -v cr="$(m "${cat_real[@]}")" -v cc="$(m "${cat_cpu[@]}")" \
    -v tr="$(m "${tool_real[@]}")" -v tc="$(m "${tool_cpu[@]}")" \
    -v mib="$size_mib" -v pages="$last" -v runs="$runs" -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    printf "report: %d MiB, %d pages; median of %d runs; load average %s\n", mib, pages, runs, load
    printf "%-30s %8s %10s\n", "", "elapsed", "processor"
    printf "%-30s %7.3fs %9.3fs\n", "cat", cr, cc
    printf "%-30s %7.3fs %9.3fs\n", "pimlai-print -t --pages N-N", tr, tc
    printf "ratio: %.2f elapsed (goal <= 1.50), %.2f processor\n", tr / cr, tc / cc
    exit tr / cr <= 1.5 ? 0 : 1
}'
