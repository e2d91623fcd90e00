/*
 * Turns the loaded scenery overlay lines into blocks of points once, then draws those blocks as
 * lines on the map canvas at each repaint. OverlayParser starts a block at each reference line and
 * turns that block's metre offsets into latitudes and longitudes around its reference point. It
 * appends the points to one shared list, which each block indexes by first point and count.
 * OverlayPainter turns each point into a canvas pixel for the current zoom and square size, joins
 * consecutive points and closes outlines.
 */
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
using Kind = SceneryOverlay::Kind;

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

// ---- Loading: the blocks of the loaded lines ------------------------------------------------

// The loaded lines, read by column as the overlay file's format counts them.
class OverlayLines {
public:
    explicit OverlayLines(const std::vector<std::string>& lines) : lines_(lines) {}

    std::size_t count() const { return lines_.size(); }

    // Columns `from` to `to` of line k (both from 1), blank-padded; a line past the count is empty.
    std::string_view columns(std::size_t k, std::size_t from, std::size_t to) {
        if (k < 1 || k > lines_.size()) return {};
        const std::string& line = lines_[k - 1];
        // The view points either into the stored line or into padded_, which the next call
        // overwrites. Example: a 20-character line read at columns 18 to 22 yields its last three
        // characters and two blanks.
        if (line.size() >= to) return std::string_view(line).substr(from - 1, to - from + 1);
        padded_ = line;
        padded_.resize(to, ' ');
        return std::string_view(padded_).substr(from - 1, to - from + 1);
    }
    bool holds(std::size_t k, std::size_t column, std::string_view text) {
        return k >= 1 && k <= lines_.size() && columns(k, column, column + text.size() - 1) == text;
    }
    bool isReferenceLine(std::size_t k) const {
        const std::string& line = lines_[k - 1];
        return line.size() > kReferenceMark.size() && line[0] == '\t' &&
               std::string_view(line).substr(1, kReferenceMark.size()) == kReferenceMark;
    }

private:
    const std::vector<std::string>& lines_;
    std::string padded_;
};

class OverlayParser {
public:
    explicit OverlayParser(const std::vector<std::string>& lines) : lines_(lines) {
        overlay_.lineCount = lines.size();
    }

    // Every line is tested, including lines inside a block, so only the reference mark decides
    // where blocks start. The overlay is moved out, so parse runs once per parser.
    SceneryOverlay parse() {
        for (std::size_t k = 1; k <= lines_.count(); ++k)
            if (lines_.isReferenceLine(k)) parseBlock(k);
        return std::move(overlay_);
    }

private:
    void parseBlock(std::size_t k) {
        // The scale is only used by outlines, but a block whose scale field does not parse is
        // dropped whatever its kind.
        const auto scale = parseFloat(lines_.columns(k, 18, 22), 7);
        if (!scale) return;
        const auto kind = kindOf(k);
        if (!kind) return;   // draws nothing, wherever it lies

        std::string latitudeText, longitudeText;
        // Columns 24 to 70 hold the latitude and longitude texts; an unreadable angle comes back
        // as zero degrees. ANGTODEG fills radians, which are scaled to degrees here.
        UNPAREA(lines_.columns(k, 24, 70), latitudeText, longitudeText);
        double radians = 0.0;
        ANGTODEG(latitudeText, radians);
        block_.refLatitude = radians * kDegreesPerRadian;
        ANGTODEG(longitudeText, radians);
        block_.refLongitude = radians * kDegreesPerRadian;
        block_.kind = *kind;
        block_.firstPoint = overlay_.points.size();
        block_.unreadableLine = 0;
        // The east scale is recomputed in float for each block from its own latitude. At 60
        // degrees the cosine is 0.5, giving 3.185e6 metres per radian.
        const float r = static_cast<float>(block_.refLatitude / kDegreesPerRadian);
        eastMetresPerRadian_ = std::cos(r) * 6.37e6f;

        switch (*kind) {
        case Kind::River: parsePolyline(k, 13, 50, 1, 3, "RiverCont"); break;
        case Kind::Road: parsePolyline(k, 11, 50, 2, 4, "RoadCont"); break;
        case Kind::Outline: parseOutline(k, *scale); break;
        }
        block_.pointCount = overlay_.points.size() - block_.firstPoint;
        // A block with an unreadable line is kept with no points so the painter can report it. Any
        // other block without points is dropped, which guarantees drawBlock a first point.
        if (block_.pointCount > 0 || block_.unreadableLine != 0) overlay_.blocks.push_back(block_);
    }

