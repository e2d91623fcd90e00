#include "generator/classification_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "generator/class_rules.h"
#include "generator/classifier.h"

namespace bm {

namespace {

constexpr int kFirstCount = kForestLayer;
constexpr int kLastCount = kWaterLayer;

// Sums are formed exactly and clamped once, so no count can overflow.
std::int32_t clampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

std::int32_t countSum(const WorkLayers& layers, int column, int row) {
    std::int64_t sum = 0;
    for (int k = kFirstCount; k <= kLastCount; ++k) sum += layers.at(k, column, row);
    return clampToInt32(sum);
}

std::int32_t halfSum(std::int32_t a, std::int32_t b) {
    return clampToInt32((static_cast<std::int64_t>(a) + b) / 2);
}

int clampIndex(int index) { return std::clamp(index, 1, kGridSize); }

// Stage 1, one square: fill from the row neighbours when the square has no counts.
void fillGap(WorkLayers& layers, bool greatLakes, int i, int j) {
    const int west = clampIndex(i - 1);
    const int east = clampIndex(i + 1);
    const int east2 = clampIndex(i + 2);
    for (int k = kFirstCount; k <= kLastCount; ++k) {
        const std::int32_t a = layers.at(k, west, j);
        const std::int32_t b = layers.at(k, east, j);
        if (a > 0 && b > 0) layers.at(k, i, j) = halfSum(a, b);
    }
    if (greatLakes) return;
    for (int k = kFirstCount; k <= kLastCount; ++k) {
        const std::int32_t a = layers.at(k, west, j);
        const std::int32_t b = layers.at(k, east2, j);
        if (a > 0 && b > 0) layers.at(k, i, j) = halfSum(a, b);
    }
}

// What the tests after a square's classification need to know about it.
struct SquareValues {
    int i = 0, j = 0;
    float h = 0.0f;          // elevation, markers included
    float d0 = 0.0f;         // equator distance
    float x = 0.0f;          // climate latitude
    std::int32_t s = 0;      // count sum of the square's path
    float vegCode = 0.0f;    // vegetation code for the rock and snow rule
};

// Draws once; the class is 94 for a meadow draw, else the plains rule's.
void meadowOrPlain(float dp, std::int32_t& cls, float h, const Characteristics& ch, RandomStream& random) {
    const float r = random.RNDM2();
    if (r < 0.55f && ch.meadowTypeGrass)
        cls = 94;
    else
        PLAIN(dp, cls, h, ch, random);
}

// A square with a vegetation code and no counts takes its class from the code. The rule result is
// the class argument of the rules, so it carries on to the next square and generation.
void vegetationPath(Program& program, RandomStream& random, const SquareValues& sq, std::int32_t v) {
    const Characteristics& ch = program.characteristics;
    const float dp = sq.x - ch.palmLimit;
    const float h = sq.h;
    std::int32_t& cls = program.generator.ruleResult;
    switch (v) {
    case 1: WOOD(dp, cls, h, ch, random); break;
    case 2: case 4: case 5: ACKER(dp, cls, h, ch, random); break;
    case 3: meadowOrPlain(dp, cls, h, ch, random); break;
    case 6: PLAIN(dp, cls, h, ch, random); break;
    case 7: DESERT(dp, cls, h, ch, random); break;
    case 8: cls = 50; break;
    case 9: cls = 138; break;
    case 10: cls = 122; break;
    case 13:
        if (random.RNDM2() < 0.66f)
            cls = 94;
        else
            meadowOrPlain(dp, cls, h, ch, random);
        break;
    case 14:
        if (random.RNDM2() < 0.33f)
            PLAIN(dp, cls, h, ch, random);
        else
            BANDCLASS(dp, {63, 58, 40, 44, 91, 90}, cls, random);
        break;
    case 15:
        if (random.RNDM2() < 0.28f)
            PLAIN(dp, cls, h, ch, random);
        else
            cls = 17;
        break;
    default:
        return;   // a code without a rule: the square keeps the class the base fill gave it
    }
    program.grid.set(sq.i, sq.j, cls);
}

// Vegetation code of a square without one: the first diagonal neighbour that has one, else the
// kind of random fill.
float borrowedVegetation(const Program& program, int i, int j) {
    const int nbs[4][2] = {{i - 1, j - 1}, {i - 1, j + 1}, {i + 1, j - 1}, {i + 1, j + 1}};
    for (const auto& nb : nbs) {
        const std::int32_t code = program.layers.at(kVegetationLayer, clampIndex(nb[0]), clampIndex(nb[1]));
        if (code != 0) return static_cast<float>(code);
    }
    switch (program.generator.fillMode) {
    case -2: return 2.0f;
    case -5: return 1.0f;
    case -3: return 3.0f;
    case -4: return 7.0f;
    default: return 0.0f;
    }
}

CoverShares coverShares(const WorkLayers& layers, int i, int j, std::int32_t s) {
    const float fs = static_cast<float>(s);
    auto share = [&](int k) { return static_cast<float>(layers.at(k, i, j)) / fs; };
    std::int64_t windowSum = 0;
    for (int c = std::max(i - 1, 1); c <= std::min(i + 1, kGridSize); ++c)
        for (int r = std::max(j - 1, 1); r <= std::min(j + 1, kGridSize); ++r) windowSum += layers.at(kCityLayer, c, r);
    const float k = static_cast<float>(layers.at(kCityLayer, i, j)) + static_cast<float>(clampToInt32(windowSum)) / 20.0f;
    CoverShares f;
    f.f1 = share(kForestLayer);
    f.f2 = share(kCountLayer2);
    f.f3 = std::min(k, fs) / fs;
    f.f4 = share(kCountLayer4);
    f.f5 = share(kLandLayer);
    f.f6 = share(kWaterLayer);
    return f;
}

// Adjustments to the classifier's class, each seeing the class the ones before it left.
std::int32_t postRules(std::int32_t cls, const SquareValues& sq, std::int32_t cityValue, const Characteristics& ch,
                       RandomStream& random) {
    const float PL = ch.palmLimit;
    const float x = sq.x;
    if (sq.vegCode == 10.0f) cls = 122;
    if (ch.meadowTypeGrass) {
        struct Meadow { std::int32_t from; float below; };
        static constexpr Meadow kMeadow[] = {{2, 0.66f}, {128, 0.56f}, {19, 0.46f}, {40, 0.36f}, {134, 0.26f}, {45, 0.16f}};
        for (const Meadow& m : kMeadow) {
            const float r = random.RNDM2();
            if (cls == m.from && r < m.below) cls = 94;
        }
    }
    if (cls == 133 && ch.redRocks) cls = 69;
    float r = random.RNDM2();
    if (cls == 64 && PL + 7.0f + 3.0f * r < x) cls = 132;
    r = random.RNDM2();
    if (cls == 33 && PL - 3.0f * r < x) cls = 5;
    r = random.RNDM2();
    if (cls == 122 && PL + 14.0f + 3.0f * r > x) cls = 132;
    r = random.RNDM2();
    if (cls == 29 && PL - 5.0f * r < x) cls = 26;
    r = random.RNDM2();
    if (cls == 28 && PL - r < x) cls = 13;
    if (cls == 1 && cityValue <= 26) {
        if (x >= PL)
            cls = 101;
        else
            cls = random.RNDM2() > 0.5f ? 102 : 121;
    }
    return cls;
}

// A square with counts, or with neither counts nor a vegetation code, goes through the classifier.
void classifierPath(Program& program, RandomStream& random, SquareValues& sq, std::int32_t v) {
    WorkLayers& layers = program.layers;
    sq.vegCode = static_cast<float>(v);
    if (sq.s == 0) {
        layers.at(kLandLayer, sq.i, sq.j) = 7;
        sq.s = 7;
    }
    if (sq.vegCode == 0.0f) sq.vegCode = borrowedVegetation(program, sq.i, sq.j);
    const CoverShares f = coverShares(layers, sq.i, sq.j, sq.s);
    std::int32_t cls = 0;
    LC(cls, sq.x, sq.h, sq.d0, sq.vegCode, f, program.characteristics, program.generator.forestMaximum, random);
    cls = postRules(cls, sq, layers.at(kCityLayer, sq.i, sq.j), program.characteristics, random);
    program.grid.set(sq.i, sq.j, cls);
}

// High or cold squares become rock or snow; both draws are always made.
void rockAndSnow(ClassGrid& grid, const Characteristics& ch, RandomStream& random, const SquareValues& sq) {
    const float E = ch.equivHeight;
    const float PL = ch.palmLimit;
    const float t1 = sq.h / E - PL + 0.5f * std::fabs(sq.d0);
    const float r1 = random.RNDM2();
    const float t2 = sq.x - (PL + 27.0f - sq.h / (2.0f * E));
    const float r2 = random.RNDM2();
    if (!(4.0f * r1 + 6.0f < t1 || 2.0f * r2 < t2)) return;
    if (PL + 24.0f < sq.x)
        grid.set(sq.i, sq.j, 122);
    else if (ch.redRocks)
        grid.set(sq.i, sq.j, 69);
    else if (sq.vegCode != 10.0f)
        grid.set(sq.i, sq.j, PL + 21.0f < sq.x ? 132 : 133);
}

// Open sea: the square and the four by four window from one before to two after it are all sea.
void seaTest(Program& program, const SquareValues& sq) {
    if (program.layers.at(kElevationLayer, sq.i, sq.j) != kSeaElevation) return;
    if (sq.s > (program.characteristics.coastUsgsOnly ? 10000 : 7)) return;
    for (int c = std::max(sq.i - 1, 1); c <= std::min(sq.i + 2, kGridSize); ++c)
        for (int r = std::max(sq.j - 1, 1); r <= std::min(sq.j + 2, kGridSize); ++r)
            if (program.layers.at(kElevationLayer, c, r) != kSeaElevation) return;
    program.grid.set(sq.i, sq.j, 0);
}

// Flat, empty five by five surroundings make a lake square.
void lakeTest(Program& program, const SquareValues& sq) {
    if (sq.s < 0 || sq.s > 7) return;
    const WorkLayers& layers = program.layers;
    for (int c = std::max(sq.i - 2, 1); c <= std::min(sq.i + 2, kGridSize); ++c)
        for (int r = std::max(sq.j - 2, 1); r <= std::min(sq.j + 2, kGridSize); ++r) {
            if (static_cast<float>(layers.at(kElevationLayer, c, r)) != sq.h) return;
            if (layers.at(kForestLayer, c, r) != 0 || layers.at(kCityLayer, c, r) != 0) return;
            if (layers.at(kLandLayer, c, r) > 7 || layers.at(kWaterLayer, c, r) != 0) return;
        }
    program.grid.set(sq.i, sq.j, 0);
}

void classifySquare(Program& program, RandomStream& random, int i, int j) {
    const Characteristics& ch = program.characteristics;
    const WorkLayers& layers = program.layers;
    const float north = program.frame.north;
    SquareValues sq;
    sq.i = i;
    sq.j = j;
    sq.h = static_cast<float>(layers.at(kElevationLayer, i, j));
    program.generator.workingElevation = sq.h;
    // Rows are taken at their middle, 0.011 degrees apart.
    const float rowOffset = (static_cast<float>(j) - 0.5f) * 0.011f;
    sq.d0 = north > 2.0f ? std::fabs(north) - rowOffset : std::fabs(north) + rowOffset;
    const float hp = static_cast<float>(polewardElevation(layers, north, i, j));
    sq.x = climateLatitude<float>(std::fabs(sq.d0), sq.h, hp, ch.equivHeight);
    program.coastClassSelector = sq.x < ch.palmLimit;
    sq.s = countSum(layers, i, j);
    const std::int32_t v = layers.at(kVegetationLayer, i, j);
    if (sq.s == 0 && v != 0) {
        vegetationPath(program, random, sq, v);
        sq.vegCode = static_cast<float>(v);
    } else {
        classifierPath(program, random, sq, v);
    }
    rockAndSnow(program.grid, ch, random, sq);
    seaTest(program, sq);
    if (ch.greatLakes) lakeTest(program, sq);
}

bool isCityClass(int cls) { return cls == 1 || cls == 121 || cls == 103 || cls == 101 || cls == 102; }

bool countsAsNonCity(int cls) {
    return !(cls == 0 || cls == 1 || (cls >= 100 && cls <= 120) || (cls >= 123 && cls <= 127));
}

}  // namespace

float gapFill(WorkLayers& layers, bool greatLakes) {
    float forestMaximum = 0.0f;
    for (int i = 1; i <= kGridSize; ++i)
        for (int j = 1; j <= kGridSize; ++j) {
            std::int32_t s = countSum(layers, i, j);
            if (s == 0) {
                fillGap(layers, greatLakes, i, j);
                s = countSum(layers, i, j);
            }
            if (s > 0) {
                const float share = static_cast<float>(layers.at(kForestLayer, i, j)) / static_cast<float>(s);
                if (share > forestMaximum) forestMaximum = share;
            }
        }
    return forestMaximum;
}

void classifySquares(Program& program, RandomStream& random) {
    for (int i = 1; i <= kGridSize; ++i)
        for (int j = 1; j <= kGridSize; ++j) classifySquare(program, random, i, j);
}

void cityThinning(ClassGrid& grid, float cityConstant, RandomStream& random) {
    for (int i = 2; i < kGridSize; ++i)
        for (int j = 2; j < kGridSize; ++j) {
            const int cls = grid.at(i, j);
            if (!isCityClass(cls)) continue;
            int n = 0;
            for (int c = i - 1; c <= i + 1; ++c)
                for (int r = j - 1; r <= j + 1; ++r)
                    if (countsAsNonCity(grid.at(c, r))) ++n;
            const float r = random.RNDM2();
            if (r * cityConstant * 90.0f < static_cast<float>(n))
                grid.set(i, j, cls == 1 || cls == 121 ? 106 : cls == 102 ? 104 : 114);
        }
}

void classificationPass(Program& program, RandomStream& random) {
    program.generator.forestMaximum = gapFill(program.layers, program.characteristics.greatLakes);
    classifySquares(program, random);
    cityThinning(program.grid, program.characteristics.cityConstant, random);
}

}  // namespace bm
