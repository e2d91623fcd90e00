/*
 * Turns each square's counts or vegetation code into a land class, drawing from one random stream
 * in a fixed order. The gap fill runs first and stores the largest forest share in the generator
 * state, where the classifier reads it. Each square is then classified through the vegetation
 * rules or the cover-share classifier, followed by rock and snow, the sea test and, with Great
 * Lakes set, the lake test. City thinning runs last, on the finished grid. Each square overwrites
 * the working elevation and the coast class selector, so after the pass both hold the values of
 * square (256, 256).
 */
#include "generator/classification_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "generator/class_rules.h"
#include "generator/classifier.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

// The count layers are the index range kForestLayer..kWaterLayer, inclusive; every loop over
// counts relies on that range.
constexpr int kFirstCount = kForestLayer;
constexpr int kLastCount = kWaterLayer;

// Sums in 64 bits and clamps, so large counts cannot wrap the int32 result.
std::int32_t countSum(const WorkLayers& layers, int column, int row) {
    std::int64_t sum = 0;
    for (int k = kFirstCount; k <= kLastCount; ++k) sum += layers.at(k, column, row);
    return clampToInt32(sum);
}

// The mean is taken in 64 bits and truncates towards zero, so 3 and 4 give 3.
std::int32_t halfSum(std::int32_t a, std::int32_t b) {
    return clampToInt32((static_cast<std::int64_t>(a) + b) / 2);
}

// Indices are 1-based; a neighbour outside the grid is replaced by the edge square, so at column 1
// the west neighbour is the square itself.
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
    // Without Great Lakes, a second pass uses the square two to the east; where both values are
    // positive it overwrites the first pass's mean.
    if (greatLakes) return;
    for (int k = kFirstCount; k <= kLastCount; ++k) {
        const std::int32_t a = layers.at(k, west, j);
        const std::int32_t b = layers.at(k, east2, j);
        if (a > 0 && b > 0) layers.at(k, i, j) = halfSum(a, b);
    }
}

// Draws once; the class is 94 for a meadow draw, else the plains rule's.
void meadowOrPlain(float palmDistance, std::int32_t& cls, float h, const Characteristics& ch, RandomStream& random) {
    // The meadow draw is always made, before any draws PLAIN makes.
    const float r = random.RNDM2();
    if (r < 0.55f && ch.meadowTypeGrass)
        cls = 94;
    else
        PLAIN(palmDistance, cls, h, ch, random);
}

// A square with a vegetation code and no counts takes its class from the code. The rule result is
// the class argument of the rules, so it carries on to the next square and generation.
void vegetationPath(const PassData& pass, RandomStream& random, const SquareValues& sq, std::int32_t v) {
    const Characteristics& ch = pass.characteristics;
    const float palmDistance = sq.climateLatitude - ch.palmLimit;
    const float h = sq.h;
    // The rule writes straight into the generator's rule result, not into a local variable.
    std::int32_t& cls = pass.generator.ruleResult;
    switch (v) {
    case 1: WOOD(palmDistance, cls, h, ch, random); break;
    case 2: case 4: case 5: ACKER(palmDistance, cls, h, ch, random); break;
    case 3: meadowOrPlain(palmDistance, cls, h, ch, random); break;
    case 6: PLAIN(palmDistance, cls, h, ch, random); break;
    case 7: DESERT(palmDistance, cls, h, ch, random); break;
    case 8: cls = 50; break;
    case 9: cls = 138; break;
    case 10: cls = 122; break;
    case 13:
        if (random.RNDM2() < 0.66f)
            cls = 94;
        else
            meadowOrPlain(palmDistance, cls, h, ch, random);
        break;
    case 14:
        if (random.RNDM2() < 0.33f)
            PLAIN(palmDistance, cls, h, ch, random);
        else
            BANDCLASS(palmDistance, {63, 58, 40, 44, 91, 90}, cls, random);
        break;
    case 15:
        if (random.RNDM2() < 0.28f)
            PLAIN(palmDistance, cls, h, ch, random);
        else
            cls = 17;
        break;
    default:
        return;   // a code without a rule: the square keeps the class the base fill gave it
    }
    pass.grid.set(sq.i, sq.j, cls);
}

