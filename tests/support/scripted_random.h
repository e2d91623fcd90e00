// A random stream for tests: hands out chosen numbers in order and counts the draws.
#pragma once

#include <deque>
#include <stdexcept>

#include "tile/random.h"

namespace bmtest {

class ScriptedRandom : public bm::RandomStream {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<float> values) : values_(values) {}
    // Numbers handed out after the queued ones run out (0.5 by default); set `strict` to fail instead.
    float fallback = 0.5f;
    bool strict = false;
    int draws = 0;

    void push(float v) { values_.push_back(v); }
    float RNDM2() override {
        ++draws;
        if (values_.empty()) {
            if (strict) throw std::logic_error("ScriptedRandom: more draws than numbers queued");
            return fallback;
        }
        float v = values_.front();
        values_.pop_front();
        return v;
    }
    std::size_t remaining() const { return values_.size(); }

private:
    std::deque<float> values_;
};

}  // namespace bmtest
