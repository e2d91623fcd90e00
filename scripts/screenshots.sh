#!/usr/bin/env bash
# Writes screenshots of Brindlemoor's windows for review into a folder (default: screenshots/):
# the main window after Create new file at square sizes 1, 2 and 3 and with the Debug pane beside
# the map, every dialog, the About box and an error message, taken under Xvfb with a window manager
# (openbox) where one is installed; the whole of a 2560 x 1600 screen at scale factor 1.5 with
# the window at square size 2 after Create new file and at square sizes 4 and 6; and the whole of
# a 1024 x 768 screen at scale factor 1.5 with the characteristics and new-file dialogs open,
# fitted to it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-screenshots}")"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBRINDLEMOOR_TESTS=ON -DBRINDLEMOOR_BENCH=OFF -DBRINDLEMOOR_SANITIZE=OFF > /dev/null
cmake --build "$here/build" --target bm_screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  sh "$here/tests/platform/xvfb/with_window_manager.sh" "$here/build/tests/bm_screenshots" "$out"
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 xvfb-run -a -s "-screen 0 2560x1600x24" \
  sh "$here/tests/platform/xvfb/with_window_manager.sh" "$here/build/tests/bm_screenshots" --scaled "$out"
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 xvfb-run -a -s "-screen 0 1024x768x24" \
  sh "$here/tests/platform/xvfb/with_window_manager.sh" "$here/build/tests/bm_screenshots" --small "$out"
