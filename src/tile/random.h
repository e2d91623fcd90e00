// The program's one stream of uniform random numbers.
#pragma once

#include <array>
#include <cstdint>

namespace bm {

// Every rule that chooses by chance draws through this interface, so that tests can hand out
// chosen numbers and count the draws. One call of RNDM2 is one draw.
class RandomStream {
public:
    virtual ~RandomStream() = default;
    virtual float RNDM2() = 0;
};

// Marsaglia-Zaman universal generator in its RANMAR form, started once from the default seed
// 54217137 (seeds 1802 and 9373) and never reseeded. Values are kept as integers in units of
// 2^-24, which is exactly what the 32-bit float form computes.
class Ranmar final : public RandomStream {
public:
    float RNDM2() override;
    // Fills `out` with the next `count` numbers of the stream.
    void RANMAR(float* out, int count);

private:
    void initialise();

    std::array<std::int32_t, 97> u_{};
    std::int32_t c_ = 0;
    int i97_ = 0, j97_ = 0;
    bool initialised_ = false;
    std::array<float, 20> buffer_{};
    int position_ = 20;
};

}  // namespace bm
