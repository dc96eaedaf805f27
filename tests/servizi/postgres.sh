#!/bin/sh
# A PostgreSQL server of the tests' own: a cluster in CARTELLA, listening only on a Unix socket in
# that folder, with the user "corvello" trusted and the database "corvello". Started as root (as
# CI runs), the cluster belongs to "nobody": the server refuses to run as root.
#   postgres.sh avvia CARTELLA [PORTA]   prints the connection URI once the server answers; with
#                                        PORTA it also listens on 127.0.0.1:PORTA with TLS, its
#                                        certificate for "localhost" signed by CARTELLA/cert/ca.pem
#                                        (tests/servizi/certificati.sh)
#   postgres.sh riavvia CARTELLA fast|immediate   stops it as asked (immediate: as a crash would)
#                                        and starts it again with the same options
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
    ascolto="-c listen_addresses="
    porta=${3:-5432}
    if [ $# -ge 3 ]; then
        mkdir -p "$cartella/cert"
        sh "$(dirname "$0")/certificati.sh" "$cartella/cert" >/dev/null 2>&1
        if [ "$(id -u)" = 0 ]; then chown -R nobody "$cartella/cert"; fi
        chmod 600 "$cartella/cert/localhost.key"
        # In the configuration file, not on the command line, so that a test can turn TLS off.
        printf "ssl = on\nssl_cert_file = '%s'\nssl_key_file = '%s'\n" \
            "$cartella/cert/localhost.pem" "$cartella/cert/localhost.key" \
            >>"$cartella/dati/postgresql.conf"
        ascolto="-c listen_addresses=127.0.0.1"
    fi
    come "$bin/pg_ctl" -D "$cartella/dati" -l "$cartella/server.log" -w -t 60 \
        -o "-k $cartella -p $porta $ascolto -c fsync=off" start >/dev/null
    come "$bin/createdb" -h "$cartella" -p "$porta" -U corvello corvello
    echo "postgresql:///corvello?host=$cartella&port=$porta&user=corvello"
    ;;
riavvia)
    come "$bin/pg_ctl" -D "$cartella/dati" -l "$cartella/server.log" -m "$3" -w -t 60 \
        restart >/dev/null
    ;;
ferma)
    come "$bin/pg_ctl" -D "$cartella/dati" -m immediate -w stop >/dev/null 2>&1 || true
    ;;
*)
    echo "uso: postgres.sh avvia|riavvia|ferma CARTELLA" >&2
    exit 2
    ;;
esac
