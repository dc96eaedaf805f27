#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench) and measures whole processes on the offscreen
# platform and, where Xvfb is installed, on xcb: start-up to the first frame of the dashboard
# against a bare window, with a company of 500 clients and 5,000 quotes and with one of 20,000
# clients and 100,000 quotes, and the peak resident set with 10,000 quotes in the archive
# scrolled through to the end. Prints a small table at the end.
# Usage: scripts/prestazioni.sh [RUNS_EACH]   (default 20)
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVELLO_BENCH_BUILD:-$radice/build-bench}"
giri="${1:-20}"
"$radice/scripts/installa-dipendenze.sh"
cmake -S "$radice" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVELLO_BENCH=ON \
    -DCORVELLO_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_processi
bench="$build/bench/bench_processi"

# The test databases are written one row per statement, as the program writes them: in a
# memory-backed folder their commits cost no disk flush. Each company is written once and kept
# there for the day (bench/dati_realistici.h). A home of its own keeps the user's desktop
# settings out of the figures.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
ambiente=$(mktemp -d)
trap 'rm -rf "$ambiente"' EXIT
mkdir -p "$ambiente/home" "$ambiente/runtime"
chmod 700 "$ambiente/runtime"
export HOME="$ambiente/home" XDG_RUNTIME_DIR="$ambiente/runtime" LANG=C.UTF-8

tabella=()
misura() {
    local uscita
    uscita=$("$@")
    grep -v '^TABELLA' <<<"$uscita"
    echo
    tabella+=("$(grep '^TABELLA' <<<"$uscita")")
}

# Runs a command on the platform named first: offscreen, or xcb under Xvfb.
sulla_piattaforma() {
    local piattaforma=$1
    shift
    if [[ $piattaforma == xcb ]]; then
        xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$@"
    else
        env QT_QPA_PLATFORM=offscreen "$@"
    fi
}

piattaforme=(offscreen)
if command -v xvfb-run >/dev/null; then piattaforme+=(xcb); fi
for piattaforma in "${piattaforme[@]}"; do
    misura sulla_piattaforma "$piattaforma" "$bench" avvio "$giri"
    misura sulla_piattaforma "$piattaforma" "$bench" avvio "$giri" 20000 100000
    misura sulla_piattaforma "$piattaforma" "$bench" memoria
done

printf '%-8s %-10s %-14s %16s %16s %20s\n' avvio piattaforma "clienti/prev." "Corvello" \
    "finestra vuota" "rapporto (CPU)"
for riga in "${tabella[@]}"; do
    read -r _ tipo piattaforma azienda a b c d <<<"$riga"
    [[ $tipo == avvio ]] && printf '%-8s %-10s %-14s %13s ms %13s ms %13s (%s)\n' \
        "" "$piattaforma" "$azienda" "$a" "$b" "$c" "$d"
done
printf '\n%-8s %-10s %16s %24s\n' memoria piattaforma "dopo l'avvio" "archivio sfogliato"
for riga in "${tabella[@]}"; do
    read -r _ tipo piattaforma a b <<<"$riga"
    [[ $tipo == memoria ]] && printf '%-8s %-10s %12s MiB %20s MiB\n' "" "$piattaforma" "$a" "$b"
done
