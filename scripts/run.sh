#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system on this machine: the substitute
# application server with its demo database on loopback, then the client pointed at it.
# Closing the client stops the server.
#
#   TRELVAN_DB           the server's database file (created with demo data when new)
#   TRELVAN_COMPUTER_ID  the computer ID the client presents: unset, this machine's own
#                        (registered for BAYI); DEMO-TEMSILCI, DEMO-BOLGE, DEMO-BAYI3,
#                        DEMO-BAYI4, DEMO-PASIF log in as those users; any other text shows
#                        the request form of an unregistered computer
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"
build=${BUILD_DIR:-$top/build}
rpc_port=${TRELVAN_PORT:-9090}
web_port=${TRELVAN_WEB_PORT:-8080}

db=${TRELVAN_DB:-${XDG_DATA_HOME:-$HOME/.local/share}/trelvan/demo.sqlite}
mkdir -p "$(dirname "$db")"
log=$(mktemp -t trelvan-appserver.XXXXXX.log)
register=()
for user in TEMSILCI BOLGE BAYI3 BAYI4 PASIF; do
    register+=(--register "DEMO-$user=$user")
done
"$build/appserver/trelvan-appserver" --demo --db "$db" --port "$rpc_port" --web-port "$web_port" \
    "${register[@]}" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT INT TERM

# Wait for the server to say it listens (or to die).
if ! timeout 60 bash -c "until grep -q 'listening on' '$log'; do kill -0 $server || exit 1; sleep 0.1; done"; then
    cat "$log"
    echo "trelvan-appserver did not start" >&2
    exit 1
fi
cat "$log"
echo

# Both ports are encrypted with the server's own certificate; the client pins it.
fingerprint=$(sed -n 's/.*SHA-256 fingerprint \([0-9A-F:]*\).*/\1/p' "$log" | head -n 1)
client=("$build/src/app/trelvan" --host 127.0.0.1 --port "$rpc_port"
        --server-fingerprint "$fingerprint"
        --web-root "https://127.0.0.1:$web_port/"
        --public-address-service "https://127.0.0.1:$web_port/adres")
if [[ -n "${TRELVAN_COMPUTER_ID:-}" ]]; then
    client+=(--computer-id "$TRELVAN_COMPUTER_ID")
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display here: the server keeps running (log: $log); start the client on a desktop with"
    echo "  ${client[*]}"
    echo "Press Ctrl+C to stop the server."
    tail -n 0 -f "$log" &
    wait $server
    exit 0
fi
echo "Starting the client; log in with a user and password listed above."
"${client[@]}"