    // The order decides overlaps: RiverStart four lines below the reference line wins over Points(
    // two lines below it.
    std::optional<Kind> kindOf(std::size_t k) {
        if (lines_.holds(k + 4, 2, "RiverStart")) return Kind::River;
        if (lines_.holds(k + 4, 2, "RRStart")) return Kind::Road;
        if (lines_.holds(k + 2, 2, "Points(")) return Kind::Outline;
        return std::nullopt;
    }

    // An offset in metres east and north of the reference point, as the latitude and longitude
    // it is drawn at.
    void addPoint(double east, double north) {
        // Example: a north offset of 6370 metres is 0.001 radian; times 1.0008 and 57.298 that
        // adds about 0.0573 degrees. The sum is narrowed to float when stored.
        const double latitude = block_.refLatitude + (north / kEarthRadius * kNorthFactor) * kDegreesPerRadian;
        const double longitude =
            block_.refLongitude + (east / static_cast<double>(eastMetresPerRadian_) * kEastFactor) * kDegreesPerRadian;
        overlay_.points.push_back({static_cast<float>(latitude), static_cast<float>(longitude)});
    }

    // The first line's numbers from `from` to `to`; continuation lines read columns 12-49 and take
    // numbers 1 and 3.
    void parsePolyline(std::size_t k, std::size_t from, std::size_t to, int eastNumber, int northNumber,
                       std::string_view continuation) {
        // On the first line the offsets sit at array indexes 1 and 3 for rivers and 2 and 4 for
        // roads. An unreadable number is 0, so that offset falls on the reference point. The
        // continuation run ends at the first line without the word in column 2.
        const auto first = INTUNP(lines_.columns(k + 4, from, to));
        addPoint(first[static_cast<std::size_t>(eastNumber)], first[static_cast<std::size_t>(northNumber)]);
        for (std::size_t j = k + 5; lines_.holds(j, 2, continuation); ++j) {
            const auto next = INTUNP(lines_.columns(j, 12, 49));
            addPoint(next[0], next[2]);
        }
    }

    // A block with an unreadable vertex offset keeps no points: it is left out entirely.
    void parseOutline(std::size_t k, float scale) {
        // Vertex lines start three lines below the reference line and end at a line with ")" in
        // column 2, or after the last line.
        for (std::size_t j = k + 3; j <= lines_.count() && !lines_.holds(j, 2, ")"); ++j) {
            const auto east = parseInt(lines_.columns(j, 3, 7));
            const auto north = parseInt(lines_.columns(j, 14, 18));
            if (!east || !north) {
                overlay_.points.resize(block_.firstPoint);
                block_.unreadableLine = j;
                return;
            }
            addPoint(static_cast<double>(static_cast<float>(*east) * scale),
                     static_cast<double>(static_cast<float>(*north) * scale));
        }
    }

    OverlayLines lines_;
    SceneryOverlay overlay_;
    SceneryOverlay::Block block_{};
    float eastMetresPerRadian_ = 0.0f;
};

// ---- Repaint: the blocks inside the tile, projected onto the view ---------------------------

struct Pixel {
    int x = 0;
    int y = 0;
};

