#pragma once
// Loads a set of data tables and tells its handlers each result.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datafile/nlib/NDataTable.h"
#include "platform/runtime/OrderedDictionary.h"

namespace NLibCs {

class NDataTableManager {
  public:
    using OnLoadedOneDelegate = std::function<void(bool result)>;

    NDataTableManager() = default;
    NDataTableManager(const NDataTableManager&) = delete;
    NDataTableManager& operator=(const NDataTableManager&) = delete;

    // The shared manager, made on first use.
    static NDataTableManager& Instance();

    // Adds a handler told after each table's load, in subscription order; gives the id to unsubscribe it with.
    int SubscribeOnLoadedOne(OnLoadedOneDelegate handler);
    void UnsubscribeOnLoadedOne(int id);

    // Loads every table in order (by its file name) and tells every handler each result. Errors of a table end the
    // walk and reach the caller.
    void Load();

    // The tables to load, keyed by file name; the owner fills it.
    fen::OrderedDictionary<std::string, std::shared_ptr<NDataTable>> tables;

  private:
    struct Handler {
        int id;
        OnLoadedOneDelegate call;
    };
    std::mutex m_handlersMutex;
    std::vector<Handler> m_handlers;
    int m_nextId = 1;
};

}  // namespace NLibCs
