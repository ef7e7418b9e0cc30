// The fenbulwark executable: a window when a display exists, otherwise (or with --headless) a headless session.

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include "app/GameSession.h"
#ifdef FEN_DEV_TOOLS
#include "extras/devtests/DevTests.h"
#endif

namespace {

// A frame count as a person writes it: digits only, within an int.
std::string CheckFrameCount(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || stop != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
        return "\"" + text + "\" is not a number";
    }
    if (error == std::errc::result_out_of_range || value < 0) {
        return "\"" + text + "\" is not a frame count from 0 to " + std::to_string(std::numeric_limits<int>::max());
    }
    return {};
}

// A seed as a person writes it: digits only, within 64 bits.
std::string CheckSeed(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || stop != end || error != std::errc()) {
        return "\"" + text + "\" is not a number from 0 to " +
               std::to_string(std::numeric_limits<std::uint64_t>::max());
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"FenBulwark: defend the castle against the waves from the sea"};
    GameOptions options;
    options.headless = false;  // a window unless asked otherwise or there is no display
    options.frames = -1;       // not given
    std::string dataDir;
    std::string assetsDir;
    std::string logFile;
    std::string scriptFile;
    cli.add_flag("--headless", options.headless, "Run without a window (the default when no display exists)");
    cli.add_option("--frames", options.frames, "Stop after N frames (0: run until the game quits)")
        ->check(CLI::Validator(CheckFrameCount, "N"));
    cli.add_option("--data-dir", dataDir, "Folder for preferences, the save and the saved games")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // An empty name would quietly mean the default folder.
                return text.empty() ? std::string("a folder name is needed, not an empty one") : std::string();
            },
            "DIR"));
    cli.add_option("--assets", assetsDir, "Folder of the game's resources")->check(CLI::ExistingDirectory);
    cli.add_option("--country", options.country, "Two-letter country the device reports (e.g. KR)");
    cli.add_option("--log", logFile, "Write every log line with its frame number to FILE");
    cli.add_option("--script", scriptFile, "Feed timed input from FILE")->check(CLI::ExistingFile);
    cli.add_flag("--fixed-clock", options.fixedClock, "Run the window on the headless clock, 1/30 s a frame");
    std::string seedText;
    cli.add_option("--seed", seedText, "Seed the game's random numbers with N, so a run repeats exactly")
        ->check(CLI::Validator(CheckSeed, "N"));
    std::string trace;
    cli.add_option("--trace", trace, "Log one TRACE line per event of the named part (battle)")
        ->check(CLI::IsMember({"battle"}));
#ifdef FEN_DEV_TOOLS
    cli.add_option("--dev-test", options.devTests,
                   "Developer builds: put the named test behaviour in the game with its debug buttons (repeatable)")
        ->check(CLI::IsMember(extras::DevTestNames()));
#endif
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end well; every refused option ends with the parser's message and exit code 1.
        return cli.exit(error) == 0 ? 0 : 1;
    }

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasDisplay = (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
    if (!hasDisplay) {
        options.headless = true;
    }
    // A headless session shows its log, unless it goes to a file.
    options.consoleLog = options.headless && logFile.empty();
    options.dataDir = dataDir;
    options.assetsDir = assetsDir;
    options.logFile = logFile;
    options.scriptFile = scriptFile;
    if (!seedText.empty()) {
        options.seed = std::stoull(seedText);
    }
    options.traceBattle = trace == "battle";
    if (options.frames < 0) {
        // A headless run without a script plays ten seconds of start-up and stops; otherwise run until quit.
        options.frames = options.headless && scriptFile.empty() ? 300 : 0;
    }

    GameSession session(std::move(options));
    if (!session.Boot()) {
        return 1;
    }
    return session.Run();
}
