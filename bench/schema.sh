#!/usr/bin/env bash
# The whole schema applied to a new, empty database on the demo server (dropped again afterwards).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${KALVORO_DEMO_PORT:-54329}
export PGPASSWORD=$(cat "$root/var/pgpass") KESTRUM_PASSWORD=$(cat "$root/var/pgpass")
db=bench_schema_$$
psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qc "create database $db"
trap 'psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qc "drop database if exists $db" ' EXIT
"$root/build/bin/kestrum" --upgrade "$root/database/schema" --host 127.0.0.1 --port "$port" --user postgres \
    --dbname "$db" >/dev/null
