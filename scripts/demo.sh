#!/usr/bin/env bash
# Sets up the demo on this machine and starts Kalvoro: installs the packages, builds, starts a local
# PostgreSQL kept under var/, creates the demo database (or reuses it), writes the programs' configuration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
. "$root/scripts/pglib.sh"

# The demo builds and installs only what the three programs need; scripts/test.sh builds everything.
bash "$root/scripts/deps.sh" --demo
BUILD_DIR=$build bash "$root/scripts/build.sh" kalvoro lorvani kestrum

var=$root/var
port=${KALVORO_DEMO_PORT:-54329}
dbname=${KALVORO_DEMO_DB:-kalvoro_demo}
mkdir -p "$var"
# Others may pass through var/ (the server must reach its cluster) but not list or read it.
chmod 711 "$var"

# The server runs as postgres, which must reach the cluster folder. When the project lies in a private
# folder, the cluster lives in /var/lib/kalvoro-demo and var/pgcluster links to it.
cluster=$var/pgcluster
if [ ! -e "$cluster" ]; then
    if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$var" 2>/dev/null; then
        outside=/var/lib/kalvoro-demo/$(echo -n "$root" | md5sum | cut -c1-12)
        mkdir -p "$outside"
        chown postgres:postgres "$outside"
        ln -s "$outside" "$cluster"
    else
        mkdir -p "$cluster"
    fi
fi
chmod 755 "$cluster"
# The server is given the real path: it cannot pass through a private project folder to follow the link.
cluster=$(readlink -f "$cluster")

# The database password is generated once and kept owner-only.
if [ ! -s "$var/pgpass" ]; then
    (umask 077 && head -c 24 /dev/urandom | base64 | tr -d '/+=' >"$var/pgpass")
fi
password=$(cat "$var/pgpass")
# The programs' own role (member of kalvoro_app: reads and writes the data, owns nothing) has its own password.
if [ ! -s "$var/pgpass-app" ]; then
    (umask 077 && head -c 24 /dev/urandom | base64 | tr -d '/+=' >"$var/pgpass-app")
fi
app_password=$(cat "$var/pgpass-app")

if [ ! -f "$cluster/data/PG_VERSION" ]; then
    echo "Creating the demo PostgreSQL cluster in $cluster ..."
    # The trailing slash follows the link when the cluster lives outside the project.
    give_to_pg "$cluster/"
    pwfile=$(mktemp)
    echo "$password" >"$pwfile"
    give_to_pg "$pwfile"
    as_pg "$PGBIN/initdb" -D "$cluster/data" -U postgres --pwfile="$pwfile" -E UTF8 --locale=C.UTF-8 \
        --auth-local=scram-sha-256 --auth-host=scram-sha-256 >/dev/null
    rm -f "$pwfile"
fi
if ! as_pg "$PGBIN/pg_ctl" -D "$cluster/data" status >/dev/null 2>&1; then
    as_pg "$PGBIN/pg_ctl" -D "$cluster/data" -w -l "$cluster/server.log" \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $cluster/data" start >/dev/null
fi
echo "PostgreSQL is running on 127.0.0.1:$port (log: $cluster/server.log)"

export PGPASSWORD=$password KESTRUM_PASSWORD=$password
connection=(--host 127.0.0.1 --port "$port" --user postgres)
fresh=0
if ! psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -tAc "select 1 from pg_database where datname='$dbname'" |
    grep -q 1; then
    psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -q -c "create database $dbname"
    fresh=1
fi
"$build/bin/kestrum" --upgrade "$root/database/schema" "${connection[@]}" --dbname "$dbname"
# The demo data goes into a new database only, one file per area in name order (the school first, then
# what each subsystem shows). When a file fails the database is dropped again, so the next run starts over.
if [ "$fresh" = 1 ]; then
    for demo in "$root"/database/demo/*.sql; do
        if ! "$build/bin/kestrum" --run "$demo" "${connection[@]}" --dbname "$dbname" >/dev/null; then
            psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -q -c "drop database $dbname"
            echo "Demo data $demo failed; the demo database was removed, run the demo command again." >&2
            exit 1
        fi
    done
fi
echo "Demo school data is in $dbname."
# The schema created kalvoro_app and its grants; the programs log in as kalvoro, schema upgrades stay with postgres.
psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 -v pw="$app_password" <<'SQL'
select format('create role kalvoro login in role kalvoro_app')
where not exists (select 1 from pg_roles where rolname = 'kalvoro') \gexec
alter role kalvoro password :'pw';
SQL
# The demo staff users come without passwords; the administrator is the user ADMIN.
users=$(psql -h 127.0.0.1 -p "$port" -U postgres -d "$dbname" -tAc \
    "select count(*) from tuser where upper(usr)='ADMIN' and not isdelete")

# Configuration beside the programs (they share build/bin/config); it holds the password, so owner-only.
config=$build/bin/config
mkdir -p "$config"
# kalvoro and lorvani (config.ini) use the programs' role; kestrum (connecttoserverdatabase.ini) the owner.
write_config() {
    (umask 077 && cat >"$config/$1" <<INI
[config]
host=127.0.0.1
port=$port
dbfile=$dbname
user=$2
pwd=$3
modem=simulated
simlog=$var/sms-sent.jsonl
INI
    )
}
write_config config.ini kalvoro "$app_password"
write_config connecttoserverdatabase.ini postgres "$password"
unset PGPASSWORD KESTRUM_PASSWORD

# The administrator is created once, with a generated password that is shown only now.
if [ "$users" = "0" ]; then
    echo
    echo "Log in to Kalvoro with (write the password down, it is not stored anywhere in clear):"
    QT_QPA_PLATFORM=offscreen "$build/bin/kalvoro" --create-admin ADMIN
    echo
else
    echo "The demo database has its users already: log in with the ADMIN password printed when it was created."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: everything is set up. Start Kalvoro on a display with $build/bin/kalvoro"
    echo "(and the SMS gateway with $build/bin/lorvani, or without a window: $build/bin/lorvani --headless),"
    echo "or on a virtual one with: xvfb-run -a bash scripts/demo.sh"
    exit 0
fi
# The gateway listens where the demo school's settings say (127.0.0.1, port 5000) with the simulated
# modem; every SMS it would send goes into var/sms-sent.jsonl.
echo "Starting Lorvani (simulated modem, SMS log: $var/sms-sent.jsonl) and Kalvoro ..."
if [ -n "${LORVANI_HEADLESS:-}" ]; then
    "$build/bin/lorvani" --headless >"$var/lorvani.log" 2>&1 &
else
    "$build/bin/lorvani" &
fi
lorvani=$!
trap 'kill $lorvani 2>/dev/null || true' EXIT
"$build/bin/kalvoro"
