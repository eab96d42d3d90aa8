#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Wrenmail needs, when
# missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev qt6-multimedia-dev libqt6multimedia6
  libarchive-dev libisal-dev libcups2-dev
  libxxhash-dev  # the digest that keys the read marks
  cups  # the print spooler: printing, and its test with a server of its own
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev  # the terminal library the ANSI art benchmark measures against
  fonts-dejavu-core xvfb xauth imagemagick unzip zip
  pulseaudio pulseaudio-utils
  wamerican  # the word list wr.spl is made from
  libhunspell-dev hunspell-en-us  # the spell checker's dictionary
  # installed as a desktop program: the icon drawn, the validators, the Debian package
  librsvg2-bin desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev
  # fetching and sending packets, and the password in the desktop's keyring
  libcurl4-openssl-dev libsecret-1-dev
  # the servers and the keyring their tests start on this machine, and curl to compare with
  python3 python3-pyftpdlib python3-openssl openssl openssh-server openssh-client
  gnome-keyring dbus dbus-daemon curl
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
