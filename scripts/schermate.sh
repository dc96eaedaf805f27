#!/usr/bin/env bash
# Redraws docs/screenshots from a small register of sample data. Under Xvfb (when installed) it
# also captures whole-screen shots with the forms open over the main window.
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVELLO_BUILD:-$radice/build-test}"
cmake -S "$radice" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target schermate
uscita="$radice/docs/screenshots"
export TZ=Europe/Rome LANG=C.UTF-8
if command -v xvfb-run >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
        "$build/tests/app/schermate" "$uscita"
else
    QT_QPA_PLATFORM=offscreen "$build/tests/app/schermate" "$uscita"
fi
echo "Schermate in $uscita"
