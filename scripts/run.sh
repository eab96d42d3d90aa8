#!/usr/bin/env bash
# Builds Wrenmail and starts it in its home directory (WRENMAIL_HOME, default ~/Wrenmail).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target wrenmail
home="${WRENMAIL_HOME:-$HOME/Wrenmail}"
mkdir -p "$home"
cd "$home"
exec "$top/build/bin/wrenmail"
