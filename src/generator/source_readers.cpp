/*
 * Holds the table of selectable sources and the readers for them. readSources walks kSourceFiles
 * in array order and skips unselected sources. It sends the land cover image to readLandCover with
 * the random stream, the vegetation list to addVegetationList, and every other source to
 * addTextTable. Both text readers parse fixed-column records, place each one on a square with
 * COOR2TEX, and drop records that fall outside the grid.
 */
#include "generator/source_readers.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/fields.h"
#include "common/file_stream.h"
#include "common/text_file.h"
#include "generator/landcover.h"
#include "resources/dialog_ids.h"
#include "tile/tile_model.h"

namespace bm {

namespace box = resources::dlg::newFile;

const std::array<SourceFile, 21> kSourceFiles = {{
    {box::kReadenc, &SourceSelection::readEnc, "Textenc.dat", "Reading Encarta Text"},
    {box::kReadText, &SourceSelection::readText, "Text.dat", "Reading Text"},
    {box::kTextBw, &SourceSelection::textBW, "Textbw.dat", "Reading Textbw"},
    {box::kTextBayS, &SourceSelection::textBayS, "Textbays.dat", "Reading Textbays"},
    {box::kTextBayW, &SourceSelection::textBayW, "Textbayw.dat", "Reading Textbayw"},
    {box::kTextNord, &SourceSelection::textNord, "TextNord.dat", "Reading TextNord"},
    {box::kTextNrws, &SourceSelection::textNRWs, "Textnrws.dat", "Reading Textnrws"},
    {box::kTextSh, &SourceSelection::textSH, "TextSH.dat", "Reading TextSH"},
    {box::kTextOst, &SourceSelection::textOst, "TextOst.dat", "Reading TextOst"},
    {box::kTextIber, &SourceSelection::textIber, "TextIber.dat", "Reading TextIber"},
    {box::kTextFrance, &SourceSelection::textFrance, "TextFrance.dat", "Reading TextFrance"},
    {box::kTextGb, &SourceSelection::textGB, "TextGB.dat", "Reading TextGB"},
    {box::kTextIt, &SourceSelection::textIt, "TextIt.dat", "Reading TextIt"},
    {box::kTextAfr, &SourceSelection::textAfr, "TextAfr.dat", "Reading TextAfr"},
    {box::kTextMe, &SourceSelection::textME, "TextMe.dat", "Reading TextMe"},
    {box::kTextEurO, &SourceSelection::textEurO, "TextEuro.dat", "Reading TextEuro"},
    {box::kTextUsaW, &SourceSelection::textUSAw, "TextUSAw.dat", "Reading TextUSAw"},
    {box::kTextUsaE, &SourceSelection::textUSAe, "TextUsae.dat", "Reading TextUSAe"},
    {box::kTextUsaC, &SourceSelection::textUSAc, "TextUSAc.dat", "Reading TextUSAc"},
    {box::kUsgsll, &SourceSelection::landCover, "gusgs2_0ll.img", "Reading LL"},
    {box::kVegTxt, &SourceSelection::vegetation, "Veg.txt", "Reading Vegetation"},
}};

namespace {

constexpr int kCountFields = 6;
// 24 + 5 × 6 = 54 columns: longitude in columns 0–11, latitude in 12–23, and counts starting at
// 24, 29, 34, 39, 44 and 49.
constexpr std::size_t kRecordColumns = 24 + 5 * kCountFields;   // position, then six counts
// A table is read in constant memory, but not without end: 1 GiB holds some 19 million records,
// and a line is a record of 54 columns, so one that runs on for 64 KiB without its end is no table.
constexpr ReadLimits kTableLimits{.bytes = 1u << 30, .wholeFile = true, .lineCharacters = 1 << 16};

// One record: position in radians (implied eight decimals) and up to six 5-column integers.
struct Record {
    double longitude = 0.0;
    double latitude = 0.0;
    std::array<std::int32_t, kCountFields> counts{};
};

// The record of `line` with its first `countFields` counts, or nullopt when a field does not read.
std::optional<Record> readRecord(const std::string& raw, int countFields) {
    // The line is fitted to 54 columns before slicing, so every field's columns exist even on a
    // short line.
    const std::string line = fitWidth(raw, kRecordColumns);
    const std::string_view view(line);
    const auto longitude = parseDouble(view.substr(0, 12), 8);
    const auto latitude = parseDouble(view.substr(12, 12), 8);
    if (!longitude || !latitude) return std::nullopt;
    Record record{*longitude, *latitude, {}};
    // Counts beyond `countFields` are not read and stay 0.
    for (int k = 0; k < countFields; ++k) {
        const auto count = parseInt(view.substr(static_cast<std::size_t>(24 + 5 * k), 5));
        if (!count) return std::nullopt;
        record.counts[static_cast<std::size_t>(k)] = *count;
    }
    return record;
}

// Reads records until the end or the first unreadable one, handing each that lands in the tile
// to `apply` with its square.
template <typename Apply>
void forEachRecordInTile(std::istream& in, const TileFrame& frame, int countFields, Apply apply) {
    while (auto line = readTextLine(in, kRecordColumns)) {
        const auto record = readRecord(*line, countFields);
        if (!record) return;
        std::int32_t i = 0, j = 0;
        // COOR2TEX turns the position into square indices, and inGrid keeps only squares of this
        // tile.
        COOR2TEX(frame, record->longitude, record->latitude, i, j);
        if (inGrid(i, j)) apply(*record, i, j);
    }
}

}  // namespace

void addTextTable(std::istream& in, const TileFrame& frame, WorkLayers& layers) {
    forEachRecordInTile(in, frame, kCountFields, [&](const Record& record, int i, int j) {
        for (int k = 0; k < kCountFields; ++k) {
            std::int32_t& value = layers.at(kForestLayer + k, i, j);
            // The sum is formed in 64 bits and clamped, so large totals saturate at the int32
            // limits instead of wrapping. Count k goes to layer kForestLayer + k.
            value = clampToInt32(std::int64_t{value} + record.counts[static_cast<std::size_t>(k)]);
        }
    });
}

void addVegetationList(std::istream& in, const TileFrame& frame, WorkLayers& layers) {
    forEachRecordInTile(in, frame, 1, [&](const Record& record, int i, int j) {
        const std::int32_t code = record.counts[0];
        // A listed square is always overwritten, but neighbours only take a code while they still
        // hold 0. So order matters: if A at (5,5) with code 3 fills (6,6), B at (6,6) with code 7
        // overwrites it, and a later C at (7,7) leaves it as 7.
        layers.at(kVegetationLayer, i, j) = code;
        for (int ni = i - 1; ni <= i + 1; ++ni) {
            for (int nj = j - 1; nj <= j + 1; ++nj) {
                if (!inGrid(ni, nj)) continue;
                std::int32_t& neighbour = layers.at(kVegetationLayer, ni, nj);
                if (neighbour == 0) neighbour = code;
            }
        }
    });
}

void readSources(Program& program, RandomStream& random) {
    for (const SourceFile& source : kSourceFiles) {
        if (!(program.generator.sources.*source.selected)) continue;
        program.debugText(source.debugText);
        // The land cover source is recognised by its member pointer, and it is the only reader
        // given the random stream.
        if (source.selected == &SourceSelection::landCover) {
            readLandCover(source.fileName, program.frame, program.layers, random);
            continue;
        }
        // Reading is bounded by kTableLimits; a file that cannot be opened throws here, after
        // earlier sources have already added their counts.
        FileStream in = openForReading(source.fileName, kTableLimits);
        if (source.selected == &SourceSelection::vegetation) addVegetationList(in, program.frame, program.layers);
        else addTextTable(in, program.frame, program.layers);
    }
}

}  // namespace bm
