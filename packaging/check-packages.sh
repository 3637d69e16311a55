#!/usr/bin/env bash
# Checks the Debian packages that scripts/packages.sh (or the tests' packages_build) made;
# VERSION is theirs, with the Debian revision (8.0.0-1).
#   check-packages.sh contents DIR VERSION   what each package holds, its modes and owners,
#                                            the unit, the desktop entry, lintian, the
#                                            maintainer scripts
#   check-packages.sh install DIR VERSION    installs, upgrades, removes and purges the
#                                            server package twice (as root): with
#                                            dpkg --root into an empty root, and with plain
#                                            dpkg in a chroot over a copy-on-write view of
#                                            this system, as apt installs it
set -euo pipefail

what=$1
dir=$2
debian_version=$3
version=${debian_version%-*} # what the programs say: the version without its Debian revision
client=$dir/trelvan_${debian_version}_$(dpkg --print-architecture).deb
server=$dir/trelvan-appserver_${debian_version}_$(dpkg --print-architecture).deb
work=$(mktemp -d)
mode=""
root=""
# The overlay's mounts go first; and rm stays on this file system whatever is mounted below.
cleanup() {
    if [[ $mode == overlay && -n $root ]]; then
        umount -R "$root" 2>/dev/null || true
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# expect DESCRIPTION COMMAND...: the command succeeds.
expect() {
    local description=$1
    shift
    "$@" || fail "$description"
}

for deb in "$client" "$server"; do
    [[ -f $deb ]] || { echo "missing $deb: run scripts/packages.sh" >&2; exit 1; }
done

# "mode owner path" of every entry, directories left out.
listing() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $1, $2, $6 }' | sort
}

check_contents() {
    local icons="" size
    for size in 16 22 24 32 48 64 128 256; do
        icons+="-rw-r--r-- root/root /usr/share/icons/hicolor/${size}x${size}/apps/trelvan.png"$'\n'
    done
    local expected
    expected=$(sort <<EOF
-rwxr-xr-x root/root /usr/bin/trelvan
-rwxr-xr-x root/root /usr/bin/trelvan-call
-rw-r--r-- root/root /usr/lib/trelvan/libtrelvan_webform.so
-rw-r--r-- root/root /usr/share/applications/trelvan.desktop
-rw-r--r-- root/root /usr/share/icons/hicolor/scalable/apps/trelvan.svg
${icons}-rw-r--r-- root/root /usr/share/doc/trelvan/copyright
-rw-r--r-- root/root /usr/share/doc/trelvan/changelog.Debian.gz
-rw-r--r-- root/root /usr/share/man/man1/trelvan.1.gz
-rw-r--r-- root/root /usr/share/man/man1/trelvan-call.1.gz
EOF
)
    expect "trelvan holds exactly its files, as root's, with these modes" \
        diff <(echo "$expected") <(listing "$client")
    expected=$(sort <<EOF
-rwxr-xr-x root/root /usr/bin/trelvan-appserver
-rw-r--r-- root/root /lib/systemd/system/trelvan-appserver.service
-rw-r--r-- root/root /etc/trelvan-appserver/appserver.conf
-rw-r--r-- root/root /usr/share/doc/trelvan-appserver/copyright
-rw-r--r-- root/root /usr/share/doc/trelvan-appserver/README
-rw-r--r-- root/root /usr/share/doc/trelvan-appserver/changelog.Debian.gz
-rw-r--r-- root/root /usr/share/man/man8/trelvan-appserver.8.gz
EOF
)
    expect "trelvan-appserver holds exactly its files, as root's, with these modes" \
        diff <(echo "$expected") <(listing "$server")
    for deb in "$client" "$server"; do
        expect "no directory of $(basename "$deb") is writable by others" \
            test -z "$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && substr($1, 9, 1) == "w"')"
    done

    # Control data: one version, the dependencies found by the library scan, the scripts.
    local deb field
    for deb in "$client" "$server"; do
        expect "$(basename "$deb") has version $debian_version" test "$(dpkg-deb -f "$deb" Version)" = "$debian_version"
        expect "$(basename "$deb") depends on the Qt libraries it links" \
            grep -q "libqt6core6" <<<"$(dpkg-deb -f "$deb" Depends)"
    done
    for field in "qt6-qpa-plugins" "libqt6webenginewidgets6"; do
        expect "trelvan depends on $field" grep -q "$field" <<<"$(dpkg-deb -f "$client" Depends)"
    done
    for field in "adduser" "libqt6sql6-sqlite" "fonts-liberation2"; do
        expect "trelvan-appserver depends on $field" grep -q "$field" <<<"$(dpkg-deb -f "$server" Depends)"
    done

    dpkg-deb -e "$server" "$work/control"
    expect "the settings file is a conffile" \
        test "$(cat "$work/control/conffiles")" = /etc/trelvan-appserver/appserver.conf
    local script
    for script in postinst prerm postrm; do
        expect "$script is executable" test "$(stat -c %a "$work/control/$script")" = 755
        expect "$script passes shellcheck" shellcheck -s sh "$work/control/$script"
    done

    dpkg-deb -x "$server" "$work/server"
    dpkg-deb -x "$client" "$work/client"
    # The unit runs the packaged program with the packaged settings, as its own user.
    local unit=$work/server/lib/systemd/system/trelvan-appserver.service
    expect "the unit runs the server with its settings file" \
        grep -qx "ExecStart=/usr/bin/trelvan-appserver --config /etc/trelvan-appserver/appserver.conf" "$unit"
    expect "the unit runs as trelvan-appserver" grep -qx "User=trelvan-appserver" "$unit"
    expect "the unit's state folder is /var/lib/trelvan-appserver" grep -qx "StateDirectory=trelvan-appserver" "$unit"
    expect "the unit starts with the machine" grep -qx "WantedBy=multi-user.target" "$unit"
    if command -v systemd-analyze >/dev/null; then
        # Verified where its program is: in the extracted package.
        sed "s|/usr/bin/trelvan-appserver|$work/server/usr/bin/trelvan-appserver|" "$unit" \
            >"$work/trelvan-appserver.service"
        expect "systemd accepts the unit" \
            systemd-analyze verify --man=no "$work/trelvan-appserver.service"
    else
        echo "note: systemd-analyze is not on this machine; the unit was not verified by systemd"
    fi
    expect "the packaged settings name the service's database" \
        grep -qx "db = /var/lib/trelvan-appserver/trelvan.db" "$work/server/etc/trelvan-appserver/appserver.conf"

    local desktop=$work/client/usr/share/applications/trelvan.desktop
    expect "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
    for field in "Name=" "Name\[tr\]=" "Comment=" "Comment\[tr\]=" "Categories=Office;" "Exec=trelvan" "Icon=trelvan"; do
        expect "the desktop entry has $field" grep -q "^$field" "$desktop"
    done
    for size in 16 22 24 32 48 64 128 256; do
        expect "the ${size}px icon is ${size} x ${size}" \
            grep -q "PNG image data, $size x $size" <<<"$(file "$work/client/usr/share/icons/hicolor/${size}x${size}/apps/trelvan.png")"
    done

    # The packaged programs run and agree on the version.
    local program
    for program in trelvan trelvan-call; do
        expect "the packaged $program says $version" test \
            "$(QT_QPA_PLATFORM=offscreen "$work/client/usr/bin/$program" --version)" = "$program $version"
    done
    expect "the packaged server says $version" test \
        "$(QT_QPA_PLATFORM=offscreen "$work/server/usr/bin/trelvan-appserver" --version)" = "trelvan-appserver $version"

    # Errors fail; warnings and notes are shown.
    for deb in "$client" "$server"; do
        expect "lintian finds no errors in $(basename "$deb")" \
            lintian --fail-on error --tag-display-limit 0 "$deb"
    done
}

