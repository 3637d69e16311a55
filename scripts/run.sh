#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system on this machine: the substitute
# application server with its demo database on loopback, then a sample call against it.
# Ctrl+C stops the server. TRELVAN_DB chooses the database file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"
build=${BUILD_DIR:-$top/build}

db=${TRELVAN_DB:-${XDG_DATA_HOME:-$HOME/.local/share}/trelvan/demo.sqlite}
mkdir -p "$(dirname "$db")"
log=$(mktemp -t trelvan-appserver.XXXXXX.log)
"$build/appserver/trelvan-appserver" --db "$db" --register DEMO-PC=BAYI >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT INT TERM

# Wait for the server to say it listens (or to die).
if ! timeout 30 bash -c "until grep -q 'listening on' '$log'; do kill -0 $server || exit 1; sleep 0.1; done"; then
    cat "$log"
    echo "trelvan-appserver did not start" >&2
    exit 1
fi
cat "$log"
echo
echo "Sample call: trelvan-call BuyukGetir DEMO-PC"
"$build/tools/trelvan-call/trelvan-call" BuyukGetir DEMO-PC
echo
echo "The server keeps running (log: $log); press Ctrl+C to stop it."
tail -n 0 -f "$log" &
wait $server
