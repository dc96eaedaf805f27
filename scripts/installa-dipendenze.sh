#!/usr/bin/env bash
# Installs the Debian packages listed in pacchetti.txt that are not installed yet.
set -euo pipefail
cd "$(dirname "$0")"

mancanti=()
while read -r pacchetto; do
    [[ -z "$pacchetto" || "$pacchetto" == \#* ]] && continue
    stato=$(dpkg-query -W -f='${Status}' "$pacchetto" 2>/dev/null || true)
    [[ "$stato" == "install ok installed" ]] || mancanti+=("$pacchetto")
done < pacchetti.txt

if ((${#mancanti[@]} == 0)); then
    exit 0
fi

sudo_se_serve=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_se_serve=(sudo)
fi
echo "Installo: ${mancanti[*]}"
"${sudo_se_serve[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_se_serve[@]}" \
    apt-get install -y -qq --no-install-recommends "${mancanti[@]}"
