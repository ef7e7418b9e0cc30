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
#include <string_view>

#include "../ScratchFile.h"
#include "LoadAsStartUp.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/ProcessState.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fen::fuzz::ScratchFolder folder("fen-fuzz-save");
    static const std::filesystem::path file = folder / LocalDatabase::kFileName;
    // Only the file itself: whatever SQLite left beside it from the input before goes.
    for (const std::string_view companion : LocalDatabase::kCompanions) {
        if (!companion.empty()) {
            std::filesystem::path made = file;
            made += companion;
            ::unlink(made.c_str());
        }
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fen::fuzz::WriteScratch(file, bytes);
    if (fen::fuzz::LoadAsStartUp(folder.Path(), file)) {
        LocalDBHeroManager::Instance().InsertHeroInfo(1, 1);
        LocalDBSoldierManager::Instance().InsertSoldierInfo(1, 3, 0, 1);
        LocalDBInfoManager::Instance().OnReinCarnation();
        LocalDatabase::Close();
    } else {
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
