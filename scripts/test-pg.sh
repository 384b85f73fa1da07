#!/usr/bin/env bash
# The throwaway PostgreSQL of a test run.
#   test-pg.sh up ENVDIR KESTRUM SCHEMA_DIR   start it, build the template database, write ENVDIR/env
#   test-pg.sh down ENVDIR                    stop it and remove its files
set -euo pipefail
. "$(dirname "$0")/pglib.sh"

cmd=$1
envdir=$2
port=5433

stop() {
    if [ -f "$envdir/env" ]; then
        local dir
        dir=$(sed -n 's/^datadir=//p' "$envdir/env")
        if [ -n "$dir" ] && [ -d "$dir" ]; then
            as_pg "$PGBIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
            rm -rf "$dir"
        fi
        rm -f "$envdir/env"
    fi
}

case "$cmd" in
up)
    kestrum=$3
    schema=$4
    stop
    mkdir -p "$envdir"
    # Under /tmp, so that the postgres user can reach it whatever the build folder's permissions.
    dir=$(mktemp -d /tmp/kalvoro-test.XXXXXX)
    chmod 755 "$dir"
    give_to_pg "$dir"
    as_pg "$PGBIN/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log"
    as_pg "$PGBIN/pg_ctl" -D "$dir/data" -w -l "$dir/server.log" \
        -o "-c listen_addresses='' -k $dir -p $port -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null
    cat >"$envdir/env" <<ENV
host=$dir
port=$port
user=postgres
programuser=kalvoro_desk
template=kalvoro_template
datadir=$dir
ENV
    psql -h "$dir" -p $port -U postgres -d postgres -q -v ON_ERROR_STOP=1 -c "create database kalvoro_template"
    KESTRUM_PASSWORD='' "$kestrum" --upgrade "$schema" --host "$dir" --port $port --dbname kalvoro_template --user postgres >/dev/null
    # The programs' login role, as a school sets it up (the schema grants kalvoro_app its rights).
    psql -h "$dir" -p $port -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
        -c "create role kalvoro_desk login in role kalvoro_app"
    echo "test server ready at $dir"
    ;;
down)
    stop
    ;;
*)
    echo "usage: $0 up ENVDIR KESTRUM SCHEMA_DIR | down ENVDIR" >&2
    exit 2
    ;;
esac