# A throw-away root that dpkg treats as a system of its own, with account files for the
# maintainer scripts. The scripts run outside it (DPKG_ROOT set), as dpkg --root allows.
make_root() {
    root=$work/root
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$root/etc"
    : >"$root/var/lib/dpkg/status"
    : >"$root/var/lib/dpkg/available"
    echo "root:x:0:0:root:/root:/bin/sh" >"$root/etc/passwd"
    echo "root:x:0:" >"$root/etc/group"
    echo "root:*:19000:0:99999:7:::" >"$root/etc/shadow"
    echo "root:*::" >"$root/etc/gshadow"
    chmod 0640 "$root/etc/shadow" "$root/etc/gshadow"
}

# This system seen through an overlay whose changes go to a folder of the check, in a mount
# namespace of its own (the caller's): dpkg runs chrooted in it as on a real machine, with
# /dev bound and an empty /run, so that no service manager of the host is reached.
make_overlay() {
    root=$work/merged
    mkdir -p "$work/upper" "$work/overlaywork" "$root"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/overlaywork" "$root" || return 1
    mount --bind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount -t tmpfs tmpfs "$root/run"
    mount -t tmpfs tmpfs "$root/tmp"
    cp "$client" "$server" "$root/tmp/"
    client=/tmp/$(basename "$client")
    server=/tmp/$(basename "$server")
}

# dpkg on the root: from outside with --root, or chrooted into the overlay.
rdpkg() {
    local run=(dpkg --root="$root" --force-script-chrootless)
    [[ $mode == root ]] || run=(chroot "$root" dpkg)
    "${run[@]}" --force-depends --force-confdef --force-confold --log=/dev/null "$@" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; return 1; }
}

# deb-systemd-helper as the administrator's systemctl enable/disable would leave things.
unit_state() {
    if [[ $mode == root ]]; then
        DPKG_ROOT=$root DPKG_MAINTSCRIPT_PACKAGE=trelvan-appserver deb-systemd-helper "$1" trelvan-appserver.service
    else
        chroot "$root" env DPKG_MAINTSCRIPT_PACKAGE=trelvan-appserver deb-systemd-helper "$1" trelvan-appserver.service
    fi
}

status_of() {
    dpkg-query --root="$root" -W -f='${Status}' "$1" 2>/dev/null || true
}

user_line() {
    grep "^trelvan-appserver:" "$root/etc/passwd" || true
}

