// Every file the program reads, with something else in its place: a directory, a pipe, a socket,
// a link to /dev/zero, a link to nothing; and a regular file that fails part-way, never ends, or
// is far larger than its kind can be. The command that reads it must end within seconds (a pipe
// would wait for a writer, /dev/zero never ends) with a message naming the file, must create
// nothing through the link, and must change nothing when it fails. Every Error message also goes
// to the Debug window, so the Debug lines are checked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "generator/new_file.h"
#include "generator/source_readers.h"
#include "mapview/bitmap_io.h"
#include "mapview/draw.h"
#include "mapview/guarded.h"
#include "mapview/preferences.h"
#include "mapview/settings.h"
#include "mapview/startup.h"
#include "resources/dialog_ids.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"
#include "support/syscall_shims.h"
#include "support/tile_fixture.h"
#include "tile/class_catalogue.h"
#include "tile/read_command.h"
#include "tile/tile_files.h"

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
    std::function<void(bmtest::Env&)> answers = [](bmtest::Env&) {};   // the dialogs of one more run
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

// The new-file dialog with `box` checked, then the characteristics: Create new file of the chosen
// tile with random fields.
std::function<void(bmtest::Env&)> newFileAnswers(int box) {
    return [box](bmtest::Env& env) {
        env.dialogs.answer(dlg::newFile::kRandomFields, {}, {{box, true}});
        env.dialogs.answer(platform::kIdOk);
    };
}

std::function<void(bmtest::Env&)> newFileWith(int box, std::function<void(bmtest::Env&)> more = {}) {
    return [box, more](bmtest::Env& env) {
        tileChosen(env);
        env.p().generator.elevationDirRead = true;   // the working directory
        newFileAnswers(box)(env);
        if (more) more(env);
    };
}

void overlayAnswers(bmtest::Env& env) {
    env.dialogs.answer(platform::kIdOk, {{dlg::preferences::kOverlayName, "Sceneprobe.SCA"}},
                       {{dlg::preferences::kOverlayOn, true}});
}

void importAnswers(bmtest::Env& env) { env.dialogs.answer(dlg::importBitmap::kApply); }

std::vector<Reader> readers() {
    std::vector<Reader> all = {
        {"Brindlemoor.ini", [](bmtest::Env&) {}, bm::startProgram},
        {"Sceneprobe.SCA", overlayAnswers, bm::PREFER, overlayAnswers},
        {"VMR03N18.bin", tileFiles, bm::READBIN},
        {"VMR03N18.gro", tileFiles, bm::READBIN},
        {"VMR03N18.inf", tileFiles, bm::READBIN},
        {"VMR03N18.rpl", tileFiles, bm::READBIN},
        {"VMR03N18.frc", newFileWith(dlg::newFile::kReadForce), bm::NEWBIN, newFileAnswers(dlg::newFile::kReadForce)},
        {"W020N90.hdr", newFileWith(dlg::newFile::kUsgs), bm::NEWBIN, newFileAnswers(dlg::newFile::kUsgs)},
        {"W020N90.dem", newFileWith(dlg::newFile::kUsgs, [](bmtest::Env&) {
             bmtest::writeFile("W020N90.hdr",
                               bmtest::elevationHeader(4800, 6000, -19.99, 89.99, 1.0 / 120.0, 1.0 / 120.0));
         }),
         bm::NEWBIN, newFileAnswers(dlg::newFile::kUsgs)},
        {"VMR03N18.BMP",
         [](bmtest::Env& env) {
             tileChosen(env);
             env.p().view.squareSize = 1;
             env.window.imageCanvas.resize(bm::kMapBitmapWidth, bm::kMapBitmapHeight);
             importAnswers(env);
         },
         bm::IMP, importAnswers},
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
            all.push_back({source.fileName, newFileWith(source.controlId), bm::NEWBIN, newFileAnswers(source.controlId)});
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
        {"socket", [](const std::string& f) { ASSERT_TRUE(bmtest::makeSocket(f)); }, "not a regular file, not read"},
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

// A file the program may not read: every reader names it with the reason.
TEST(NotRegularFiles, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.file);
        bmtest::Env env;
        reader.prepare(env);
        if (!fs::exists(reader.file)) bmtest::writeFile(reader.file, "");
        fs::permissions(reader.file, fs::perms::none);
        fs::permissions(".", fs::perms::all);
        const auto shown = shownWithin(env, [&](bm::Program& program) {
            // Root reads whatever it likes: the command runs as an ordinary user.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return;
            reader.command(program);
        });
        ASSERT_TRUE(shown) << "did not end in time";
        EXPECT_NE(shown->find("Cannot open file: " + reader.file + " (Permission denied)\n"), std::string::npos)
            << *shown;
    }
}

