#!/usr/bin/env bash
# Whole-program benchmarks. Each row sets the real program against a yardstick built and run
# in the same run (bench/wholeprogram), on this machine, now; the table shows both figures,
# their ratio and the goal. Exits 1 when a figure misses its goal, after printing the table.
#
#   tools/bench.sh            the table (a few minutes once built)
#   tools/bench.sh --micro    the table, then the Google Benchmark programs bench/bench_*.cpp
#
# Environment: BUILD_DIR (build-bench), RUNS (start-up runs per program, 20), ROLL_SECONDS (10).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
micro=0
[ "${1:-}" = "--micro" ] && micro=1

tools/deps.sh
dir="${BUILD_DIR:-build-bench}"
runs="${RUNS:-20}"
roll_seconds="${ROLL_SECONDS:-10}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
nice -n 10 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=ON \
    -DVELMORA_WERROR=ON -DVELMORA_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
targets=(velmora velmora-yardstick velmora-benchdriver)
[ "$micro" = 1 ] && targets=(all)
nice -n 10 cmake --build "$dir" -j 2 --target "${targets[@]}" >/dev/null

program="$root/$dir/app/velmora"
yardstick="$root/$dir/bench/velmora-yardstick"
driver="$root/$dir/bench/velmora-benchdriver"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
export QT_LOGGING_RULES="qt.multimedia*=false"
# The program's association files go to a folder of this run, never the user's.
export XDG_DATA_HOME="$work/xdg"

# value KEY COMMAND...: runs COMMAND and prints the value of its "KEY=value" line.
value() {
    local key=$1
    shift
    "$@" 2>/dev/null | sed -n "s/^$key=//p" | tail -1
}

# start_pair_ms: for the program (command in prog_cmd) and the yardstick (yard_cmd), each ending
# itself after its first frame, the median wall time in ms from start to end and the mean CPU
# time in ms of those runs (hyperfine only): "program program-cpu yardstick yardstick-cpu". The
# two take turns in blocks of a few runs, so that a change in the machine's load while the row
# is measured meets both alike. Hyperfine when installed, else runs of our own.
start_pair_ms() {
    local blocks=5 per side
    per=$(((runs + blocks - 1) / blocks))
    : >"$work/prog.times"
    : >"$work/yard.times"
    : >"$work/prog.cpu"
    : >"$work/yard.cpu"
    for block in $(seq "$blocks"); do
        for side in prog yard; do
            local -a cmd
            if [ "$side" = prog ]; then cmd=("${prog_cmd[@]}"); else cmd=("${yard_cmd[@]}"); fi
            if command -v hyperfine >/dev/null; then
                # A run that fails leaves no figures (and no stale ones of the other side).
                rm -f "$work/h.json"
                hyperfine -N --style none --warmup "$([ "$block" = 1 ] && echo 3 || echo 1)" --runs "$per" \
                    --export-json "$work/h.json" "${cmd[*]}" >/dev/null 2>&1 || continue
                jq -r '.results[0].times[] * 1000' "$work/h.json" >>"$work/$side.times"
                jq -r '.results[0] | (.user + .system) * 1000' "$work/h.json" >>"$work/$side.cpu"
            else
                for _ in 1 2; do "${cmd[@]}" >/dev/null 2>&1 || true; done
                for _ in $(seq "$per"); do
                    local t0 t1
                    t0=$(date +%s%N)
                    "${cmd[@]}" >/dev/null 2>&1 || continue
                    t1=$(date +%s%N)
                    awk -v us="$(((t1 - t0) / 1000))" 'BEGIN { printf "%.3f\n", us / 1000 }' >>"$work/$side.times"
                done
            fi
        done
    done
    # "-" for what was not measured: failed runs, or CPU time without hyperfine.
    local mean='{ s += $1; n++ } END { if (n) printf "%.1f", s / n; else printf "-" }'
    local middle='{ v[NR] = $1 } END { if (NR == 0) printf "-"; else printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
    printf '%s %s %s %s\n' "$(sort -g "$work/prog.times" | awk "$middle")" "$(awk "$mean" "$work/prog.cpu")" \
        "$(sort -g "$work/yard.times" | awk "$middle")" "$(awk "$mean" "$work/yard.cpu")"
}

failed=0
rows=()
# row NAME PROGRAM YARDSTICK UNIT GOAL-KIND GOAL
#   GOAL-KIND ratio: program / yardstick must be at most GOAL
#   GOAL-KIND below: the program's figure must be below GOAL (in UNIT)
#   GOAL-KIND none: shown only
row() {
    local name=$1 prog=$2 yard=$3 unit=$4 kind=$5 goal=$6
    local ratio verdict goaltext
    ratio=$(awk -v p="$prog" -v y="$yard" 'BEGIN { if (p == "" || y == "" || y + 0 == 0) print "-"; else printf "%.2f", p / y }')
    verdict="ok"
    if [ -z "$prog" ]; then
        verdict="FAIL"
        prog="-"
    fi
    case "$kind" in
    ratio)
        goaltext="<= ${goal}x"
        if [ "$ratio" = "-" ] || awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r > g) }'; then verdict="FAIL"; fi
        ;;
    below)
        goaltext="< $goal $unit"
        if [ "$prog" = "-" ] || awk -v p="$prog" -v g="$goal" 'BEGIN { exit !(p >= g) }'; then verdict="FAIL"; fi
        ;;
    *)
        goaltext="-"
        [ "$verdict" = "ok" ] && verdict="info"
        ;;
    esac
    [ "$verdict" = "FAIL" ] && failed=1
    rows+=("$(printf '%-46s %12s %12s %8s %-6s %-12s %s' "$name" "$prog" "${yard:--}" "$ratio" "$unit" "$goaltext" "$verdict")")
}

