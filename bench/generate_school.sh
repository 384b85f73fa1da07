#!/usr/bin/env bash
# Builds the benchmark school (bench/generate_school.sql) in a new database: the schema through kestrum,
# then six years of students, payments and savings. Reused by every benchmark that needs a school at full size.
#   bench/generate_school.sh [DBNAME [COHORT]]      (default kalvoro_bench, 500 students a year)
# The server is the demo one (127.0.0.1:54329, password in var/pgpass) unless PGHOST/PGPORT/PGUSER
# (and PGPASSWORD) name another. An existing database of that name is dropped first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
db=${1:-kalvoro_bench}
cohort=${2:-500}
export PGHOST=${PGHOST:-127.0.0.1} PGPORT=${PGPORT:-${KALVORO_DEMO_PORT:-54329}} PGUSER=${PGUSER:-postgres}
if [ -z "${PGPASSWORD:-}" ] && [ -s "$root/var/pgpass" ]; then
    PGPASSWORD=$(cat "$root/var/pgpass")
    export PGPASSWORD
fi
export KESTRUM_PASSWORD=${PGPASSWORD:-}
kestrum=${KESTRUM:-$root/build/bin/kestrum}

psql -d postgres -qc "drop database if exists $db with (force)"
psql -d postgres -qc "create database $db"
"$kestrum" --upgrade "$root/database/schema" --host "$PGHOST" --port "$PGPORT" --user "$PGUSER" --dbname "$db" >/dev/null
start=$(date +%s)
psql -d "$db" -q -v cohort="$cohort" -f "$root/bench/generate_school.sql"
psql -d "$db" -q -f "$root/bench/generate_savings.sql"
echo "generated in $(($(date +%s) - start)) s"