// A name that another process keeps swapping between a regular file and a pipe: every reader
// opens it once and judges what it opened, so no run waits on the pipe (a look-up by name
// followed by a second open would, as soon as the pipe takes the name in between).
TEST(NotRegularFiles, ANameSwappedForAPipeWhileReadersOpenItStallsNoReader) {
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.file);
        bmtest::Env env;
        reader.prepare(env);
        const std::string bytes = bmtest::readFile(reader.file);
        std::fflush(nullptr);
        const pid_t swapper = ::fork();
        if (swapper == 0) {
            ::alarm(60);
            for (;;) {
                bmtest::writeFile("swap.file", bytes);
                fs::rename("swap.file", reader.file);
                if (::mkfifo("swap.pipe", 0600) == 0) fs::rename("swap.pipe", reader.file);
            }
        }
        const int code = bmtest::runInChild([&] {
            ::alarm(kSeconds + 5);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
            for (int run = 0; run < 300 && std::chrono::steady_clock::now() < until; ++run) {
                if (run > 0) reader.answers(env);
                bm::runGuarded(env.p(), [&] { reader.command(env.p()); });
            }
            return 0;
        });
        ::kill(swapper, SIGKILL);
        ::waitpid(swapper, nullptr, 0);
        EXPECT_EQ(code, 0) << "a run did not end in time";
    }
}

// ---- Regular files that fail part-way, never end, or are too large ---------------------------

// Everything a failed command must leave as it was.
std::string stateOf(bm::Program& p) {
    std::string state(reinterpret_cast<const char*>(p.grid.cells.data()), p.grid.cells.size());
    state.append(reinterpret_cast<const char*>(p.layers.layers.data()), sizeof p.layers.layers);
    state.append(reinterpret_cast<const char*>(p.replacement.data()), sizeof p.replacement);
    return state + p.tileName + "|" + std::to_string(p.frame.north) + "|" + std::to_string(p.startTile.column) + "|" +
           std::to_string(p.view.squareSize) + "|" + std::to_string(p.settings.overlay.lineCount);
}

// What shows of `command` (as shownWithin), and whether it left the program's state as it was
// ("unchanged" as the last line), with the shims set by `shim` in the child that runs it.
std::optional<std::string> shownAfter(bmtest::Env& env, const std::function<void()>& shim,
                                      const std::function<void(bm::Program&)>& command) {
    return shownWithin(env, [&](bm::Program& program) {
        const std::string before = stateOf(program);
        shim();
        bm::runGuarded(program, [&] { command(program); });
        if (stateOf(program) == before) program.debugText("unchanged");
    });
}

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int k = 0; k < count; ++k) text += line;
    return text;
}

// A 24-bit bitmap of 276 x 256 pixels, all black.
std::string blackBitmap() {
    const auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::uint32_t rows = 276 * 3 * 256;
    return "BM" + le32(54 + rows) + le32(0) + le32(54) + le32(40) + le32(276) + le32(256) + std::string{1, 0, 24, 0} +
           std::string(24, '\0') + std::string(rows, '\0');
}

// What a reader's file holds for a read to fail part-way: its bytes (or, with `size`, that many
// bytes of a sparse file) and how many of them can be read.
struct Filling {
    std::string bytes;
    std::uint64_t size = 0;
    std::uint64_t readable = 0;
};

