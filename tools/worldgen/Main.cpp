// fen_worldgen: builds the battle's maps, navigation scenes, characters, clips, projectiles and ships from the
// tables under the assets root, or checks the committed files against a fresh build.
#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "World.h"

namespace {

using fen::worldgen::OutFile;

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ignored;
    // An error here is dropped because it shows up again below: without the folder the stream does
    // not open, the write does nothing and the function returns false.
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Binary mode keeps Windows from turning "\n" into "\r\n", which would break the byte for byte
    // comparison in Check.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// An empty optional means the file could not be opened, while an empty file gives an empty vector,
// so Check can tell the two apart.
std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stops at the first file that fails and leaves those before it in place; the result serves as the
// process exit code.
int WriteAll(const std::vector<OutFile>& files, const std::filesystem::path& root) {
    for (const OutFile& file : files) {
        if (!Write(root / file.path, file.bytes)) {
            std::cerr << "cannot write " << (root / file.path).string() << "\n";
            return 1;
        }
    }
    return 0;
}

// Writes a fresh build into a folder of its own and compares it with the committed files byte for byte.
int Check(const std::vector<OutFile>& files, const std::filesystem::path& root) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path fresh =
        std::filesystem::temp_directory_path() / ("fen_worldgen_check_" + std::to_string(stamp));
    int faults = 0;
    // A failed write counts as a fault but does not end the check. If the third of five files
    // fails, the fourth and fifth have no fresh copy either, so the loop below brings the count to
    // at least 3.
    if (WriteAll(files, fresh) != 0) {
        faults = 1;
    }
    for (const OutFile& file : files) {
        const auto built = Read(fresh / file.path);
        const auto committed = Read(root / file.path);
        // Testing for absence first makes it valid to dereference both optionals in the comparison
        // below.
        if (!committed) {
            std::cout << "FAULT " << file.path << ": missing\n";
            ++faults;
        } else if (!built || *built != *committed) {
            std::cout << "FAULT " << file.path << ": differs from a fresh build: run fen_worldgen --out assets\n";
            ++faults;
        }
    }
    // The error code overload keeps a failed cleanup from throwing or changing the verdict.
    std::error_code ignored;
    std::filesystem::remove_all(fresh, ignored);
    std::cout << (faults == 0 ? "all " + std::to_string(files.size()) + " world files match a fresh build\n"
                              : std::string("world check failed\n"));
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds the battle's maps, characters, clips, projectiles and ships from the game tables."};
    std::string root = "assets";
    bool check = false;
    app.add_option("--out", root, "the assets root: tables are read from <root>/GameData, files written below it");
    app.add_flag("--check", check, "compare the committed files with a fresh build instead of writing them");
    // The macro returns from main by itself on a bad argument or on --help.
    CLI11_PARSE(app, argc, argv);

    fen::worldgen::Tables tables;
    std::string error;
    if (!fen::worldgen::LoadTables(std::filesystem::path(root) / "GameData", tables, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // The whole build is held in memory before anything is written, so a failed generation leaves
    // the files below root as they were.
    const auto files = fen::worldgen::Generate(tables, error);
    if (!files) {
        std::cerr << "fen_worldgen: " << error << "\n";
        return 1;
    }
    if (check) {
        return Check(*files, root);
    }
    const int result = WriteAll(*files, root);
    if (result == 0) {
        std::cout << files->size() << " files written below " << root << "\n";
    }
    return result;
}
