/*
 * Fills the elevation layer of the work grid and gives each square its first land class.
 * loadElevationTile calls USGS at most once per program. sampleElevations and baseFill fill the
 * squares still at kNotSampled through MESH. Both carry the working elevation h in
 * program.generator from one square to the next. baseFill then sets each square either to the fill
 * mode's fixed class or to the class chosen by the random fill's rule. That rule is fed a climate
 * latitude worked out from the tile's latitude, the elevation and the poleward elevation. Sea
 * squares ringed by sea are set to class 0.
 */
#include "generator/base_fill.h"

#include <algorithm>
#include <cmath>

#include "generator/class_rules.h"
#include "generator/elevation_tiles.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

constexpr std::int32_t kMeadowClass = 94;

// The random fill's rule call for one square; its class goes into the rule result.
void randomFillClass(Program& program, RandomFill fill, RandomStream& random, float palmDistance, float h) {
    const Characteristics& ch = program.characteristics;
    std::int32_t& cls = program.generator.ruleResult;
    if (fill == RandomFill::Plains) {
        // Drawn before the meadow test, so the stream advances once for every plains square.
        // Moving the draw would change every later draw.
        const float r = random.RNDM2();   // drawn for every square, meadow or not
        if (r < 0.33f && ch.meadowTypeGrass) {
            cls = kMeadowClass;
            return;
        }
    }
    // The rule writes its class through the reference into the rule result.
    classRuleFor(fill)(palmDistance, cls, h, ch, random);
}

}  // namespace

void loadElevationTile(Program& program) {
    if (!program.generator.sources.usgs || program.elevationLoaded) return;
    program.debugText("Reading USGS DEM");
    USGS(program);
    // Set even when no tile covers the area, so the tile is not looked for again.
    program.elevationLoaded = true;   // also when no elevation tile covers the tile
}

void sampleElevations(Program& program) {
    if (!program.useGeoData || !program.generator.sources.usgs) return;
    float& h = program.generator.workingElevation;
    for (int i = 1; i <= kGridSize; ++i) {
        for (int j = 1; j <= kGridSize; ++j) {
            std::int32_t& elevation = program.layers.at(kElevationLayer, i, j);
            // Squares that already hold a value keep it.
            if (elevation != kNotSampled) continue;
            // An uncovered square keeps the elevation of the one before.
            MESH(program.generator.elevation, program.frame, i, j, h);
            elevation = truncToInt(h);
        }
    }
}

// Looks at the 3x3 block around the square, clipped at the grid's edges: corner (1, 1) checks only
// four squares.
bool seaAllAround(const WorkLayers& layers, int column, int row) {
    for (int i = std::max(column - 1, 1); i <= std::min(column + 1, kGridSize); ++i) {
        for (int j = std::max(row - 1, 1); j <= std::min(row + 1, kGridSize); ++j) {
            if (layers.at(kElevationLayer, i, j) != kSeaElevation) return false;
        }
    }
    return true;
}

void baseFill(Program& program, RandomStream& random) {
    const bool usgs = program.generator.sources.usgs;
    const FillMode fillMode = program.generator.fillMode;
    const float north = program.frame.north;
    // The tile's own north edge stands for every square's latitude here.
    const double latitude = std::fabs(static_cast<double>(north));
    float& h = program.generator.workingElevation;
    for (int i = 1; i <= kGridSize; ++i) {
        for (int j = 1; j <= kGridSize; ++j) {
            std::int32_t& elevation = program.layers.at(kElevationLayer, i, j);
            // Without the USGS source, an unsampled square counts as height 0.
            if (usgs && elevation == kNotSampled) {
                MESH(program.generator.elevation, program.frame, i, j, h);
                elevation = truncToInt(h);
            } else {
                h = elevation == kNotSampled ? 0.0f : static_cast<float>(elevation);
            }
            // A class fill gives every square the same class and skips the climate work.
            if (const auto cls = fillMode.classFill()) {
                program.grid.set(i, j, *cls);
                continue;
            }
            const auto fill = fillMode.randomFill();
            // With neither a class fill nor a random fill, the grid is left as it was.
            if (!fill) continue;
            const double poleward = polewardElevation(program.layers, north, i, j);
            const double climateLatitude = climateLatitudeOf<double>(latitude, static_cast<double>(h), poleward,
                                                                     program.characteristics.equivHeight);
            const float palmDistance = palmDistanceOf(climateLatitude, program.characteristics.palmLimit);
            randomFillClass(program, *fill, random, palmDistance, h);
            program.grid.set(i, j, program.generator.ruleResult);
            // The rule's class is replaced by 0 only when the square and all its neighbours sit at
            // sea elevation. A sea square touching land keeps the rule's class.
            if (h == static_cast<float>(kSeaElevation) && seaAllAround(program.layers, i, j)) program.grid.set(i, j, 0);
        }
    }
}

}  // namespace bm
