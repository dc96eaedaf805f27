#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, starts the installed program the way
# its menu entry does (offscreen), checks that it created its database in the user's data
# folder, and removes the package again unless it was installed before. It changes the
# machine, so it runs only when asked: CORVELLO_TEST_PACCHETTO=1.
set -euo pipefail
build="$1"
sorgenti="$2"
if [[ "${CORVELLO_TEST_PACCHETTO:-}" != 1 ]]; then
    echo "Prova del pacchetto saltata: installa il pacchetto su questa macchina." \
        "Per eseguirla: CORVELLO_TEST_PACCHETTO=1."
    exit 77
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "Serve root per installare il pacchetto: prova saltata."
    exit 77
fi

desktop-file-validate "$sorgenti/pacchetto/corvello.desktop"

# A copy installed before stays installed at the end, though in the version built here.
gia_installato=no
if [[ $(dpkg-query -W -f='${Status}' corvello 2>/dev/null) == "install ok installed" ]]; then
    gia_installato=si
fi
lavoro=$(mktemp -d)
pulisci() {
    if [[ "$gia_installato" == no ]]; then
        dpkg -r corvello >/dev/null 2>&1 || true
    fi
    rm -rf "$lavoro"
}
trap pulisci EXIT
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
