/*
 * Turns a GameRun's settings into a command line and the files it refers to, launches the game and
 * gathers its exit code and output. Run and Start both call Prepare first, since the arguments may
 * name a script.txt that Prepare writes. A headless Run and RunExecutable both end in RunCommand,
 * while a windowed Run goes through Xvfb.
 */
#include "GameRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Guidance.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace fen::test {

std::filesystem::path ScriptFile(const std::string& name) {
    return SourceDir() / "tests" / "e2e" / "scripts" / name;
}

// Only builds the list and touches no disk. An option and its value are separate elements: the
// defaults begin with --headless, --frames, 70.
std::vector<std::string> GameRun::Arguments() const {
    std::vector<std::string> arguments = {FEN_EXECUTABLE, window ? "--fixed-clock" : "--headless", "--frames",
                                          std::to_string(frames)};
    if (seed) {
        arguments.insert(arguments.end(), {"--seed", std::to_string(*seed)});
    }
    if (traceBattle) {
        arguments.insert(arguments.end(), {"--trace", "battle"});
    }
    arguments.insert(arguments.end(), {"--data-dir", Data().string(), "--assets",
                                       (assets.empty() ? SourceAssetsDir() : assets).string()});
    if (!log.empty()) {
        arguments.insert(arguments.end(), {"--log", LogFile().string()});
    }
    if (!country.empty()) {
        arguments.insert(arguments.end(), {"--country", country});
    }
    if (!scripts.empty()) {
        arguments.insert(arguments.end(), {"--script", (folder / "script.txt").string()});
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

void GameRun::Prepare() const {
    std::filesystem::create_directories(folder);
    // Data() may lie outside folder; the marking creates that directory itself.
    if (guidanceSeen) {
        MarkStoryAndTutorialPlayed(Data());
    }
    if (!scripts.empty()) {
        std::string script;
        for (const std::string& name : scripts) {
            const std::filesystem::path file = ScriptFile(name);
            if (!std::filesystem::is_regular_file(file)) {
                // ADD_FAILURE marks the test failed without stopping it, so the loop goes on to
                // the remaining scripts.
                ADD_FAILURE() << "no script " << file;
            }
            // Nothing is put between the files, so a script without a final line break would run
            // into the first line of the next.
            script += ReadFile(file);
        }
        WriteFile(folder / "script.txt", script);
    }
}

GameResult GameRun::Run() const {
    Prepare();
    if (!window) {
        return RunCommand(folder, Arguments());
    }
    GameResult result;
    // err stays empty here, as both streams land in out.txt.
    result.exitCode = RunUnderXvfb(Arguments(), folder / "out.txt", folder);
    result.out = ReadFile(folder / "out.txt");
    return result;
}

// Returns without waiting for the game to end, so its output files may still be growing when read.
pid_t GameRun::Start() const {
    Prepare();
    return StartProgram(Arguments(), folder / "out.txt", folder / "err.txt", folder);
}

GameResult RunCommand(const std::filesystem::path& folder, const std::vector<std::string>& command) {
    GameResult result;
    result.exitCode = RunProgram(command, folder / "out.txt", folder / "err.txt", folder);
    result.out = ReadFile(folder / "out.txt");
    result.err = ReadFile(folder / "err.txt");
    return result;
}

GameResult RunExecutable(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {FEN_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(folder, command);
}

// Rereads the whole file on each pass, so text written in pieces is still found. With zero seconds
// it returns false without reading.
bool WaitForText(const std::filesystem::path& file, const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(file).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

}  // namespace fen::test
