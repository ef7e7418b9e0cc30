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

fen::SqliteDatabase& LocalDatabase::Open(const std::filesystem::path& folder, std::string_view fileName,
                                         fen::SqliteDatabase::Access access) {
    Close();
    Slot() = std::make_unique<fen::SqliteDatabase>(folder, fileName, access);
    return *Slot();
}

fen::SqliteDatabase* LocalDatabase::Current() {
    return Slot().get();
}

bool LocalDatabase::Close() {
    auto& slot = Slot();
    if (!slot) {
        return true;
    }
    const bool whole = slot->Close();
    slot.reset();
    return whole;
}