# Start-up: a data folder that has seen one start already, as the operator's has.
data="$work/data"
mkdir -p "$data"
"$program" --data-dir "$data" --quit-after-first-frame >/dev/null 2>&1 || true

prog_cmd=("$program" --data-dir "$data" --quit-after-first-frame)
yard_cmd=("$yardstick" first-frame)
read -r prog prog_cpu yard yard_cpu < <(start_pair_ms)
[ "$prog" = - ] && prog=""
row "start to first frame, offscreen" "$prog" "$yard" ms ratio 1.2
[ "$prog_cpu" != - ] && row "  its CPU time (user + system)" "$prog_cpu" "$yard_cpu" ms none -

if command -v Xvfb >/dev/null; then
    display=":$((90 + RANDOM % 9))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && break
        sleep 0.1
    done
    read -r prog prog_cpu yard yard_cpu < <(export DISPLAY=$display QT_QPA_PLATFORM=xcb; start_pair_ms)
    [ "$prog" = - ] && prog=""
    row "start to first frame, X (Xvfb)" "$prog" "$yard" ms ratio 1.2
    [ "$prog_cpu" != - ] && row "  its CPU time (user + system)" "$prog_cpu" "$yard_cpu" ms none -
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
fi

prog=$(value libraries "$driver" libraries)
yard=$(value libraries "$yardstick" libraries)
row "libraries mapped at first frame" "$prog" "$yard" count none -
prog=$(value heavy "$driver" libraries)
row "  of them media, print, network or zip" "$prog" "" count below 1
prog=$(ldd "$program" | wc -l)
yard=$(ldd "$yardstick" | wc -l)
row "libraries the executable links (ldd)" "$prog" "$yard" count none -

# Rolling: the program and the yardstick take turns, twice each; the lower CPU time of each
# counts, as whatever else runs on the machine only ever adds to it.
lower() { awk 'NF && (!n++ || $1 < m) { m = $1 } END { if (n) print m }'; }
for count in 10 30000; do
    for _ in 1 2; do
        value cpu_s "$driver" roll "$count" "$roll_seconds" >>"$work/roll.prog.$count"
        value cpu_s "$yardstick" roll "$count" "$roll_seconds" >>"$work/roll.yard.$count"
    done
    prog=$(lower <"$work/roll.prog.$count")
    yard=$(lower <"$work/roll.yard.$count")
    row "rolling CPU ${roll_seconds} s, $count names (bare: 60 Hz)" "$prog" "$yard" s ratio 1
done

prog=$(value ms "$driver" confirm)
yard=$(value ms "$yardstick" remove)
row "confirm at 10^6 candidates (one list removal)" "$prog" "$yard" ms below 2

prog=$(value ms "$driver" range)
yard=$(value ms "$yardstick" range)
row "number range 10^6: build time (text buffer)" "$prog" "$yard" ms below 150
prog=$(value mb "$driver" range)
yard=$(value mb "$yardstick" range)
row "number range 10^6: memory (text buffer)" "$prog" "$yard" MB below 25

# The name files: 100,000 GBK lines, and a 30,000-row workbook when python3-xlwt is there.
names_txt="$work/名单十万.txt"
python3 - "$names_txt" <<'PY'
import sys
family = "张李王赵刘陈杨黄周吴"
with open(sys.argv[1], "wb") as f:
    for i in range(100000):
        f.write((family[i % 10] + "同学" + str(i) + "\r\n").encode("gbk"))
PY
prog=$(value ms "$driver" import "$names_txt")
yard=$(value ms "$yardstick" read "$names_txt")
row "first import, 100,000-line GBK file (read)" "$prog" "$yard" ms below 1000

names_xls="$work/名单三万.xls"
if /usr/bin/python3 -c "import xlwt" 2>/dev/null; then
    /usr/bin/python3 - "$names_xls" <<'PY'
import sys, xlwt
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("名单")
family = "张李王赵刘陈杨黄周吴"
for i in range(30000):
    sheet.write(i, 0, family[i % 10] + "同学" + str(i))
book.save(sys.argv[1])
PY
    prog=$(value ms "$driver" import "$names_xls")
    yard=$(value ms "$yardstick" read "$names_xls")
    row "first import, 30,000-row workbook (read)" "$prog" "$yard" ms below 1000
fi

printf '%-46s %12s %12s %8s %-6s %-12s %s\n' "benchmark (yardstick)" "program" "yardstick" "ratio" "unit" "goal" "result"
printf '%s\n' "${rows[@]}"

if [ "$micro" = 1 ]; then
    for b in "$dir"/bench/bench_*; do
        [ -f "$b" ] && [ -x "$b" ] || continue
        echo "== $(basename "$b")"
        "$b"
    done
fi
exit "$failed"
