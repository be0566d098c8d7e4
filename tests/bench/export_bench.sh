#!/usr/bin/env bash
# pimlai-print --export of a generated ledger listing, against baselines measured in the same run:
#   - CSV against `pimlai-print -t` of the same report (goal: at most 2);
#   - XLSX against libxlsxwriter alone writing the same cells in its constant-memory mode, without
#     reading any report (goal: at most 1.3: reading, cutting and number parsing add at most 30 %);
#   - the peak memory of both exports (goal: at most 64 MB) and its growth from a report a tenth
#     the size (flat: at most 1.25 times).
# The ledger holds ROWS records (default 1,250,000: about 100 MB, two sheets in the workbook).
#
# Usage: tests/bench/export_bench.sh [BUILD_DIR] [ROWS]
#   PIMLAI_BENCH_RUNS  timed runs of each command; the median is compared (default 3)
#   ROWS 16000000 makes a 1 GiB ledger (about 1,080 MB).
# The generated files go to a folder under $TMPDIR or /tmp and are deleted at the end.
# Exits 1 when a goal is missed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
rows=${2:-1250000}
tool=$build/tools/pimlai-print
ledger=$build/tests/bench/export_ledger
for program in "$tool" "$ledger"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 2; }
done
runs=${PIMLAI_BENCH_RUNS:-3}
dir=$(mktemp -d "${TMPDIR:-/tmp}/pimlai-export.XXXXXX")
trap 'rm -rf "$dir"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Elapsed seconds, peak memory in KiB and processor seconds (user and system) of one run, output
# to /dev/null. The processor time is shown beside the goals, which are on elapsed time: on a
# machine shared with other work it tells the load apart from the program.
measure() {
    /usr/bin/time -f '%e %M %U %S' "$@" >/dev/null 2>"$dir/time" || true
    tail -1 "$dir/time" | awk '{ print $1, $2, $3 + $4 }'
}

status=0
goal() { # name value limit unit
    local verdict=ok
    awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }' || { verdict=MISSED; status=1; }
    printf '%-48s %9.2f %s (goal <= %s) %s\n' "$1" "$2" "$4" "$3" "$verdict"
}

columns='code:1-5:text,name:8-29,date:30-41:date,debit:42-55:number,credit:56-69:number'
report=$dir/ledger.out
small=$dir/small.out
"$ledger" report "$report" "$rows"
"$ledger" report "$small" $((rows / 10))
cat "$report" >/dev/null

declare -A real peak cpu
for name in text csv xlsx baseline small-csv small-xlsx; do
    r=() p=() u=()
    for ((i = 0; i < runs; ++i)); do
        rm -f "$dir"/out.*
        case $name in
        text) set -- "$tool" -t "$report" ;;
        csv) set -- "$tool" --export "$dir/out.csv" --columns "$columns" --records '^\d{5} ' \
            --carry 'branch=^สาขา: (.+)$' "$report" ;;
        xlsx) set -- "$tool" --export "$dir/out.xlsx" --columns "$columns" --records '^\d{5} ' \
            --carry 'branch=^สาขา: (.+)$' "$report" ;;
        baseline) set -- "$ledger" xlsx "$dir/out.xlsx" "$rows" ;;
        small-csv) set -- "$tool" --export "$dir/out.csv" --columns "$columns" --records '^\d{5} ' \
            --carry 'branch=^สาขา: (.+)$' "$small" ;;
        small-xlsx) set -- "$tool" --export "$dir/out.xlsx" --columns "$columns" --records '^\d{5} ' \
            --carry 'branch=^สาขา: (.+)$' "$small" ;;
        esac
        read -r e m c < <(measure "$@")
        r+=("$e") p+=("$m") u+=("$c")
    done
    real[$name]=$(printf '%s\n' "${r[@]}" | median)
    cpu[$name]=$(printf '%s\n' "${u[@]}" | median)
    peak[$name]=$(printf '%s\n' "${p[@]}" | sort -n | tail -1)
done

echo "ledger of $rows records, $(($(stat -c %s "$report") / 1000000)) MB; median of $runs runs;" \
    "load average $(cut -d' ' -f1 /proc/loadavg)"
printf '%-34s %9s %10s %9s\n' "" elapsed "peak MB" "cpu s"
for name in text csv xlsx baseline small-csv small-xlsx; do
    case $name in
    text) label="pimlai-print -t" ;; csv) label="--export CSV" ;; xlsx) label="--export XLSX" ;;
    baseline) label="libxlsxwriter alone, same cells" ;;
    small-csv) label="--export CSV, a tenth" ;; small-xlsx) label="--export XLSX, a tenth" ;;
    esac
    printf '%-34s %9.2f %10.1f %9.2f\n' "$label" "${real[$name]}" \
        "$(awk -v m="${peak[$name]}" 'BEGIN { print m / 1024 }')" "${cpu[$name]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0) ? a / b : 0 }'; }
goal "CSV / pimlai-print -t" "$(ratio "${real[csv]}" "${real[text]}")" 2 x
printf '%-48s %9.2f x (processor time)\n' "  the same" "$(ratio "${cpu[csv]}" "${cpu[text]}")"
goal "XLSX / libxlsxwriter alone" "$(ratio "${real[xlsx]}" "${real[baseline]}")" 1.3 x
printf '%-48s %9.2f x (processor time)\n' "  the same" "$(ratio "${cpu[xlsx]}" "${cpu[baseline]}")"
goal "peak memory, CSV" "$(awk -v m="${peak[csv]}" 'BEGIN { print m / 1024 }')" 64 MB
goal "peak memory, XLSX" "$(awk -v m="${peak[xlsx]}" 'BEGIN { print m / 1024 }')" 64 MB
goal "peak memory growth, CSV (10x the report)" "$(ratio "${peak[csv]}" "${peak[small-csv]}")" 1.25 x
goal "peak memory growth, XLSX (10x the report)" "$(ratio "${peak[xlsx]}" "${peak[small-xlsx]}")" 1.25 x
exit $status
