#!/usr/bin/env bash
# Redraws docs/screenshots at two screen sizes under Xvfb, on a realistic company's data: each
# view, and the whole screen with the forms open over the main window. The main window opens as
# the program opens it the first time, sized to the screen: a fresh settings folder per run keeps
# any remembered geometry out.
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVELLO_BUILD:-$radice/build-test}"
if ! command -v xvfb-run >/dev/null; then
    echo "Serve xvfb-run (pacchetto xvfb): le schermate si disegnano su uno schermo virtuale." >&2
    exit 1
fi
cmake -S "$radice" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target schermate
export TZ=Europe/Rome LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
# The sample database lives in a temporary folder. Each statement commits on a connection of its
# own: on a disk the 10,000 quotes wait for as many flushes (a minute or more), in memory they
# take seconds.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
impostazioni="$(mktemp -d)"
trap 'rm -rf "$impostazioni"' EXIT
for misura in 1920x1080 1280x720; do
    uscita="$radice/docs/screenshots/$misura"
    rm -rf "$uscita"
    mkdir -p "$uscita"
    rm -rf "${impostazioni:?}"/*
    XDG_CONFIG_HOME="$impostazioni" xvfb-run -a -s "-screen 0 ${misura}x24" \
        "$build/tests/app/schermate" "$uscita"
    echo "Schermate in $uscita"
done
