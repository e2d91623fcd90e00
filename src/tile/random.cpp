/*
 * Holds the state of a lagged-subtraction generator. The state is built lazily from the fixed seed
 * on the first RANMAR call. RNDM2 hands out values from a 20-value buffer that RANMAR refills.
 * Every value is an integer below 2^24, reduced by adding 2^24 back whenever a subtraction goes
 * negative, then scaled by 2^-24.
 */
#include "tile/random.h"

namespace bm {

namespace {
constexpr std::int32_t kOne = 16777216;          // 2^24
constexpr std::int32_t kCd = 7654321;            // step of the arithmetic sequence
constexpr std::int32_t kCm = 16777213;           // its modulus
constexpr float kUnit = 1.0f / 16777216.0f;      // 2^-24
}  // namespace

void Ranmar::initialise() {
    const std::int32_t seed = 54217137;
    const std::int32_t ij = seed / 30082;        // 1802
    const std::int32_t kl = seed - 30082 * ij;   // 9373
    std::int32_t i = (ij / 177) % 177 + 2;
    std::int32_t j = ij % 177 + 2;
    std::int32_t k = (kl / 169) % 178 + 1;
    std::int32_t l = kl % 169;
    // Each of the 97 state words gets 24 bits, most significant first: t starts at 2^23 and halves
    // each bit, so s ends within 0..2^24-1.
    for (auto& value : u_) {
        std::int32_t s = 0;
        std::int32_t t = kOne / 2;
        for (int bit = 0; bit < 24; ++bit) {
            std::int32_t m = (((i * j) % 179) * k) % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            if ((l * m) % 64 >= 32) s += t;
            t /= 2;
        }
        value = s;
    }
    c_ = 362436;
    i97_ = 96;   // 0-based lag indices 97 and 33
    j97_ = 32;
    initialised_ = true;
}

void Ranmar::RANMAR(float* out, int count) {
    if (!initialised_) initialise();
    for (int n = 0; n < count; ++n) {
        // Both values are below 2^24, so the difference lies in (-2^24, 2^24) and one add brings
        // it back; e.g. 5 - 9 = -4 becomes 16777212.
        std::int32_t uni = u_[i97_] - u_[j97_];
        if (uni < 0) uni += kOne;
        u_[i97_] = uni;
        // Both lags step down together and wrap from 0 to 96, so they stay 64 apart modulo 97.
        if (--i97_ < 0) i97_ = 96;
        if (--j97_ < 0) j97_ = 96;
        c_ -= kCd;
        if (c_ < 0) c_ += kCm;
        uni -= c_;
        if (uni < 0) uni += kOne;
        if (uni != 0) {
            out[n] = static_cast<float>(uni) * kUnit;
        } else {
            // Never hand out 0: 2^-24 times the second lag value, else 2^-48.
            float v = static_cast<float>(u_[1]) * kUnit * kUnit;
            out[n] = v != 0.0f ? v : kUnit * kUnit;
        }
    }
}

float Ranmar::RNDM2() {
    // position_ starts at 20, so the first call fills the buffer before anything is returned.
    if (position_ == 20) {
        RANMAR(buffer_.data(), 20);
        position_ = 0;
    }
    return buffer_[static_cast<std::size_t>(position_++)];
}

}  // namespace bm
