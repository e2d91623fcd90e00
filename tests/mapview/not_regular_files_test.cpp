// Every file the program reads, with something else in its place: a directory, a pipe, a link to
// /dev/zero, a link to nothing. The command that reads it must end within seconds (a pipe would
// wait for a writer, /dev/zero never ends) with a message naming the file, and must create nothing
// through the link. Every Error message also goes to the Debug window, so the Debug lines are checked.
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

}  // namespace
