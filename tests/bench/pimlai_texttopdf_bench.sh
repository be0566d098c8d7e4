#!/usr/bin/env bash
# The CUPS filter pimlai-texttopdf against baselines measured in the same run:
#   - a 1,000-page report through the filter against pimlai-print -o of it (goal: at most 1.2);
#   - both against the stock CUPS text filter (texttopdf) on the same report in UTF-8, which
#     neither shapes Thai nor repairs columns (goal: at most 1.0), and the sizes of the PDF files;
#   - a huge report (1 GiB unless PIMLAI_BENCH_HUGE_MIB says otherwise) on standard input: peak
#     memory (goal: at most 64 MB) and time against cat of it;
#   - the time from SIGTERM (a job cancelled on the server) to the filter's end (goal: 0.5 s);
#   - as root: 20 jobs of 50 pages sent at once to one queue of a private cupsd with the filter
#     installed: all complete, in the order they were sent, and the filter's peak memory in each
#     (goal: at most 64 MB).
#
# Usage: tests/bench/pimlai_texttopdf_bench.sh [BUILD_DIR]
#   PIMLAI_BENCH_RUNS  timed runs of each command; the median is compared (default 3)
# The generated files go to a folder under $TMPDIR or /tmp and are deleted at the end.
# Exits 1 when a goal is missed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
filter=$build/tools/pimlai-texttopdf
print=$build/tools/pimlai-print
for program in "$filter" "$print"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 2; }
done
runs=${PIMLAI_BENCH_RUNS:-3}
huge_mib=${PIMLAI_BENCH_HUGE_MIB:-1024}
dir=$(mktemp -d "${TMPDIR:-/tmp}/pimlai-texttopdf.XXXXXX")
cupsd_pid=
cleanup() {
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
chmod 755 "$dir"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Elapsed seconds (to the microsecond: a 1,000-page job takes a fraction of a second) and peak
# memory in KiB of one run; its output to /dev/null.
measure() {
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f '%M' "$@" >/dev/null 2>"$dir/time" || true
    end=$(date +%s.%N)
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }') $(tail -1 "$dir/time")"
}
status=0
goal() { # name value limit unit
    local verdict=ok
    awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }' || { verdict=MISSED; status=1; }
    printf '%-52s %9.2f %s (goal <= %s) %s\n' "$1" "$2" "$4" "$3" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 0.001) b = 0.001; print a / b }'; }

