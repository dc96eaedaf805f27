#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest, with the
# services the tests need (a session bus with an unlocked keyring) started here and stopped
# when the run ends.
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
# CORVELLO_SANITIZE=ON runs the same tests on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a folder of its own.
# CORVELLO_TEST_PACCHETTO=1 also installs the .deb on this machine (as root) and starts it; like
# every variable exported here, it reaches ctest through the session bus's shell.
sanitizzato="${CORVELLO_SANITIZE:-OFF}"
if [[ "$sanitizzato" == ON ]]; then
    build="${CORVELLO_BUILD:-$radice/build-sanitize}"
else
    build="${CORVELLO_BUILD:-$radice/build-test}"
fi
"$radice/scripts/installa-dipendenze.sh"

cmake -S "$radice" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVELLO_SANITIZE="$sanitizzato" >/dev/null
cmake --build "$build"

# The fuzz harnesses, built with clang and the sanitizers, each run for a few seconds (once is
# enough: the sanitized run does not repeat them).
if [[ "$sanitizzato" != ON ]]; then
    fuzz="${build}-fuzz"
    cmake -S "$radice" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DCORVELLO_FUZZ=ON >/dev/null
    cmake --build "$fuzz"
    (cd "$fuzz" && ctest --output-on-failure -j2)
fi

# A locale with a decimal comma, made in the build folder, so that the tests can show that no
# number depends on the process locale.
if [[ ! -d "$build/locale/it_IT.UTF-8" ]]; then
    mkdir -p "$build/locale"
    localedef -i it_IT -c -f UTF-8 "$build/locale/it_IT.UTF-8" 2>/dev/null || true
fi
export LOCPATH="$build/locale"
if [[ "$sanitizzato" == ON ]]; then
    export LSAN_OPTIONS="suppressions=$radice/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1"
fi

ambiente=$(mktemp -d)
trap 'rm -rf "$ambiente"' EXIT
mkdir -p "$ambiente/home" "$ambiente/runtime"
chmod 700 "$ambiente/runtime"
export HOME="$ambiente/home" XDG_RUNTIME_DIR="$ambiente/runtime"
export QT_QPA_PLATFORM=offscreen TZ=Europe/Rome

dbus-run-session -- bash -c '
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    cd "$1" && ctest --output-on-failure --timeout 600 -j2
' _ "$build"
