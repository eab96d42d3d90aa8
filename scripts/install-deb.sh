#!/usr/bin/env bash
# Builds Wrenmail's Debian package (what `cmake --install` puts under /usr) and installs it,
# through sudo when not run as root.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
build="${WRENMAIL_DEB_BUILD_DIR:-$top/build-deb}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWRENMAIL_TESTS=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/wrenmail_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/wrenmail_*.deb)
echo "Installing $deb"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --reinstall "$deb"
