#include "generator/class_rules.h"

namespace bm {

void BANDCLASS(float T, const BandClasses& classes, std::int32_t& cls, RandomStream& random) {
    cls = classes[0];
    // Edges at -32, -24, -16 and -8 move down by up to 9 degrees, the edge at 0 by up to 8.
    static constexpr float kEdgeOffsets[4] = {32.0f, 24.0f, 16.0f, 8.0f};
    for (int step = 0; step < 4; ++step) {
        const float r = random.RNDM2();
        if (-9.0f * r > T + kEdgeOffsets[step]) {
            cls = classes[static_cast<std::size_t>(5 - step)];
            return;
        }
    }
    const float r = random.RNDM2();
    if (-8.0f * r > T) cls = classes[1];
}

void WOOD(float palmDistance, std::int32_t& cls, float Q, const Characteristics&, RandomStream& random) {
    const float r0 = random.RNDM2();
    if (palmDistance < 1.0f && r0 < 0.9f) {
        // Warm side of the palm line: each row may fire the further the palm distance lies below its k.
        static constexpr float kRowK[11] = {-36.0f, -32.0f, -28.0f, -24.0f, -20.0f, -16.0f,
                                            -12.0f, -8.0f,  -4.0f,  0.0f,   3.0f};
        static constexpr std::int32_t kRowClass[11] = {33, 29, 28, 28, 32, 17, 51, 44, 43, 63, 89};
        for (int row = 0; row < 11; ++row) {
            const float r = random.RNDM2();
            if (r < (kRowK[row] - palmDistance) / 10.0f) {
                cls = kRowClass[row];
                return;
            }
        }
    }
    if (palmDistance < 2.0f) {
        cls = 5;
        return;
    }
    const float r = random.RNDM2();
    if (palmDistance < 12.0f) {
        // Bands of two degrees of palm distance from 2 to 12, three classes each, by v = r + Q / 600
        // below 0.33, below 0.66, or above.
        static constexpr float kBandFrom[4] = {4.0f, 6.0f, 8.0f, 10.0f};   // bands 1..4 start here
        static constexpr std::int32_t kBandClass[5][3] = {
            {5, 5, 20}, {25, 13, 21}, {26, 60, 22}, {26, 61, 3}, {23, 78, 62}};
        int band = 0;
        while (band < 4 && palmDistance >= kBandFrom[band]) ++band;
        const float v = r + Q / 600.0f;
        const int column = v < 0.33f ? 0 : v < 0.66f ? 1 : 2;
        cls = kBandClass[band][column];
    } else if (palmDistance < 16.0f) {
        const float v = r + Q / 600.0f;
        cls = v < 0.4f ? 24 : 4;
    } else if (palmDistance < 21.0f) {
        const float v = r + Q / 600.0f;
        if (v < 0.4f) {
            BANDCLASS(palmDistance, {72, 89, 52, 50, 17, 29}, cls, random);
        } else {
            cls = 6;
        }
    } else {
        const float v = r + Q / 1200.0f;
        if (v < 1.0f) {
            BANDCLASS(palmDistance + 1.0f, {55, 63, 44, 51, 17, 29}, cls, random);
        } else {
            BANDCLASS(palmDistance - 1.0f, {19, 40, 41, 8, 17, 28}, cls, random);
        }
    }
}

namespace {

// Growth of the drawn range with elevation: (max(Q, 0) / (10 E) + 1) * 5, so 5 at sea level.
float elevationSpread(float Q, const Characteristics& ch) {
    return (std::max(Q, 0.0f) / (10.0f * ch.equivHeight) + 1.0f) * 5.0f;
}

}  // namespace

void ACKER(float palmDistance, std::int32_t& cls, float Q, const Characteristics& ch, RandomStream& random) {
    const bool warm = palmDistance < 0.0f;
    const float r1 = random.RNDM2();
    if (r1 < ch.cityConstant - 0.06f) {
        cls = warm ? 36 : 31;
        return;
    }
    const float r2 = random.RNDM2();
    if (r2 < ch.woodConstant - 0.06f) {
        cls = warm ? 32 : 5;
        return;
    }
    const float g = elevationSpread(Q, ch);
    const float r3 = random.RNDM2();
    const float v = r3 * g;
    // Ranges include both ends; the first one holding v decides.
    if (v < 0.0f) return;
    if (v <= 2.0f) { cls = warm ? 38 : 37; return; }
    if (v <= 4.6f) { cls = warm ? 94 : 93; return; }
    if (v <= 5.0f) { cls = 48; return; }
    if (v <= 6.0f) {
        if (!warm) { cls = 92; return; }
        cls = 36;
        if (v < 6.0f) return;   // the warm side keeps testing: v = 6 exactly goes on to 76
    }
    if (v <= 7.0f) { cls = 76; return; }
    if (v <= 10.0f) { cls = warm ? 36 : 23; return; }
    if (v <= 13.0f) { cls = warm ? 93 : 19; return; }
    if (v <= 18.0f) { cls = warm ? 93 : 10; return; }
    if (v <= 9999.0f) {
        const float r4 = random.RNDM2();
        if (warm) {
            cls = r4 < 0.5f ? 93 : 43;
        } else {
            cls = r4 < 0.85f ? 10 : 133;
        }
    }
}

void PLAIN(float palmDistance, std::int32_t& cls, float Q, const Characteristics& ch, RandomStream& random) {
    const float r1 = random.RNDM2();
    if (r1 < ch.woodConstant - 0.09f) {
        cls = palmDistance < 0.0f ? 32 : 5;
        return;
    }
    const float g = elevationSpread(Q, ch);
    const float r2 = random.RNDM2();
    const float v = r2 * g;
    // Every range holding v picks, so at a shared end the later pick stands.
    if (v >= 0.0f && v <= 2.0f) BANDCLASS(palmDistance + 8.0f, {2, 19, 45, 94, 42, 48}, cls, random);
    if (v >= 2.0f && v <= 4.0f) BANDCLASS(palmDistance + 4.0f, {128, 40, 46, 41, 40, 17}, cls, random);
    if (v >= 4.0f && v <= 6.0f) BANDCLASS(palmDistance, {134, 45, 47, 42, 17, 48}, cls, random);
    if (v >= 6.0f && v <= 9999.0f) BANDCLASS(palmDistance + 3.0f, {10, 40, 63, 42, 17, 2}, cls, random);
}

void DESERT(float palmDistance, std::int32_t& cls, float, const Characteristics& ch, RandomStream& random) {
    if (random.RNDM2() < 0.22f - ch.woodConstant) { cls = 51; return; }
    if (random.RNDM2() < 0.22f - ch.woodConstant) { cls = palmDistance <= 1.0f ? 41 : 44; return; }
    if (random.RNDM2() < 0.5f) { cls = 64; return; }
    if (random.RNDM2() < 0.5f) { cls = 8; return; }
    if (random.RNDM2() < ch.palmLimit / 90.0f) { cls = 52; return; }
    if (random.RNDM2() < 0.5f) { cls = 69; return; }
    cls = 50;
}

ClassRule classRuleFor(RandomFill fill) {
    switch (fill) {
    case RandomFill::Forest: return WOOD;
    case RandomFill::Fields: return ACKER;
    case RandomFill::Plains: return PLAIN;
    case RandomFill::Desert: return DESERT;
    }
    return WOOD;   // not reached: every fill is named above
}

}  // namespace bm
