#!/usr/bin/env bash
# Builds and starts the journal on the default device root (or the one named
# with --device-root / ORVAN_DEVICE_ROOT). Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

# The journal program once it is built; until then the nearest real thing:
# the window system's gallery, else the device-root tool.
for candidate in build/default/app/journal build/default/tools/gui_gallery/gui-gallery \
                 build/default/tools/device_root/orvan-device-root; do
  if [ -x "$candidate" ]; then
    exec "$candidate" "$@"
  fi
done
echo "nothing to run: the build made no program" >&2
exit 1
