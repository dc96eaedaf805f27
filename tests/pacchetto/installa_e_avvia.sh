#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, starts the installed program the way
# its menu entry does (offscreen), checks that it created its database in the user's data
# folder, and removes the package again.
set -euo pipefail
build="$1"
sorgenti="$2"
if [[ $(id -u) -ne 0 ]]; then
    echo "Serve root per installare il pacchetto: prova saltata."
    exit 77
fi

desktop-file-validate "$sorgenti/pacchetto/corvello.desktop"

lavoro=$(mktemp -d)
trap 'dpkg -r corvello >/dev/null 2>&1 || true; rm -rf "$lavoro"' EXIT
(cd "$build" && cpack -G DEB -B "$lavoro" >/dev/null)
pacchetto=$(ls "$lavoro"/corvello_*.deb)
dpkg-deb -f "$pacchetto" Depends | grep -q 'libsecret-1-0'
dpkg-deb -f "$pacchetto" Depends | grep -q 'libcurl4'
dpkg-deb -f "$pacchetto" Depends | grep -q 'libqt6widgets6'
dpkg -i "$pacchetto" >/dev/null

test -x /usr/bin/corvello
test -f /usr/share/applications/corvello.desktop
test -f /usr/share/icons/hicolor/scalable/apps/corvello.svg
test -f /usr/share/doc/corvello/copyright

casa="$lavoro/casa"
mkdir -p "$casa"
HOME="$casa" QT_QPA_PLATFORM=offscreen /usr/bin/corvello-avvia &
programma=$!
for _ in $(seq 1 100); do
    [[ -f "$casa/Corvello/trasporti_be.db" ]] && break
    sleep 0.2
done
kill -0 "$programma" # still running: it started and shows its window
kill "$programma"
wait "$programma" || true
test -f "$casa/Corvello/trasporti_be.db"
echo "Pacchetto installato e avviato"
