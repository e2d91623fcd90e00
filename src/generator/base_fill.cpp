#include "generator/base_fill.h"

#include <algorithm>
#include <cmath>

#include "generator/class_rules.h"
#include "generator/elevation_tiles.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

enum FillMode : std::int32_t { kRandomFields = -2, kRandomPlains = -3, kRandomDesert = -4, kRandomForest = -5 };

constexpr std::int32_t kMeadowClass = 94;

// The random fills' rule call for one square; false for a fill mode that is no random fill.
bool randomFillClass(Program& program, RandomStream& random, float X, float h) {
    const Characteristics& ch = program.characteristics;
    std::int32_t& cls = program.generator.ruleResult;
    switch (program.generator.fillMode) {
    case kRandomFields: ACKER(X, cls, h, ch, random); return true;
    case kRandomPlains: {
        const float r = random.RNDM2();   // drawn for every square, meadow or not
        if (r < 0.33f && ch.meadowTypeGrass) cls = kMeadowClass;
        else PLAIN(X, cls, h, ch, random);
        return true;
    }
    case kRandomDesert: DESERT(X, cls, h, ch, random); return true;
    case kRandomForest: WOOD(X, cls, h, ch, random); return true;
    default: return false;
    }
}

}  // namespace

void loadElevationTile(Program& program) {
    if (!program.generator.sources[kSourceUsgs] || program.elevationLoaded) return;
    program.debugText("Reading USGS DEM");
    USGS(program);
    program.elevationLoaded = true;   // also when no elevation tile covers the tile
}

void sampleElevations(Program& program) {
    if (!program.useGeoData || !program.generator.sources[kSourceUsgs]) return;
    float& h = program.generator.workingElevation;
    for (int i = 1; i <= kGridSize; ++i) {
        for (int j = 1; j <= kGridSize; ++j) {
            std::int32_t& elevation = program.layers.at(kElevationLayer, i, j);
            if (elevation != kNotSampled) continue;
            MESH(program, i, j, h);   // an uncovered square keeps the elevation of the one before
            elevation = truncToInt(h);
        }
    }
}

bool seaAllAround(const WorkLayers& layers, int column, int row) {
    for (int i = std::max(column - 1, 1); i <= std::min(column + 1, kGridSize); ++i) {
        for (int j = std::max(row - 1, 1); j <= std::min(row + 1, kGridSize); ++j) {
            if (layers.at(kElevationLayer, i, j) != kSeaElevation) return false;
        }
    }
    return true;
}

void baseFill(Program& program, RandomStream& random) {
    const bool usgs = program.generator.sources[kSourceUsgs];
    const std::int32_t fillMode = program.generator.fillMode;
    const float north = program.frame.north;
    // The tile's own north edge stands for every square's latitude here.
    const double latitude = std::fabs(static_cast<double>(north));
    float& h = program.generator.workingElevation;
    for (int i = 1; i <= kGridSize; ++i) {
        for (int j = 1; j <= kGridSize; ++j) {
            std::int32_t& elevation = program.layers.at(kElevationLayer, i, j);
            if (usgs && elevation == kNotSampled) {
                MESH(program, i, j, h);
                elevation = truncToInt(h);
            } else {
                h = elevation == kNotSampled ? 0.0f : static_cast<float>(elevation);
            }
            if (fillMode >= 0) {
                program.grid.set(i, j, fillMode);
                continue;
            }
            const double poleward = polewardElevation(program.layers, north, i, j);
            const double climate = climateLatitude<double>(latitude, static_cast<double>(h), poleward,
                                                           program.characteristics.equivHeight);
            const float X = palmDistance(climate, program.characteristics.palmLimit);
            if (!randomFillClass(program, random, X, h)) continue;
            program.grid.set(i, j, program.generator.ruleResult);
            if (h == static_cast<float>(kSeaElevation) && seaAllAround(program.layers, i, j)) program.grid.set(i, j, 0);
        }
    }
}

}  // namespace bm
