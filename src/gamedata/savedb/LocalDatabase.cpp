#include "gamedata/savedb/LocalDatabase.h"

#include "platform/core/ProcessState.h"

namespace {

std::unique_ptr<fen::SqliteDatabase>& Slot() {
    static auto* slot = [] {
        auto* made = new std::unique_ptr<fen::SqliteDatabase>();
        fen::ProcessState::RegisterReset("LocalDatabase", [made] { made->reset(); });
        return made;
    }();
    return *slot;
}

}  // namespace

fen::SqliteDatabase& LocalDatabase::Open(const std::filesystem::path& folder, std::string_view fileName) {
    Slot().reset();
    Slot() = std::make_unique<fen::SqliteDatabase>(folder, fileName);
    return *Slot();
}

fen::SqliteDatabase* LocalDatabase::Current() {
    return Slot().get();
}

void LocalDatabase::Close() {
    Slot().reset();
}
