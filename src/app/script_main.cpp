// brindlemoor-script: plays a script of user actions against the program on the scripted
// platform, in a working directory, and writes the transcript of what the program showed.
//   brindlemoor-script [-C DIR] [-o TRANSCRIPT] SCRIPT
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "mapview/startup.h"
#include "platform/scripted/script_player.h"
#include "platform/scripted/scripted_platform.h"
#include "tile/program.h"

namespace {

int usage() {
    std::cerr << "usage: brindlemoor-script [-C DIR] [-o TRANSCRIPT] SCRIPT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir, output, scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "-C" || arg == "-o") && i + 1 < argc)
            (arg == "-C" ? dir : output) = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && scriptPath.empty())
            scriptPath = arg;
        else
            return usage();
    }
    if (scriptPath.empty()) return usage();

    // Paths given on the command line are taken from where the tool was started.
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "brindlemoor-script: can't read " << scriptPath << '\n';
        return 2;
    }
    std::ofstream file;
    if (!output.empty()) {
        file.open(output, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "brindlemoor-script: can't write " << output << '\n';
            return 2;
        }
    }
    std::error_code ec;
    if (!dir.empty()) std::filesystem::current_path(dir, ec);
    if (ec) {
        std::cerr << "brindlemoor-script: can't work in " << dir << ": " << ec.message() << '\n';
        return 2;
    }

    // Images need a GUI application; no display is used.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    auto program = std::make_unique<bm::Program>(window, dialogs, system);
    platform::ScriptPlayer player(window, dialogs, output.empty() ? std::cout : file);
    bm::startProgram(*program);
    player.flush();
    return player.play(script) ? 0 : 1;
}
