// The save and its write-ahead log as a killed game leaves them, both damaged or hostile: the start-up's load takes
// the log in and loads the save, or refuses it with a message naming the file. An input is the main file's length
// (four bytes, little-endian), the main file, then the log. Seeds: fuzz/savedb/wal_corpus (the empty save with a
// player row committed to its log and not yet copied back, that log cut short, and a log without its save).

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "../ScratchFile.h"
#include "LoadAsStartUp.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/ProcessState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fen::fuzz::ScratchFolder folder("fen-fuzz-save-log");
    static const std::filesystem::path file = folder / LocalDatabase::kFileName;
    if (size < 4) {
        return 0;
    }
    std::uint32_t mainLength = 0;
    std::memcpy(&mainLength, data, sizeof(mainLength));
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::string_view main = rest.substr(0, std::min<std::size_t>(mainLength, rest.size()));
    const std::string_view log = rest.substr(main.size());
    // The two files as the input gives them, and nothing else SQLite left beside them from the input before.
    for (const std::string_view companion : LocalDatabase::kCompanions) {
        std::filesystem::path made = file;
        made += companion;
        if (companion.empty()) {
            fen::fuzz::WriteScratch(made, main);
        } else if (companion == "-wal") {
            fen::fuzz::WriteScratch(made, log);
        } else {
            ::unlink(made.c_str());
        }
    }
    if (fen::fuzz::LoadAsStartUp(folder.Path(), file)) {
        LocalDatabase::Close();
    }
    fen::ProcessState::ResetAll();
    return 0;
}
