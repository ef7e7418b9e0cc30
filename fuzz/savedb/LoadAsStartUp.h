#pragma once
// The start-up's load of the save, as the save fuzz targets check it: from a clean process, a save that loads
// answers from memory and takes the ordinary writes; one that is refused says why, naming the file.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace fen::fuzz {

// True when the save in folder loaded and took a write; it is then still open.
inline bool LoadAsStartUp(const std::filesystem::path& folder, const std::filesystem::path& file) {
    fen::ProcessState::ResetAll();
    fen::Log::ClearSinks();
    auto& manager = LocalDBInfoManager::Instance();
    if (!manager.LoadLocalDB(folder)) {
        if (manager.LastError().find(file.string()) == std::string::npos) {
            std::abort();
        }
        return false;
    }
    if (LocalDBPlayerInfo::Instance().DB_PLAYER_INFO() == nullptr) {
        std::abort();
    }
    LocalDBPlayerInfo::Instance().UpdateGem(1);
    manager.Update();
    return true;
}

}  // namespace fen::fuzz
