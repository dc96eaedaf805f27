#!/usr/bin/env bash
# Runs a command on a session bus of its own with a keyring of its own, unlocked with the
# password "test": for tests that lock it, away from the keyring the other tests share.
set -euo pipefail
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
mkdir -p "$casa/home" "$casa/runtime"
chmod 700 "$casa/runtime"
export HOME="$casa/home" XDG_RUNTIME_DIR="$casa/runtime"
exec dbus-run-session -- bash -c '
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"
' _ "$@"
