#!/usr/bin/env bash
# query_bench of this build against query_bench of another (the build before a change), by turns:
# statement by statement each binary runs it alone (medians of its runs after a first one), the two
# taking turns at going first, on the same kept files. Per statement it prints the medians over the
# rounds of each build's layer time, the median of the rounds' ratios this build / the other, and
# of this build's layer / best plain plan.
# Usage: bench/query_bench_turns.sh THIS OTHER FOLDER [--rounds N] [--repeats N] [--only TEXT]
#                                   [--statements query|other|all] [--cpu N]
#   THIS, OTHER: the two query_bench binaries; FOLDER: the files both use as they are (generate
#   them first with THIS: query_bench --folder FOLDER --repeats 0 --only negative);
#   --cpu runs both on that processor only: on a shared machine one process of a binary can run a
#   tenth slower than the next, less so where each runs where the other ran.
set -euo pipefail

if [ $# -lt 3 ]; then
    sed -n '2,12p' "$0" >&2
    exit 2
fi
this=$1 other=$2 folder=$3
shift 3
rounds=3 repeats=5 only= statements=all pin=()
while [ $# -gt 0 ]; do
    case $1 in
        --rounds) rounds=$2; shift 2 ;;
        --repeats) repeats=$2; shift 2 ;;
        --only) only=$2; shift 2 ;;
        --statements) statements=$2; shift 2 ;;
        --cpu) pin=(taskset -c "$2"); shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

# The line of one statement in a query_bench table: its layer and best plain plan times.
times_of() {  # binary set name -> "layer best", or "- -" when the run failed
    local out
    out=$("${pin[@]}" "$1" --folder "$folder" --as-is --statements "$2" --only "$3" --repeats "$repeats" 2>&1) || true
    awk -v name="$3" '
        { n = substr($0, 1, 40); sub(/ +$/, "", n) }
        n == name { split(substr($0, 41), f, " "); print f[2], f[5]; found = 1; exit }
        END { if (!found) print "- -" }' <<<"$out"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "$(date '+%F %T') load: $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds, medians of $repeats runs each${pin[*]:+, on processor ${pin[2]}}"
sets=()
[ "$statements" != other ] && sets+=(query)
[ "$statements" != query ] && sets+=(other)
printf '%-40s %10s %10s %10s %10s\n' statement "this ms" "other ms" this/other this/best
for set in "${sets[@]}"; do
    while IFS= read -r name; do
        [ -n "$only" ] && [[ $name != *"$only"* ]] && continue
        thisTimes=() otherTimes=() ratios=() bests=()
        for ((r = 0; r < rounds; r++)); do
            if ((r % 2 == 0)); then
                read -r tl tb < <(times_of "$this" "$set" "$name")
                read -r ol _ < <(times_of "$other" "$set" "$name")
            else
                read -r ol _ < <(times_of "$other" "$set" "$name")
                read -r tl tb < <(times_of "$this" "$set" "$name")
            fi
            [ "$tl" = - ] || [ "$ol" = - ] && continue
            thisTimes+=("$tl") otherTimes+=("$ol")
            ratios+=("$(awk -v a="$tl" -v b="$ol" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }')")
            bests+=("$(awk -v a="$tl" -v b="$tb" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 0) }')")
        done
        if [ ${#ratios[@]} -eq 0 ]; then
            printf '%-40s %s\n' "$name" "failed (run it alone to see why)"
            continue
        fi
        printf '%-40s %10s %10s %10.2f %10.2f\n' "$name" \
            "$(printf '%s\n' "${thisTimes[@]}" | median)" "$(printf '%s\n' "${otherTimes[@]}" | median)" \
            "$(printf '%s\n' "${ratios[@]}" | median)" "$(printf '%s\n' "${bests[@]}" | median)"
    done < <("$this" --list --statements "$set")
done
echo "$(date '+%F %T') load: $(cut -d' ' -f1-3 /proc/loadavg)"
