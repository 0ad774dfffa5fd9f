#!/usr/bin/env bash
# Installs the Debian packages that a step needs, if any is missing:
#   install-deps.sh [build]   building jov and running programs ("make run")
#   install-deps.sh test      also the test tools ("make test", the sanitizers)
#   install-deps.sh fuzz      also clang and its fuzzing runtime ("make fuzz")
#   install-deps.sh NAME...   these packages (the benchmark's peers)
# gstreamer1.0-plugins-good: the WAV and MP3 decoders and the sound server's
# output of Qt's media backend (SOUNDPLAY); fonts-dejavu-core: the fonts the
# drawing tests measure; dpkg-dev: dpkg-shlibdeps for the package test;
# libedit-dev: line editing of a typed program (opened at run time);
# python3: docs/generate.py (the HTML pages, the keyword index, the editor
# files); libxml2-utils: xmllint, which checks the generated editor files.
set -euo pipefail
build=(g++ cmake ninja-build make pkg-config flex bison libncurses-dev libedit-dev
       qt6-base-dev qt6-svg-dev qt6-multimedia-dev gstreamer1.0-plugins-good python3)
test=(libgtest-dev libgmock-dev tmux fonts-dejavu-core dpkg-dev libxml2-utils)
fuzz=(clang libclang-rt-14-dev)
case "${1:-build}" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  fuzz) packages=("${build[@]}" "${fuzz[@]}") ;;
  *) packages=("$@") ;;
esac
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
