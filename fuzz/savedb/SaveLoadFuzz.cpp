// Whatever a damaged or hostile save file holds, the start-up's load either loads it or refuses it with a message,
// and a refused file is left byte for byte as it was.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fen-fuzz-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / std::string(LocalDatabase::kFileName);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fen::ProcessState::ResetAll();
    fen::Log::ClearSinks();
    auto& manager = LocalDBInfoManager::Instance();
    if (manager.LoadLocalDB(folder)) {
        // A loaded save answers from memory and takes the ordinary writes.
        if (LocalDBPlayerInfo::Instance().DB_PLAYER_INFO() == nullptr) {
            std::abort();
        }
        LocalDBPlayerInfo::Instance().UpdateGem(1);
        manager.Update();
        LocalDBHeroManager::Instance().InsertHeroInfo(1, 1);
        LocalDBSoldierManager::Instance().InsertSoldierInfo(1, 3, 0, 1);
        manager.OnReinCarnation();
        LocalDatabase::Close();
    } else {
        if (manager.LastError().find(file.string()) == std::string::npos) {
            std::abort();
        }
        // A file SQLite can read may have had its journal mode switched before the load failed; anything else is
        // never written.
        const bool sqliteFile = bytes.starts_with(std::string_view("SQLite format 3\0", 16));
        if (!sqliteFile && ReadAll(file) != bytes) {
            std::abort();
        }
    }
    fen::ProcessState::ResetAll();
    return 0;
}
