#!/usr/bin/env bash
# One enormous line against a long report, measured in the same run:
#   - `pimlai-print -o` of a report that is a single line of SIZE_MB megabytes (default 300) against
#     a 1,000-page report of the same rows: time per byte of the line over time per byte of the
#     pages (goal: at most 1.5), and the peak memory of the line (goal: at most 64 MB);
#   - `pimlai-print -t` of the line: peak memory (goal: at most 64 MB);
#   - SIGTERM to the end of `pimlai-print -o` on the line at several moments, the old target left
#     as it was (goal: at most 0.5 s).
#
# Usage: tests/bench/pimlai_print_long_line.sh [BUILD_DIR]
#   SIZE_MB  the length of the line in megabytes (default 300)
# The generated files go to a folder under $TMPDIR or /tmp and are deleted at the end.
# Exits 1 when a goal is missed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
tool=$build/tools/pimlai-print
[ -x "$tool" ] || { echo "pimlai-print is not built: $tool" >&2; exit 2; }
size_mb=${SIZE_MB:-300}
dir=$(mktemp -d "${TMPDIR:-/tmp}/pimlai-long-line.XXXXXX")
trap 'rm -rf "$dir"' EXIT

status=0
goal() { # name value limit unit
    local verdict=ok
    awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }' || { verdict=MISSED; status=1; }
    printf '%-52s %9.2f %s (goal <= %s) %s\n' "$1" "$2" "$4" "$3" "$verdict"
}
# Elapsed seconds, processor seconds and peak memory in KiB of one run.
measure() {
    /usr/bin/time -f '%e %U %S %M' "$@" >/dev/null 2>"$dir/time" || true
    tail -1 "$dir/time" | awk '{ print $1, $2 + $3, $4 }'
}

row=$'0001   \xca\xc1\xaa\xd2\xc2 \xe3\xa8\xb4\xd5          25,500.00\r\n'
page=$(for ((i = 0; i < 60; ++i)); do printf '%s' "$row"; done)
for ((i = 0; i < 1000; ++i)); do printf '%s\f' "$page"; done >"$dir/pages.out"
# The same rows without their line ends, repeated to the size asked for.
tr -d '\r\n\f' <"$dir/pages.out" >"$dir/block"
block=$(stat -c %s "$dir/block")
target=$((size_mb * 1000000))
: >"$dir/line.out"
while [ "$(stat -c %s "$dir/line.out")" -lt "$target" ]; do cat "$dir/block" >>"$dir/line.out"; done
truncate -s "$target" "$dir/line.out"
rm -f "$dir/block"
pages_bytes=$(stat -c %s "$dir/pages.out")
line_bytes=$(stat -c %s "$dir/line.out")

read -r pages_real pages_cpu pages_peak < <(measure "$tool" -o "$dir/pages.pdf" "$dir/pages.out")
read -r line_real line_cpu line_peak < <(measure "$tool" -o "$dir/line.pdf" "$dir/line.out")
read -r text_real text_cpu text_peak < <(measure "$tool" -t "$dir/line.out")
rm -f "$dir/pages.pdf" "$dir/line.pdf"

echo "1,000 pages ($pages_bytes bytes) against one line of $line_bytes bytes;" \
    "load average $(cut -d' ' -f1 /proc/loadavg)"
printf '%-30s %9s %10s %10s\n' "" elapsed processor "peak MB"
printf '%-30s %8.2fs %9.2fs %10.1f\n' "-o, 1,000 pages" "$pages_real" "$pages_cpu" \
    "$(awk -v k="$pages_peak" 'BEGIN { print k / 1024 }')"
printf '%-30s %8.2fs %9.2fs %10.1f\n' "-o, one line" "$line_real" "$line_cpu" \
    "$(awk -v k="$line_peak" 'BEGIN { print k / 1024 }')"
printf '%-30s %8.2fs %9.2fs %10.1f\n' "-t, one line" "$text_real" "$text_cpu" \
    "$(awk -v k="$text_peak" 'BEGIN { print k / 1024 }')"
per_byte() { awk -v a="$1" -v ab="$2" -v b="$3" -v bb="$4" 'BEGIN { if (b < 0.001) b = 0.001; print (a / ab) / (b / bb) }'; }
goal "-o time per byte, line against pages, elapsed" \
    "$(per_byte "$line_real" "$line_bytes" "$pages_real" "$pages_bytes")" 1.5 x
printf '%-52s %9.2f x (processor time, for a busy machine)\n' \
    "-o time per byte, line against pages, processor" \
    "$(per_byte "$line_cpu" "$line_bytes" "$pages_cpu" "$pages_bytes")"
goal "peak memory of -o, one line" "$(awk -v k="$line_peak" 'BEGIN { print k / 1024 }')" 64 MB
goal "peak memory of -t, one line" "$(awk -v k="$text_peak" 'BEGIN { print k / 1024 }')" 64 MB

echo
echo "SIGTERM to the end of pimlai-print -o on the line, by moment of the signal"
worst=0
for delay in 0.5 2 5; do
    printf 'old' >"$dir/out.pdf"
    "$tool" -o "$dir/out.pdf" "$dir/line.out" 2>/dev/null &
    pid=$!
    sleep "$delay"
    if ! kill -0 "$pid" 2>/dev/null; then
        printf '  after %4ss: finished before the signal\n' "$delay"
        wait "$pid" || true
        continue
    fi
    start=$(date +%s.%N)
    kill -TERM "$pid"
    wait "$pid" || true
    end=$(date +%s.%N)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    kept=$([ "$(cat "$dir/out.pdf")" = old ] && echo "target kept" || echo "TARGET CHANGED")
    [ "$kept" = "target kept" ] || status=1
    printf '  after %4ss: stopped in %.3f s, %s\n' "$delay" "$took" "$kept"
    worst=$(awk -v a="$worst" -v b="$took" 'BEGIN { print (b > a) ? b : a }')
done
goal "slowest stop after SIGTERM" "$worst" 0.5 s
exit $status
