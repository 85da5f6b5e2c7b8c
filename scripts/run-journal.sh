#!/usr/bin/env bash
# Builds and starts the journal on the default device root (or the one named
# with --device-root / ORVAN_DEVICE_ROOT). Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

exec build/default/app/journal "$@"
