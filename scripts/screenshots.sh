#!/usr/bin/env bash
# Takes the README's pictures from the running client against a fresh demo server: the
# login, the stock list, the stock dialog and the basket as the demo dealer BAYI, the
# customer board as the representative TEMSILCI. Offscreen, on a 1400 × 900 screen.
#
#   scripts/screenshots.sh [OUTPUT_DIR]     (default docs/screenshots)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/docs/screenshots}")
build=${BUILD_DIR:-$top/build}
bash "$top/scripts/build.sh" >/dev/null
mkdir -p "$out"

work=$(mktemp -d -t trelvan-screenshots.XXXXXX)
server=
cleanup() {
    [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
web=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$build/appserver/trelvan-appserver" --demo --db "$work/demo.sqlite" --port "$port" --web-port "$web" \
    --register DEMO-BAYI=BAYI --register DEMO-TEMSILCI=TEMSILCI >"$work/server.log" 2>&1 &
server=$!
if ! timeout 60 bash -c "until grep -q 'listening on' '$work/server.log'; do kill -0 $server || exit 1; sleep 0.1; done"; then
    cat "$work/server.log" >&2
    echo "trelvan-appserver did not start" >&2
    exit 1
fi
fingerprint=$(sed -n 's/.*SHA-256 fingerprint \([0-9A-F:]*\).*/\1/p' "$work/server.log" | head -n 1)

printf '{"screens":[{"name":"screen","x":0,"y":0,"width":1400,"height":900,"logicalDpi":96,"logicalBaseDpi":96}]}\n' >"$work/screen.json"
shoot() { # computer ID, user:password
    # A settings folder of its own: no remembered login or layout of this machine's user.
    HOME="$work/home-$1" XDG_CONFIG_HOME="$work/home-$1/.config" XDG_DATA_HOME="$work/home-$1/.local/share" \
    QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" \
    TRELVAN_SHOTS_DIR="$out" TRELVAN_SHOTS_LOGIN="$2" \
        timeout ${TRELVAN_SHOTS_TIMEOUT:-180} "$build/tools/screenshots/trelvan-screenshots" --host 127.0.0.1 --port "$port" \
        --server-fingerprint "$fingerprint" --web-root "https://127.0.0.1:$web/" \
        --public-address-service "https://127.0.0.1:$web/adres" --computer-id "$1"
}
shoot DEMO-BAYI BAYI:BAYI123
shoot DEMO-TEMSILCI TEMSILCI:TEMSILCI1
echo "pictures in $out"
