#!/bin/sh
# Makes, in the given folder, the authorities and server certificates of the mail tests:
#   ca.pem                  the authority the tests trust
#   localhost.{pem,key}     for "localhost", signed by it
#   altro_nome.{pem,key}    for another host name, signed by it
#   localhost_ignota.*      for "localhost", signed by an authority nobody trusts
set -eu
cd "$1"

chiave() {
    openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1.key"
}

autorita() {
    chiave "$1"
    openssl req -x509 -new -key "$1.key" -subj "/CN=Corvello test $1" -days 2 \
        -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" -out "$1.pem"
}

# server NAME HOST AUTHORITY
server() {
    chiave "$1"
    openssl req -new -key "$1.key" -subj "/CN=$2" -out "$1.csr"
    printf 'basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:%s\n' \
        "$2" >"$1.ext"
    openssl x509 -req -in "$1.csr" -CA "$3.pem" -CAkey "$3.key" -CAcreateserial -days 2 \
        -extfile "$1.ext" -out "$1.pem" 2>/dev/null
}

autorita ca
autorita ca_ignota
server localhost localhost ca
server altro_nome altro.example ca
server localhost_ignota localhost ca_ignota
