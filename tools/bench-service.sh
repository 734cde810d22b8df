#!/usr/bin/env bash
# Load benchmark of the web service: builds velmora-server, runs it on a fresh SQLite file and on a
# throw-away PostgreSQL cluster (under a temporary folder, stopped at the end), and prints one table.
# The service runs with its real password cost (Argon2id, 19 MiB, 2 passes).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
if [ ! -f "$dir/build.ninja" ]; then
    BUILD_TYPE=Release CMAKE_ARGS="${CMAKE_ARGS:-} -DVELMORA_BUILD_BENCH=OFF" tools/build.sh
fi
cmake --build "$dir" --target velmora-server >/dev/null
server="$PWD/$dir/server/velmora-server"

work="$(mktemp -d)"
pids=()
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
as_pg=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -f "$work/pg/data/postmaster.pid" ]; then
        "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

start_server() { # label, then velmora-server options; sets port
    local label="$1"; shift
    port="$(free_port)"
    "$server" --port "$port" "$@" >"$work/$label.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
        if python3 -c "import http.client,sys; c=http.client.HTTPConnection('127.0.0.1',$port,timeout=1); c.request('GET','/health'); sys.exit(c.getresponse().status!=200)" 2>/dev/null; then
            return 0
        fi
        sleep 0.1 # polling a process we started for its port: there is nothing to wait on instead
    done
    echo "velmora-server ($label) did not come up:" >&2; cat "$work/$label.log" >&2; return 1
}

echo "| database   | measure                                |  per sec |  p50 ms  | p99 ms*  | errors |"
echo "|------------|----------------------------------------|----------|----------|----------|--------|"
start_server sqlite --db-name "$work/bench.sqlite"
python3 tools/bench-service.py 127.0.0.1 "$port" sqlite
kill "${pids[-1]}"

if [ -n "$pgbin" ]; then
    mkdir -p "$work/pg/data" "$work/pg/run"
    if [ "$(id -u)" -eq 0 ]; then
        chmod 755 "$work"
        chown nobody:nogroup "$work/pg/data" "$work/pg/run"
        as_pg=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    (cd "$work" && "${as_pg[@]}" "$pgbin/initdb" -D "$work/pg/data" -A trust -U postgres -E UTF8 --locale=C --no-sync >/dev/null)
    (cd "$work" && "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/run/log" -w \
        -o "-k $work/pg/run -c listen_addresses= -c fsync=off" start >/dev/null)
    psql -h "$work/pg/run" -U postgres -qc "CREATE DATABASE velmora" postgres
    start_server postgresql --db-driver QPSQL --db-host "$work/pg/run" --db-user postgres --db-name velmora
    python3 tools/bench-service.py 127.0.0.1 "$port" postgresql
else
    echo "| postgresql | (PostgreSQL is not installed)          |          |          |          |        |"
fi
echo "* p95 in the row of reads during logins"
