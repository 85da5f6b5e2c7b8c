#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, only those
# that are missing. Safe to run again; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev            # libFuzzer runtime and sanitizers
  libsqlite3-dev libcairo2-dev libfreetype-dev libpng-dev libsdl2-dev
  fonts-wine fonts-dejavu-core        # metric-alike Tahoma and MS Sans Serif; fallback face
  libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev                       # the password verifier
  libical-dev                         # iCalendar import and export of desktop-pim
  sqlite3 python3                     # the export tests read exported files back with them
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
