// What the new-file dialog chose: how to fill the grid and which sources to read. Kept in the
// program between uses of Create new file.
#pragma once

#include <cstdint>
#include <optional>

namespace bm {

// The four random fills: every square's class drawn by one class rule.
enum class RandomFill : std::uint8_t { Forest, Fields, Plains, Desert };

// How the base fill fills the grid: one class for every square (its low 8 bits), or a random fill.
// A cancelled new-file dialog leaves the mode `cancelled`, which ends the command, also at a later
// "Only class" with no class chosen, since that keeps the mode as it was.
class FillMode {
public:
    constexpr FillMode() = default;   // one class: 0 (water)
    static constexpr FillMode oneClass(std::int32_t cls) { return FillMode(Kind::OneClass, cls, {}); }
    static constexpr FillMode random(RandomFill fill) { return FillMode(Kind::Random, 0, fill); }
    static constexpr FillMode cancelled() { return FillMode(Kind::Cancelled, 0, {}); }

    constexpr std::optional<std::int32_t> classFill() const {
        return kind_ == Kind::OneClass ? std::optional<std::int32_t>(class_) : std::nullopt;
    }
    constexpr std::optional<RandomFill> randomFill() const {
        return kind_ == Kind::Random ? std::optional<RandomFill>(fill_) : std::nullopt;
    }
    constexpr bool isCancelled() const { return kind_ == Kind::Cancelled; }
    constexpr bool operator==(const FillMode&) const = default;

private:
    enum class Kind : std::uint8_t { OneClass, Random, Cancelled };
    constexpr FillMode(Kind kind, std::int32_t cls, RandomFill fill) : kind_(kind), class_(cls), fill_(fill) {}

    Kind kind_ = Kind::OneClass;
    std::int32_t class_ = 0;
    RandomFill fill_ = RandomFill::Forest;
};

// The source selection: the new-file dialog's check boxes as last confirmed (Use GeoData apart, which
// the program keeps as an option of its own). The readers' table of source files ties each source
// to its box and gives the order in which they are read: the members' order, `readEnc` first.
struct SourceSelection {
    bool readEnc = false;      // "Readenc": text table Textenc.dat
    bool readText = false;     // "Read Text.dat"
    // The 17 region tables.
    bool textBW = false, textBayS = false, textBayW = false, textNord = false, textNRWs = false, textSH = false,
         textOst = false, textIber = false, textFrance = false, textGB = false, textIt = false, textAfr = false,
         textME = false, textEurO = false, textUSAw = false, textUSAe = false, textUSAc = false;
    bool landCover = false;    // "usgsll": the land cover image
    bool vegetation = false;   // "Veg.txt": the vegetation list
    bool usgs = false;         // "USGS": elevations from the elevation tiles
    bool readForce = false;    // "Read Force": replay the tile's edit log after generation
};

}  // namespace bm
