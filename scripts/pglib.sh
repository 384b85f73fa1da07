# Shared by the PostgreSQL scripts: where the server binaries are and how to run them as postgres.
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$PGBIN" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

# initdb and the server refuse to run as root: run them as the postgres user then.
as_pg() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

give_to_pg() {
    if [ "$(id -u)" -eq 0 ]; then
        chown -R postgres:postgres "$@"
    fi
}