Filling fillingOf(const std::string& file) {
    const auto is = [&](const char* end) { return file.ends_with(end); };
    if (file == bm::kSettingsFile)
        return {"IXF=   10\r\nLon=  33.7500\r\nIYF=  -12\r\nLat= -30.9375\r\nPix=    4\r\nother.SCA\r\n", 0, 20};
    if (is(".SCA")) return {lines(2000, "PNT 1 2\r\n"), 0, 100};
    if (is(".bin")) return {std::string(65'544, '\x05'), 0, 30'000};
    if (is(".gro")) return {std::string(2'097'152, '\x01'), 0, 1'000'000};
    if (is(".inf")) {
        std::ostringstream control;
        bm::writeControlFile(control, bmtest::frameVMR03N18(), "VMR03N18");
        return {control.str(), 0, 100};
    }
    if (is(".rpl")) return {"  12  34\r\n", 0, 3};
    if (is(".frc")) return {lines(5000, "   1   1   5\r\n"), 0, 30'000};
    if (is(".hdr")) return {bmtest::elevationHeader(4800, 6000, -19.99, 89.99, 1.0 / 120.0, 1.0 / 120.0), 0, 20};
    if (is(".dem")) return {"", 57'600'000, 1'000'000};
    if (is(".img")) return {"", 933'120'000, 1'000'000};
    if (is(".BMP") || is(".bmp")) return {blackBitmap(), 0, 100'000};
    return {lines(2000, "   0.0000000   0.8000000    1    1    1    1    1    1\r\n"), 0, 1000};   // tables
}

void fill(const std::string& file, const Filling& filling) {
    bmtest::writeFile(file, filling.bytes);
    if (filling.size > 0) fs::resize_file(file, filling.size);
}

// A read that fails part-way with EIO is an error on every reader: it says the file and the
// reason, and the command stops having changed nothing (a failed Read of the class file takes the
// read error notice, with the reason in the Debug window; a failed texture is named as one that
// can't be read). A failing disk used to end the stream as if the file ended there.
TEST(FailingReads, EveryReaderSaysTheFileAndTheReasonAndChangesNothing) {
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.file);
        bmtest::Env env;
        reader.prepare(env);
        const Filling filling = fillingOf(reader.file);
        fill(reader.file, filling);
        // What start-up does besides reading its settings is no part of their failure.
        if (reader.file == bm::kSettingsFile) env.p().layers.layer(bm::kElevationLayer).fill(bm::kNotSampled);
        const auto shown = shownAfter(env, [&] { bmtest::shims::failReadsOf(reader.file, filling.readable); },
                                      reader.command);
        ASSERT_TRUE(shown) << "did not end in time";
        EXPECT_NE(shown->find("debug:  Cannot read file: " + reader.file + " (Input/output error)\n"), std::string::npos)
            << *shown;
        EXPECT_TRUE(shown->ends_with("debug:  unchanged\n")) << *shown;
    }
}

// A file that never ends (a kernel file that reports size 0) is read no further than its reader
// can use: every command ends, saying what the reader refused. The class, layer and replacement
// files are read as far as their fixed records, the rasters and the edit log as far as their size
// says (0).
TEST(EndlessFiles, EveryReaderStopsWhereItsFileMustEnd) {
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {bm::kSettingsFile, "longer than 65,536 bytes, not read"},
        {"Sceneprobe.SCA", "longer than 67,108,864 bytes, not read"},
        {"VMR03N18.inf", "longer than 1,048,576 bytes, not read"},
        {"W020N90.hdr", "longer than 1,048,576 bytes, not read"},
        {"W020N90.dem", "is empty or missing"},
        {"gusgs2_0ll.img", "is empty or missing"},
        {"VMR03N18.BMP", "not a bitmap"},
        {bm::kTextureNames[1] + "_4.bmp", "not a bitmap"},
        {"Textenc.dat", "line 1 is longer than 65,536 characters, not read"},
        {"Text.dat", "line 1 is longer than 65,536 characters, not read"},
        {"TextGB.dat", "line 1 is longer than 65,536 characters, not read"},
        {"Veg.txt", "line 1 is longer than 65,536 characters, not read"},
    };
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.file);
        bmtest::Env env;
        reader.prepare(env);
        if (!fs::exists(reader.file)) bmtest::writeFile(reader.file, "");
        const auto shown = shownWithin(env, [&](bm::Program& program) {
            bmtest::shims::endlessReadsOf(reader.file, "x");
            reader.command(program);
        });
        ASSERT_TRUE(shown) << "did not end in time";
        const auto refusal = std::find_if(refusals.begin(), refusals.end(), [&](const auto& r) { return r.first == reader.file; });
        if (refusal == refusals.end()) {
            // Read from its fixed records, or as far as its size says, only: the command goes on.
            EXPECT_EQ(shown->find(reader.file), std::string::npos) << *shown;
            continue;
        }
        EXPECT_NE(shown->find(reader.file), std::string::npos) << *shown;
        EXPECT_NE(shown->find(refusal->second + "\n"), std::string::npos) << *shown;
    }
}

