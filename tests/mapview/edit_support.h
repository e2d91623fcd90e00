// Shared set-up for the editor tests: a Program whose grid holds a tile (frame of VMR03N18), or
// with "" no tile name at all, a repaint counter and helpers for the class pick dialog and the edit log.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/tile_fixture.h"
#include "tile/class_catalogue.h"
#include "tile/edit_log.h"

namespace bmtest {

struct EditEnv : Env {
    int repaints = 0;
    explicit EditEnv(const std::string& tile = "VMR03N18") {
        if (!tile.empty()) {
            setTileVMR03N18(p());
            p().tileName = p().gridTileName = tile;
        }
        p().draw = [this] { ++repaints; };
    }
    std::vector<bm::EditRecord> log() const { return bm::readEditLog(p().tileName + ".frc").records; }
    bm::Program& p() const { return *program; }

    // Queues the class pick dialog's answer: OK on the catalogue line of `cls` (-1: no line chosen).
    void pick(int cls) {
        std::string line;
        if (cls >= 0)
            for (const auto& l : bm::kClassDescriptions)
                if (std::stoi(l.substr(0, 3)) == cls) line = l;
        if (cls >= 0 && line.empty()) throw std::invalid_argument("no catalogue line for this class");
        dialogs.answer(platform::kIdOk, {}, {}, line, 1008);
    }
    void cancel() { dialogs.answer(platform::kIdCancel); }
    int dialogsOpened() const { return static_cast<int>(dialogs.opened.size()); }
};

}  // namespace bmtest