// The vegetation code a random fill stands for.
float fillVegetation(RandomFill fill) {
    switch (fill) {
    case RandomFill::Fields: return 2.0f;
    case RandomFill::Forest: return 1.0f;
    case RandomFill::Plains: return 3.0f;
    case RandomFill::Desert: return 7.0f;
    }
    return 0.0f;
}

// Vegetation code of a square without one: the first diagonal neighbour that has one, else the
// kind of random fill.
float borrowedVegetation(const PassData& pass, int i, int j) {
    // At the grid's edge, clamping can turn a diagonal into a square in the same column or row.
    const int nbs[4][2] = {{i - 1, j - 1}, {i - 1, j + 1}, {i + 1, j - 1}, {i + 1, j + 1}};
    for (const auto& nb : nbs) {
        const std::int32_t code = pass.layers.at(kVegetationLayer, clampIndex(nb[0]), clampIndex(nb[1]));
        if (code != 0) return static_cast<float>(code);
    }
    // A fill of one class has no random fill, so the code stays 0.
    const auto fill = pass.generator.fillMode.randomFill();
    return fill ? fillVegetation(*fill) : 0.0f;
}

CoverShares coverShares(const WorkLayers& layers, int i, int j, std::int32_t s) {
    const float fs = static_cast<float>(s);
    auto share = [&](int k) { return static_cast<float>(layers.at(k, i, j)) / fs; };
    std::int64_t windowSum = 0;
    for (int c = std::max(i - 1, 1); c <= std::min(i + 1, kGridSize); ++c)
        for (int r = std::max(j - 1, 1); r <= std::min(j + 1, kGridSize); ++r) windowSum += layers.at(kCityLayer, c, r);
    // The built-up measure is the square's own city count plus one twentieth of the clipped 3 x 3
    // sum, which includes the square. For example, own 10 and window 100 give 15; with s = 20 that
    // is f3 = 0.75, because f3 is capped at 1.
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

// A square with counts, or with neither counts nor a vegetation code, goes through the classifier.
void classifierPath(const PassData& pass, RandomStream& random, SquareValues& sq, std::int32_t v) {
    WorkLayers& layers = pass.layers;
    sq.vegCode = static_cast<float>(v);
    // A square without counts is treated as 7 units of open land. The value is written into the
    // layer, and 7 is the largest count that both the sea test (without coastUsgsOnly) and the
    // lake test still accept.
    if (sq.s == 0) {
        layers.at(kLandLayer, sq.i, sq.j) = 7;
        sq.s = 7;
    }
    if (sq.vegCode == 0.0f) sq.vegCode = borrowedVegetation(pass, sq.i, sq.j);
    const CoverShares f = coverShares(layers, sq.i, sq.j, sq.s);
    std::int32_t cls = 0;
    // Unlike the vegetation path, the classifier starts from class 0 and not from the carried rule
    // result.
    LC(cls, sq.climateLatitude, sq.h, sq.d0, sq.vegCode, f, pass.characteristics, pass.generator.forestMaximum,
       random);
    cls = postRules(cls, sq, layers.at(kCityLayer, sq.i, sq.j), pass.characteristics, random);
    pass.grid.set(sq.i, sq.j, cls);
}

// Open sea: the square and the four by four window from one before to two after it are all sea.
void seaTest(const PassData& pass, const SquareValues& sq) {
    const WorkLayers& layers = pass.layers;
    // Runs after rock and snow, so a square of open sea ends as 0 even if it was made rock.
    if (layers.at(kElevationLayer, sq.i, sq.j) != kSeaElevation) return;
    if (sq.s > (pass.characteristics.coastUsgsOnly ? 10000 : 7)) return;
    for (int c = std::max(sq.i - 1, 1); c <= std::min(sq.i + 2, kGridSize); ++c)
        for (int r = std::max(sq.j - 1, 1); r <= std::min(sq.j + 2, kGridSize); ++r)
            if (layers.at(kElevationLayer, c, r) != kSeaElevation) return;
    pass.grid.set(sq.i, sq.j, 0);
}

// Flat, empty five by five surroundings make a lake square.
void lakeTest(const PassData& pass, const SquareValues& sq) {
    if (sq.s < 0 || sq.s > 7) return;
    const WorkLayers& layers = pass.layers;
    for (int c = std::max(sq.i - 2, 1); c <= std::min(sq.i + 2, kGridSize); ++c)
        for (int r = std::max(sq.j - 2, 1); r <= std::min(sq.j + 2, kGridSize); ++r) {
            // Elevations are compared exactly, as floats, so every square in the window must have
            // the same elevation as this one.
            if (static_cast<float>(layers.at(kElevationLayer, c, r)) != sq.h) return;
            if (layers.at(kForestLayer, c, r) != 0 || layers.at(kCityLayer, c, r) != 0) return;
            if (layers.at(kLandLayer, c, r) > 7 || layers.at(kWaterLayer, c, r) != 0) return;
        }
    pass.grid.set(sq.i, sq.j, 0);
}

void classifySquare(const PassData& pass, RandomStream& random, int i, int j) {
    const Characteristics& ch = pass.characteristics;
    const WorkLayers& layers = pass.layers;
    const float north = pass.north;
    SquareValues sq;
    sq.i = i;
    sq.j = j;
    sq.h = static_cast<float>(layers.at(kElevationLayer, i, j));
    // Overwritten for each square; later readers see the elevation of the last square classified.
    pass.generator.workingElevation = sq.h;
    // Rows are taken at their middle, 0.011 degrees apart.
    const float rowOffset = (static_cast<float>(j) - 0.5f) * 0.011f;
    // Each row sits at its middle, so row 1 lies 0.0055 degrees inside the north edge. For
    // example, with north 45, row 1 gives d0 = 44.9945.
    sq.d0 = north > 2.0f ? std::fabs(north) - rowOffset : std::fabs(north) + rowOffset;
    const float hp = static_cast<float>(polewardElevation(layers, north, i, j));
    sq.climateLatitude = climateLatitudeOf<float>(std::fabs(sq.d0), sq.h, hp, ch.equivHeight);
    // Set for every square, so only the last square's value outlasts the pass.
    pass.coastClassSelector = sq.climateLatitude < ch.palmLimit;
    sq.s = countSum(layers, i, j);
    const std::int32_t v = layers.at(kVegetationLayer, i, j);
    if (sq.s == 0 && v != 0) {
        vegetationPath(pass, random, sq, v);
        // The vegetation code is recorded after the rule runs, so rock and snow see it; code 10
        // stops the rock conversion.
        sq.vegCode = static_cast<float>(v);
    } else {
        classifierPath(pass, random, sq, v);
    }
    // On the vegetation path with a code that has no rule, this acts on the class the base fill
    // left.
    pass.grid.set(i, j, rockAndSnow(pass.grid.at(i, j), sq, ch, random));
    seaTest(pass, sq);
    if (ch.greatLakes) lakeTest(pass, sq);
}

bool isCityClass(int cls) { return cls == 1 || cls == 121 || cls == 103 || cls == 101 || cls == 102; }

// Classes 0, 1, 100–120 and 123–127 are excluded; every other class counts, including 121 and 122.
bool countsAsNonCity(int cls) {
    return !(cls == 0 || cls == 1 || (cls >= 100 && cls <= 120) || (cls >= 123 && cls <= 127));
}

}  // namespace

