#include "mapview/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fields.h"
#include "mapview/overlay_text.h"
#include "tile/angle_text.h"

namespace bm {

namespace {

using platform::Rgb;

constexpr Rgb kOutlineColour = 0xFFAFAF;
constexpr Rgb kRiverColourWholeMap = 0x0000FD;   // one step off class 0's blue, so rivers show on water
constexpr Rgb kRiverColourQuarter = 0x0000FF;
constexpr Rgb kRoadColour = 0xB0B0B0;

constexpr std::string_view kReferenceMark = "RefPoint( rel : ";

// The overlay's constants are single precision; the arithmetic between them is double.
constexpr double kDegreesPerRadian = static_cast<double>(57.298f);
constexpr double kEarthRadius = static_cast<double>(6.37e6f);
constexpr double kNorthFactor = static_cast<double>(1.0008f);
constexpr double kEastFactor = static_cast<double>(0.9991f);
constexpr double kTileWidth = static_cast<double>(3.75f);
constexpr double kTileHeight = static_cast<double>(2.8125f);

struct Pixel {
    int x = 0;
    int y = 0;
};

// A pixel coordinate that does not fit an int is pinned to the int range; the canvas clips.
int toPixelCoordinate(double value, std::int64_t offset) {
    constexpr double kLimit = 4.0e12;
    if (std::isnan(value)) value = 0.0;
    const auto whole = static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit)) - offset;
    return static_cast<int>(std::clamp<std::int64_t>(whole, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

class OverlayPainter {
public:
    explicit OverlayPainter(Program& program)
        : program_(program), lines_(program.settings.overlayLines), canvas_(program.window.canvas()) {
        const float zoom = program.view.zoom;
        quarter_ = zoom != 0.0f;
        const std::int64_t s = program.view.squareSize;
        scale_ = static_cast<double>(quarter_ ? 512 * s : 256 * s);
        offsetX_ = (zoom == 2.0f || zoom == 4.0f) ? 256 * s : 0;
        offsetY_ = (zoom == 3.0f || zoom == 4.0f) ? 256 * s : 0;
    }

    void drawAll() {
        const std::size_t count = lines_.size();
        for (std::size_t k = 1; k <= count; ++k)
            if (isReferenceLine(k)) drawBlock(k);
    }

private:
    enum class Kind { None, River, Road, Outline };

    // Columns `from` to `to` of line k (both from 1), blank-padded; a line past the count is empty.
    std::string_view columns(std::size_t k, std::size_t from, std::size_t to) {
        if (k < 1 || k > lines_.size()) return {};
        padded_ = lines_[k - 1];
        if (padded_.size() < to) padded_.resize(to, ' ');
        return std::string_view(padded_).substr(from - 1, to - from + 1);
    }
    bool holds(std::size_t k, std::size_t column, std::string_view text) {
        return k >= 1 && k <= lines_.size() && columns(k, column, column + text.size() - 1) == text;
    }
    bool isReferenceLine(std::size_t k) {
        const std::string& line = lines_[k - 1];
        return line.size() > kReferenceMark.size() && line[0] == '\t' &&
               std::string_view(line).substr(1, kReferenceMark.size()) == kReferenceMark;
    }

    void drawBlock(std::size_t k) {
        const auto scale = parseFloat(columns(k, 18, 22), 7);
        if (!scale) return;
        std::string latitudeText, longitudeText;
        UNPAREA(columns(k, 24, 70), latitudeText, longitudeText);
        double radians = 0.0;
        ANGTODEG(latitudeText, radians);
        refLatitude_ = radians * kDegreesPerRadian;
        ANGTODEG(longitudeText, radians);
        refLongitude_ = radians * kDegreesPerRadian;

        const TileFrame& f = program_.frame;
        if (!(static_cast<double>(f.west) < refLongitude_ && refLongitude_ < static_cast<double>(f.east) &&
              static_cast<double>(f.south) < refLatitude_ && refLatitude_ < static_cast<double>(f.north)))
            return;

        const float r = static_cast<float>(refLatitude_ / kDegreesPerRadian);
        eastMetresPerRadian_ = std::cos(r) * 6.37e6f;

        switch (kindOf(k)) {
        case Kind::River: drawPolyline(k, 13, 50, 1, 3, "RiverCont", quarter_ ? kRiverColourQuarter : kRiverColourWholeMap); break;
        case Kind::Road: drawPolyline(k, 11, 50, 2, 4, "RoadCont", kRoadColour); break;
        case Kind::Outline: drawOutline(k, *scale); break;
        case Kind::None: break;
        }
    }

    Kind kindOf(std::size_t k) {
        if (holds(k + 4, 2, "RiverStart")) return Kind::River;
        if (holds(k + 4, 2, "RRStart")) return Kind::Road;
        if (holds(k + 2, 2, "Points(")) return Kind::Outline;
        return Kind::None;
    }

    // Offsets in metres east and north of the reference point to a canvas pixel.
    Pixel toPixel(double east, double north) const {
        const double latitude = refLatitude_ + (north / kEarthRadius * kNorthFactor) * kDegreesPerRadian;
        const double longitude =
            refLongitude_ + (east / static_cast<double>(eastMetresPerRadian_) * kEastFactor) * kDegreesPerRadian;
        const auto lat = static_cast<double>(static_cast<float>(latitude));
        const auto lon = static_cast<double>(static_cast<float>(longitude));
        const TileFrame& f = program_.frame;
        return {toPixelCoordinate(std::trunc((lon - static_cast<double>(f.west)) * scale_ / kTileWidth), offsetX_),
                toPixelCoordinate(std::trunc((static_cast<double>(f.north) - lat) * scale_ / kTileHeight), offsetY_)};
    }

    void lineTo(Pixel to, Rgb colour) {
        canvas_.drawLine(current_.x, current_.y, to.x, to.y, colour);
        current_ = to;
    }

    // The first line's numbers from `from` to `to`; continuation lines read columns 12-49 and take
    // numbers 1 and 3.
    void drawPolyline(std::size_t k, std::size_t from, std::size_t to, int eastNumber, int northNumber,
                      std::string_view continuation, Rgb colour) {
        const auto first = INTUNP(columns(k + 4, from, to));
        current_ = toPixel(first[static_cast<std::size_t>(eastNumber)], first[static_cast<std::size_t>(northNumber)]);
        for (std::size_t j = k + 5; holds(j, 2, continuation); ++j) {
            const auto next = INTUNP(columns(j, 12, 49));
            lineTo(toPixel(next[0], next[2]), colour);
        }
    }

    // Reads the whole vertex list first: a block with an unreadable offset is left out entirely.
    void drawOutline(std::size_t k, float scale) {
        std::vector<Pixel> vertices;
        for (std::size_t j = k + 3; j <= lines_.size() && !holds(j, 2, ")"); ++j) {
            const auto east = parseInt(columns(j, 3, 7));
            const auto north = parseInt(columns(j, 14, 18));
            if (!east || !north) {
                noteUnreadableOffset(j);
                return;
            }
            vertices.push_back(toPixel(static_cast<double>(static_cast<float>(*east) * scale),
                                       static_cast<double>(static_cast<float>(*north) * scale)));
        }
        if (vertices.empty()) return;
        current_ = vertices.front();
        for (std::size_t i = 1; i < vertices.size(); ++i) lineTo(vertices[i], kOutlineColour);
        lineTo(vertices.front(), kOutlineColour);
    }

    void noteUnreadableOffset(std::size_t line) {
        if (offsetNoted_) return;
        offsetNoted_ = true;
        program_.debugText("Scenery overlay: vertex offset is not a whole number, block skipped at line" +
                           formatInt(static_cast<std::int64_t>(line), 12));
    }

    Program& program_;
    const std::vector<std::string>& lines_;
    platform::Canvas& canvas_;
    bool quarter_ = false;
    double scale_ = 0.0;
    std::int64_t offsetX_ = 0, offsetY_ = 0;
    double refLatitude_ = 0.0, refLongitude_ = 0.0;
    float eastMetresPerRadian_ = 0.0f;
    Pixel current_;
    bool offsetNoted_ = false;
    std::string padded_;
};

}  // namespace

void drawOverlay(Program& program) {
    if (!program.settings.overlayOn || program.settings.overlayLines.empty()) return;
    OverlayPainter(program).drawAll();
}

}  // namespace bm
