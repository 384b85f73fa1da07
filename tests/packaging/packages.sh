#!/usr/bin/env bash
# packages.sh BUILD_DIR ENV_FILE
set -euo pipefail
build=$1
envfile=$2
host=$(sed -n 's/^host=//p' "$envfile")
port=$(sed -n 's/^port=//p' "$envfile")
programuser=$(sed -n 's/^programuser=//p' "$envfile")
template=$(sed -n 's/^template=//p' "$envfile")
out=$(mktemp -d /tmp/kalvoro-deb.XXXXXX)
db=pkg_$$
cleanup() {
    psql -h "$host" -p "$port" -U postgres -d postgres -q -c "drop database if exists $db with (force)" || true
    rm -rf "$out"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
deb() { ls "$out"/"$1"_*.deb 2>/dev/null | head -n1; }
for p in kalvoro-common kalvoro lorvani kestrum; do
    [ -n "$(deb $p)" ] || fail "no package $p in $(ls "$out")"
done

contents() { dpkg-deb --contents "$(deb "$1")"; }
depends() { dpkg-deb --field "$(deb "$1")" Depends; }
# Read whole first: grep -q would stop dpkg-deb mid-stream.
expect_file() { grep -q -- "$2" <<<"$(contents "$1")" || fail "$1 lacks $2"; }
expect_dep() { grep -q -- "$2" <<<"$(depends "$1")" || fail "$1 Depends lacks $2: $(depends "$1")"; }

for p in kalvoro lorvani kestrum; do
    expect_file $p "./usr/lib/kalvoro/$p\$"
    expect_file $p "./usr/bin/$p -> ../lib/kalvoro/$p"
    expect_file $p "./usr/share/applications/$p.desktop"
    expect_file $p "./usr/share/icons/hicolor/scalable/apps/$p.svg"
    expect_dep $p "libqt6widgets6"
    expect_dep $p "libqt6sql6-psql"
    expect_dep $p "kalvoro-common"
done
expect_file kalvoro-common "./usr/lib/kalvoro/config -> /etc/kalvoro"
expect_file kestrum "./usr/share/kalvoro/schema/001_core.sql"
expect_file kestrum "./usr/share/kalvoro/schema/views/"
expect_file lorvani "./lib/systemd/system/lorvani.service\|./usr/lib/systemd/system/lorvani.service"
for lib in libpq5 libsodium23 libfreexl1 libqt6charts6 libxlsxwriter postgresql-client; do expect_dep kalvoro $lib; done
expect_dep lorvani libgammu
expect_dep kestrum postgresql-client

# The packaged programs start against the test server: unpacked as dpkg would lay them out, with the
# configuration folder where the link points.
root=$out/root
for p in kalvoro-common kalvoro kestrum; do dpkg-deb -x "$(deb $p)" "$root"; done
rm "$root/usr/lib/kalvoro/config"
mkdir "$root/usr/lib/kalvoro/config"
psql -h "$host" -p "$port" -U postgres -d postgres -q -c "create database $db template $template"
KESTRUM_PASSWORD='' "$root/usr/lib/kalvoro/kestrum" --upgrade "$root/usr/share/kalvoro/schema" --host "$host" \
    --port "$port" --dbname "$db" --user postgres | grep -q "sudah mutakhir" || fail "packaged schema differs"
printf '[config]\nhost=%s\nport=%s\ndbfile=%s\nuser=%s\n' "$host" "$port" "$db" "$programuser" \
    >"$root/usr/lib/kalvoro/config/config.ini"
result=$("$root/usr/lib/kalvoro/kalvoro" --check 2>"$out/check.err") || fail "kalvoro --check: $(cat "$out/check.err")"
[ "$result" = "connected" ] || fail "kalvoro --check said: $result $(cat "$out/check.err")"

# As root on a machine without them (the CI machine), the packages are installed for real with apt, which
# resolves their Depends, the installed kalvoro starts against the test server, and they are purged again.
installed=no
if [ "$(id -u)" = 0 ] && ! dpkg -s kalvoro-common >/dev/null 2>&1; then
    purge() {
        dpkg --purge lorvani kestrum kalvoro kalvoro-common >/dev/null 2>&1 || true
        rm -f /etc/kalvoro/config.ini
        rmdir /etc/kalvoro 2>/dev/null || true
    }
    trap 'purge; cleanup' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$(deb kalvoro-common)" "$(deb kalvoro)" "$(deb kestrum)" \
        "$(deb lorvani)" >"$out/apt.log" 2>&1 || { cat "$out/apt.log"; fail "apt-get install of the packages"; }
    printf '[config]\nhost=%s\nport=%s\ndbfile=%s\nuser=%s\n' "$host" "$port" "$db" "$programuser" \
        >/etc/kalvoro/config.ini
    result=$(/usr/bin/kalvoro --check 2>"$out/check.err") || fail "installed kalvoro --check: $(cat "$out/check.err")"
    [ "$result" = "connected" ] || fail "installed kalvoro --check said: $result $(cat "$out/check.err")"
    KESTRUM_PASSWORD='' /usr/bin/kestrum --upgrade /usr/share/kalvoro/schema --host "$host" --port "$port" \
        --dbname "$db" --user postgres | grep -q "sudah mutakhir" || fail "installed kestrum or schema differs"
    [ -f /lib/systemd/system/lorvani.service ] || [ -f /usr/lib/systemd/system/lorvani.service ] ||
        fail "lorvani's unit not installed"
    installed=yes
fi
echo "packages ok (installed with apt: $installed): $(cd "$out" && ls *.deb | tr '\n' ' ')"
