#pragma once
// One run of the game's executable for the end-to-end tests: its command line, its data folder (marked as a device
// that has seen the story and the tutorial where asked), its script from the files in tests/e2e/scripts, the launch
// in or out of a window, and what it left behind.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GameLog.h"

namespace fen::test {

// A script file of the end-to-end tests, by its name in tests/e2e/scripts.
std::filesystem::path ScriptFile(const std::string& name);

struct GameResult {
    int exitCode = -1;  // or 128 + the signal that ended the run
    std::string out;    // standard output; in a window, both streams
    std::string err;
    std::string Output() const { return out + err; }
};

struct GameRun {
    std::filesystem::path folder;  // the run's script.txt, log, out.txt and err.txt
    int frames = 70;
    std::optional<std::uint64_t> seed = std::nullopt;
    bool traceBattle = false;
    std::string country = "US";  // empty: none given
    bool guidanceSeen = false;   // the story and the tutorial marked seen before the run
    // Played one after another as one script; none: no --script.
    std::vector<std::string> scripts = {};
    std::string log = "game.log";         // in folder; empty: no --log
    std::vector<std::string> extra = {};  // after the other arguments
    std::filesystem::path data = {};      // empty: folder / "data"
    std::filesystem::path assets = {};    // empty: the shipped assets
    // In a window under Xvfb on the fixed clock, in folder (a script's screenshot names are the folder's).
    bool window = false;

    std::filesystem::path Data() const { return data.empty() ? folder / "data" : data; }
    std::filesystem::path LogFile() const { return folder / log; }
    std::vector<LogLine> ReadLog() const { return fen::test::ReadLog(LogFile()); }
    std::vector<std::string> Arguments() const;
    // Marks the data folder and writes the script where asked.
    void Prepare() const;
    // Prepares and runs the game to its end.
    GameResult Run() const;
    // Prepares and starts the game; its process id, or -1.
    pid_t Start() const;
};

// Runs the command (the executable's path and arguments, or a program wrapped around them) with its two streams
// into folder/out.txt and folder/err.txt.
GameResult RunCommand(const std::filesystem::path& folder, const std::vector<std::string>& command);

// Runs the executable with exactly these arguments.
GameResult RunExecutable(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// Waits for the text to show in the file, at most the seconds; whether it did.
bool WaitForText(const std::filesystem::path& file, const std::string& text, double seconds);

}  // namespace fen::test
