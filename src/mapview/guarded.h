// Runs a menu command or mouse action so that an error is reported and the program goes on.
#pragma once

#include <exception>

#include "tile/program.h"

namespace bm {

template <class Action>
void runGuarded(Program& program, Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        program.reportError(e.what());
    }
}

}  // namespace bm
