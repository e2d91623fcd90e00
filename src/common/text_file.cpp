#include "common/text_file.h"

#include <fstream>

#include "common/error.h"

namespace bm {

std::optional<std::string> readTextLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::vector<std::string>> readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    while (auto line = readTextLine(in)) lines.push_back(std::move(*line));
    return lines;
}

void createIfMissing(const std::string& path) {
    {
        std::ifstream probe(path, std::ios::binary);
        if (probe) return;
    }
    std::ofstream create(path, std::ios::binary | std::ios::app);
    if (!create) throw fileError("Cannot open file", path);
}

void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw fileError("Cannot open file for writing", path);
    for (const auto& line : lines) out << line << "\r\n";
    out.flush();
    if (!out) throw fileError("Cannot write file", path);
}

void appendTextLineCrLf(const std::string& path, const std::string& line) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) throw fileError("Cannot open file for writing", path);
    out << line << "\r\n";
    out.flush();
    if (!out) throw fileError("Cannot write file", path);
}

}  // namespace bm