check_install() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "skipped: installing into a throw-away root needs root"
        exit 77
    fi
    mode=root
    make_root
    echo "into an empty root with dpkg --root"
    install_cycle
    if unshare --mount --propagation private true 2>/dev/null; then
        echo "with dpkg in a chroot over this system"
        expect "the install as apt does it passes" \
            unshare --mount --propagation private bash "$0" install-overlay "$dir" "$debian_version"
    else
        echo "note: no mount namespace here; the install as apt does it was not checked"
    fi
}

check_install_overlay() {
    mode=overlay
    make_overlay || { echo "note: no overlay mount here; the install as apt does it was not checked"; return 0; }
    if grep -q "^trelvan-appserver:" /etc/passwd || [[ -e /var/lib/dpkg/info/trelvan-appserver.list ]] ||
        ! command -v adduser >/dev/null; then
        echo "note: this machine has trelvan-appserver already, or no adduser; the install as apt does it was not checked"
        return 0
    fi
    install_cycle
}

# Install, upgrade, remove, purge and install again, checking what each leaves.
install_cycle() {
    local data=$root/var/lib/trelvan-appserver
    local conf=$root/etc/trelvan-appserver/appserver.conf
    local wants=$root/etc/systemd/system/multi-user.target.wants/trelvan-appserver.service

    expect "the server package installs" rdpkg -i "$server"
    expect "it is installed" test "$(status_of trelvan-appserver)" = "install ok installed"
    local user uid gid home shell
    user=$(user_line)
    IFS=: read -r _ _ uid gid _ home shell <<<"$user"
    expect "a system user trelvan-appserver is made" test -n "$user"
    expect "its id is a system one" test "${uid:-1000}" -lt 1000
    expect "its group is its own" grep -q "^trelvan-appserver:x:$gid:" "$root/etc/group"
    expect "its home is the data folder" test "$home" = /var/lib/trelvan-appserver
    expect "it cannot log in" test "$shell" = /usr/sbin/nologin
    expect "the data folder is the user's, mode 0750" test "$(stat -c '%u:%g %a' "$data")" = "$uid:$gid 750"
    expect "the service is enabled" test "$(readlink "$wants")" = /lib/systemd/system/trelvan-appserver.service
    expect "the settings file is there" test -f "$conf"
    expect "the installed server runs" test \
        "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/trelvan-appserver" --version)" = "trelvan-appserver $version"

    # An upgrade keeps the data, the changed settings and the administrator's disabling.
    echo "database" >"$data/trelvan.db"
    echo "port = 9191" >>"$conf"
    unit_state disable
    expect "the service was disabled" test ! -e "$wants"
    expect "the package upgrades over itself" rdpkg -i "$server"
    expect "the data survives an upgrade" test "$(cat "$data/trelvan.db")" = database
    expect "the changed settings survive an upgrade" grep -qx "port = 9191" "$conf"
    expect "a disabled service stays disabled" test ! -e "$wants"
    expect "the user is not made twice" test "$(grep -c "^trelvan-appserver:" "$root/etc/passwd")" = 1
    unit_state enable

    # A remove keeps data and settings; a purge removes them and the service's links.
    expect "the package removes" rdpkg -r trelvan-appserver
    expect "only its settings are left registered" test "$(status_of trelvan-appserver)" = "deinstall ok config-files"
    expect "the program is gone" test ! -e "$root/usr/bin/trelvan-appserver"
    expect "the data survives a remove" test "$(cat "$data/trelvan.db")" = database
    expect "the settings survive a remove" grep -qx "port = 9191" "$conf"
    expect "the package purges" rdpkg -P trelvan-appserver
    expect "the purge removes the data" test ! -e "$data"
    expect "the purge removes the settings" test ! -e "$root/etc/trelvan-appserver"
    expect "the purge removes the service's links" \
        test -z "$(find "$root/etc/systemd" -name 'trelvan-appserver*' 2>/dev/null)"
    expect "the user stays" test -n "$(user_line)"
    expect "it installs again after a purge" rdpkg -i "$server"
    expect "with the same user" test "$(user_line)" = "$user"
    expect "and a new data folder" test "$(stat -c '%u:%g %a' "$data")" = "$uid:$gid 750"
    # What the administrator put beside the settings is not the package's to purge.
    echo "certificate" >"$root/etc/trelvan-appserver/server.crt"
    expect "the package purges again" rdpkg -P trelvan-appserver
    expect "the purge removes the settings file" test ! -e "$conf"
    expect "the purge keeps the administrator's certificate" \
        test "$(cat "$root/etc/trelvan-appserver/server.crt")" = certificate

    # The client beside it: its webform library where the program looks for it.
    expect "the client package installs" rdpkg -i "$client"
    expect "the client finds its form library" test -f "$root/usr/bin/../lib/trelvan/libtrelvan_webform.so"
    expect "the installed client runs" test \
        "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/trelvan" --version)" = "trelvan $version"
}

case $what in
contents) check_contents ;;
install) check_install ;;
install-overlay) check_install_overlay ;;
*) echo "usage: $0 contents|install DIR VERSION" >&2; exit 64 ;;
esac

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all package checks passed ($what)"
