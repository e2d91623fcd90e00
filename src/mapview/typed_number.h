// Whole numbers typed into the editors' dialog boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/error.h"
#include "common/fields.h"
#include "platform/dialogs.h"

namespace bm {

// Box `id` read from its first `width` characters (blanks ignored, empty reads 0, a leading sign
// allowed). Throws bm::Error naming the box by its `label` when the text is not a whole number.
inline std::int32_t typedWholeNumber(const platform::ControlValues& values, int id, std::size_t width,
                                     const std::string& label) {
    const auto it = values.find(id);
    const std::string text = it == values.end() ? std::string() : it->second.text.substr(0, width);
    if (auto n = parseInt(text)) return *n;
    throw Error("\"" + label + "\" does not hold a whole number: \"" + text + "\"");
}

}  // namespace bm
