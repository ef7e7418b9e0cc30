/*
 * Runs each registered table's load in turn and passes its result to the subscribed handlers. One
 * shared instance is made on demand and deleted by a process reset, so a reference to it must not
 * be kept across a reset. Handlers are guarded by a mutex, while the table list is not.
 */
#include "datafile/nlib/NDataTableManager.h"

#include "platform/core/ProcessState.h"

namespace NLibCs {
namespace {

NDataTableManager*& SharedManager() {
    static NDataTableManager* manager = nullptr;
    return manager;
}

const bool kSharedReset = [] {
    fen::ProcessState::RegisterReset("NDataTableManager", [] {
        delete SharedManager();
        SharedManager() = nullptr;
    });
    return true;
}();

}  // namespace

NDataTableManager& NDataTableManager::Instance() {
    if (SharedManager() == nullptr) {
        SharedManager() = new NDataTableManager();
    }
    return *SharedManager();
}

int NDataTableManager::SubscribeOnLoadedOne(OnLoadedOneDelegate handler) {
    std::lock_guard lock(m_handlersMutex);
    const int id = m_nextId++;
    m_handlers.push_back({id, std::move(handler)});
    return id;
}

void NDataTableManager::UnsubscribeOnLoadedOne(int id) {
    std::lock_guard lock(m_handlersMutex);
    std::erase_if(m_handlers, [id](const Handler& handler) { return handler.id == id; });
}

void NDataTableManager::Load() {
    for (auto& [fileName, table] : tables) {
        if (!table) {
            continue;  // an empty slot is no table
        }
        const bool result = table->Load(fileName);
        std::vector<Handler> handlers;
        {
            // Handlers are copied under the lock and called outside it, so one may subscribe or
            // unsubscribe without deadlock; the change counts from the next table.
            std::lock_guard lock(m_handlersMutex);
            handlers = m_handlers;
        }
        for (const Handler& handler : handlers) {
            handler.call(result);
        }
    }
}

}  // namespace NLibCs