// A pixel coordinate that does not fit an int is pinned to the int range; the canvas clips.
int toPixelCoordinate(double value, std::int64_t offset) {
    // NaN is replaced first because clamp would return it unchanged. The bound of 4e12 keeps the
    // int64 conversion and the offset subtraction in range. Example: 3e9 with offset 0 becomes
    // 2147483647.
    constexpr double kLimit = 4.0e12;
    if (std::isnan(value)) value = 0.0;
    const auto whole = static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit)) - offset;
    return static_cast<int>(std::clamp<std::int64_t>(whole, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

class OverlayPainter {
public:
    explicit OverlayPainter(Program& program)
        : program_(program), overlay_(program.settings.overlay), frame_(program.frame),
          canvas_(program.window.canvas()) {
        const float zoom = program.view.zoom;
        // Any nonzero zoom draws at double scale, 512 * s pixels per tile span instead of 256 * s.
        // Zooms 2 and 4 shift x by 256 * s, and zooms 3 and 4 shift y. With s = 2 and zoom 4,
        // every pixel moves 512 left and 512 up.
        quarter_ = zoom != 0.0f;
        const std::int64_t s = program.view.squareSize;
        scale_ = static_cast<double>(quarter_ ? 512 * s : 256 * s);
        offsetX_ = (zoom == 2.0f || zoom == 4.0f) ? 256 * s : 0;
        offsetY_ = (zoom == 3.0f || zoom == 4.0f) ? 256 * s : 0;
    }

    void drawAll() {
        const auto west = static_cast<double>(frame_.west), east = static_cast<double>(frame_.east);
        const auto south = static_cast<double>(frame_.south), north = static_cast<double>(frame_.north);
        // Only the reference point is tested, strictly inside the frame. A reference on an edge
        // skips the block, while points beyond the frame are still drawn and clipped by the
        // canvas.
        for (const SceneryOverlay::Block& block : overlay_.blocks) {
            if (!(west < block.refLongitude && block.refLongitude < east && south < block.refLatitude &&
                  block.refLatitude < north))
                continue;
            // An unreadable block has no points, so it has to leave here before drawBlock reads
            // points[0].
            if (block.unreadableLine != 0) {
                noteUnreadableOffset(block.unreadableLine);
                continue;
            }
            drawBlock(block);
        }
    }

private:
    Rgb colourOf(Kind kind) const {
        switch (kind) {
        case Kind::River: return quarter_ ? kRiverColourQuarter : kRiverColourWholeMap;
        case Kind::Road: return kRoadColour;
        case Kind::Outline: break;
        }
        return kOutlineColour;
    }

    void drawBlock(const SceneryOverlay::Block& block) {
        const Rgb colour = colourOf(block.kind);
        const SceneryOverlay::Point* points = overlay_.points.data() + block.firstPoint;
        const Pixel first = toPixel(points[0]);
        Pixel current = first;
        // A single-point river or road draws nothing, while a single-point outline draws its
        // closing line from the point to itself.
        for (std::size_t n = 1; n < block.pointCount; ++n) {
            const Pixel next = toPixel(points[n]);
            canvas_.drawLine(current.x, current.y, next.x, next.y, colour);
            current = next;
        }
        if (block.kind == Kind::Outline) canvas_.drawLine(current.x, current.y, first.x, first.y, colour);
    }

    Pixel toPixel(const SceneryOverlay::Point& point) const {
        const auto lat = static_cast<double>(point.latitude);
        const auto lon = static_cast<double>(point.longitude);
        // Example with s = 1 on the whole map: scale_ is 256, so 1.875 degrees east of the west
        // edge gives x 128. Likewise, 1.40625 degrees below the north edge gives y 128.
        return {toPixelCoordinate(std::trunc((lon - static_cast<double>(frame_.west)) * scale_ / kTileWidth), offsetX_),
                toPixelCoordinate(std::trunc((static_cast<double>(frame_.north) - lat) * scale_ / kTileHeight), offsetY_)};
    }

    void noteUnreadableOffset(std::size_t line) {
        // drawOverlay builds a new painter for each repaint, so only the first unreadable block
        // met in a repaint is reported.
        if (offsetNoted_) return;
        offsetNoted_ = true;
        program_.debugText("Scenery overlay: vertex offset is not a whole number, block skipped at line" +
                           formatInt(static_cast<std::int64_t>(line), 12));
    }

    Program& program_;
    const SceneryOverlay& overlay_;
    const TileFrame& frame_;
    platform::Canvas& canvas_;
    bool quarter_ = false;
    double scale_ = 0.0;
    std::int64_t offsetX_ = 0, offsetY_ = 0;
    bool offsetNoted_ = false;
};

}  // namespace

SceneryOverlay parseOverlay(const std::vector<std::string>& lines) { return OverlayParser(lines).parse(); }

void drawOverlay(Program& program) {
    if (!program.settings.overlayOn || program.settings.overlay.lineCount == 0) return;
    OverlayPainter(program).drawAll();
}

}  // namespace bm
