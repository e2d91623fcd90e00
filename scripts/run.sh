#!/usr/bin/env bash
# Sets up, builds and starts Brindlemoor in the current working directory (its files live there).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
# build/ is shared with the test and screenshot commands: each names every option it relies on,
# so none of them builds with what the cache kept from another.
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBRINDLEMOOR_TESTS=OFF -DBRINDLEMOOR_BENCH=OFF -DBRINDLEMOOR_SANITIZE=OFF > /dev/null
cmake --build "$here/build" --target brindlemoor
exec "$here/build/src/brindlemoor" "$@"