// The kernel's own file that reports size 0 and never ends, linked under a reader's name: the
// replacement file's first record is all that is read of it, a bitmap no more than its first
// bytes, and the edit log no more than its size says (nothing).
TEST(EndlessFiles, AKernelFileWithoutEndIsReadNoFurtherThanItsReaderCanUse) {
    if (::access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "no page map to read here";
    const std::pair<std::string, std::string> cases[] = {
        {"VMR03N18.rpl", ""},
        {"VMR03N18.BMP", "VMR03N18.BMP: not a bitmap"},
        {"VMR03N18.frc", ""},
    };
    const auto all = readers();
    for (const auto& [file, said] : cases) {
        SCOPED_TRACE(file);
        const Reader& reader = *std::find_if(all.begin(), all.end(), [&](const Reader& r) { return r.file == file; });
        bmtest::Env env;
        reader.prepare(env);
        fs::remove(file);
        fs::create_symlink("/proc/self/pagemap", file);
        const auto shown = shownWithin(env, reader.command);
        ASSERT_TRUE(shown) << "did not end in time";
        if (said.empty()) {
            EXPECT_EQ(shown->find(file), std::string::npos) << *shown;
        } else {
            EXPECT_NE(shown->find("debug:  " + said + "\n"), std::string::npos) << *shown;
        }
    }
}

// A file whose size already says more than its kind can hold (a sparse file) is refused before
// anything of it is read: its reads would fail here, and say so.
TEST(TooLargeFiles, AreRefusedBeforeAnythingIsRead) {
    const struct {
        std::string file;
        std::uint64_t size;
        std::string refusal;
    } cases[] = {
        {"VMR03N18.inf", 2ull << 30, "longer than 1,048,576 bytes, not read"},
        {"VMR03N18.frc", 300ull << 20, "longer than 268,435,456 bytes, not read"},
        {"W020N90.hdr", 10ull << 20, "longer than 1,048,576 bytes, not read"},
        {"Text.dat", 2ull << 30, "longer than 1,073,741,824 bytes, not read"},
        {"Veg.txt", 2ull << 30, "longer than 1,073,741,824 bytes, not read"},
    };
    const auto all = readers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Reader& reader = *std::find_if(all.begin(), all.end(), [&](const Reader& r) { return r.file == c.file; });
        bmtest::Env env;
        reader.prepare(env);
        bmtest::writeFile(c.file, "");
        fs::resize_file(c.file, c.size);
        const auto shown = shownAfter(env, [&] { bmtest::shims::failReadsOf(c.file, 0); }, reader.command);
        ASSERT_TRUE(shown) << "did not end in time";
        EXPECT_NE(shown->find("debug:  " + c.file + ": " + c.refusal + "\n"), std::string::npos) << *shown;
        EXPECT_TRUE(shown->ends_with("debug:  unchanged\n")) << *shown;
    }
}

}  // namespace
