// Runs a menu command or mouse action so that an error is reported and the program goes on.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "common/error.h"
#include "tile/program.h"

namespace bm {

// `command` names what runs ("Import Image"; empty for the mouse) in a failure to get memory,
// which has no words of its own for the user.
template <class Action>
void runGuarded(Program& program, Action&& action, const std::string& command = {}) {
    const std::string prefix = command.empty() ? std::string() : command + ": ";
    try {
        action();
    } catch (const NoMemoryError& e) {
        program.reportError(prefix + e.what());
    } catch (const std::bad_alloc&) {
        program.reportError(prefix + "not enough memory");
    } catch (const std::exception& e) {
        program.reportError(e.what());
    }
}

}  // namespace bm
