#include "gamedata/savedb/SaveAction.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/savedb/SaveHealth.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/SqliteTransaction.h"

namespace {

// The open action, shared by every level of it.
struct OpenAction {
    int depth = 0;
    std::string name;
    bool failed = false;
    bool holdSettles = false;
    fen::SqliteDatabase* db = nullptr;
    std::optional<fen::SqliteTransaction> transaction;
    std::shared_ptr<const LocalDBInfoManager::Memory> memory;
};

void Clear(OpenAction& action) {
    action.transaction.reset();
    action.memory.reset();
    action.depth = 0;
    action.name.clear();
    action.failed = false;
    action.holdSettles = false;
    action.db = nullptr;
}

OpenAction& Open() {
    static auto* open = [] {
        auto* made = new OpenAction();
        fen::ProcessState::RegisterReset("SaveAction", [made] { Clear(*made); });
        return made;
    }();
    return *open;
}

// Opens the action's transaction and remembers memory as it stands; false (reported) when the save cannot
// start one.
bool Begin(OpenAction& action) {
    action.db = LocalDatabase::Current();
    if (action.db == nullptr || !LocalDBInfoManager::IsLoaded()) {
        action.db = nullptr;
        return true;  // nothing loaded: the managers write nothing either
    }
    action.memory = LocalDBInfoManager::TakeMemory();
    if (!SaveHealth::Instance().WritesAllowed()) {
        return false;
    }
    try {
        action.transaction.emplace(*action.db);
        return true;
    } catch (const std::exception& error) {
        SaveHealth::Instance().OnWriteFailed(action.name, error);
        return false;
    }
}

// Puts memory back and drops the transaction.
void UndoAll(OpenAction& action) {
    action.transaction.reset();
    if (action.memory) {
        LocalDBInfoManager::RestoreMemory(*action.memory);
    }
    action.failed = true;
}

// Writes the changed rows and commits what the action did so far; false (undone, reported) when that fails.
bool CommitSoFar(OpenAction& action) {
    if (action.failed) {
        UndoAll(action);
        return false;
    }
    if (action.db == nullptr) {
        return true;
    }
    try {
        LocalDBInfoManager::WriteChangedRows();
        action.transaction->Commit();
        action.transaction.reset();
    } catch (const std::exception& error) {
        UndoAll(action);
        SaveHealth::Instance().OnWriteFailed(action.name, error);
        return false;
    }
    LocalDBInfoManager::MarkRowsWritten();
    SaveHealth::Instance().OnWriteSucceeded();
    return true;
}

}  // namespace

SaveAction::SaveAction(std::string_view name) {
    OpenAction& action = Open();
    m_open = true;
    m_outermost = action.depth == 0;
    ++action.depth;
    if (m_outermost) {
        action.name = std::string(name);
        action.failed = !Begin(action);
    }
}

SaveAction::~SaveAction() {
    if (m_open) {
        Undo();
    }
}

bool SaveAction::Commit() {
    if (!m_open) {
        return false;
    }
    m_open = false;
    OpenAction& action = Open();
    --action.depth;
    if (!m_outermost) {
        return !action.failed;
    }
    const bool committed = CommitSoFar(action);
    Clear(action);
    return committed;
}

void SaveAction::Undo() {
    if (!m_open) {
        return;
    }
    m_open = false;
    OpenAction& action = Open();
    --action.depth;
    // Also after a failure: what the action changed in memory since then goes too.
    UndoAll(action);
    if (m_outermost) {
        Clear(action);
    }
}

void SaveAction::HoldSettles() {
    if (m_open && m_outermost) {
        Open().holdSettles = true;
    }
}

bool SaveAction::Settle() {
    OpenAction& action = Open();
    if (action.depth == 0) {
        return true;
    }
    if (action.holdSettles) {
        return !action.failed;
    }
    if (!CommitSoFar(action)) {
        return false;
    }
    // What is left of the action starts from what is now stored.
    if (action.db != nullptr) {
        action.memory = LocalDBInfoManager::TakeMemory();
        try {
            action.transaction.emplace(*action.db);
        } catch (const std::exception& error) {
            SaveHealth::Instance().OnWriteFailed(action.name, error);
            action.failed = true;
        }
    }
    return true;
}

bool SaveAction::IsOpen() {
    return Open().depth > 0;
}

bool SaveAction::RefusesWrites() {
    const OpenAction& action = Open();
    return action.depth > 0 && action.failed;
}
