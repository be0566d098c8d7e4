#!/usr/bin/env bash
# Hostile inputs and interrupts for pimlai-print, against baselines measured in the same run:
#   - 200 MB of form feeds (200 million pages): `pimlai-print -t -p 1` against `cat` of the file
#     (goal: at most 10), `pimlai-print -t` of every page against `cat` (goal: at most 30), and
#     the peak memory of both (goal: at most 450 MB); `-t -p LAST`, which must index every page
#     before the last one is found, for its peak memory (goal: at most 450 MB) and time;
#   - the time from SIGINT to the end of `pimlai-print -o` on a large job, at several moments of
#     the job: a report of many pages and one of a single 20 MB page (goal: at most 0.5 s).
#
# Usage: tests/bench/pimlai_print_limits.sh [BUILD_DIR]
#   PIMLAI_BENCH_RUNS  timed runs of each command; the median is compared (default 3)
# The generated files go to a folder under $TMPDIR or /tmp and are deleted at the end.
# Exits 1 when a goal is missed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
tool=$build/tools/pimlai-print
[ -x "$tool" ] || { echo "pimlai-print is not built: $tool" >&2; exit 2; }
runs=${PIMLAI_BENCH_RUNS:-3}
dir=$(mktemp -d "${TMPDIR:-/tmp}/pimlai-limits.XXXXXX")
trap 'rm -rf "$dir"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Elapsed seconds, processor seconds and peak memory in KiB of one run, output to /dev/null.
measure() { /usr/bin/time -f '%e %U %S %M' "$@" >/dev/null 2>"$dir/time" || true; tail -1 "$dir/time"; }

status=0
goal() { # name value limit unit
    local verdict=ok
    awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }' || { verdict=MISSED; status=1; }
    printf '%-44s %9.2f %s (goal <= %s) %s\n' "$1" "$2" "$4" "$3" "$verdict"
}

feeds=$dir/form-feeds.out
head -c 200000000 /dev/zero | tr '\0' '\f' >"$feeds"
cat "$feeds" >/dev/null

declare -A real cpu peak
for name in cat first all last; do
    r=() c=() p=()
    for ((i = 0; i < runs; ++i)); do
        case $name in
        cat) set -- cat "$feeds" ;;
        first) set -- "$tool" -t -p 1 "$feeds" ;;
        all) set -- "$tool" -t "$feeds" ;;
        last) set -- "$tool" -t -p 200000001 "$feeds" ;;
        esac
        read -r e u s m < <(measure "$@")
        r+=("$e") c+=("$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')") p+=("$m")
    done
    real[$name]=$(printf '%s\n' "${r[@]}" | median)
    cpu[$name]=$(printf '%s\n' "${c[@]}" | median)
    peak[$name]=$(printf '%s\n' "${p[@]}" | sort -n | tail -1)
done

echo "200 MB of form feeds; median of $runs runs; load average $(cut -d' ' -f1 /proc/loadavg)"
printf '%-30s %9s %10s %10s\n' "" elapsed processor "peak MB"
for name in cat first all last; do
    case $name in
    cat) label=cat ;; first) label="pimlai-print -t -p 1" ;; all) label="pimlai-print -t" ;;
    last) label="pimlai-print -t -p 200000001" ;;
    esac
    printf '%-30s %8.3fs %9.3fs %10.1f\n' "$label" "${real[$name]}" "${cpu[$name]}" \
        "$(awk -v k="${peak[$name]}" 'BEGIN { print k / 1024 }')"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 0.001) b = 0.001; print a / b }'; }
goal "-t -p 1 against cat, elapsed" "$(ratio "${real[first]}" "${real[cat]}")" 10 x
goal "-t of every page against cat, elapsed" "$(ratio "${real[all]}" "${real[cat]}")" 30 x
printf '%-44s %9.2f x (processor time, for a busy machine)\n' "-t -p 1 against cat, processor" \
    "$(ratio "${cpu[first]}" "${cpu[cat]}")"
printf '%-44s %9.2f x (processor time, for a busy machine)\n' "-t of every page against cat, processor" \
    "$(ratio "${cpu[all]}" "${cpu[cat]}")"
goal "peak memory of -t -p 1" "$(awk -v k="${peak[first]}" 'BEGIN { print k / 1024 }')" 450 MB
goal "peak memory of -t" "$(awk -v k="${peak[all]}" 'BEGIN { print k / 1024 }')" 450 MB
goal "peak memory of -t -p LAST (every page indexed)" \
    "$(awk -v k="${peak[last]}" 'BEGIN { print k / 1024 }')" 450 MB
printf '%-44s %9.2f x\n' "-t -p LAST against cat, elapsed" "$(ratio "${real[last]}" "${real[cat]}")"
rm -f "$feeds"

# Reports for the interrupts: 20,000 pages of 60 payroll rows, and the same rows with no form
# feed at all, one page of about 20 MB.
row=$'0001   \xca\xc1\xaa\xd2\xc2 \xe3\xa8\xb4\xd5          25,500.00\r\n'
page=$(for ((i = 0; i < 60; ++i)); do printf '%s' "$row"; done)
for ((i = 0; i < 400; ++i)); do printf '%s\f' "$page"; done >"$dir/block"
for ((i = 0; i < 50; ++i)); do cat "$dir/block"; done >"$dir/pages.out"
tr -d '\f' <"$dir/pages.out" >"$dir/one-page.out"
rm -f "$dir/block"

# Job control, so the background job takes SIGINT as a terminal would send it.
set -m
worst=0
echo
echo "SIGINT to the end of pimlai-print -o, by report and moment of the signal"
for report in pages one-page; do
    for delay in 0.5 2 5; do
        rm -f "$dir/out.pdf"
        "$tool" -o "$dir/out.pdf" "$dir/$report.out" 2>/dev/null &
        pid=$!
        sleep "$delay"
        if ! kill -0 "$pid" 2>/dev/null; then
            printf '  %-10s after %4ss: finished before the signal\n' "$report" "$delay"
            wait "$pid" || true
            continue
        fi
        start=$(date +%s.%N)
        kill -INT "$pid"
        wait "$pid" || true
        end=$(date +%s.%N)
        took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
        left=$(find "$dir" -maxdepth 1 -name '.pimlai-*' -o -maxdepth 1 -name 'out.pdf' | wc -l)
        printf '  %-10s after %4ss: stopped in %.3f s, %d file(s) left\n' "$report" "$delay" "$took" "$left"
        worst=$(awk -v a="$worst" -v b="$took" 'BEGIN { print (b > a) ? b : a }')
        [ "$left" -eq 0 ] || status=1
    done
done
goal "slowest stop after SIGINT" "$worst" 0.5 s
exit $status
