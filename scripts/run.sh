#!/usr/bin/env bash
# Sets up, builds and starts Brindlemoor in the current working directory (its files live there).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEMOOR_TESTS=OFF > /dev/null
cmake --build "$here/build" --target brindlemoor
exec "$here/build/src/brindlemoor" "$@"
