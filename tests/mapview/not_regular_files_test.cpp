// Every file the program reads, with something else in its place: a directory, a pipe, a link to
// /dev/zero, a link to nothing. The command that reads it must end within seconds (a pipe would
// wait for a writer, /dev/zero never ends) with a message naming the file, and must create nothing
// through the link. Every Error message also goes to the Debug window, so the Debug lines are checked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generator/new_file.h"
#include "generator/source_readers.h"
#include "mapview/bitmap_io.h"
#include "mapview/draw.h"
#include "mapview/guarded.h"
#include "mapview/preferences.h"
#include "mapview/startup.h"
#include "resources/dialog_ids.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"
#include "support/tile_fixture.h"
#include "tile/class_catalogue.h"
#include "tile/read_command.h"

namespace {

namespace fs = std::filesystem;
namespace dlg = resources::dlg;

constexpr unsigned kSeconds = 5;

// The Debug window lines and messages of `command`, run in a child process that the alarm ends
// after kSeconds; nullopt when it did not end in time.
std::optional<std::string> shownWithin(bmtest::Env& env, const std::function<void(bm::Program&)>& command) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const int code = bmtest::runInChild([&] {
        ::close(fds[0]);
        ::alarm(kSeconds);
        bm::runGuarded(env.p(), [&] { command(env.p()); });
        std::string shown;
        for (const std::string& line : env.window.transcript)
            if (line.starts_with("debug:") || line.starts_with("message:")) shown += line + "\n";
        shown.resize(std::min<std::size_t>(shown.size(), 16384));   // within the pipe's buffer
        return ::write(fds[1], shown.data(), shown.size()) == static_cast<ssize_t>(shown.size()) ? 0 : 1;
    });
    ::close(fds[1]);
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (code != 0) return std::nullopt;
    return shown;
}

struct Reader {
    std::string file;
    std::function<void(bmtest::Env&)> prepare;   // the other files and the state the command needs
    std::function<void(bm::Program&)> command;
};

void tileChosen(bmtest::Env& env) { bmtest::setTileVMR03N18(env.p()); }

// All four tile files, readable.
void tileFiles(bmtest::Env& env) {
    tileChosen(env);
    bmtest::writeFile("VMR03N18.bin", std::string(65'544, '\0'));
    bmtest::writeFile("VMR03N18.gro", std::string(6 * 65'536 * 4, '\0'));
    bmtest::writeFile("VMR03N18.inf", "");
    bmtest::writeFile("VMR03N18.rpl", "");
}

// Create new file of the chosen tile: random fields, with `box` checked in the new-file dialog.
std::function<void(bmtest::Env&)> newFileWith(int box, std::function<void(bmtest::Env&)> more = {}) {
    return [box, more](bmtest::Env& env) {
        tileChosen(env);
        env.p().generator.elevationDirRead = true;   // the working directory
        env.dialogs.answer(dlg::newFile::kRandomFields, {}, {{box, true}});
        env.dialogs.answer(platform::kIdOk);
        if (more) more(env);
    };
}

std::vector<Reader> readers() {
    std::vector<Reader> all = {
        {"Brindlemoor.ini", [](bmtest::Env&) {}, bm::startProgram},
        {"Sceneprobe.SCA",
         [](bmtest::Env& env) {
             env.dialogs.answer(platform::kIdOk, {{dlg::preferences::kOverlayName, "Sceneprobe.SCA"}},
                                {{dlg::preferences::kOverlayOn, true}});
         },
         bm::PREFER},
        {"VMR03N18.bin", tileFiles, bm::READBIN},
        {"VMR03N18.gro", tileFiles, bm::READBIN},
        {"VMR03N18.inf", tileFiles, bm::READBIN},
        {"VMR03N18.rpl", tileFiles, bm::READBIN},
        {"VMR03N18.frc", newFileWith(dlg::newFile::kReadForce), bm::NEWBIN},
        {"W020N90.hdr", newFileWith(dlg::newFile::kUsgs), bm::NEWBIN},
        {"W020N90.dem", newFileWith(dlg::newFile::kUsgs, [](bmtest::Env&) {
             bmtest::writeFile("W020N90.hdr",
                               bmtest::elevationHeader(4800, 6000, -19.99, 89.99, 1.0 / 120.0, 1.0 / 120.0));
         }),
         bm::NEWBIN},
        {"VMR03N18.BMP",
         [](bmtest::Env& env) {
             tileChosen(env);
             env.p().view.squareSize = 1;
             env.window.imageCanvas.resize(bm::kMapBitmapWidth, bm::kMapBitmapHeight);
             env.dialogs.answer(dlg::importBitmap::kApply);
         },
         bm::IMP},
        {bm::kTextureNames[1] + "_4.bmp",
         [](bmtest::Env& env) {
             tileChosen(env);
             env.p().view.squareSize = 16;
             env.window.imageCanvas.resize(64, 64);
             env.p().grid.set(1, 1, 1);
         },
         bm::DRAW},
    };
    // The regional tables are read as Text.dat is: one of them stands for all.
    for (const bm::SourceFile& source : bm::kSourceFiles)
        if (source.controlId == dlg::newFile::kReadenc || source.controlId == dlg::newFile::kReadText ||
            source.controlId == dlg::newFile::kTextGb || source.controlId == dlg::newFile::kUsgsll ||
            source.controlId == dlg::newFile::kVegTxt)
            all.push_back({source.fileName, newFileWith(source.controlId), bm::NEWBIN});
    return all;
}

struct Kind {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* problem;
};

TEST(NotRegularFiles, EveryReaderEndsInTimeAndNamesTheFile) {
    const Kind kinds[] = {
        {"directory", [](const std::string& f) { fs::create_directory(f); }, "not a regular file, not read"},
        {"pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a regular file, not read"},
        {"link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); },
         "not a regular file, not read"},
        {"link to a missing file", [](const std::string& f) { fs::create_symlink("gone", f); },
         "link to a missing file, not read"},
    };
    for (const Reader& reader : readers()) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(reader.file + " as a " + kind.name);
            bmtest::Env env;
            reader.prepare(env);
            fs::remove(reader.file);
            kind.make(reader.file);
            const auto shown = shownWithin(env, reader.command);
            if (!shown) {
                ADD_FAILURE() << "did not end within " << kSeconds << " s";
                continue;
            }
            EXPECT_NE(shown->find("debug:  " + reader.file + ": " + kind.problem + "\n"), std::string::npos) << *shown;
            EXPECT_FALSE(fs::exists("gone"));
        }
    }
}

}  // namespace
