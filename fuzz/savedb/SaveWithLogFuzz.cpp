// The save and its write-ahead log as a killed game leaves them, both damaged or hostile: the start-up's load takes
// the log in and loads the save, or refuses it with a message naming the file. An input is the main file's length
// (four bytes, little-endian), the main file, then the log. Seeds: fuzz/savedb/wal_corpus (the empty save with a
// player row committed to its log and not yet copied back, that log cut short, and a log without its save).

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace {

// Scratch files on a memory file system where there is one: the disk's syncs would set the pace.
std::filesystem::path ScratchFolder() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

void Write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = ScratchFolder() / ("fen-fuzz-save-log-" + std::to_string(::getpid()));
    if (size < 4) {
        return 0;
    }
    std::uint32_t mainLength = 0;
    std::memcpy(&mainLength, data, sizeof(mainLength));
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::string_view main = rest.substr(0, std::min<std::size_t>(mainLength, rest.size()));
    const std::string_view log = rest.substr(main.size());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / std::string(LocalDatabase::kFileName);
    Write(file, main);
    Write(folder / (std::string(LocalDatabase::kFileName) + "-wal"), log);
    fen::ProcessState::ResetAll();
    fen::Log::ClearSinks();
    auto& manager = LocalDBInfoManager::Instance();
    if (manager.LoadLocalDB(folder)) {
        if (LocalDBPlayerInfo::Instance().DB_PLAYER_INFO() == nullptr) {
            std::abort();
        }
        LocalDBPlayerInfo::Instance().UpdateGold(1);
        manager.Update();
        LocalDatabase::Close();
    } else if (manager.LastError().find(file.string()) == std::string::npos) {
        std::abort();
    }
    fen::ProcessState::ResetAll();
    return 0;
}