# PAGES pages of 60 payroll rows in code page 874, a form feed after each.
report() {
    python3 - "$1" "$2" <<'PY'
import sys
row = b'0001   \xca\xc1\xaa\xd2\xc2 \xe3\xa8\xb4\xd5        \xba\xd1\xad\xaa\xd5        25,500.00\r\n'
page = row * 60 + b'\f'
with open(sys.argv[2], 'wb') as out:
    pages = int(sys.argv[1])
    block = page * 1000
    for _ in range(pages // 1000):
        out.write(block)
    out.write(page * (pages % 1000))
PY
}

echo "load average $(cut -d' ' -f1 /proc/loadavg); median of $runs runs"

thousand=$dir/thousand.out
report 1000 "$thousand"
declare -a f=() p=()
for ((i = 0; i < runs; ++i)); do
    read -r e _ < <(measure "$filter" 1 bench thousand 1 "" "$thousand")
    f+=("$e")
    read -r e _ < <(measure "$print" -o - "$thousand")
    p+=("$e")
done
filter_time=$(printf '%s\n' "${f[@]}" | median)
print_time=$(printf '%s\n' "${p[@]}" | median)
printf '%-52s %8.3fs\n' "1,000 pages: pimlai-print -o -" "$print_time" "1,000 pages: pimlai-texttopdf" "$filter_time"
goal "1,000 pages: filter against pimlai-print -o" "$(ratio "$filter_time" "$print_time")" 1.2 x

stock=/usr/lib/cups/filter/texttopdf
if [ -x "$stock" ]; then
    iconv -f CP874 -t UTF-8 "$thousand" >"$dir/thousand.txt"
    declare -a s=() o=() t=()
    for ((i = 0; i < runs; ++i)); do
        read -r e _ < <(measure "$stock" 1 bench thousand 1 "" "$dir/thousand.txt")
        s+=("$e")
        read -r e _ < <(measure "$print" -o - "$thousand")
        o+=("$e")
        read -r e _ < <(measure "$filter" 1 bench thousand 1 "" "$thousand")
        t+=("$e")
    done
    stock_time=$(printf '%s\n' "${s[@]}" | median)
    printf '%-52s %8.3fs\n' "1,000 pages in UTF-8: stock texttopdf" "$stock_time"
    goal "1,000 pages: pimlai-print -o against texttopdf" \
        "$(ratio "$(printf '%s\n' "${o[@]}" | median)" "$stock_time")" 1.0 x
    goal "1,000 pages: filter against texttopdf" \
        "$(ratio "$(printf '%s\n' "${t[@]}" | median)" "$stock_time")" 1.0 x
    "$stock" 1 bench thousand 1 "" "$dir/thousand.txt" >"$dir/stock.pdf" 2>/dev/null
    "$print" -o "$dir/ours.pdf" "$thousand"
    printf '%-52s %9.2f x (%d bytes against %d)\n' "1,000 pages: our PDF's size against texttopdf's" \
        "$(ratio "$(stat -c %s "$dir/ours.pdf")" "$(stat -c %s "$dir/stock.pdf")")" \
        "$(stat -c %s "$dir/ours.pdf")" "$(stat -c %s "$dir/stock.pdf")"
else
    echo "stock texttopdf: skipped (cups-filters is not installed)"
fi

# About 3,000 bytes a page.
huge=$dir/huge.out
report $((huge_mib * 1024 * 1024 / 3050)) "$huge"
read -r cat_time _ < <(measure cat "$huge")
/usr/bin/time -f '%e %M' "$filter" 2 bench huge 1 "" <"$huge" >/dev/null 2>"$dir/time" || true
read -r huge_time huge_peak < <(tail -1 "$dir/time")
rm -f "$huge"
printf '%-52s %8.3fs\n' "$huge_mib MiB: cat" "$cat_time" "$huge_mib MiB on standard input: filter" "$huge_time"
printf '%-52s %9.2f x\n' "$huge_mib MiB: filter against cat" "$(ratio "$huge_time" "$cat_time")"
goal "$huge_mib MiB on standard input: peak memory" "$(awk -v k="$huge_peak" 'BEGIN { print k / 1024 }')" 64 MB

# SIGTERM while the sheets of a 20,000-page report are drawn, at several moments.
long=$dir/long.out
report 20000 "$long"
worst=0
for delay in 0.5 1.5 3; do
    "$filter" 3 bench long 1 "" "$long" >/dev/null 2>/dev/null &
    pid=$!
    sleep "$delay"
    start=$(date +%s.%N)
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
    worst=$(awk -v a="$worst" -v b="$took" 'BEGIN { print (b > a) ? b : a }')
done
goal "SIGTERM to the filter's end, worst of 3" "$worst" 0.5 s

if [ "$(id -u)" -ne 0 ] || [ ! -x /usr/sbin/cupsd ]; then
    echo "20 jobs at once: skipped (needs root and cupsd for a private CUPS server)"
    exit $status
fi

# A private cupsd whose ServerBin holds the filter, wrapped to record its peak memory per job.
root=$dir/cups
mkdir -p "$root"/{spool,tmp,state,cache,log,out,peaks,serverbin/filter,datadir/mime}
chmod 1777 "$root/tmp" "$root/peaks"
chmod 755 "$root" "$root/out"
for e in /usr/lib/cups/*; do [ "$(basename "$e")" = filter ] || ln -s "$e" "$root/serverbin/"; done
for e in /usr/lib/cups/filter/*; do ln -s "$e" "$root/serverbin/filter/"; done
for e in /usr/share/cups/*; do [ "$(basename "$e")" = mime ] || ln -s "$e" "$root/datadir/"; done
for e in /usr/share/cups/mime/*; do ln -s "$e" "$root/datadir/mime/"; done
cp "$top/cups/pimlai.types" "$top/cups/pimlai.convs" "$root/datadir/mime/"
cp "$filter" "$root/serverbin/filter/pimlai-texttopdf.real"
cat >"$root/serverbin/filter/pimlai-texttopdf" <<SH
#!/bin/sh
exec /usr/bin/time -f %M -o "$root/peaks/\$1" "$root/serverbin/filter/pimlai-texttopdf.real" "\$@"
SH
chmod 755 "$root/serverbin/filter/pimlai-texttopdf"
cat >"$root/cups-files.conf" <<CONF
ServerRoot $root
RequestRoot $root/spool
TempDir $root/tmp
StateDir $root/state
CacheDir $root/cache
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
ServerBin $root/serverbin
DataDir $root/datadir
FileDevice Yes
SystemGroup root
CONF
cat >"$root/cupsd.conf" <<CONF
Listen $root/cups.sock
Browsing No
WebInterface No
MaxJobs 100
<Location />
</Location>
CONF
/usr/sbin/cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER=$root/cups.sock
for ((i = 0; i < 100; ++i)); do
    [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
    sleep 0.1
done
LC_ALL=C lpadmin -p bench -E -v "file://$root/out/printed.pdf" \
    -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null
fifty=$dir/fifty.out
report 50 "$fifty"
started=$(date +%s.%N)
for ((i = 1; i <= 20; ++i)); do
    lp -h "$CUPS_SERVER" -d bench -o document-format=application/vnd.pimlai-report -t "job $i" "$fifty" >/dev/null &
done
wait $(jobs -p | grep -v "^$cupsd_pid$") 2>/dev/null || true
for ((i = 0; i < 1200; ++i)); do
    [ "$(LC_ALL=C lpstat -W completed -o bench | wc -l)" -ge 20 ] && break
    sleep 0.5
done
took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
completed=$(LC_ALL=C lpstat -W completed -o bench | wc -l)
printf '%-52s %9d of 20 in %.1f s\n' "20 jobs of 50 pages at once: completed" "$completed" "$took"
[ "$completed" -eq 20 ] || { echo "MISSED: not every job completed"; status=1; }
# Jobs are numbered as they arrive; page_log holds them in the order they were printed, and each
# whole (50 pages).
order=$(awk '{ print $3 }' "$root/log/page_log" | uniq | tr '\n' ' ')
sorted=$(awk '{ print $3 }' "$root/log/page_log" | uniq | sort -n | tr '\n' ' ')
if [ "$order" = "$sorted" ]; then echo "printed in order of arrival: $order"; else
    echo "MISSED: printed out of order: $order"; status=1; fi
# Each job whole: as many sheets as pimlai-print makes of the report (its trailing form feed
# leaves an empty last page, printed as a sheet of its own). A line of the log is "printer user
# job [date time] page copies ..." or "... total sheets ...": the date holds a space, so what
# follows is found after the field that closes it.
"$print" -o "$dir/fifty.pdf" "$fifty"
sheets=$(pdfinfo "$dir/fifty.pdf" | awk '/^Pages:/ { print $2 }')
short=$(awk -v want="$sheets" '{ for (f = 4; f <= NF && $f !~ /\]$/; ++f); n[$3] += $(f + 2) }
    END { for (j in n) if (n[j] != want) print j }' "$root/log/page_log" | sort -n | tr '\n' ' ')
[ -z "$short" ] || { echo "MISSED: jobs without $sheets sheets: $short"; status=1; }
[ -n "$short" ] || echo "every job printed whole: $sheets sheets"
peak=$(cat "$root"/peaks/* | sort -n | tail -1)
goal "20 jobs: the filter's peak memory, largest" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" 64 MB
exit $status
