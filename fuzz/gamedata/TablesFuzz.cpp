// The whole table load on a damaged table: the first byte picks which of the fifteen tables the rest replaces, the
// others are the shipped ones. Every table goes through its typed loader into its manager; the load may refuse
// the table, but must neither crash nor report success with a stopping error.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "platform/core/ProcessState.h"

namespace {

// The shipped texts by resource path, read once.
const std::map<std::string, std::string>& Shipped() {
    static const auto* texts = [] {
        auto* made = new std::map<std::string, std::string>();
        const auto source = MakeDirectoryTextSource(std::filesystem::path(FEN_SOURCE_DIR) / "assets");
        for (const std::string& name : DataTableManager::TableNames()) {
            const std::string path = NrTableBase(name).ResourcePath();
            if (auto text = source(path)) {
                (*made)[path] = std::move(*text);
            }
        }
        return made;
    }();
    return *texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto& names = DataTableManager::TableNames();
    const std::string replaced = NrTableBase(names[data[0] % names.size()]).ResourcePath();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    fen::ProcessState::ResetAll();
    DataTableManager::Instance().SetTextSource([&](const std::string& path) -> std::optional<std::string> {
        if (path == replaced) {
            return bytes;
        }
        auto it = Shipped().find(path);
        return it == Shipped().end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    const bool loaded = DataTableManager::Instance().LoadTable();
    if (loaded != DataTableManager::Instance().LastError().empty()) {
        __builtin_trap();
    }
    return 0;
}
