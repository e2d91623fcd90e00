#!/usr/bin/env bash
# Sets up, builds and runs every test: once optimised, once with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# build/ is shared with the run command, which builds no tests: every option is named, so the
# test programs are always rebuilt from the code that is there.

cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBRINDLEMOOR_TESTS=ON -DBRINDLEMOOR_BENCH=ON -DBRINDLEMOOR_SANITIZE=OFF > /dev/null
cmake --build "$here/build" -j "$jobs"
ctest --test-dir "$here/build" -j "$jobs" --output-on-failure

cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DBRINDLEMOOR_TESTS=ON -DBRINDLEMOOR_BENCH=OFF -DBRINDLEMOOR_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" > /dev/null
cmake --build "$here/build-asan" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$here/build-asan" -j "$jobs" --output-on-failure
