#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Wrenmail needs, when
# missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev qt6-multimedia-dev libqt6multimedia6
  libarchive-dev libisal-dev libcups2-dev
  cups  # the print spooler: printing, and its test with a server of its own
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev  # the terminal library the ANSI art benchmark measures against
  fonts-dejavu-core xvfb xauth imagemagick unzip zip
  pulseaudio pulseaudio-utils
  wamerican  # the word list wr.spl is made from
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
