#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is
# missing. With package names as arguments it installs those instead (the
# benchmark's peers use it so). gstreamer1.0-plugins-good: the WAV and MP3
# decoders and the sound server's output of Qt's media backend (SOUNDPLAY);
# libxml2-utils: xmllint, which checks the generated editor files; python3:
# docs/generate.py (the HTML pages, the keyword index, the editor files).
set -euo pipefail
packages=(g++ cmake ninja-build make pkg-config flex bison libncurses-dev dpkg-dev
          libgtest-dev libgmock-dev tmux clang libclang-rt-14-dev
          qt6-base-dev qt6-svg-dev qt6-multimedia-dev fonts-dejavu-core
          gstreamer1.0-plugins-good libxml2-utils python3)
[[ $# -gt 0 ]] && packages=("$@")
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