// Columns are walked west to east, so a gap filled in one column serves as the west neighbour for
// the next. The result is 0 when no square has counts.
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

std::int32_t postRules(std::int32_t cls, const SquareValues& sq, std::int32_t cityValue, const Characteristics& ch,
                       RandomStream& random) {
    const float PL = ch.palmLimit;
    const float climateLatitude = sq.climateLatitude;
    // Code 10 forces 122 before the latitude rules, so 122 can still become 132 below.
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
    // For example, with PL 30 and climate latitude 38, a 64 becomes 132 only when 37 + 3r < 38,
    // that is r < 1/3.
    if (cls == 64 && PL + 7.0f + 3.0f * r < climateLatitude) cls = 132;
    r = random.RNDM2();
    if (cls == 33 && PL - 3.0f * r < climateLatitude) cls = 5;
    r = random.RNDM2();
    if (cls == 122 && PL + 14.0f + 3.0f * r > climateLatitude) cls = 132;
    r = random.RNDM2();
    if (cls == 29 && PL - 5.0f * r < climateLatitude) cls = 26;
    r = random.RNDM2();
    if (cls == 28 && PL - r < climateLatitude) cls = 13;
    // Only a city with a small city count is recoloured; a draw is made only on the equatorward
    // side.
    if (cls == 1 && cityValue <= 26) {
        if (climateLatitude >= PL)
            cls = 101;
        else
            cls = random.RNDM2() > 0.5f ? 102 : 121;
    }
    return cls;
}

