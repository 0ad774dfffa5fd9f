#!/usr/bin/env bash
# Installs the benchmark's peers and tools from Debian's packages, if any is
# missing: hyperfine times the runs, the others are the interpreters jov is
# compared with (python3 is Debian's, /usr/bin/python3).
set -euo pipefail
packages=(hyperfine bwbasic brandy lua5.4 python3 gcc time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
