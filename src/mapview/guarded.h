// Runs a menu command or mouse action so that an error is reported and the program goes on.
#pragma once

#include <exception>
#include <new>
#include <string>

#include "common/error.h"
#include "tile/program.h"

namespace bm {

// A menu item's text as the menu shows it: "&&", and an '&' before a blank or at the end, stand for
// an ampersand; any other '&' marks the letter after it ("&Write & Resample": "Write & Resample").
inline std::string commandName(const std::string& itemText) {
    std::string name;
    for (std::size_t i = 0; i < itemText.size(); ++i) {
        if (itemText[i] != '&') {
            name += itemText[i];
        } else if (i + 1 < itemText.size() && itemText[i + 1] == '&') {
            name += '&';
            ++i;
        } else if (i + 1 == itemText.size() || itemText[i + 1] == ' ') {
            name += '&';
        }
    }
    return name;
}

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
