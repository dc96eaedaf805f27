#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it in the data folder.
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
"$radice/scripts/installa-dipendenze.sh"
cmake -S "$radice" -B "$radice/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCORVELLO_TESTS=OFF >/dev/null
cmake --build "$radice/build-release" --target corvello
dati="${CORVELLO_DATI:-$HOME/Corvello}"
mkdir -p "$dati"
cd "$dati"
exec "$radice/build-release/app/corvello" "$@"
