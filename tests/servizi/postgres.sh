#!/bin/sh
# A PostgreSQL server of the tests' own: a cluster in CARTELLA, listening only on a Unix socket in
# that folder, with the user "corvello" trusted and the database "corvello". Started as root (as
# CI runs), the cluster belongs to "nobody": the server refuses to run as root.
#   postgres.sh avvia CARTELLA   prints the connection URI once the server answers
#   postgres.sh ferma CARTELLA
set -eu
# The tools run as "nobody" start in the caller's folder, which may be closed to it.
cd /
azione=$1
cartella=$2
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
come() {
    if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
case "$azione" in
avvia)
    mkdir -p "$cartella"
    if [ "$(id -u)" = 0 ]; then chown nobody "$cartella"; fi
    chmod 700 "$cartella"
    come "$bin/initdb" -D "$cartella/dati" -A trust -U corvello -E UTF8 --locale=C.UTF-8 \
        >"$cartella/initdb.log" 2>&1
    come "$bin/pg_ctl" -D "$cartella/dati" -l "$cartella/server.log" -w -t 60 \
        -o "-k $cartella -c listen_addresses= -c fsync=off" start >/dev/null
    come "$bin/createdb" -h "$cartella" -U corvello corvello
    echo "postgresql:///corvello?host=$cartella&user=corvello"
    ;;
ferma)
    come "$bin/pg_ctl" -D "$cartella/dati" -m immediate -w stop >/dev/null 2>&1 || true
    ;;
*)
    echo "uso: postgres.sh avvia|ferma CARTELLA" >&2
    exit 2
    ;;
esac
