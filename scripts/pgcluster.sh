#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: `start DIR` makes one in DIR, on a free
# loopback port, run by an unprivileged user (nobody, when started as root); `stop DIR`
# ends it and removes DIR. No service of the machine is used or left behind.
# `halt DIR` and `resume DIR` stop and start it again on the same port, as a database
# server restarting under a running application server.
# DIR/url is the address of its admin database, DIR/password the password of its user
# (PGCLUSTER_PASSWORD when set, else a random one).
set -euo pipefail
command=${1:?start or stop}
dir=${2:?folder}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -n "$bindir" ]] || { echo "pgcluster: PostgreSQL is not installed (Debian: postgresql)" >&2; exit 1; }

as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

case "$command" in
start)
    if [[ -f "$dir/data/postmaster.pid" ]]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [[ -n "${PGCLUSTER_PASSWORD:-}" ]]; then
        printf '%s\n' "$PGCLUSTER_PASSWORD" >"$dir/password"
    else
        head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$dir/password"
    fi
    [[ $(id -u) -ne 0 ]] || chown -R nobody "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U trelvan --auth=scram-sha-256 \
        --pwfile="$dir/password" -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    # Speed over durability: the cluster lives for one test run.
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
max_connections = 500
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 20000))
        echo "port = $port" >>"$dir/data/postgresql.conf"
        if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null; then
            echo "postgresql://trelvan@127.0.0.1:$port/postgres" >"$dir/url"
            echo "pgcluster: running on port $port in $dir"
            exit 0
        fi
        grep -q "could not bind\|already in use" "$dir/server.log" 2>/dev/null || break
    done
    echo "pgcluster: the cluster did not start:" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
    ;;
halt)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
resume)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null
    ;;
stop)
    if [[ -f "$dir/data/postmaster.pid" ]]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: pgcluster.sh start|halt|resume|stop DIR" >&2
    exit 64
    ;;
esac
