#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: initdb into a temporary folder
# as an unprivileged user, listening only on a Unix socket in that folder on a
# free port number, with the C locale so that text sorts as in SQLite.
#
#   eval "$(bash scripts/pg-test-cluster.sh start)"   # sets PAVO_TEST_PG, PAVO_TEST_PG_DIR
#   bash scripts/pg-test-cluster.sh stop "$PAVO_TEST_PG_DIR"
#
# `start durable` keeps fsync on, as a shop's server runs (for benchmarks).
set -euo pipefail

bindir() {
    local d
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$d" ] || { echo "PostgreSQL server programs not found" >&2; exit 1; }
    echo "$d"
}

as_owner() {
    local owner=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$owner" -- "$@"
    else
        "$@"
    fi
}

free_port() {
    python3 - <<'EOF'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
EOF
}

start() {
    local bin dir owner port fsync=off
    [ "${1:-}" = durable ] && fsync=on
    bin=$(bindir)
    dir=$(mktemp -d /tmp/pavo-pg.XXXXXX)
    owner=$(id -un)
    # The server refuses to run as root: the package's own user owns it then.
    if [ "$(id -u)" -eq 0 ]; then
        owner=postgres
        chown "$owner" "$dir"
    fi
    port=$(free_port)
    as_owner "$owner" "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 \
        --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$owner" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-k $dir -p $port -c listen_addresses='' -c fsync=$fsync -c max_connections=200" \
        start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "export PAVO_TEST_PG_DIR='$dir'"
    echo "export PAVO_TEST_PG='postgresql://postgres@/postgres?host=$dir&port=$port'"
}

stop() {
    local dir=$1 owner=postgres
    [ -d "$dir/data" ] || return 0
    [ "$(id -u)" -eq 0 ] || owner=$(id -un)
    as_owner "$owner" "$(bindir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}

case "${1:-}" in
start) start "${2:-}" ;;
stop) stop "${2:?data folder}" ;;
*) echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