std::int32_t rockAndSnow(std::int32_t cls, const SquareValues& sq, const Characteristics& ch, RandomStream& random) {
    const float E = ch.equivHeight;
    const float PL = ch.palmLimit;
    // For example, with h 1000, E 100, PL 30 and d0 60, t1 = 10 − 30 + 30 = 10, so the first test
    // fires for any r1 below 1.
    const float t1 = sq.h / E - PL + 0.5f * std::fabs(sq.d0);
    const float r1 = random.RNDM2();
    const float t2 = sq.climateLatitude - (PL + 27.0f - sq.h / (2.0f * E));
    const float r2 = random.RNDM2();
    if (!(4.0f * r1 + 6.0f < t1 || 2.0f * r2 < t2)) return cls;
    if (PL + 24.0f < sq.climateLatitude) return 122;
    if (ch.redRocks) return 69;
    // With vegetation code 10 a square that passes the tests keeps its class.
    if (sq.vegCode != 10.0f) return PL + 21.0f < sq.climateLatitude ? 132 : 133;
    return cls;
}

void classifySquares(const PassData& pass, RandomStream& random) {
    for (int i = 1; i <= kGridSize; ++i)
        for (int j = 1; j <= kGridSize; ++j) classifySquare(pass, random, i, j);
}

void cityThinning(ClassGrid& grid, float cityConstant, RandomStream& random) {
    // The outer ring is skipped so that every 3 x 3 window lies inside the grid.
    for (int i = 2; i < kGridSize; ++i)
        for (int j = 2; j < kGridSize; ++j) {
            const int cls = grid.at(i, j);
            if (!isCityClass(cls)) continue;
            int n = 0;
            for (int c = i - 1; c <= i + 1; ++c)
                for (int r = j - 1; r <= j + 1; ++r)
                    if (countsAsNonCity(grid.at(c, r))) ++n;
            const float r = random.RNDM2();
            // For example, with city constant 0.1 this fires when 9r < n, so with n = 3 it needs r
            // < 1/3. 1 and 121 become 106, 102 becomes 104, and 101 and 103 become 114. The new
            // classes fall in 100–120, so squares already thinned still count as city for later
            // windows.
            if (r * cityConstant * 90.0f < static_cast<float>(n))
                grid.set(i, j, cls == 1 || cls == 121 ? 106 : cls == 102 ? 104 : 114);
        }
}

void classificationPass(const PassData& pass, RandomStream& random) {
    // The forest maximum must be stored before the squares are classified, because the classifier
    // reads it from the generator state.
    pass.generator.forestMaximum = gapFill(pass.layers, pass.characteristics.greatLakes);
    classifySquares(pass, random);
    cityThinning(pass.grid, pass.characteristics.cityConstant, random);
}

}  // namespace bm
