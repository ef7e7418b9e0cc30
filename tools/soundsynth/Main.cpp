// fen_soundsynth: writes every effect clip, music loop and sound template of the game, or checks them.
#include <CLI/CLI.hpp>

#include <iomanip>
#include <iostream>
#include <string>

#include "Check.h"
#include "Clips.h"
#include "Templates.h"

namespace {

using namespace fen::soundsynth;

// Renders the clips one by one and prints a table row for each one written. A failure is reported
// and counted but does not stop the run; it only turns the exit code to 1.
int Generate(const std::string& soundDir, const std::string& only) {
    int failures = 0;
    std::cout << std::left << std::setw(44) << "file" << std::right << std::setw(8) << "length" << std::setw(9) << "rms"
              << std::setw(9) << "loud" << std::setw(9) << "peak" << std::setw(9) << "KB"
              << "\n";
    for (const ClipEntry& entry : AllClips()) {
        if (!only.empty() && entry.path.find(only) == std::string_view::npos)
            continue;
        const RenderedClip clip = RenderClip(entry);
        const std::string clipFile = ClipFile(entry);
        // The order matters: an empty rendering is never written, and the template is written only
        // once its clip is on disk. A failed template therefore leaves the new clip behind without
        // a table row.
        if (clip.file.empty() || !WriteFile(SoundFilePath(soundDir, clipFile), clip.file) ||
            !WriteText(SoundFilePath(soundDir, TemplateFile(entry)), TemplateJson(entry))) {
            std::cerr << "cannot write " << clipFile << "\n";
            ++failures;
            continue;
        }
        // setw covers only the next item, while fixed and setprecision stick, so each row sets the
        // precision to 2 for the length and back to 1 for the rest. Six columns plus " s" fill the
        // eight of the "length" heading.
        std::cout << std::left << std::setw(44) << clipFile << std::right << std::fixed << std::setprecision(2)
                  << std::setw(6) << clip.levels.seconds << " s" << std::setprecision(1) << std::setw(9)
                  << clip.levels.rmsDb << std::setw(9) << clip.levels.loudDb << std::setw(9) << clip.levels.peakDb
                  << std::setw(9) << static_cast<double>(clip.file.size()) / 1024.0 << "\n";
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesizes the game's effect sounds, music loops and their sound templates."};
    std::string soundDir = "assets/Sound";
    std::string only;
    bool check = false;
    app.add_option("--out", soundDir, "the sound folder of the assets root (resource paths \"Sound/...\")");
    app.add_option("--only", only, "only the clips whose resource path contains this text");
    app.add_flag("--check", check, "verify the files instead of writing them");
    // Returns from main here on a bad option or --help, before any file is touched.
    CLI11_PARSE(app, argc, argv);
    // Checking covers the whole folder: --only has no effect together with --check.
    if (check)
        return CheckSounds(soundDir, std::cout) == 0 ? 0 : 1;
    return Generate(soundDir, only);
}
