#include "gamedata/savedb/BuffRevision.h"

#include <atomic>

#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableReads.h"

namespace BuffRevision {
namespace {

// A save may be loaded on a read-ahead thread.
std::atomic<std::uint64_t> g_writes{0};

}  // namespace

std::uint64_t Count() {
    return g_writes.load(std::memory_order_relaxed);
}

void Note() {
    g_writes.fetch_add(1, std::memory_order_relaxed);
}

Inputs Current() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Apart from every map index: a save without its player row reads no map.
    return Inputs{Count(), TableReads::Count(), DefineManager::Instance().KING_SOL_KIND,
                  player != nullptr ? std::int64_t{player->USER_MAP_IDX} : std::int64_t{1} << 40};
}

}  // namespace BuffRevision
