// Any dictionary a backup may decode to, applied to a loaded save: the restore either applies it whole or refuses
// it, and the save in memory always stays one the game can run on.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/cloudsave/GoogleCloudManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/NrbfEncoder.h"
#include "platform/storage/PreferenceStore.h"

namespace {

// The shipped tables and a loaded save, made once.
struct LoadedSave {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fen-fuzz-restore-" + std::to_string(::getpid()));
    std::unique_ptr<fen::Engine> engine;

    LoadedSave() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        fen::ProcessState::ResetAll();
        fen::Log::ClearSinks();
        fen::EngineOptions options;
        options.assetsRoot = std::filesystem::path(FEN_SOURCE_DIR) / "assets";
        engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*engine);
        fen::PreferenceStore::OpenShared(folder);
        if (!DataTableManager::Instance().LoadTable() || !LocalDBInfoManager::Instance().LoadLocalDB(folder)) {
            std::abort();
        }
    }
};

// The keys a backup uses, each with an id the fuzz bytes choose; other keys are plain text from the bytes.
std::string Key(std::uint8_t kind, std::uint8_t id, const std::uint8_t*& data, std::size_t& size) {
    static const char* const kPrefixes[] = {"TH_RELIC", "TH_HERO", "TH_KING_BUFF", "TH_MAP"};
    switch (kind % 8) {
        case 0:
            return "TH_GEM";
        case 1:
            return "TH_GOLD";
        case 2:
            return "TH_HONOR";
        case 7: {
            const std::size_t length = std::min<std::size_t>(id % 24, size);
            std::string text(reinterpret_cast<const char*>(data), length);
            data += length;
            size -= length;
            return text;
        }
        default:
            return kPrefixes[kind % 8 - 3] + std::to_string(id % 40);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LoadedSave world;
    // Each pair: key kind, id, width, then 8 value bytes.
    std::vector<fen::nrbf::Entry> entries;
    while (size >= 11 && entries.size() < 200) {
        const std::uint8_t kind = data[0];
        const std::uint8_t id = data[1];
        const bool int32 = (data[2] & 1) != 0;
        std::int64_t value = 0;
        std::memcpy(&value, data + 3, sizeof value);
        data += 11;
        size -= 11;
        const std::string key = Key(kind, id, data, size);
        entries.push_back({key, int32 ? static_cast<std::int32_t>(value) : value, int32});
    }
    const fen::nrbf::EncodeResult encoded = fen::nrbf::EncodeDictionary(entries);
    if (!encoded.Ok()) {
        return 0;
    }
    GoogleCloudManager::Instance().SaveCloudData(encoded.bytes);

    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    const DBTableHonorInfo* honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO();
    if (player == nullptr || honor == nullptr || player->USER_GEM < 0 || player->USER_GOLD < 0 ||
        honor->USER_HONOR < 0 || honor->USER_ACCUM_HONOR < 0 || !LocalDBUserMapManager::Instance().IsOwnMap(1) ||
        !LocalDBUserMapManager::Instance().IsOwnMap(player->USER_MAP_IDX)) {
        std::abort();
    }
    return 0;
}
