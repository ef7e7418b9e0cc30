// Whatever the local game services find in their saved-game or leaderboard file, they read it as it is or start
// afresh, keep the damaged file, and go on answering.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/LocalGameServices.h"

namespace {

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fen-fuzz-services-" + std::to_string(::getpid()));
    static const bool quiet = (fen::Log::ClearSinks(), true);
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    std::filesystem::remove_all(folder);
    const bool savedGame = (data[0] & 1) != 0;
    const auto services = folder / "GameServices";
    if (savedGame) {
        Write(services / "SavedGames" / "FenBulwark.sav", data + 1, size - 1);
    } else {
        Write(services / "leaderboard.txt", data + 1, size - 1);
    }

    fen::LocalGameServices client(folder);
    client.Initialise({.savedGames = true});
    client.Authenticate({});
    client.Pump();
    fen::SavedGameMetadataPtr opened;
    client.OpenSavedGame(
        "FenBulwark", [&](fen::SavedGameStatus, fen::SavedGameMetadataPtr metadata) { opened = std::move(metadata); });
    client.Pump();
    if (!opened) {
        std::abort();  // a signed-in open of a valid name always answers with metadata
    }
    bool read = false;
    client.ReadBinaryData(opened, [&](fen::SavedGameStatus status, std::vector<std::uint8_t>) {
        read = status == fen::SavedGameStatus::Success;
    });
    client.ReportScore("board", 5, {});
    client.Pump();
    if (!read || client.BestScore("board").value_or(0) < 5) {
        std::abort();
    }
    return 0;
}
